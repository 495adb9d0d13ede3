// xxWinListDlg: the list of a set of windows, from which the user picks the one to activate.
#pragma once

#include <vector>

#include "dialogs/ui/QuillonBaseDlg.h"

class QListWidget;

// After IDOK the caller reads GetChosenWindow. The list stretches with the dialog; OK and Cancel
// keep to its right edge.
class xxWinListDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDC_LIST = 1141;

    xxWinListDlg(std::vector<QWidget*> windows, QWidget* parent = nullptr);

    QWidget* GetChosenWindow() const { return m_chosen; }
    void OnOK() override;

protected:
    bool OnInitDialog() override;

private:
    QListWidget* m_list;
    QWidget* m_chosen = nullptr;
    std::vector<QWidget*> m_windows;
};
