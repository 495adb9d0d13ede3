// CWsdlDlg: the newer SOAP connector's set-up: the server loads a WSDL in a job, the user picks a
// port and a method, whose prepared definition fills the request parameters, and may correct the
// endpoint and action. It also upgrades an older connector after a question.
#pragma once

#include <memory>

#include "browser/ui/HtmlDisplayCtrl.h"
#include "dialogs/ui/QuillonBaseDlg.h"
#include "grids/model/GridDialogProvider.h"
#include "grids/model/WsdlDefinitions.h"
#include "grids/model/WsdlDlgData.h"
#include "grids/model/WsdlJobLoad.h"
#include "kestrel/Ptr.h"

class QComboBox;
class QLabel;
class QLineEdit;
class CParameterCollection;
class CQNServerConnection;
class CSingleParamPropertyGrid;
namespace appframe {
class OwnedWorker;
}
namespace grids {
class PropertyGridItem;
}

// A load runs on an owned worker that shares one CWsdlJobLoad with the dialog. The dialog waits at
// most 5000 ms for a worker it stops; one that has not ended by then is detached and parked, and
// still releases its job. The job of the last successful load stays on the server while its method
// definitions may be read, and is released at the next successful load, OK and Cancel.
class CWsdlDlg : public CQuillonBaseDlg, public iHtmlCtrlOwner {
    Q_OBJECT

public:
    static constexpr int IDC_INSTRUCTION = 2047;
    static constexpr int IDC_WSDL = 1387;
    static constexpr int IDC_LOAD = 1104;
    static constexpr int IDC_BROWSE = 1103;
    static constexpr int IDC_CANCEL_LOADING = 1353;
    static constexpr int IDC_STATUS = 1409;
    static constexpr int IDC_PORTS = 1389;
    static constexpr int IDC_METHODS = 1388;
    static constexpr int IDC_NAMESPACE = 1392;
    static constexpr int IDC_ENDPOINT = 1391;
    static constexpr int IDC_ACTION = 1393;
    static constexpr int IDC_GRID = 1725;
    static constexpr int IDC_HELP_PANE = 2048;
    static constexpr int WaitForWorkerMs = 5000;

    static const char16_t* const kBusyText;
    static const char16_t* const kNoticeText;
    static const char16_t* const kLoadEntry;

    CWsdlDlg(const griddialogs::WsdlConnectorRequest& request, QWidget* parent = nullptr);
    ~CWsdlDlg() override;

    // After OK: the collection to apply: the one handed in or a chosen method's definition.
    kestrel::Ptr<kestrel::iPropertyCollection> GetComponentParameters() const;
    // Whether a load is under way (its worker not yet ended and handled).
    bool IsLoading() const;
    kestrel::WideString GetStatusText() const;
    kestrel::WideString GetHelpTopic() const override;
    CHtmlDisplayCtrl* GetHelpPane() const { return m_help; }
    // Whether the help pane's page has loaded (and shows the help).
    bool IsHelpPageLoaded() const { return m_helpLoaded; }
    // Loads given up without waiting and not yet ended, across every dialog.
    static int AbandonedLoads();

    void OnHtmlDocumentComplete(CHtmlCtrl& ctrl) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    bool LoadWsdlFile();
    void StopWorkerThread();
    // True when the worker ended within the wait (or there was none).
    bool WaitForWorkerThreadToExit();
    void ReleaseLastSuccessfulJob();
    void OnThreadStatusUpdated(const CWsdlJobLoad* load);
    void OnBnClickedBrowse();
    void OnBnClickedCancelLoading();
    void OnCbnSelchangePorts(int index);
    void OnCbnSelchangeMethods(int index);
    void OnWsdlTextChanged(const QString& text);

    void GetDlgDataFromControls();
    void PushValuesToControls();
    void LoadDlgControls(bool overwriteEndpoint);
    bool LoadPorts();
    bool LoadMethods();
    void LoadParams(bool overwriteEndpoint);
    void UpdateDlgControls(bool enabled);
    void UpdateOkButton();
    void UpdateStatusText(const kestrel::WideString& text);
    void UpdateParameterHelp(grids::PropertyGridItem* item);
    void SetParameterHelp(const kestrel::WideString& text);
    void showLoadMessage(const kestrel::WideString& text);
    std::shared_ptr<CWsdlJobLoad> makeLoad();
    void abandonWorker();
    void finishLoad(int state);

    kestrel::Ptr<CQNServerConnection> m_connection;
    iGridNode* m_node = nullptr;
    kestrel::Ptr<kestrel::iPropertyCollection> m_components;
    kestrel::Ptr<CParameterCollection> m_request;
    kestrel::Ptr<CParameterCollection> m_security;
    wsdldlg::DlgData m_data;
    kestrel::WideString m_componentName;
    int m_timeout = 0;

    std::shared_ptr<CWsdlJobLoad> m_load;
    std::unique_ptr<appframe::OwnedWorker> m_worker;
    kestrel::WideString m_message;  // the last load's error or cancel text
    kestrel::WideString m_lastJob;
    kestrel::WideString m_service;
    wsdljob::PortMap m_ports;
    CWsdlDefinitions m_definitions;

    QLineEdit* m_wsdl = nullptr;
    QLabel* m_status = nullptr;
    QComboBox* m_portList = nullptr;
    QComboBox* m_methodList = nullptr;
    QLineEdit* m_namespace = nullptr;
    QLineEdit* m_endpoint = nullptr;
    QLineEdit* m_action = nullptr;
    CSingleParamPropertyGrid* m_grid = nullptr;
    QLabel* m_helpPlace = nullptr;
    CHtmlDisplayCtrl* m_help = nullptr;
    bool m_helpLoaded = false;
};
