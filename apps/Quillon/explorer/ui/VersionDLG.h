// VersionDLG: the stored versions of one component or protocol in a report table. In management
// mode the user opens, deletes, comments, publishes or starts private versions and discards them,
// all collected in the item's version manager and written to the server at OK; in selection mode
// the user picks one version. The rules are CVersionDlgModel's.
#pragma once

#include <functional>
#include <vector>

#include "browser/model/VersionDlgModel.h"
#include "dialogs/ui/QuillonBaseDlg.h"

class QLabel;
class QToolButton;
namespace grids {
class ReportControl;
class ReportRecord;
}  // namespace grids

class VersionDLG : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 506;
    static constexpr int IDC_KIND = 1874;
    static constexpr int IDC_PATH = 1881;
    static constexpr int IDC_STATUS_LABEL = 1875;
    static constexpr int IDC_STATUS = 1876;
    static constexpr int IDC_HINT = 2056;
    static constexpr int IDC_OPEN = 1935;
    static constexpr int IDC_DELETE = 1842;
    static constexpr int IDC_DELETE_ALL = 1984;
    static constexpr int IDC_EDIT_COMMENT = 1987;
    static constexpr int IDC_PUBLISH = 1989;
    static constexpr int IDC_REVERT = 1845;
    static constexpr int IDC_COMPARE = 2057;
    static constexpr int IDC_REPORT = 1030;
    static constexpr int IDC_VERSIONS_OK = 1883;

    // What the opener does with a version: open it (a protocol as a document, a component into the
    // active protocol) and compare two versions of a protocol (true when the comparison ran).
    struct Actions {
        std::function<void(int version)> open;
        std::function<bool(int newer, int older)> compare;
    };

    // management: non-zero; preselected: a version number or -1; subprotocol: the selection's hint
    // speaks of a subprotocol comparison.
    VersionDLG(CComponentVersionMgr& versions, QWidget* parent, int management, int preselected, bool subprotocol,
               Actions actions = {});
    ~VersionDLG() override;

    int GetSelectedVersion() const { return m_model.GetSelectedVersion(); }
    grids::ReportControl* GetReport() const { return m_report; }
    CVersionDlgModel& GetModel() { return m_model; }
    kestrel::WideString GetHelpTopic() const override { return kestrel::WideString(u"user\\prots\\mng_versions.htm"); }

    void OnOK() override;
    void OnCancel() override;

    // ---- The commands, as their buttons and menu items run them
    void OnOpenSelected();
    void OnDeleteSelected();
    void OnDeleteAll();
    void OnEditComments();
    void OnPublish();
    void OnRevertLock();
    void OnCompare();

protected:
    bool OnInitDialog() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QToolButton* addIconButton(int id, int x, const QString& tip);
    void LoadVersionRecords();
    void SetFocusedRow(int row);
    void UpdateControlStates();
    void syncSelection();
    int rowOf(const grids::ReportRecord* record) const;
    void OnReportDblClicked(int row);
    void OnReportRClicked(const QPoint& at);
    void OpenSelectedComponent(int row);
    void runCommand(int command);
    // Shows the failure of a command as the designer's dialogs do.
    void reportFailure(const char16_t* handler, const std::function<void()>& body);

    CComponentVersionMgr& m_versions;
    CVersionDlgModel m_model;
    bool m_subprotocol;
    Actions m_actions;
    QLabel* m_kind;
    QLabel* m_path;
    QLabel* m_statusLabel;
    QLabel* m_status;
    QLabel* m_hint;
    std::vector<QToolButton*> m_buttons;
    grids::ReportControl* m_report;
    std::vector<grids::ReportRecord*> m_rows;
};

// The versions dialog of the explorer's "Show Versions..." command: modal on the manager, in
// management mode. For the pane's command and the explorer's version control.
void ShowVersionsDialog(CComponentVersionMgr& versions, QWidget* parent, VersionDLG::Actions actions = {});
