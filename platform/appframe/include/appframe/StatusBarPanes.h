// appframe::StatusBarPanes: panes of a status bar, each with its text and colours.
#pragma once

#include <map>

#include <QtCore/QString>

class QColor;
class QLabel;
class QStatusBar;

namespace appframe {

// The panes of a main window's status bar, known by id, at its right in the order added (the bar's
// left keeps the command prompts and passing messages). A pane shows a text, in a text colour and
// on a background colour of its own. Used on the UI thread only.
class StatusBarPanes {
public:
    explicit StatusBarPanes(QStatusBar& bar);

    // Adds a pane at least minimumWidth pixels wide; an id already used throws.
    void addPane(int id, int minimumWidth, const QString& text = QString());
    void setPaneText(int id, const QString& text);
    QString paneText(int id) const;
    // An invalid colour sets the palette's own back.
    void setPaneTextColor(int id, const QColor& color);
    void setPaneBackground(int id, const QColor& color);
    // The pane's label, or null.
    QLabel* pane(int id) const;

private:
    QStatusBar& m_bar;
    std::map<int, QLabel*> m_panes;
};

}  // namespace appframe
