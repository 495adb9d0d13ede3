// CDialogAnchorLayout and the dialog items' identifiers.
#include "dialogs/ui/DialogAnchorLayout.h"

#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

namespace {

// Gives widgets numeric dialog ids, stored as a dynamic property, and keeps anchored controls in
// place through the layout member. Attach has to come first: until then, adding a control returns
// 0. The ById variants look the control up among the attached dialog's children and then take the
// same path as the pointer variants.
constexpr const char* kItemIdProperty = "quillonDialogItemId";

}  // namespace

void SetDialogItemId(QWidget* control, int id) {
    if (control != nullptr) {
        control->setProperty(kItemIdProperty, id);
    }
}

int GetDialogItemId(const QWidget* control) {
    if (control == nullptr) {
        return 0;
    }
    const QVariant id = control->property(kItemIdProperty);
    // 0 means "no id", so it cannot serve as the id of a real item.
    return id.isValid() ? id.toInt() : 0;
}

QWidget* FindDialogItem(const QWidget* dialog, int id) {
    if (dialog == nullptr) {
        return nullptr;
    }
    // The search covers nested children too, and the first match wins when an id occurs twice.
    for (QWidget* child : dialog->findChildren<QWidget*>()) {
        if (GetDialogItemId(child) == id) {
            return child;
        }
    }
    return nullptr;
}

CDialogAnchorLayout::~CDialogAnchorLayout() { RemoveAllControls(); }

void CDialogAnchorLayout::Attach(QWidget* dialog) {
    m_dialog = dialog;
    if (dialog != nullptr) {
        m_layout.attach(*dialog);
    }
}

int CDialogAnchorLayout::AddControl(QWidget* control, int flags) {
    if (m_dialog == nullptr) {
        return 0;
    }
    // The layout's bool becomes 1 for success and 0 for failure.
    return m_layout.addControl(control, flags) ? 1 : 0;
}

int CDialogAnchorLayout::AddControlById(int id, int flags) { return AddControl(FindDialogItem(m_dialog, id), flags); }

int CDialogAnchorLayout::RemoveControl(QWidget* control) { return m_layout.removeControl(control) ? 1 : 0; }

int CDialogAnchorLayout::RemoveControlById(int id) {
    if (m_dialog == nullptr) {
        return 0;
    }
    return RemoveControl(FindDialogItem(m_dialog, id));
}

void CDialogAnchorLayout::RemoveAllControls() { m_layout.removeAllControls(); }

void CDialogAnchorLayout::Layout() { m_layout.layout(); }

void CDialogAnchorLayout::RecordSize() { m_layout.recordSize(); }
