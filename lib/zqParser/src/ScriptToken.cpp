// ScriptToken: the token of the KestrelScript lexers, whose text stays in UTF-16 units.
#include "ScriptToken.h"

#include <utility>

#include "kestrel/BaseString.h"
#include "kestrelCore/Unicode.h"

namespace {

// Narrow text from the runtime back to units: UTF-8, with single-unit surrogate sequences taken as
// they are, so that narrowTokenText's form comes back unchanged.
std::u16string widened(const std::string& narrow) {
    kestrel::WideString wide;
    kestrel::util::ConvertUTF8toString(wide, narrow.data(), static_cast<int>(narrow.size()), false, false);
    return std::u16string(wide.c_str() == nullptr ? u"" : wide.c_str(), wide.getLength());
}

}  // namespace

ScriptToken::ScriptToken(int tokenType, std::u16string text, int line, int column)
    : antlr::Token(tokenType), m_text(std::move(text)), m_line(line), m_column(column) {}

std::string ScriptToken::getText() const { return narrowTokenText(m_text); }

void ScriptToken::setText(const std::string& text) { m_text = widened(text); }

std::string ScriptToken::toString() const {
    return "[\"" + getText() + "\",<" + std::to_string(getType()) + ">,line=" + std::to_string(m_line) +
           ",column=" + std::to_string(m_column) + "]";
}

std::u16string wideTokenText(const antlr::RefToken& token) {
    if (token.get() == nullptr) {
        return std::u16string();
    }
    if (const auto* own = dynamic_cast<const ScriptToken*>(token.get())) {
        return own->getWideText();
    }
    return widened(token->getText());
}

std::string narrowTokenText(const std::u16string& text) {
    std::string narrow;
    narrow.reserve(text.size());
    for (const char16_t unit : text) {
        unsigned char bytes[4];
        const int length = kestrel::util::ConvertUCStoUTF8(unit, bytes, sizeof bytes);
        narrow.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
    }
    return narrow;
}
