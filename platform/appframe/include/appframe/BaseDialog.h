// appframe::DialogAnchorLayout and appframe::BaseDialog: controls that keep their distances to the
// edges of a resizable dialog that they are anchored to; the dialog's update pass and its help key.
#pragma once

#include <cstdint>
#include <vector>

#include <QtCore/QPointer>
#include <QtCore/QSize>
#include <QtWidgets/QDialog>

#include "appframe/AnchorMoves.h"

namespace appframe {

// Anchors of a control, combined with |.
enum Anchor : int {
    AnchorNone = 0,
    MoveX = 1,     // the control moves with the right edge
    MoveY = 2,     // the control moves with the bottom edge
    StretchX = 4,  // the control's right edge follows the dialog's right edge
    StretchY = 8,  // the control's bottom edge follows the dialog's bottom edge
};

// Moves and stretches a dialog's controls by what the dialog grew beyond its size when the layout was
// attached: a control anchored to the right or bottom edge keeps its distance to it. While the dialog
// is smaller than that size the controls stay where they were placed, so shrinking back puts them
// back. The dialog calls layout() on every resize; the moves are those of anchorShift and applyAnchors.
class DialogAnchorLayout {
public:
    // Takes the dialog's present size as the size its controls were placed for.
    void attach(QWidget& dialog);
    // False when the control is null or no dialog is attached.
    bool addControl(QWidget* control, int anchors);
    bool removeControl(QWidget* control);
    void removeAllControls() { m_entries.clear(); }

    // Moves the controls for the dialog's present size, then repaints the dialog with its children.
    void layout();
    // Takes the dialog's present size as the size the controls are placed for now.
    void recordSize();

private:
    struct Entry {
        QPointer<QWidget> control;
        int anchors;
    };
    QPointer<QWidget> m_dialog;
    AnchorSize m_attachSize;
    AnchorSize m_lastSize;
    std::vector<Entry> m_entries;
};

// The base of the program's dialogs: a QDialog whose anchored controls follow its resizes. A dialog
// places its controls, then calls anchorLayout().attach(*this) and adds its controls with their
// anchors.
//
// While it is shown, the dialog watches the input that reaches it or any of its controls: before
// each key, mouse button or wheel event it runs updateDialogControls() (where a dialog enables and
// checks its controls from its state), and again on the application's idle pass. F1 pressed in the
// dialog or any control is taken from the control and given to helpRequested().
class BaseDialog : public QDialog {
    Q_OBJECT

public:
    explicit BaseDialog(QWidget* parent = nullptr);
    ~BaseDialog() override;

    DialogAnchorLayout& anchorLayout() { return m_anchors; }

protected:
    // The update pass of the dialog's controls; nothing by default.
    virtual void updateDialogControls() {}
    // F1 in the dialog; nothing by default.
    virtual void helpRequested() {}

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isOwnWidget(QObject* object) const;
    void runUpdatePass();

    DialogAnchorLayout m_anchors;
    bool m_watching = false;
    std::uint64_t m_idleHandler = 0;
};

}  // namespace appframe
