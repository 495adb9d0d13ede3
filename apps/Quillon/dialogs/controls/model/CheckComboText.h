// CheckComboText: the entries of the check combo box, their checks and the joined text of the checked ones.
#pragma once

#include <vector>

#include "kestrel/BaseString.h"

// The closed control shows the checked entries' texts joined by ";"; the entry at excludedIndex
// (a "<select all>" entry, say) never counts. The text is rebuilt lazily after a change.
class CheckComboText {
public:
    int excludedIndex = -1;

    int AddString(const char16_t* text);
    void ResetContent();
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    const kestrel::WideString& GetString(int index) const { return m_entries.at(index).text; }

    // -1 (the combo box's error) for an index out of range, else the index.
    int SetCheck(int index, bool checked);
    bool GetCheck(int index) const;
    // Toggles an entry; false for an index out of range.
    bool Toggle(int index);
    void CheckAll(bool checked);

    const kestrel::WideString& GetText();
    // The window-text answer: copies at most size - 1 units and the terminator; answers the full
    // length (0 for a null buffer).
    int GetText(char16_t* buffer, int size);

private:
    struct Entry {
        kestrel::WideString text;
        bool checked = false;
    };
    std::vector<Entry> m_entries;
    kestrel::WideString m_text;
    bool m_textValid = false;
    int m_textExcluded = -1;  // the excluded index the text was built with: the owner sets it directly
};
