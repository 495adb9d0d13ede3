// CWelcomeDlg: the first-run dialog that asks where the server is and remembers it for the start-up.
#pragma once

#include "dialogs/ui/QuillonBaseDlg.h"

class QLineEdit;

// OK stores the endpoint of the text as "SERVERENDPOINT" (even an empty text; the start-up's test
// then fails and shows the server connection dialog) and ends with IDOK; Cancel ends the start-up.
class CWelcomeDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDC_SERVER = 1227;

    explicit CWelcomeDlg(QWidget* parent = nullptr);

    const kestrel::WideString& GetServer() const { return m_server; }
    // The endpoint OK stored.
    const kestrel::WideString& GetEndpoint() const { return m_endpoint; }

    void OnOK() override;
    void OnCancel() override;

protected:
    bool OnInitDialog() override;

private:
    QLineEdit* m_edit;
    kestrel::WideString m_server;
    kestrel::WideString m_endpoint;
};
