// WideStringInputBuffer: the character input of the KestrelScript lexers over a UTF-16 text.
#include "WideStringInputBuffer.h"

int WideStringInputBuffer::getChar() {
    if (m_cursor == nullptr || *m_cursor == 0) {
        return -1;
    }
    return static_cast<int>(*m_cursor++);
}
