// CMultiSelectDlg: several of a parameter's legal values ticked in a list, further values added
// where the list is open.
#pragma once

#include <vector>

#include "dialogs/model/SelectionTicks.h"
#include "dialogs/ui/QuillonBaseDlg.h"
#include "kestrel/Array.h"

class CCheckListBoxEx;
class QLineEdit;

// Opened with the parameter's name, its legal values, whether it enforces them and its value; it
// does not change the parameter: after IDOK the caller stores GetSelected, the ticked texts in list
// order. OK keeps the dialog's size and place for the next time.
class CMultiSelectDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDC_SELECT_ALL = 1640;
    static constexpr int IDC_ADD = 1641;
    static constexpr int IDC_CLEAR_ALL = 1722;
    static constexpr int IDC_LIST = 1723;
    static constexpr int IDC_NEW_VALUE = 1083;

    CMultiSelectDlg(const kestrel::WideString& name, const kestrel::Array<kestrel::WideString>& legalValues,
                    bool closedList, const kestrel::Array<kestrel::WideString>& value, QWidget* parent = nullptr);

    const kestrel::Array<kestrel::WideString>& GetSelected() const { return m_result; }
    CCheckListBoxEx* GetList() const { return m_list; }

    void OnOK() override;
    void SetAllTicks(bool ticked);
    // The edit's text as a new, ticked item at the end (also when empty or already listed).
    void AddNewValue();
    // The ticks follow a click's selection, made with Shift or Ctrl held or not.
    void OnSelectionChange(bool modifier);
    // Enter over the list: the caret item alone selected, which toggles it.
    void ToggleCaretItem();

protected:
    bool OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SyncTicks(const std::vector<int>& selection, bool modifier);

    kestrel::WideString m_name;
    kestrel::Array<kestrel::WideString> m_legalValues;
    bool m_closedList;
    kestrel::Array<kestrel::WideString> m_value;
    kestrel::Array<kestrel::WideString> m_result;
    CCheckListBoxEx* m_list;
    CSelectionTicks m_ticks;
    QLineEdit* m_newValue;
};
