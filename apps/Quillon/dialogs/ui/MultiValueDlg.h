// CMultiValueDlg: the values of a multi-valued parameter without legal values, one a line.
#pragma once

#include "dialogs/ui/QuillonBaseDlg.h"
#include "kestrel/Array.h"

class CScrollEdit;

// Opened with the parameter's name and values; it does not change the parameter: after IDOK the
// caller stores GetValues. OK keeps the dialog's size and place for the next time.
class CMultiValueDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDC_VALUES = 1083;

    CMultiValueDlg(const kestrel::WideString& name, const kestrel::Array<kestrel::WideString>& values,
                   QWidget* parent = nullptr);

    const kestrel::Array<kestrel::WideString>& GetValues() const { return m_result; }
    CScrollEdit* GetEdit() const { return m_edit; }

    void OnOK() override;

protected:
    bool OnInitDialog() override;

private:
    kestrel::WideString m_name;
    kestrel::Array<kestrel::WideString> m_values;
    kestrel::Array<kestrel::WideString> m_result;
    CScrollEdit* m_edit;
};
