// COpFailureInfoDlg: tells the user why a move or a delete of a database item was refused; over
// several items it offers "OK to All", which silences the rest of the operation's refusals.
#pragma once

#include "connection/model/ComponentDefStruct.h"
#include "dialogs/ui/QuillonBaseDlg.h"

class QLabel;
class QPushButton;

class COpFailureInfoDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 757;
    static constexpr int IDC_OK_TO_ALL = 1902;
    static constexpr int IDC_ICON = 1887;
    static constexpr int IDC_MESSAGE = 1896;

    COpFailureInfoDlg(const kestrel::WideString& operation, int reason, const ComponentDefStruct& item, bool several,
                      QWidget* parent = nullptr);

    // After DoModal: the user chose "OK to All".
    bool GetApplyToAll() const { return m_applyToAll; }
    // Moves show the move topic; deletes the dialog's own help.
    void DoHelp() override;
    using CQuillonBaseDlg::DoHelp;

protected:
    bool OnInitDialog() override;

private:
    kestrel::WideString m_operation;
    int m_reason;
    ComponentDefStruct m_item;
    bool m_several;
    bool m_applyToAll = false;
    QLabel* m_icon;
    QLabel* m_message;
    QPushButton* m_okToAll;
    QPushButton* m_ok;
};
