// A second process for the named-object tests: holds or tries an AutoMutex, waits on a
// NamedCondition, or writes into a file mapping, and reports on its standard output, one line
// per step.
//
//   NamedObjectsHelper <error log> hold-mutex <name>       "locked", then holds it until its
//                                                         input ends, then "released"
//   NamedObjectsHelper <error log> try-mutex <name>        "locked" or "busy"
//   NamedObjectsHelper <error log> wait-event <name> <ms>  "ready", then exit 0 when signalled
//   NamedObjectsHelper <error log> write-mapping <name>    the text at the start of the mapping
//                                                         of that name, or "none"; then writes
//                                                         "from the helper" 32 bytes in
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "kestrelCore/AutoMutex.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/NamedCondition.h"
#include "kestrelCore/NamedObjects.h"

namespace {

void say(const std::string& line) {
    const std::string text = line + "\n";
    if (write(STDOUT_FILENO, text.data(), text.size()) < 0) {
        std::_Exit(4);
    }
}

void waitForEndOfInput() {
    char buffer[64];
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
}

int run(const std::string& command, const kestrel::WideString& name, const char* argument) {
    if (command == "hold-mutex") {
        kestrel::AutoMutex mutex(name.c_str());
        mutex.lock(60000, true, nullptr);
        say("locked");
        waitForEndOfInput();
        mutex.unlock();
        say("released");
        return 0;
    }
    if (command == "try-mutex") {
        kestrel::AutoMutex mutex(name.c_str());
        say(mutex.tryLock() ? "locked" : "busy");
        return 0;
    }
    if (command == "wait-event" && argument != nullptr) {
        kestrel::NamedCondition condition(name.c_str());
        say("ready");
        return condition.wait(std::atoi(argument)) ? 0 : 1;
    }
    if (command == "write-mapping") {
        // No file of its own: the mapping can only be the one already there.
        kestrel::NamedHandle mapping = kestrel::ObtainAccessableFileMapping(
            -1, kestrel::NamedPageReadWrite, kestrel::NamedMapWrite, 0, 0, name.c_str(), nullptr);
        if (mapping == nullptr) {
            say("none");
            return 1;
        }
        auto* bytes = static_cast<char*>(kestrel::GetNamedMappingView(mapping));
        say(std::string(bytes, strnlen(bytes, 32)));
        std::strcpy(bytes + 32, "from the helper");
        kestrel::CloseNamedHandle(mapping);
        return 0;
    }
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        return 2;
    }
    kestrel::Exception::SetErrorLogLocation(argv[1], 0);
    kestrel::WideString name;
    name = argv[3];  // the tests use ASCII names
    try {
        return run(argv[2], name, argc > 4 ? argv[4] : nullptr);
    } catch (kestrel::Exception&) {
        say("error");
        return 3;
    }
}
