// HintEditState: the hint edit's window text and hint, and what focus, typing and Delete do to them.
#pragma once

#include "kestrel/BaseString.h"

// The hint is shown by making it the window text, so the hint counts as showing whenever the
// window text equals it; a user who types the hint itself has typed the hint.
class HintEditState {
public:
    const kestrel::WideString& GetHint() const { return m_hint; }
    const kestrel::WideString& GetWindowText() const { return m_text; }
    void SetWindowText(const kestrel::WideString& text) { m_text = text; }
    bool IsHintShowing() const { return !m_hint.isEmpty() && m_text == m_hint; }

    // A showing old hint is cleared; the new one shows when the text is then empty.
    void SetHint(const kestrel::WideString& hint);
    void FocusIn();
    void FocusOut();

    // Delete: the selection [start, end) to remove, or false when nothing goes (the caret at the
    // end). An empty selection takes the one unit after the caret.
    static bool DeleteForward(int length, int& start, int& end);

private:
    kestrel::WideString m_hint;
    kestrel::WideString m_text;
};
