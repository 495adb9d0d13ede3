// appframe::WaitCursor: the application's wait cursor for the length of a scope.
#pragma once

#include <QtWidgets/QApplication>

namespace appframe {

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace appframe
