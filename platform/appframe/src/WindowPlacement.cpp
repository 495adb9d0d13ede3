// appframe::WindowPlacement: geometry and show state by name in the settings store.
#include "appframe/WindowPlacement.h"

#include <algorithm>

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqcore/Settings.h"

namespace appframe {

namespace {

constexpr const char16_t* kClass = u"WindowPlacement";
constexpr int kShowNormal = 1;
constexpr int kShowMinimized = 2;
constexpr int kShowMaximized = 3;

bool readInt(const QString& key, const char16_t* name, int& number) {
    zqSettingValue value;
    if (!zqSettings::GetValue(wideText(key), name, value) || value.type != zqSettingValue::Type::Int32) {
        return false;
    }
    number = static_cast<int>(value.number);
    return true;
}

// The rectangle itself when some screen shows part of it, else the same size at the primary
// screen's top left.
QRect onSomeScreen(const QRect& rect) {
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().intersects(rect)) {
            return rect;
        }
    }
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary == nullptr) {
        return rect;
    }
    return QRect(primary->availableGeometry().topLeft(), rect.size());
}

}  // namespace

QRect fitInside(const QRect& wanted, const QRect& area) {
    QRect fitted(wanted.topLeft(), wanted.size().boundedTo(area.size()));
    fitted.moveLeft(std::clamp(fitted.left(), area.left(), area.right() - fitted.width() + 1));
    fitted.moveTop(std::clamp(fitted.top(), area.top(), area.bottom() - fitted.height() + 1));
    return fitted;
}

void placeOver(QWidget* window, const QWidget* over, const QSize& size) {
    if (window == nullptr) {
        return;
    }
    const QScreen* screen = over != nullptr ? QGuiApplication::screenAt(over->frameGeometry().center()) : nullptr;
    screen = screen != nullptr ? screen : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        window->resize(size);
        return;
    }
    const QRect free = screen->availableGeometry();
    // The frame's width on each side, as far as the window system tells it for a window of its
    // own: the window is made for that, not shown. Made, not asked for its id: a window that asks
    // for its id is marked native, and Qt then gives every child of its parent (the main window's
    // panes, bars and tabs) a native window of its own, which a main window that draws its pages
    // through the GPU cannot paint into.
    window->createWinId();
    const QMargins frame = window->windowHandle() != nullptr ? window->windowHandle()->frameMargins() : QMargins();
    QRect wanted(QPoint(), size.grownBy(frame));
    wanted.moveCenter(over != nullptr ? over->frameGeometry().center() : free.center());
    window->setGeometry(fitInside(wanted, free).marginsRemoved(frame));
}

QString WindowPlacement::keyPath(const QString& name) const { return m_root + QStringLiteral("\\WindowPositions\\") + name; }

bool WindowPlacement::save(const QWidget* window, const QString& name) const {
    if (window == nullptr || name.isEmpty()) {
        return false;
    }
    return kestrel::guardedCatch(kClass, u"save", [&] {
        const QString key = keyPath(name);
        // A maximised or minimised window keeps the rectangle it goes back to.
        const QRect r = window->isMaximized() || window->isMinimized() ? window->normalGeometry() : window->geometry();
        const int show = window->isMaximized() ? kShowMaximized : window->isMinimized() ? kShowMinimized : kShowNormal;
        zqSettings::SetValue(wideText(key), u"Left", zqSettingValue::ofInt32(r.x()));
        zqSettings::SetValue(wideText(key), u"Top", zqSettingValue::ofInt32(r.y()));
        zqSettings::SetValue(wideText(key), u"Width", zqSettingValue::ofInt32(r.width()));
        zqSettings::SetValue(wideText(key), u"Height", zqSettingValue::ofInt32(r.height()));
        zqSettings::SetValue(wideText(key), u"ShowCmd", zqSettingValue::ofInt32(show));
    });
}

bool WindowPlacement::load(QWidget* window, const QString& name) const { return apply(window, name, true); }

bool WindowPlacement::loadGeometry(QWidget* window, const QString& name) const { return apply(window, name, false); }

bool WindowPlacement::apply(QWidget* window, const QString& name, bool withShowState) const {
    if (window == nullptr || name.isEmpty()) {
        return false;
    }
    bool loaded = false;
    kestrel::guardedCatch(kClass, u"load", [&] {
        const QString key = keyPath(name);
        int left = 0, top = 0, width = 0, height = 0, show = kShowNormal;
        if (!readInt(key, u"Left", left) || !readInt(key, u"Top", top) || !readInt(key, u"Width", width) ||
            !readInt(key, u"Height", height) || width <= 0 || height <= 0) {
            return;
        }
        readInt(key, u"ShowCmd", show);
        window->setGeometry(onSomeScreen(QRect(left, top, width, height)));
        // Any other show state brings the window back normal: a window is never brought back
        // minimised (it would open out of sight) nor hidden.
        if (withShowState && show == kShowMaximized) {
            window->setWindowState(window->windowState() | Qt::WindowMaximized);
        }
        loaded = true;
    });
    return loaded;
}

}  // namespace appframe
