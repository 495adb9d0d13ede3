// CChangeOwnerDlg: the new owner of protocols or components, picked from the server's users.
#pragma once

#include "dialogs/ui/QuillonBaseDlg.h"
#include "kestrel/Array.h"

class QComboBox;
class QLabel;
struct ComponentDefStruct;

// The item is the one selected database item, or null when several are selected; the dialog reads
// only whether it is a protocol and its owner. After IDOK GetUserName holds the chosen name (empty
// when the list was empty).
class CChangeOwnerDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDC_TEXT = 1915;
    static constexpr int IDC_USERS = 1389;

    CChangeOwnerDlg(const kestrel::Array<kestrel::WideString>& userNames, const ComponentDefStruct* item,
                    QWidget* parent = nullptr);

    const kestrel::WideString& GetUserName() const { return m_userName; }

    void OnOK() override;
    using CQuillonBaseDlg::DoHelp;
    void DoHelp() override;

protected:
    bool OnInitDialog() override;

private:
    kestrel::Array<kestrel::WideString> m_userNames;
    bool m_haveItem;
    bool m_itemIsProtocol;
    kestrel::WideString m_itemOwner;
    kestrel::WideString m_userName;
    QLabel* m_text;
    QComboBox* m_users;
};
