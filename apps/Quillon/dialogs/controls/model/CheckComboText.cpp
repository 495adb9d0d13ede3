// CheckComboText: checks and the lazily joined text.
#include "dialogs/controls/model/CheckComboText.h"

#include <algorithm>

int CheckComboText::AddString(const char16_t* text) {
    // A null text is stored as an empty entry, so the returned index is valid in that case too.
    m_entries.push_back(Entry{kestrel::WideString(text != nullptr ? text : u""), false});
    m_textValid = false;
    return GetCount() - 1;
}

void CheckComboText::ResetContent() {
    m_entries.clear();
    m_textValid = false;
}

int CheckComboText::SetCheck(int index, bool checked) {
    if (index < 0 || index >= GetCount()) {
        return -1;
    }
    m_entries[static_cast<std::size_t>(index)].checked = checked;
    m_textValid = false;
    return index;
}

bool CheckComboText::GetCheck(int index) const {
    return index >= 0 && index < GetCount() && m_entries[static_cast<std::size_t>(index)].checked;
}

// For an index out of range GetCheck answers false and SetCheck then returns -1, which gives false
// here.
bool CheckComboText::Toggle(int index) { return SetCheck(index, !GetCheck(index)) >= 0; }

// The entry at excludedIndex is changed as well; it is left out only when the text is joined.
void CheckComboText::CheckAll(bool checked) {
    for (int index = 0; index < GetCount(); ++index) {
        SetCheck(index, checked);
    }
}

const kestrel::WideString& CheckComboText::GetText() {
    // The owner can change excludedIndex without a call that clears m_textValid, so it is compared
    // with the value used last time.
    if (!m_textValid || m_textExcluded != excludedIndex) {
        m_text = u"";
        bool first = true;
        for (int index = 0; index < GetCount(); ++index) {
            const Entry& entry = m_entries[static_cast<std::size_t>(index)];
            if (index == excludedIndex || !entry.checked) {
                continue;
            }
            // Tracked by a flag and not by an empty m_text, so a checked entry with empty text
            // still gets its separator: "" and "b" join to ";b".
            if (!first) {
                m_text += u";";
            }
            m_text += entry.text;
            first = false;
        }
        m_textValid = true;
        m_textExcluded = excludedIndex;
    }
    return m_text;
}

int CheckComboText::GetText(char16_t* buffer, int size) {
    const kestrel::WideString& text = GetText();
    const int length = static_cast<int>(text.getLength());
    if (buffer == nullptr) {
        return 0;
    }
    if (size > 0) {
        // One unit is kept for the terminator: "a;bc" with size 3 copies "a;" and returns 4, which
        // tells the caller the text was cut.
        const int copied = std::min(length, size - 1);
        std::copy_n(text.c_str(), copied, buffer);
        buffer[copied] = u'\0';
    }
    return length;
}
