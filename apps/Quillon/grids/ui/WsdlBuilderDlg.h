// CWsdlBuilderDlg: the older SOAP connector's set-up: a WSDL loaded on a loader thread, one of its
// methods chosen, its inputs shown as parameters and its return parts mapped to property names.
#pragma once

#include <memory>
#include <vector>

#include "dialogs/model/WsdlLoad.h"
#include "dialogs/ui/QuillonBaseDlg.h"
#include "grids/model/GridDialogProvider.h"

class QComboBox;
class QLabel;
class QLineEdit;
class CSingleParamPropertyGrid;
class CWsdlListCtrl;
class CParameterCollection;
namespace appframe {
class OwnedWorker;
}

// Works on a copy of the request's inputs; the caller writes the result after OK. A load runs on an
// owned worker that shares one CWsdlLoad with the dialog; giving a load up (Cancel Loading, closing)
// detaches the record and parks the worker with the loaders that finish on their own, so the dialog
// never waits for one.
class CWsdlBuilderDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDC_WSDL_PATH = 1387;
    static constexpr int IDC_LOAD = 1104;
    static constexpr int IDC_BROWSE = 1103;
    static constexpr int IDC_CANCEL_LOADING = 1353;
    static constexpr int IDC_STATUS = 1409;
    static constexpr int IDC_METHODS = 1388;
    static constexpr int IDC_ENDPOINT = 1391;
    static constexpr int IDC_NAMESPACE = 1392;
    static constexpr int IDC_ACTION = 1393;
    static constexpr int IDC_RETURNS = 1386;
    static constexpr int IDC_GRID = 1725;

    static const char16_t* const kBusyText;
    static const char16_t* const kCancelledText;

    CWsdlBuilderDlg(const griddialogs::SoapConnectorRequest& request, QWidget* parent = nullptr);
    ~CWsdlBuilderDlg() override;

    // The values after OK, with the edited inputs.
    void GetResult(griddialogs::SoapConnectorResult& result) const;

    CWsdlLoad::State LoaderState() const;
    kestrel::WideString GetHelpTopic() const override;
    // Loaders given up and not yet ended, across every dialog.
    static int AbandonedLoaders();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void OnBnClickedLoad();
    void OnBnClickedBrowse();
    void OnBnClickedCancelLoading();
    void OnCbnSelchangeWsdlmethods(int index);
    void OnThreadStatusUpdated(const CWsdlLoad* load);

    void LoadWsdlFile(const kestrel::WideString& path, bool withZippedWsdl);
    void LoadWsdlItems(bool reset);
    void LoadMethods();
    void LoadParams(bool reset);
    void LoadPathValue();
    bool CheckBackwardCompatibility();
    void finishLoader();
    void abandonLoader();
    std::shared_ptr<CWsdlLoad> makeLoad();
    void showMessage(const kestrel::WideString& text);
    void UpdateOKButton(bool enabled);
    void UpdateCancelLoadingButton(bool enabled);

    griddialogs::SoapConnectorFields m_fields;
    iGridNode* m_node = nullptr;
    int m_page = 0;
    bool m_hasZippedWsdl = false;
    CWsdlLoad::Bytes m_zippedWsdl;
    kestrel::Ptr<CParameterCollection> m_inputs;

    kestrel::WideString m_loadingPath;
    kestrel::WideString m_defaultNamespace;
    std::vector<wsdlbuilder::Operation> m_operations;
    int m_selected = -1;
    std::unique_ptr<CWsdlParser> m_reader;
    std::shared_ptr<CWsdlLoad> m_load;
    std::unique_ptr<appframe::OwnedWorker> m_worker;

    QLineEdit* m_path = nullptr;
    QLabel* m_status = nullptr;
    QComboBox* m_methods = nullptr;
    QLineEdit* m_endpoint = nullptr;
    QLineEdit* m_namespace = nullptr;
    QLineEdit* m_action = nullptr;
    CWsdlListCtrl* m_returns = nullptr;
    CSingleParamPropertyGrid* m_grid = nullptr;
};
