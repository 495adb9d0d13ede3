// appframe::WindowPlacement: a window's place, size and show state, kept in the settings store by name.
#pragma once

#include <utility>

#include <QtCore/QString>

class QWidget;

namespace appframe {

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

    QString keyPath(const QString& name) const;

private:
    QString m_root;
};

}  // namespace appframe
