// HintEditState: the focus sequence of the hint and the range that Delete removes.
#include "dialogs/controls/model/HintEditState.h"

void HintEditState::SetHint(const kestrel::WideString& hint) {
    if (IsHintShowing()) {
        m_text = u"";
    }
    m_hint = hint;
    if (m_text.isEmpty() && !m_hint.isEmpty()) {
        m_text = m_hint;
    }
}

void HintEditState::FocusIn() {
    if (IsHintShowing()) {
        m_text = u"";
    }
}

void HintEditState::FocusOut() {
    if (!m_hint.isEmpty() && m_text.isEmpty()) {
        m_text = m_hint;
    }
}

bool HintEditState::DeleteForward(int length, int& start, int& end) {
    if (start >= length) {
        return false;
    }
    if (start == end) {
        end = start + 1;
    }
    return true;
}
