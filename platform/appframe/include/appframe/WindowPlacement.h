// appframe::WindowPlacement: a window's place, size and show state, kept in the settings store by name.
#pragma once

#include <utility>

#include <QtCore/QRect>
#include <QtCore/QString>

class QWidget;

namespace appframe {

// The rectangle moved (and, where it is larger, made smaller) so that it lies wholly inside area.
QRect fitInside(const QRect& wanted, const QRect& area);

// Gives a top-level window of that size its place centred over the window over (none: over the
// primary screen), wholly on the free area of the screen that shows over's centre, its frame
// included once the window system has given it one.
void placeOver(QWidget* window, const QWidget* over, const QSize& size);

// Saves and restores a top-level window's geometry (its client rectangle on the screen) and its show
// state (normal, maximised or minimised) under "<root>\WindowPositions\<name>": the values "Left",
// "Top", "Width", "Height" and "ShowCmd" (1 normal, 2 minimised, 3 maximised). The root is the
// program's own settings key. A restored rectangle that lies wholly off every screen is moved back
// onto the primary one, so that a window saved on a screen that is gone is not lost.
class WindowPlacement {
public:
    explicit WindowPlacement(QString root) : m_root(std::move(root)) {}

    // False when the window is null or the store cannot be written (logged).
    bool save(const QWidget* window, const QString& name) const;
    // False, the window unchanged, when nothing is saved under the name or it does not read.
    bool load(QWidget* window, const QString& name) const;
    // The same for the rectangle alone, the show state left as it is: a main window that lays out
    // its docks before its first show takes its show state only with that show, since a window
    // hidden and maximised while its docks are restored keeps a copy of their layout that the
    // later changes leave dangling.
    bool loadGeometry(QWidget* window, const QString& name) const;

    QString keyPath(const QString& name) const;

private:
    bool apply(QWidget* window, const QString& name, bool withShowState) const;

    QString m_root;
};

}  // namespace appframe
