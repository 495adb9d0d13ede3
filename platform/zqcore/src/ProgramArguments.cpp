// zqProgramArguments: the passwords of a program's command line.
#include "zqcore/ProgramArguments.h"

#include <cstdlib>
#include <cstring>

namespace zqProgramArguments {
namespace {

// Set once by TakeEarly, before any static initialiser: plain data, made with malloc and kept for
// the life of the process.
char** g_taken = nullptr;
int g_takenCount = 0;

char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether the first length bytes of the text hold "pass" or "pwd", A-Z folded.
bool namesPassword(const char* text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        const auto holds = [&](const char* word) {
            const std::size_t n = std::strlen(word);
            if (i + n > length) {
                return false;
            }
            for (std::size_t k = 0; k < n; ++k) {
                if (folded(text[i + k]) != word[k]) {
                    return false;
                }
            }
            return true;
        };
        if (holds("pass") || holds("pwd")) {
            return true;
        }
    }
    return false;
}

// The position of the first "=" or ":" of the text, or -1.
long separatorOf(const char* text) {
    for (long i = 0; text[i] != 0; ++i) {
        if (text[i] == '=' || text[i] == ':') {
            return i;
        }
    }
    return -1;
}

}  // namespace

long SecretStart(const char* argument, OptionTest isOption) {
    if (argument == nullptr || !isOption(argument)) {
        return -1;
    }
    const long separator = separatorOf(argument);
    return separator >= 0 && namesPassword(argument, static_cast<std::size_t>(separator)) ? separator + 1 : -1;
}

void Blank(int argc, char** argv, OptionTest isOption) {
    for (int i = 1; i < argc; ++i) {
        if (const long start = SecretStart(argv[i], isOption); start >= 0) {
            std::memset(argv[i] + start, 0, std::strlen(argv[i] + start));
        }
    }
    for (int i = 1; i + 1 < argc; ++i) {
        if (isOption(argv[i]) && std::strcmp(argv[i] + 1, "password") == 0 && !isOption(argv[i + 1])) {
            std::memset(argv[i + 1], 0, std::strlen(argv[i + 1]));
            ++i;
        }
    }
}

void TakeEarly(int argc, char** argv, OptionTest isOption) {
    if (g_taken != nullptr || argc <= 0 || argv == nullptr) {
        return;
    }
    char** copies = static_cast<char**>(std::calloc(static_cast<std::size_t>(argc), sizeof(char*)));
    if (copies == nullptr) {
        return;
    }
    for (int i = 0; i < argc; ++i) {
        copies[i] = ::strdup(argv[i] != nullptr ? argv[i] : "");
        if (copies[i] == nullptr) {
            // Without memory no copy is kept: the program's own step blanks the arguments later.
            for (int made = 0; made < i; ++made) {
                std::free(copies[made]);
            }
            std::free(copies);
            return;
        }
    }
    g_taken = copies;
    g_takenCount = argc;
    Blank(argc, argv, isOption);
}

bool Taken(std::vector<std::string>& arguments) {
    if (g_taken == nullptr) {
        return false;
    }
    arguments.assign(g_taken, g_taken + g_takenCount);
    return true;
}

std::string ShownName(const std::string& name) {
    const long separator = separatorOf(name.c_str());
    if (separator < 0 || !namesPassword(name.c_str(), static_cast<std::size_t>(separator))) {
        return name;
    }
    return name.substr(0, static_cast<std::size_t>(separator) + 1) + "***";
}

}  // namespace zqProgramArguments
