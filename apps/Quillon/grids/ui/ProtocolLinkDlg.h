// CProtocolLinkDlg: the link that launches a protocol on the server as a web service, edited for a
// parameter of a protocol link, work protocol or protocol function type.
#pragma once

#include <functional>

#include "dialogs/ui/QuillonBaseDlg.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"
#include "lists/model/ProtocolLinkValue.h"

class CProtocolLinkPropertyGrid;
class CQNServerConnection;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace kestrel {
struct iComponentInfo;
}

// What the dialog asks of the program around it: the protocol by database path, the explorer's
// path of a GUID and GUID of a path, and the protocol chooser of the "..." button.
struct ProtocolLinkServices {
    std::function<bool(const kestrel::WideString& path, kestrel::Ptr<kestrel::iComponentInfo>& protocol)> load;
    protocollink::PathOfGuid pathOfGuid;
    std::function<bool(const kestrel::WideString& path, kestrel::WideString& guid)> guidOfPath;
    // From the current path to the chosen one; false when the user cancelled.
    std::function<bool(const kestrel::WideString& current, kestrel::WideString& chosen)> browse;
};

// Modes 2 (protocol link), 3 (work protocol: the name may be typed, the grid is a preview) and
// 4 (protocol function: no progress message, the grid is a preview). OK keeps the value in
// version "500"; without a protocol the value is empty.
class CProtocolLinkDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDC_DESCRIPTION = 1177;
    static constexpr int IDC_PROTOCOL = 1083;
    static constexpr int IDC_BROWSE = 1655;
    static constexpr int IDC_CLEAR = 1656;
    static constexpr int IDC_ANONYMOUS = 1660;
    static constexpr int IDC_SHOW_PROGRESS = 1682;
    static constexpr int IDC_PROGRESS = 1683;
    static constexpr int IDC_GRID = 1727;

    using Texts = kestrel::Array<kestrel::WideString>;

    CProtocolLinkDlg(CQNServerConnection* connection, const Texts& link, const kestrel::WideString& title, int mode,
                     ProtocolLinkServices services, QWidget* parent = nullptr);
    ~CProtocolLinkDlg() override;

    // After OK the new parameter value.
    void GetLinkArray(Texts& out) const { out = m_link; }
    static kestrel::WideString BuildLinkText(const Texts& link, const protocollink::PathOfGuid& pathOfGuid);
    // Rebuilds the link value from the controls; false (the value empty) without a protocol.
    bool CaptureDialogData();

    CProtocolLinkPropertyGrid* Grid() const { return m_grid; }

    void OnOK() override;
    void OnCancel() override;
    using CQuillonBaseDlg::DoHelp;
    void DoHelp() override;

protected:
    bool OnInitDialog() override;

private:
    void ShowProtocol();
    // Loads the protocol's parameters into the grid; rows of matching names keep their values
    // when keepValues is set.
    bool LoadParameterGrid(const kestrel::WideString& path, bool keepValues);
    void OnBrowse();
    void OnClear();
    void OnProtocolNameEdited();
    void ReportNotFound(const kestrel::WideString& what);
    kestrel::WideString PositionName() const;

    kestrel::Ptr<CQNServerConnection> m_connection;
    Texts m_link;
    kestrel::WideString m_guid;
    kestrel::WideString m_title;
    int m_mode;
    ProtocolLinkServices m_services;
    kestrel::Ptr<kestrel::iComponentInfo> m_protocol;
    CProtocolLinkPropertyGrid* m_grid;
    QPlainTextEdit* m_description;
    QLineEdit* m_name;
    QPushButton* m_browse;
    QPushButton* m_clear;
    QCheckBox* m_showProgress;
    QLineEdit* m_progress;
    QCheckBox* m_anonymous;
};
