// CCanvasPromptRule: the placement of an empty diagram's prompt.
#include "view/model/CanvasPromptRule.h"

bool CCanvasPromptRule::Place(int left, int top, int right, int bottom, int& x, int& y) {
    if (m_done) {
        return false;
    }
    if (right - left < Width || top - bottom < Height) {
        m_done = true;
        return false;
    }
    x = (left + right - Width) / 2;
    y = (top + bottom + Height) / 2;
    return true;
}
