// CPropPageResults: the "Results" page of the component definition editor for a top-level
// protocol: which files and which global data properties its web-service results carry.
#pragma once

#include "definitions/ui/QNPropertyPage.h"
#include "grids/model/WSResultSpecGUI.h"

class CQNServerConnection;
class CWebExportsListCtrl;
class QCheckBox;
class QPlainTextEdit;
class QToolButton;
namespace kestrel {
struct iComponentInfo;
}

// The page owns the specification; the editor loads it before the page shows and, on OK, calls
// ExtractDataFromGUI before it writes the specification to the node. A specification that was
// never loaded leaves the page uninitialised, and then nothing is read back from it.
class CPropPageResults : public CQN_PropertyPage {
    Q_OBJECT

public:
    // Tool button ids.
    enum Button : int { kAddRow = 1376, kRemoveRow = 1377, kMoveUp = 1383, kMoveDown = 1384 };

    CPropPageResults(CQNServerConnection* connection, kestrel::iComponentInfo* component, QWidget* parent = nullptr);

    CWSResultSpecGUI& Spec() { return m_spec; }
    const CWSResultSpecGUI& Spec() const { return m_spec; }

    void DisplayDataInGUI();
    // The controls into the specification; nothing before the page is initialised.
    void ExtractDataFromGUI();
    void OnCommand(int id);

    bool IsInitialized() const { return m_initialized; }
    QCheckBox* JobFolderBox() const { return m_jobFolder; }
    QCheckBox* UserFolderBox() const { return m_userFolder; }
    QPlainTextEdit* OtherPathsBox() const { return m_otherPaths; }
    CWebExportsListCtrl* List() const { return m_list; }
    QToolButton* ToolButton(int id) const;

    kestrel::WideString GetHelpTopic() const override;
    QWidget* MainControl() const override;

protected:
    void OnInitDialog() override;

private:
    void buildControls();

    CQNServerConnection* m_connection;
    kestrel::iComponentInfo* m_component;
    CWSResultSpecGUI m_spec;
    QCheckBox* m_jobFolder = nullptr;
    QCheckBox* m_userFolder = nullptr;
    QPlainTextEdit* m_otherPaths = nullptr;
    CWebExportsListCtrl* m_list = nullptr;
    QToolButton* m_buttons[4] = {nullptr, nullptr, nullptr, nullptr};
    bool m_initialized = false;
};
