// The name before the caret, bounded, and the block comment's lines.
#include "editors/model/ScriptText.h"

#include <algorithm>
#include <string>

namespace scripttext {

namespace {

// Cuts out of a line what call tips and comment commands need. IdentifierEndingAt walks back from
// the end of what BoundedBeforeCaret leaves, so it inherits that method's clamping and byte limit;
// the block comment helpers stand apart.
bool isIdentifierByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::string bytes(const kestrel::NarrowString& text) { return text.c_str() != nullptr ? text.c_str() : ""; }

}  // namespace

kestrel::NarrowString BoundedBeforeCaret(const kestrel::NarrowString& line, int column) {
    const std::string text = bytes(line);
    // A column below 0 or past the end is pulled into the line, so the arithmetic below stays in
    // range.
    const std::size_t end = static_cast<std::size_t>(std::clamp(column, 0, static_cast<int>(text.size())));
    std::size_t start = end > static_cast<std::size_t>(kMaxTextBeforeCaret) ? end - kMaxTextBeforeCaret : 0;
    // The limit may fall inside a UTF-8 character; its leftover continuation bytes are dropped, so
    // the result can be a few bytes shorter.
    while (start < end && isContinuationByte(text[start])) {
        ++start;
    }
    return kestrel::NarrowString(text.substr(start, end - start).c_str());
}

kestrel::NarrowString IdentifierEndingAt(const kestrel::NarrowString& line, int end) {
    const std::string text = bytes(BoundedBeforeCaret(line, end));
    std::size_t start = text.size();
    while (start > 0 && isIdentifierByte(text[start - 1])) {
        --start;
    }
    return kestrel::NarrowString(text.substr(start).c_str());
}

LineRange BlockCommentLines(int startLine, int lineBeforeEnd) { return {startLine, std::max(startLine, lineBeforeEnd)}; }

std::optional<int> UncommentAt(const kestrel::WideString& line) {
    const std::u16string text = line.c_str() != nullptr ? line.c_str() : u"";
    std::size_t at = 0;
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t')) {
        ++at;
    }
    // at may equal the size here, which compare accepts and answers as unequal.
    if (text.compare(at, 2, u"//") == 0) {
        return static_cast<int>(at);
    }
    return std::nullopt;
}

}  // namespace scripttext
