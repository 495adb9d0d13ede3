// zqRegex over the 16-bit form of PCRE2, with match and depth limits.
#define PCRE2_CODE_UNIT_WIDTH 16
#include "zqcore/Regex.h"

#include <pcre2.h>

#include "kestrel/BaseString.h"
#include "kestrel/Throw.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"

namespace {

const char16_t* const kClass = u"zqRegex";

// PCRE2's text of an error code.
kestrel::WideString errorText(int code) {
    PCRE2_UCHAR buffer[256];
    const int length = pcre2_get_error_message(code, buffer, sizeof buffer / sizeof buffer[0]);
    kestrel::WideString text;
    for (int i = 0; i < length; ++i) {
        text += static_cast<char16_t>(buffer[i]);
    }
    return text;
}

PCRE2_SPTR units(const char16_t* text) { return reinterpret_cast<PCRE2_SPTR>(text); }

// PCRE2 takes its memory through the system's allocator, like every other part of the system.
void* allocate(PCRE2_SIZE size, void*) { return kestrel::allocBlock(size); }
void release(void* block, void*) { kestrel::freeBlock(block); }

void throwIfNull(const void* pointer, std::size_t size) {
    if (pointer == nullptr) {
        throw kestrel::MemoryException(1, static_cast<int>(size));
    }
}

}  // namespace

struct zqRegex::Compiled {
    Compiled() = default;
    Compiled(const Compiled&) = delete;
    Compiled& operator=(const Compiled&) = delete;
    ~Compiled() {
        pcre2_match_data_free(matchData);
        pcre2_match_context_free(matchContext);
        pcre2_code_free(code);
        pcre2_compile_context_free(compileContext);
        pcre2_general_context_free(generalContext);
    }

    kestrel::WideString pattern;
    pcre2_general_context* generalContext = nullptr;
    pcre2_compile_context* compileContext = nullptr;
    pcre2_code* code = nullptr;
    pcre2_match_context* matchContext = nullptr;
    pcre2_match_data* matchData = nullptr;
};

zqRegex::zqRegex() = default;

zqRegex::~zqRegex() = default;

void zqRegex::SetExpression(const char16_t* pattern, int options) {
    kestrel::guarded(kClass, u"SetExpression", [&] {
        m_compiled.reset();
        auto compiled = std::make_unique<Compiled>();
        compiled->pattern = pattern != nullptr ? pattern : u"";
        std::uint32_t flags = 0;
        if ((options & IgnoreCase) != 0) {
            flags |= PCRE2_CASELESS;
        }
        if ((options & DotMatchesAll) != 0) {
            flags |= PCRE2_DOTALL;
        }
        compiled->generalContext = pcre2_general_context_create(allocate, release, nullptr);
        throwIfNull(compiled->generalContext, sizeof(void*));
        compiled->compileContext = pcre2_compile_context_create(compiled->generalContext);
        throwIfNull(compiled->compileContext, sizeof(void*));
        int error = 0;
        PCRE2_SIZE offset = 0;
        compiled->code = pcre2_compile(units(compiled->pattern.c_str()), compiled->pattern.getLength(), flags, &error,
                                       &offset, compiled->compileContext);
        if (compiled->code == nullptr) {
            if (error == PCRE2_ERROR_NOMEMORY) {
                throw kestrel::MemoryException(1, static_cast<int>(compiled->pattern.getLength()));
            }
            throw kestrel::Exception(u"Invalid regular expression \"%ls\": %ls at position %d",
                                     compiled->pattern.c_str(), errorText(error).c_str(), static_cast<int>(offset));
        }
        compiled->matchContext = pcre2_match_context_create(compiled->generalContext);
        throwIfNull(compiled->matchContext, sizeof(void*));
        pcre2_set_match_limit(compiled->matchContext, MatchLimit);
        pcre2_set_depth_limit(compiled->matchContext, DepthLimit);
        compiled->matchData = pcre2_match_data_create_from_pattern(compiled->code, compiled->generalContext);
        throwIfNull(compiled->matchData, sizeof(void*));
        m_compiled = std::move(compiled);
    });
}

zqRegex::Match zqRegex::Search(const char16_t* subject) {
    return kestrel::guarded(kClass, u"Search", [&] {
        if (!m_compiled) {
            throw kestrel::Exception(u"No regular expression has been set");
        }
        const char16_t* text = subject != nullptr ? subject : u"";
        std::size_t length = 0;
        while (text[length] != 0) {
            ++length;
        }
        const int result = pcre2_match(m_compiled->code, units(text), length, 0, 0, m_compiled->matchData,
                                       m_compiled->matchContext);
        if (result == PCRE2_ERROR_NOMATCH) {
            return Match();
        }
        if (result == PCRE2_ERROR_MATCHLIMIT || result == PCRE2_ERROR_DEPTHLIMIT || result == PCRE2_ERROR_HEAPLIMIT) {
            throw kestrel::Exception(u"The regular expression \"%ls\" needs too much work to search this text (%ls)",
                                     m_compiled->pattern.c_str(), errorText(result).c_str());
        }
        if (result == PCRE2_ERROR_NOMEMORY) {
            throw kestrel::MemoryException(1, static_cast<int>(length * sizeof(char16_t)));
        }
        if (result < 0) {
            throw kestrel::Exception(u"Searching with the regular expression \"%ls\" failed (%ls)",
                                     m_compiled->pattern.c_str(), errorText(result).c_str());
        }
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(m_compiled->matchData);
        return Match(static_cast<std::uint32_t>(ovector[0]), static_cast<std::uint32_t>(ovector[1]));
    });
}
