// CReplaceComponentDlg: whether a replaced component keeps the values of parameters with matching names.
#pragma once

#include "dialogs/ui/QuillonBaseDlg.h"

class QCheckBox;

class CReplaceComponentDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDC_KEEP_VALUES = 1238;

    explicit CReplaceComponentDlg(QWidget* parent = nullptr);

    kestrel::WideString GetHelpTopic() const override {
        return kestrel::WideString(u"user\\comps\\replace_comps.htm");
    }
    void OnOK() override;

    bool m_keepValues = true;

protected:
    bool OnInitDialog() override;

private:
    QCheckBox* m_check;
};
