// zqExpressionFix: the upgrade of first-format expressions, over the script language's own token
// split (the lexicon scan), so that only plain words are ever rewritten.
#include "zqcore/ExpressionFix.h"

#include <cstddef>
#include <vector>

#include "zqParser/ScriptTokenScan.h"

namespace {

char16_t folded(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// True when the units [start, end) spell the word, A-Z folded.
bool spells(const char16_t* text, std::size_t start, std::size_t end, const char16_t* word) {
    std::size_t i = start;
    for (; i < end && *word != 0; ++i, ++word) {
        if (folded(text[i]) != *word) {
            return false;
        }
    }
    return i == end && *word == 0;
}

// One change: at `position`, drop one unit (the E of ELSEIF) or put a blank before it (ENDIF).
struct Change {
    std::uint32_t position;
    bool drop;
};

std::vector<Change> changesOf(const char16_t* text, std::uint32_t length) {
    // The language reads a text up to its first zero unit.
    std::size_t end = 0;
    while (end < length && text[end] != 0) {
        ++end;
    }
    std::vector<Change> changes;
    bool refused = false;
    using Kind = scriptLexicon::TokenKind;
    scriptLexicon::TokenScan<char16_t>(text, end).run([&](Kind kind, std::size_t start, std::size_t stop) {
        refused = refused || kind == Kind::Refused;
        if (refused || kind != Kind::Name) {
            return;
        }
        if (spells(text, start, stop, u"elseif")) {
            changes.push_back({static_cast<std::uint32_t>(start + 3), true});
        } else if (spells(text, start, stop, u"endif")) {
            changes.push_back({static_cast<std::uint32_t>(start + 3), false});
        }
    });
    return changes;
}

void upgrade(kestrel::WideString& text) {
    if (text.isNull()) {
        return;
    }
    const std::vector<Change> changes = changesOf(text.c_str(), text.getLength());
    // From the end, so that each change leaves the positions before it as they were.
    for (auto change = changes.rbegin(); change != changes.rend(); ++change) {
        if (change->drop) {
            text.remove(change->position, 1);
        } else {
            text.insert(change->position, u" ");
        }
    }
}

}  // namespace

void zqExpressionFix::UpgradeVersion1Expressions(kestrel::Array<kestrel::WideString>& texts) {
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        upgrade(texts[i]);
    }
}
