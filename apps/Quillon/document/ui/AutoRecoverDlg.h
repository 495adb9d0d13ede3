// CAutoRecoverDlg: asks at start-up whether to recover the unsaved protocols of a crashed session.
#pragma once

#include "dialogs/ui/QuillonBaseDlg.h"

class QLabel;

// Yes (IDOK) recovers; No, and closing the dialog any other way, discards.
class CAutoRecoverDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDD = 974;
    static constexpr int IDC_ICON = 1940;
    static constexpr int IDC_FIRST_TEXT = 1192;
    static constexpr int IDC_SECOND_TEXT = 1084;

    explicit CAutoRecoverDlg(int count = 0, QWidget* parent = nullptr);

    int GetCount() const { return m_count; }
    using CQuillonBaseDlg::DoHelp;
    void DoHelp() override;

protected:
    bool OnInitDialog() override;

private:
    int m_count;
    QLabel* m_icon;
    QLabel* m_first;
    QLabel* m_second;
};
