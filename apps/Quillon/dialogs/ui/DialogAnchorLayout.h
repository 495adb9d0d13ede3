// CDialogAnchorLayout: the designer's anchored layout of a dialog's controls, and dialog items by id.
#pragma once

#include "appframe/BaseDialog.h"

class QWidget;

// The controls of a dialog carry the numeric identifiers that the designer's dialogs name them by
// (1 OK, 2 Cancel, 57670 Help, ...): SetDialogItemId gives one, FindDialogItem finds the child of a
// dialog with it (null for none).
void SetDialogItemId(QWidget* control, int id);
QWidget* FindDialogItem(const QWidget* dialog, int id);
int GetDialogItemId(const QWidget* control);

// Keeps the anchored controls of a resizable dialog glued to its right and bottom edges: anchor flags
// 1 move with the right edge, 2 move with the bottom edge, 4 the width grows, 8 the height grows.
// Each resize moves them by what the client area grew beyond its size at Attach (appframe's
// DialogAnchorLayout does the moves); shrinking below it leaves them where they were placed.
class CDialogAnchorLayout {
public:
    CDialogAnchorLayout() = default;
    virtual ~CDialogAnchorLayout();

    // Records the dialog's client size as the attach size and as the last size.
    void Attach(QWidget* dialog);
    // 1 when added; 0 without control or without an attached dialog.
    int AddControl(QWidget* control, int flags);
    // As AddControl for the attached dialog's item with that identifier; 0 when there is none.
    int AddControlById(int id, int flags);
    int RemoveControl(QWidget* control);
    int RemoveControlById(int id);
    void RemoveAllControls();

    virtual void Layout();
    virtual void RecordSize();

private:
    QWidget* m_dialog = nullptr;
    appframe::DialogAnchorLayout m_layout;
};
