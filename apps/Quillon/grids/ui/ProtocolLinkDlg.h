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
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTimer;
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
    // A line in the main window's status bar.
    std::function<void(const QString& text)> showStatus;
};

// Mode 1 (create a protocol link: the protocol is fixed, its parameters take plain values, the
// results are chosen and the launch URL is shown, copied and tested; nothing is returned), modes
// 2 (protocol link), 3 (work protocol: the name may be typed, the grid is a preview) and 4
// (protocol function: no progress message, the grid is a preview). OK keeps the value in version
// "500"; without a protocol the value is empty.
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
    static constexpr int IDC_ALL_RESULTS = 2129;
    static constexpr int IDC_DATA_RESULT = 2130;
    static constexpr int IDC_FILE_RESULT = 2131;
    static constexpr int IDC_RUN_IN_TESSARY = 2132;
    static constexpr int IDC_RESULTS_FORMAT = 1382;
    static constexpr int IDC_DATA_RESULTS = 1106;
    static constexpr int IDC_FILE_NAME = 1153;
    static constexpr int IDC_REDIRECTED = 1154;
    static constexpr int IDC_URL = 1105;
    static constexpr int IDC_TEST_LINK = 1310;
    static constexpr int IDC_COPY = 1304;
    // The URL box is rebuilt at most this often while it is shown.
    static constexpr int kUrlRefreshMs = 2000;

    using Texts = kestrel::Array<kestrel::WideString>;

    CProtocolLinkDlg(CQNServerConnection* connection, const Texts& link, const kestrel::WideString& title, int mode,
                     ProtocolLinkServices services, QWidget* parent = nullptr);
    ~CProtocolLinkDlg() override;

    // After OK the new parameter value.
    void GetLinkArray(Texts& out) const { out = m_link; }
    static kestrel::WideString BuildLinkText(const Texts& link, const protocollink::PathOfGuid& pathOfGuid);
    // Rebuilds the link value from the controls; false (the value empty) without a protocol.
    bool CaptureDialogData();
    // The launch URL of the captured value with the chosen results; false (url empty) without a
    // protocol.
    bool GetLinkText(kestrel::WideString& url);
    // Mode 1: the URL box brought up to date now, as its timer does.
    void OnUpdateURLDisplay();
    void OnTestLink();
    void OnCopyToClipboard();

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
    void CreateResultControls();
    void LoadDataResults();
    void UpdateResultControls();
    protocollink::LinkResults ChosenResults() const;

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
    // Mode 1 only (null otherwise).
    QButtonGroup* m_resultMode = nullptr;
    QComboBox* m_resultsFormat = nullptr;
    QComboBox* m_dataResults = nullptr;
    QLineEdit* m_fileName = nullptr;
    QCheckBox* m_redirected = nullptr;
    QPlainTextEdit* m_url = nullptr;
    QTimer* m_urlTimer = nullptr;
    kestrel::WideString m_lastUrl;
};
