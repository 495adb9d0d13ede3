// CSearchHelper: tokens of the search text and their matching against an item's texts.
#include "explorer/model/SearchHelper.h"

#include <algorithm>
#include <cwctype>
#include <string_view>

#include "connection/model/ComponentDefStruct.h"
#include "connection/model/ServerConnection.h"
#include "explorer/model/ExplorerText.h"
#include "kestrel/Array.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/TextLists.h"

namespace {

// Splits the search text into tokens and tests items against them; an item is a hit when each
// token is found in its name or in its other texts. IsSearchHit tries the name first and puts the
// other texts together at most once per item, while FindMatch looks for one token and decides
// whether the place found counts. The tokens, a text buffer and the last server's host stay in the
// helper between items, so one helper is meant to serve a whole walk.
constexpr const char16_t* kHelperClass = u"CSearchHelper";

using explorertext::TextOf;
constexpr auto foldUnit = explorertext::FoldAscii;

// The first occurrence of the pattern at or after from, A-Z folded; npos when none.
std::size_t findFolded(std::u16string_view text, std::u16string_view pattern, std::size_t from) {
    // An empty pattern is found right where the search starts. A lone "*" leaves such a token,
    // which FindMatch then finds at 0 of every text that is not empty.
    if (pattern.empty()) {
        return from <= text.size() ? from : std::u16string::npos;
    }
    if (pattern.size() > text.size()) {
        return std::u16string::npos;
    }
    // Folded once, outside the loop, so that a position with another first character costs a
    // single comparison.
    const char16_t first = foldUnit(pattern[0]);
    for (std::size_t at = from; at + pattern.size() <= text.size(); ++at) {
        if (foldUnit(text[at]) != first) {
            continue;
        }
        std::size_t k = 1;
        while (k < pattern.size() && foldUnit(text[at + k]) == foldUnit(pattern[k])) {
            ++k;
        }
        if (k == pattern.size()) {
            return at;
        }
    }
    return std::u16string::npos;
}

std::u16string_view viewOf(const kestrel::WideString& text) {
    // The view borrows the string's storage: it must not outlive the string or a change to it.
    return text.isEmpty() ? std::u16string_view() : std::u16string_view(text.c_str(), text.getLength());
}

// iswspace follows the current C locale, so the answer for characters beyond ASCII can vary with
// it.
bool isUnicodeSpace(char16_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; }

std::u16string trimmed(const std::u16string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isUnicodeSpace(text[begin])) {
        ++begin;
    }
    // Stops at begin, so a text of nothing but spaces comes out empty.
    while (end > begin && isUnicodeSpace(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

}  // namespace

CSearchHelper::CSearchHelper(const kestrel::WideString& text, bool includeHidden, bool searchAllTexts, bool includeServer)
    : m_includeHidden(includeHidden), m_searchAllTexts(searchAllTexts), m_includeServer(includeServer) {
    ParseSearchTokens(text);
}

void CSearchHelper::ParseSearchTokens(const kestrel::WideString& text) {
    kestrel::guardedCatch(kHelperClass, u"ParseSearchTokens", [&] {
        // Cleared before the test for an empty text, so that an empty text leaves no tokens, which
        // IsSearchHit takes as a match for everything.
        m_tokens.clear();
        if (text.isEmpty()) {
            return;
        }
        kestrel::Array<kestrel::WideString> pieces;
        kestrel::util::singleStringToMultipleStrings(text.c_str(), u" ", pieces, false);
        for (std::uint32_t i = 0; i < pieces.getSize(); ++i) {
            kestrel::WideString piece = pieces[i];
            // CleanToken gets the whole search text as well, because the piece alone no longer
            // tells whether it was quoted.
            CleanToken(text, piece);
            // Trimming can leave nothing, and front() below needs at least one character.
            if (piece.isEmpty()) {
                continue;
            }
            SearchToken token;
            token.text = TextOf(piece);
            // Only one asterisk is taken off: "**ab" becomes the token "*ab" with anywhere set.
            if (token.text.front() == u'*') {
                token.text.erase(0, 1);
                token.anywhere = true;
            }
            // Tested again for emptiness, since a lone "*" has just lost its only character.
            token.leadingBlank = !token.text.empty() && token.text.front() == u' ';
            m_tokens.push_back(std::move(token));
        }
    });
}

void CSearchHelper::CleanToken(const kestrel::WideString& text, kestrel::WideString& token) {
    kestrel::Array<kestrel::WideString> phrases;
    // Cutting the text at its quotes gives the phrases and the stretches between them. A token
    // equal to one of these keeps its blanks, as " acid" does when the text holds it in quotes;
    // any other token is trimmed.
    kestrel::util::singleStringToMultipleStrings(text.c_str(), u"\"", phrases, false);
    for (std::uint32_t i = 0; i < phrases.getSize(); ++i) {
        if (token.equalsNoCase(phrases[i])) {
            return;
        }
    }
    token = trimmed(TextOf(token)).c_str();
}

bool CSearchHelper::IsSearchHit(const ComponentDefStruct* item, SearchHitInfo& info) {
    return kestrel::guarded(kHelperClass, u"IsSearchHit", [&] {
        // Comes before every test of the item, so without tokens folders, hidden items and even a
        // null item are hits, and info stays as the caller passed it.
        if (m_tokens.empty()) {
            return true;
        }
        // The targets of PrepareSearchTargets, the other texts put together only once a token is not
        // in the name: most hits are found in their names.
        if (item == nullptr || item->isFolder || item->name.isEmpty() || (!m_itemsKnownShown && IsHiddenItem(*item))) {
            return false;
        }
        const std::u16string_view name = viewOf(item->name);
        bool otherReady = false;
        // Tells whether the token is in either text; inName says which one. A token found in the
        // name never causes the other texts to be built.
        const auto matches = [&](const SearchToken& token, bool& inName, bool& atStart) {
            if (FindMatch(name, token, atStart)) {
                inName = true;
                return true;
            }
            inName = false;
            if (!otherReady) {
                prepareOtherTexts(*item, m_other);
                otherReady = true;
            }
            // A match at the start of the other texts must not pass for one at the start of the
            // name, so that answer is dropped.
            bool ignored = false;
            return FindMatch(m_other, token, ignored);
        };
        // The first token writes straight into info, so info may be changed even when a later
        // token fails; it has a meaning only after true.
        if (!matches(m_tokens.front(), info.allInName, info.firstAtStart)) {
            return false;
        }
        for (std::size_t i = 1; i < m_tokens.size(); ++i) {
            bool inName = false;
            bool atStart = false;
            if (!matches(m_tokens[i], inName, atStart)) {
                return false;
            }
            info.allInName = info.allInName && inName;
        }
        // With the tokens "acid" and "gel", the name "Acid wash" and the comment "gel run", the
        // second token is not in the name, so the kind is 1.
        info.kind = info.allInName ? 2 : 1;
        return true;
    });
}

bool CSearchHelper::IsHiddenItem(const ComponentDefStruct& item) const {
    if (m_includeHidden) {
        return false;
    }
    // "\Internals" or "\Deprecated" anywhere in the path, A-Z folded: looked for at each backslash.
    const std::u16string_view path = viewOf(item.path);
    for (std::size_t at = path.find(u'\\'); at != std::u16string_view::npos; at = path.find(u'\\', at + 1)) {
        const std::u16string_view rest = path.substr(at);
        // The rest is cut to the length of the word sought, 10 or 11 characters, so a match can
        // only lie at its start. What follows is not looked at: "\InternalsOld" counts too.
        if (findFolded(rest.substr(0, 10), u"\\Internals", 0) == 0 || findFolded(rest.substr(0, 11), u"\\Deprecated", 0) == 0) {
            return true;
        }
    }
    return false;
}

void CSearchHelper::prepareOtherTexts(const ComponentDefStruct& item, std::u16string& other) {
    // Assigned in place: the text keeps its room from item to item.
    other.assign(viewOf(item.comment));
    if (m_searchAllTexts) {
        // The blank keeps neighbouring texts from running together and lets a token match at the
        // start of the owner.
        other += u' ';
        other.append(viewOf(item.owner));
        other += u' ';
        other.append(viewOf(item.registrationDate));
    }
    if (m_includeServer && item.connection.get() != nullptr) {
        // The host is asked for only when the server differs from the last item's. The pointer is
        // noted after the text, so a failed request leaves the old pair together.
        if (item.connection.get() != m_hostServer) {
            kestrel::WideString host;
            item.connection->GetServerHostAndPort(host);
            m_host = TextOf(host);
            m_hostServer = item.connection.get();
        }
        other += u' ';
        other += m_host;
    }
}

// With MatchAKey this is the two-step form of the test that IsSearchHit makes in one go: fetch
// both texts, then try the tokens one by one.
bool CSearchHelper::PrepareSearchTargets(const ComponentDefStruct* item, std::u16string& name, std::u16string& other) {
    return kestrel::guarded(kHelperClass, u"PrepareSearchTargets", [&] {
        // Emptied first, so buffers used again never carry the previous item's text, not even when
        // false is returned.
        name.clear();
        other.clear();
        if (item == nullptr || item->isFolder) {
            return false;
        }
        if (IsHiddenItem(*item)) {
            return true;
        }
        name.assign(viewOf(item->name));
        prepareOtherTexts(*item, other);
        return true;
    });
}

bool CSearchHelper::MatchAKey(const std::u16string& name, const std::u16string& other, const SearchToken& token,
                              bool& inName, bool& atStart) {
    if (FindMatch(name, token, atStart)) {
        inName = true;
        return true;
    }
    // atStart needs no reset here: the failed search in the name has left it false.
    inName = false;
    bool ignored = false;
    return FindMatch(other, token, ignored);
}

bool CSearchHelper::FindMatch(std::u16string_view target, const SearchToken& token, bool& atStart) {
    atStart = false;
    std::size_t position = 0;
    const std::size_t length = token.text.size();
    // An empty target never enters the loop, so no token matches it.
    while (position < target.size()) {
        const std::size_t at = findFolded(target, token.text, position);
        if (at == std::u16string::npos) {
            return false;
        }
        if (at == 0) {
            atStart = true;
            return true;
        }
        // A phrase that begins with a blank brings its own word boundary, so the character before
        // it does not matter.
        if (token.leadingBlank || IsSearchWhitespace(target[at - 1]) || token.anywhere) {
            return true;
        }
        // Inside a word: go on at the next blank after it, when a token still fits behind it.
        const std::size_t end = at + length;
        if (end >= target.size()) {
            return false;
        }
        const std::size_t blank = target.find(u' ', end);
        if (blank == std::u16string_view::npos || target.size() - blank < length) {
            return false;
        }
        // Token "gel" in "agel gel": found at 1 behind an "a", so the search goes on from the
        // blank at 4 and finds it at 5, behind that blank.
        position = blank;
    }
    return false;
}

bool CSearchHelper::IsSearchWhitespace(char16_t c) {
    // Letters beyond ASCII therefore count as boundaries too: in "été" the "t" stands at a word
    // start.
    return !((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'));
}

bool CSearchHelper::IsRefineSearch(const kestrel::WideString& previous, const kestrel::WideString& text) {
    if (text.isEmpty()) {
        return false;
    }
    if (previous.isEmpty()) {
        return true;
    }
    // A phrase still open in the previous text ("data) is matched as its words with the quote;
    // closed, it means the phrase: its hits are no subset of the open text's.
    const std::u16string_view before(previous.c_str(), previous.getLength());
    // An odd number of quotes means that the last one is still open.
    if (std::count(before.begin(), before.end(), u'"') % 2 != 0) {
        return false;
    }
    // The length is compared first, since the view takes as many characters as the previous text
    // has. "gel" to "gel r" is a refinement, "gel" to "Gel" is not.
    return text.getLength() >= previous.getLength() &&
           std::u16string_view(text.c_str(), previous.getLength()) == before;
}
