// The server file dialog's widget side: an anchored child window over a QWidget, the static
// control on a light background and the dialog's small toolbar.
#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QLabel>

#include "serverfiles/model/SFDControlAnchor.h"

class QToolBar;

// A child widget as the anchors see it; it does not own the widget.
class CSFDWidgetWindow : public iSFDAnchorWindow {
public:
    explicit CSFDWidgetWindow(QWidget* widget) : m_widget(widget) {}

    bool IsWindow() const override { return m_widget != nullptr; }
    bool HasParentWindow() const override { return m_widget != nullptr && m_widget->parentWidget() != nullptr; }
    SFDRect ScreenRect() const override;
    SFDRect ParentClientScreenRect() const override;
    SFDRect ParentClientRect() const override;
    // Moves the widget and repaints it at once.
    void MoveTo(const SFDRect& rect) override;

private:
    QPointer<QWidget> m_widget;
};

// A static text on the light 3D colour of the style with black text; it follows the dialog's left
// edge and grows with its height through its own left anchor.
class CSFDColorStatic : public QLabel {
    Q_OBJECT

public:
    explicit CSFDColorStatic(QWidget* parent = nullptr);

    CSFDLeftAnchor& Anchor() { return m_anchor; }
    CSFDWidgetWindow& AnchorWindow() { return m_window; }
    QColor Background() const { return m_background; }
    QColor TextColour() const { return m_textColour; }

private:
    QColor m_background;
    QColor m_textColour;
    CSFDLeftAnchor m_anchor;
    CSFDWidgetWindow m_window;
};

// The commands of toolbar 129 in order (its separator left out), their tool tips and the keys that
// run them in the dialog (null: none).
struct SFDToolbarButton {
    int command;
    const char16_t* title;
    const char16_t* keys;
};
constexpr int kSFDToolbarId = 129;
constexpr int kSFDToolbarWidth = 138;
extern const SFDToolbarButton kSFDToolbarButtons[6];

// Makes the dialog's flat, transparent toolbar with tool tips at (x, y), 138 wide and height high,
// its buttons carrying their commands (QAction::data); false without a dialog.
bool CreateSFDToolBar(QToolBar*& bar, QWidget* dialog, int x, int y, int height);
