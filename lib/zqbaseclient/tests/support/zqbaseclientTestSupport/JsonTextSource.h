// Test helpers of the JSON tests: characters of a text as a scanner source, and wide text shown narrow.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqbaseclient/JsonParser.h"

namespace zqb::test {

// Characters of a text, one at a time, and with a run size, also as runs of at most that many
// characters at hand (as a buffered file hands out the rest of its block).
class TextSource : public cajun::json::CharSource {
public:
    explicit TextSource(std::u16string text, std::size_t run = 0) : m_text(std::move(text)), m_run(run) {}
    bool EndOfStream() override { return m_next >= m_text.size(); }
    char16_t Peek() override { return EndOfStream() ? u'\0' : m_text[m_next]; }
    char16_t Get() override { return EndOfStream() ? u'\0' : m_text[m_next++]; }
    std::u16string_view Buffered() override {
        return std::u16string_view(m_text).substr(std::min(m_next, m_text.size()), m_run);
    }
    void Skip(std::size_t count) override { m_next += count; }
    std::u16string rest() const { return m_text.substr(m_next); }

private:
    std::u16string m_text;
    std::size_t m_run;
    std::size_t m_next = 0;
};

// The same characters, each run copied into one buffer that the next run overwrites, as a file
// reads each block into the same buffer: a text kept as a view of a run goes bad once the next run
// is asked for.
class BlockTextSource final : public TextSource {
public:
    BlockTextSource(std::u16string text, std::size_t run) : TextSource(std::move(text), run) { m_block.reserve(run); }
    std::u16string_view Buffered() override {
        m_block.assign(TextSource::Buffered());
        return m_block;
    }

private:
    std::u16string m_block;
};

// ASCII as it is, anything else as "?".
using kestrel::test::narrow;

inline std::string narrow(const std::u16string& text) {
    std::string out;
    for (const char16_t c : text) {
        out += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return out;
}

inline std::u16string widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

}  // namespace zqb::test
