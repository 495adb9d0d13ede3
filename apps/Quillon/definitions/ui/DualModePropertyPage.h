// CDualModePropertyPage: a property page that also runs by itself as a resizable modal dialog.
#pragma once

#include "definitions/ui/QNPropertyPage.h"

// In a sheet it is a page like any other. Stand-alone, DoModal shows it in a dialog of its own
// with the application icon and a size gripper, centred on the parent, no smaller than the page;
// the page's OK and Cancel store what they keep and end the dialog with EndStandAlone. The mode
// is chosen before the page is first shown and does not change while it is.
class CDualModePropertyPage : public CQN_PropertyPage {
    Q_OBJECT

public:
    static constexpr int IDOK = 1;
    static constexpr int IDCANCEL = 2;

    explicit CDualModePropertyPage(QWidget* parent = nullptr) : CQN_PropertyPage(parent) {}

    void SetStandAlone(bool on) { m_standAlone = on; }
    bool IsStandAlone() const { return m_standAlone; }
    // IDOK or IDCANCEL; the caption is the dialog's title.
    int DoModal(const QString& caption, QWidget* parent);
    // Ends the stand-alone dialog; nothing in a sheet.
    void EndStandAlone(int result);

    // What the dialog's close box, Escape and Enter do: Cancel and OK; the page stores first.
    virtual void OnOK() { EndStandAlone(IDOK); }
    virtual void OnCancel() { EndStandAlone(IDCANCEL); }

private:
    bool m_standAlone = false;
    QWidget* m_host = nullptr;
};
