// CSaveComponentDLG: the save dialog of a component or protocol: where in the protocol database,
// under which name, with its summary, version comment, owner-only access and package.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "connection/model/ProtocolSaveServices.h"
#include "dialogs/model/SaveDialogBrowsing.h"
#include "dialogs/model/SaveDialogModes.h"
#include "dialogs/controls/model/PathLookInList.h"
#include "dialogs/controls/ui/ComboEditEx.h"
#include "dialogs/controls/ui/ComboPathLookIn.h"
#include "dialogs/ui/QuillonBaseDlg.h"
#include "kestrel/BaseString.h"

class CQNServerConnection;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

// The folder is typed as a database path or, where the explorer's trees are installed, browsed in
// the folder list under the look-in combo; an administrator's move or copy also lists the other
// users' folders at the top, and other logged-on servers are offered where the mode allows. The
// configuration's flags choose the rows shown and the help topic; the rows left close up. In save mode the summary, the version comment and, with the
// package flag, the package row are offered; the owner-access box when flag 2 asks for it. After
// IDOK the caller reads the answer.
class CSaveComponentDLG : public CQuillonBaseDlg, private iPathLookInOwner, private iComboEditExOwner {
    Q_OBJECT

public:
    static constexpr int IDD = 130;
    static constexpr int IDC_NAME = 1002;
    static constexpr int IDC_SUMMARY = 1083;
    static constexpr int IDC_HELP_TEXT = 1975;
    static constexpr int IDC_OWNER_ACCESS = 1782;
    static constexpr int IDC_COMMENT = 2045;
    static constexpr int IDC_FOLDER = 2123;
    static constexpr int IDC_PACKAGE_BOX = 2081;
    static constexpr int IDC_PACKAGE_LIST = 2079;
    static constexpr int IDC_FOLDER_LIST = 1018;
    static constexpr int IDC_LOOK_IN = 2049;
    static constexpr int IDC_SERVER_LIST = 1389;
    static constexpr int IDC_SERVER_TEXT = 1905;
    static constexpr int IDC_SELECT_LABEL = 1110;
    static constexpr int IDC_UP = 1004;
    static constexpr int IDC_NEW_FOLDER = 1007;
    static constexpr int IDC_COMMENT_EDITOR = 2050;
    // Flags of the configuration read here.
    static constexpr unsigned int FlagShowOwnerAccess = savedialog::ShowOwnerAccess;
    static constexpr unsigned int FlagOwnerAccessOnly = savedialog::OwnerAccessOnly;
    // The link chooser: an existing component's path and the text shown for the link to it; the
    // summary, comment and owner access are not asked.
    static constexpr unsigned int FlagsLinkChooser = 0x50;
    static constexpr int IDC_LINK_TEXT = 1317;
    // The key of the configuration's texts under which the link chooser's text starts.
    static constexpr int TextLinkText = 1;

    CSaveComponentDLG(CQNServerConnection* connection, const SaveDialogConfig& config, QWidget* parent = nullptr);

    // The database path and name ("<folder>/<name>"; the name alone without a folder).
    kestrel::WideString GetPathName() const;
    // The chosen folder's path (the destination of a move or copy).
    kestrel::WideString GetPathOnly() const { return m_pathOnly; }
    // Everything the user chose.
    SaveDialogAnswer GetAnswer() const;
    // The link chooser's "Text to display as link:".
    kestrel::WideString GetLinkText() const { return m_linkTextAnswer; }
    bool IsLinkChooser() const { return (m_config.flags & FlagsLinkChooser) == FlagsLinkChooser; }
    kestrel::WideString GetHelpTopic() const override;
    // The server browsed when the dialog ended: the one it was given unless another was chosen.
    CQNServerConnection* GetConnection() const { return m_connection; }

    void OnOK() override;

    // The generic protocol's summary on a server, which a configuration's summary must not repeat
    // (the application installs it; none: the empty text).
    using GenericSummarySource = std::function<kestrel::WideString(CQNServerConnection*)>;
    static void SetGenericSummarySource(GenericSummarySource source);
    // The packages the user may save into, unsorted (the application installs it; none: no package).
    using PackageSource = std::function<std::vector<savedialog::Package>(CQNServerConnection*)>;
    static void SetPackageSource(PackageSource source);
    // The explorer's trees the folder list reads (none: the folder is typed, no list is shown); the
    // explorer installs them and they outlive the dialogs.
    static void SetDatabaseFolders(savedialog::iDatabaseFolders* folders);
    // The text editor of the version comment: caption, the text to edit (the edited text after
    // true), the one-line form of the edited text; false when not confirmed. The application
    // installs it; none: the comment's "..." button is not shown.
    using TextEditor = std::function<bool(QWidget* parent, const kestrel::WideString& caption, kestrel::WideString& text,
                                          kestrel::WideString& oneLine)>;
    static void SetTextEditor(TextEditor editor);
    // The editor of the summary and the help text (the edited texts after true); false when not
    // confirmed or nothing changed. The application installs it; none: the summary's "..." button
    // is not shown.
    using HelpTextEditor = std::function<bool(QWidget* parent, CQNServerConnection* connection,
                                              kestrel::WideString& summary, kestrel::WideString& description)>;
    static void SetHelpTextEditor(HelpTextEditor editor);
    // The version comment: the full text the editor gave, else the text typed in the field.
    const kestrel::WideString& GetVersionComment() const { return m_versionComment; }

protected:
    bool OnInitDialog() override;

private:
    void InitControls();
    void RepositionControls();
    void InitDevPackages();
    void OnChangeSaveToPackage();
    void UpdateButtonStates();
    void LoadList(const kestrel::WideString& folder);
    // Where the dialog opens on the browsed server: the folder and the name, the look-in combo and
    // the list.
    void InitPath();
    bool OnPrimaryServer() const;
    void LoadServers();
    void OnSelchangeServerList(int index);
    void InitOtherUsers();
    // The look-in combo's top level and chain for the folder path (none: its first entry).
    void InitPathLookIn(const kestrel::WideString& folder);
    // The folder becomes the browsed one: its rows listed, the look-in combo following.
    void BrowseTo(const kestrel::WideString& folder);
    // ---- iPathLookInOwner: a folder chosen in the look-in combo is browsed.
    void OnLookInSelChange(const kestrel::WideString& path) override;
    // The package chosen: OK follows whether it lies in the package list.
    void OnComboSelChange(int index, const kestrel::WideString& text) override;
    void OnClickReglist();
    void OnDblclkReglist();
    void OnUponlevel();
    void OnNewCategory();
    void OpenVersionCommentEditor();
    void OpenHelpTextEditor();
    void SetSummaryDisplay();
    // A click into the summary or the comment field opens its larger editor instead (true).
    bool OpensLargerEditor(QObject* watched);
    // The link text takes the name when it is empty or was filled this way before.
    void HaveNewAutoFillValue(const kestrel::WideString& name);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void OnEndlabeleditReglist(QListWidgetItem* row);
    // OK's steps after its checks: the owner access, the summary, the package; then IDOK.
    void EndWithAnswer(const kestrel::WideString& name, const kestrel::WideString& folder);

    CQNServerConnection* m_connection;  // the server browsed; not owned: it outlives the modal dialog
    CQNServerConnection* m_source;      // the one the dialog was given
    SaveDialogConfig m_config;
    QLineEdit* m_folder;
    QLineEdit* m_name;
    QLineEdit* m_summary;
    QLineEdit* m_comment;
    QCheckBox* m_packageBox;
    CComboEditEx* m_packageList;
    QCheckBox* m_ownerAccess;
    QLineEdit* m_linkText;
    QListWidget* m_list = nullptr;
    bool m_otherServer = false;  // another logged-on server may be chosen
    QWidget* m_serverLabel = nullptr;
    QComboBox* m_serverList = nullptr;
    QLabel* m_serverText = nullptr;
    QLabel* m_selectLabel = nullptr;  // "Select component:" or "Select folder:" over the folder list
    std::vector<CQNServerConnection*> m_servers;  // the server list's entries, the application's
    CComboPathLookIn* m_lookIn = nullptr;  // with the folder list, outside template mode
    QWidget* m_up = nullptr;
    QWidget* m_newFolder = nullptr;
    QListWidgetItem* m_newRow = nullptr;
    bool m_linkTextAutoFilled = false;
    QWidget* m_commentEditor = nullptr;
    kestrel::WideString m_versionComment{u""};  // the row being named, while the new folder is named
    // Copies of the trees' records, one a row (null for a root row and a new folder the trees do not
    // show): the explorer rebuilds its trees, their records with them, on any change it hears of
    // while the dialog is open, the folder the dialog makes among them.
    std::vector<std::shared_ptr<const ComponentDefStruct>> m_rows;
    kestrel::WideString m_linkTextAnswer{u""};
    kestrel::WideString m_fullSummary{u""};
    bool m_helpChanged = false;
    kestrel::WideString m_description{u""};
    QWidget* m_helpTextEditor = nullptr;
    std::vector<savedialog::Package> m_packages;
    std::vector<kestrel::WideString> m_otherUsers;  // the top level's other users' folders
    savedialog::ButtonStates m_buttons;
    SaveDialogAnswer m_answer;
    kestrel::WideString m_pathOnly{u""};
};
