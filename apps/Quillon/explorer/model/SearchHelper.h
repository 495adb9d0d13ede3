// CSearchHelper: whether a database item matches the text typed into the explorer's search box,
// and how well. The text is split into tokens once; items are then tested one after another.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kestrel/BaseString.h"

class CQNServerConnection;
struct ComponentDefStruct;

// One search word, in the order typed.
struct SearchToken {
    std::u16string text;       // without a leading "*"
    bool anywhere = false;     // written with a leading "*": may match inside a word
    bool leadingBlank = false; // a quoted phrase that begins with a blank
};

// How an item matched.
struct SearchHitInfo {
    int kind = 1;              // 2: every token in the name; 1: some only in the other texts
    bool allInName = false;
    bool firstAtStart = false; // the first token at the very start of the name
};

class CSearchHelper {
public:
    // includeHidden: items under "\Internals" or "\Deprecated" take part; searchAllTexts: the other
    // texts are description, owner and registration date (else the description); includeServer:
    // the server's host and port are among the other texts.
    CSearchHelper(const kestrel::WideString& text, bool includeHidden, bool searchAllTexts, bool includeServer);

    // Replaces the tokens; never fails (an error is logged and keeps the tokens parsed so far).
    void ParseSearchTokens(const kestrel::WideString& text);
    const std::vector<SearchToken>& GetTokens() const { return m_tokens; }

    // The item matches every token; info is filled on success. Without tokens every item is a hit.
    bool IsSearchHit(const ComponentDefStruct* item, SearchHitInfo& info);
    // The items asked from now on are known to be shown under this helper's switch for hidden items
    // (they were hits of a walk with tokens and the same switch, and their paths have not changed
    // since), so IsSearchHit need not look for "\Internals" and "\Deprecated" in their paths again.
    void SetItemsKnownShown(bool known) { m_itemsKnownShown = known; }
    // The two texts of an item that tokens are looked for in; false for none or a folder. A hidden
    // item gives true with both empty.
    bool PrepareSearchTargets(const ComponentDefStruct* item, std::u16string& name, std::u16string& other);
    static bool MatchAKey(const std::u16string& name, const std::u16string& other, const SearchToken& token,
                          bool& inName, bool& atStart);
    // One token against one text: at its start or after a character that is no ASCII letter or
    // digit (anywhere for "*" tokens, after a blank for a phrase that begins with one); A-Z folded.
    static bool FindMatch(std::u16string_view target, const SearchToken& token, bool& atStart);
    // Every character but the ASCII letters and digits.
    static bool IsSearchWhitespace(char16_t c);
    // The new text only extends the previous one (case counts); an empty previous text counts. A
    // previous text that leaves a quoted phrase open does not: closing it changes what it matches.
    static bool IsRefineSearch(const kestrel::WideString& previous, const kestrel::WideString& text);

private:
    // Trims a token unless it was written as a quoted phrase of the search text.
    static void CleanToken(const kestrel::WideString& text, kestrel::WideString& token);
    // An item under "\Internals" or "\Deprecated" while those take no part.
    bool IsHiddenItem(const ComponentDefStruct& item) const;
    // The item's other texts, as PrepareSearchTargets gives them.
    void prepareOtherTexts(const ComponentDefStruct& item, std::u16string& other);

    std::vector<SearchToken> m_tokens;
    bool m_includeHidden;
    bool m_searchAllTexts;
    bool m_includeServer;
    bool m_itemsKnownShown = false;
    // The host and port of the last server asked.
    CQNServerConnection* m_hostServer = nullptr;
    std::u16string m_host;
    std::u16string m_other;
};
