// CFontListBox: a list box in the font of the panes, as wide to scroll as its widest line.
#pragma once

#include <QtWidgets/QListWidget>

class CFontListBox : public QListWidget {
    Q_OBJECT

public:
    explicit CFontListBox(QWidget* parent = nullptr);

    // Takes the explorer pane's font; while the program has none of its own, the dialog's.
    void UseMainFrameFont();
    // The horizontal range the list scrolls over: its widest line and 3 pixels, 0 when it is empty.
    void UpdateHorizontalExtent();
    int GetHorizontalExtent() const { return m_horizontalExtent; }

private:
    int m_horizontalExtent = 0;
};
