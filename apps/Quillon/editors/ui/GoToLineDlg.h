// CGoToLineDlg: "Go To Line", the number of the line an editor view goes to.
#pragma once

#include "dialogs/ui/QuillonBaseDlg.h"

class QSpinBox;

// A line number from 1 to 32000, at first 1; the box has the focus when the dialog opens.
class CGoToLineDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDD = 530;
    static constexpr int IDC_LINE = 1178;

    explicit CGoToLineDlg(QWidget* parent = nullptr);

    int GetLine() const;
    QSpinBox* GetEdit() const { return m_line; }

protected:
    bool OnInitDialog() override;

private:
    QSpinBox* m_line;
};
