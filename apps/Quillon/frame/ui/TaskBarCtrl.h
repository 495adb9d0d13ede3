// CTaskBarCtrl: the painted strip of the window tab bar: tabs, scroll buttons with their glyphs,
// tooltips, the group menu of a protocol's windows and the right-click menu of a tab.
#pragma once

#include <QtGui/QBitmap>
#include <QtWidgets/QWidget>

class CWndTabs;
class QMdiArea;
class QMenu;

// A thin view of the bar's model: it lays the model out at its size, paints it, and turns presses
// into the model's button steps and window activations in the area. Used on the UI thread only.
class CTaskBarCtrl : public QWidget {
    Q_OBJECT

public:
    static constexpr int ControlId = 35611;

    CTaskBarCtrl(CWndTabs& tabs, QMdiArea* area, QWidget* parent);

    // The four 8x7 scroll glyphs side by side (first, previous, next, last), ink where a bit is 0.
    static QBitmap Glyphs();
    // The 8x7 image of one glyph (0 first to 3 last) with ink in the colour and the rest clear.
    static QImage GlyphImage(int glyph, QColor ink);
    // The menu of a group tab (its own window first, then its members by runtime id) and the
    // right-click menu of a tab; null where the tab has none. The caller owns the menu.
    QMenu* MakeGroupMenu(int index);
    QMenu* MakeContextMenu(int index);

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Activate(const void* window);
    void PaintButtons(class QPainter& painter);
    void PaintTab(QPainter& painter, int index);

    CWndTabs& m_tabs;
    QMdiArea* m_area;
};
