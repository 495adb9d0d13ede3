// CPropertyGridBaseView and CPropertyGridView: the designer's handling of a grid's view: tooltips,
// mouse rules, the right click on empty space, function keys and the diagnostic copy.
#pragma once

#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QString>

class CPropertyGridBase;
namespace grids {
class PropertyGridItem;
}

// Watches the kit's view of one grid (an event filter on the view and its viewport) and adds what
// the designer's grids do beyond the kit. Lives and dies with its grid.
class CPropertyGridBaseView : public QObject {
    Q_OBJECT

public:
    explicit CPropertyGridBaseView(CPropertyGridBase& grid);
    ~CPropertyGridBaseView() override;

    // The kit's own tooltips (each row's description) instead of the designer's.
    void SetUseToolkitTooltips(bool use) { m_useToolkitTooltips = use; }
    bool GetUseToolkitTooltips() const { return m_useToolkitTooltips; }

    // Shows the designer's tooltip for the point of the viewport, when it has one.
    virtual void ShowToolTip(const QPoint& point);
    // Hides the tooltip when the cursor left its rectangle, and on button, wheel and key events.
    virtual void OnToolTipEvent(int eventType, const QPoint& cursor);
    // F5-F8 and F10 (virtual-key codes) go to the main window; 0 always.
    virtual int OnFunctionKeyNotify(int wParam, int virtualKey);

    // The text Ctrl+F12 puts on the clipboard: the caption colour, caption and value of the
    // selected row, or "No Item Selected".
    QString DiagnosticText() const;
    const QString& ShownToolTip() const { return m_tipText; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual bool OnLeftButtonDown(const QPoint&) { return false; }
    virtual bool OnLeftButtonDoubleClick(const QPoint&) { return false; }

    CPropertyGridBase& m_grid;

private:
    void hideTip();
    void showTip(const QString& text, const QRect& textRect, const QRect& bounds);

    bool m_useToolkitTooltips = false;
    QString m_tipText;
    QRect m_tipBounds;
};

// The view every designer grid gets: a click on the value of a row with a "..." button and no
// edit box opens its dialog (notification 5), as a double click there does; a click on no row
// clears the selection and reports it.
class CPropertyGridView : public CPropertyGridBaseView {
    Q_OBJECT

public:
    explicit CPropertyGridView(CPropertyGridBase& grid) : CPropertyGridBaseView(grid) {}

protected:
    bool OnLeftButtonDown(const QPoint& point) override;
    bool OnLeftButtonDoubleClick(const QPoint& point) override;
};
