// COptionsDlg: the designer's per-user options, and the change of the user identification on the
// primary server and every further protocol database (ChangeLoginUser).
#pragma once

#include <functional>

#include "dialogs/model/OptionsRules.h"
#include "dialogs/ui/QuillonBaseDlg.h"
#include "core/model/UserPreferences.h"

class CNumericSpinButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// Run by the user preferences (iOptionsDialog): the values go in, the user's come out after OK. OK
// collects every refused entry into one message and keeps the dialog open; the autosave interval and
// the comparison tool's settings are stored as soon as they are valid.
class COptionsDlg : public CQuillonBaseDlg, public iOptionsDialog {
    Q_OBJECT

public:
    static constexpr int IDC_SCALE = 1084;
    static constexpr int IDC_AUTO_LAYOUT = 1085;
    static constexpr int IDC_LAYOUT = 1943;
    static constexpr int IDC_STICKY_NOTES = 1087;
    static constexpr int IDC_LIMIT_LINES = 1405;
    static constexpr int IDC_LINES = 1404;
    static constexpr int IDC_PAGE_SIZE = 1942;
    static constexpr int IDC_DESIGN_MODE = 1947;
    static constexpr int IDC_CACHE = 1938;
    static constexpr int IDC_USE_DIFF = 1086;
    static constexpr int IDC_DIFF_TOOL = 2093;
    static constexpr int IDC_DIFF_BROWSE = 2092;
    static constexpr int IDC_SLOW_NETWORK = 1654;
    static constexpr int IDC_JOBS = 1083;
    static constexpr int IDC_AUTOSAVE = 1088;
    static constexpr int IDC_CHANGE_USER = 32981;

    explicit COptionsDlg(QWidget* parent = nullptr);

    // iOptionsDialog.
    bool DoModal(COptionsValues& values) override;
    using CQuillonBaseDlg::DoModal;

    COptionsValues m_values;
    DiffToolSettings m_diff;
    int m_autosaveMinutes = 5;
    // The primary server's maximum of kept jobs and whether it uses authentication.
    int m_serverMaxJobs = 100;
    bool m_serverAuthenticates = false;

    kestrel::WideString GetHelpTopic() const override { return kestrel::WideString(u"user\\ui\\custom\\options.htm"); }
    void OnOK() override;
    void OnBrowseExternalDiffTool();

    // The comparison tool's settings under "Options\ProtocolDiff".
    static DiffToolSettings LoadDiffSettings();
    static void SaveDiffSettings(const DiffToolSettings& settings);
    // Changes the log-on user of the primary server and, with allDatabases, of every further one;
    // one message reports the databases that could not follow. The password is kept in memory for
    // the call only.
    static void ChangeLoginUser(bool allDatabases, const char16_t* prompt, bool forced);
    // Whether the main frame's network pane is closed (the report then says where to look).
    static void SetNetworkPaneClosedQuery(std::function<bool()> query);

protected:
    bool OnInitDialog() override;

private:
    void updateControls();
    OptionsEntries entries() const;

    QLineEdit* m_scale;
    QCheckBox* m_autoLayout;
    QComboBox* m_layout;
    QCheckBox* m_sticky;
    QCheckBox* m_limitLines;
    QLineEdit* m_lines;
    QComboBox* m_pageSize;
    QCheckBox* m_designMode;
    QComboBox* m_cache;
    QCheckBox* m_useDiff;
    QLineEdit* m_diffTool;
    QPushButton* m_diffBrowse;
    QCheckBox* m_slowNetwork;
    QLineEdit* m_jobs;
    QLineEdit* m_autosave;
    QPushButton* m_changeUser;
    CNumericSpinButton* m_scaleSpin;
    CNumericSpinButton* m_linesSpin;
    CNumericSpinButton* m_jobsSpin;
    CNumericSpinButton* m_autosaveSpin;
};
