// CDuplicateProtocolDlg: the "Duplicate Protocol" notice, asked when the protocol to open is open
// already.
#pragma once

#include "dialogs/ui/QuillonBaseDlg.h"

class QPlainTextEdit;

// DoModal answers IDOK for "Use Open Copy" (the default), 0 for "Open New Copy" and IDCANCEL when
// the notice is closed otherwise (Escape, the close box).
class CDuplicateProtocolDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 528;
    static constexpr int IDC_MESSAGE = 1162;
    static constexpr int IDC_USE_OPEN_COPY = 1163;
    static constexpr int IDC_OPEN_NEW_COPY = 1164;

    explicit CDuplicateProtocolDlg(const kestrel::WideString& protocolName, QWidget* parent = nullptr);

    // The view's question: true to use the open copy, false to open a new one.
    static bool AskUseOpenCopy(const kestrel::WideString& protocolName, QWidget* parent);

protected:
    bool OnInitDialog() override;

private:
    kestrel::WideString m_protocolName;
    QPlainTextEdit* m_message;
};
