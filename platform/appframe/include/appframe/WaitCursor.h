// WaitCursor: the application's wait cursor for the length of a scope.
#pragma once

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>

namespace appframe {

class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace appframe
