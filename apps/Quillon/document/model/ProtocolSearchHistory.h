// CProtocolSearchHistory: the words last searched for in protocols and the field set last used,
// kept in the user's settings.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrel/BaseString.h"

// The settings key holds "FindInProtocolStrings" (the words, newest first) and one 0/1 value per
// field: "SearchParamNames" (2), "SearchParamValues" (4), "SearchCompNames" (1), "SearchCompHelp" (8).
class CProtocolSearchHistory {
public:
    static constexpr std::size_t kMaxWords = 25;

    // The process's history over the designer's search key, read on first use, saved at process exit.
    static CProtocolSearchHistory& GetInstance();

    // A history over a key of its own; reads it at once (failures are reported and the defaults kept).
    explicit CProtocolSearchHistory(const char16_t* keyPath);
    CProtocolSearchHistory(const CProtocolSearchHistory&) = delete;
    CProtocolSearchHistory& operator=(const CProtocolSearchHistory&) = delete;
    // Saves when modified; failures are logged.
    ~CProtocolSearchHistory();

    // Reads the words and the fields (default 6) from the settings.
    void Init();
    // Writes everything, only when modified.
    void Save();

    // The word goes first (an equal word, A-Z folded, elsewhere is removed); 25 words at most. A word
    // already first changes nothing.
    void AddSearchWord(const char16_t* word);
    void DeleteSearchWord(const char16_t* word);
    void SetSearchFields(std::int32_t fields);

    const std::vector<kestrel::WideString>& GetWords() const { return m_words; }
    std::int32_t GetSearchFields() const { return m_fields; }
    bool IsModified() const { return m_modified; }

private:
    std::int32_t findWord(const char16_t* word) const;

    kestrel::WideString m_key;
    std::vector<kestrel::WideString> m_words;
    std::int32_t m_fields = 6;
    bool m_modified = false;
};
