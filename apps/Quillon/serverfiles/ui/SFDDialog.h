// CSFDDialog: the designer's file dialog over the server's folders and this machine's at once: the
// look-in box, the file list, the side bar of places, the small toolbar and the name field. It lets
// the user move through folders and choose paths; what choosing means is the purpose variant's
// OnOk. It opens where its caller's path points, else where the user was last time, and remembers
// the folder and the view when it goes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dialogs/ui/QuillonBaseDlg.h"
#include "kestrel/Ptr.h"
#include "serverfiles/model/SFDAdapter.h"
#include "serverfiles/model/SFDDialogRules.h"
#include "serverfiles/model/SFDPathRules.h"
#include "serverfiles/ui/SFDFileList.h"
#include "serverfiles/ui/SFDLookIn.h"

class CQNServerConnection;
class CSFDColorStatic;
class QLabel;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;

class CSFDDialog : public CQuillonBaseDlg,
                   public iSFDFileListEvents,
                   public iSFDLookInEvents,
                   public iSFDFileNameEvents {
    Q_OBJECT

public:
    using Text = std::u16string;
    // The least size at the smallest font; a larger font makes the side bar, and so the dialog, larger.
    static constexpr int MinimumWidth = 515;
    static constexpr int MinimumHeight = 445;
    static constexpr int IDC_LOOKIN = 1000;
    static constexpr int IDC_FILELIST = 1061;
    static constexpr int IDC_NAME = 1004;
    static constexpr int IDC_SELECT = 1012;
    static constexpr int IDC_PREVIEW = 1016;
    static constexpr int IDC_WHERE = 1017;
    static constexpr int kSideButtons = 5;

    CSFDDialog(CQNServerConnection* connection, const Text& defaultPath, const SFDDialogSettings& settings,
               QWidget* parent = nullptr);
    ~CSFDDialog() override;

    // Runs the dialog; on OK the results replace what paths held.
    int DoModal(std::vector<Text>& paths);
    using CQuillonBaseDlg::DoModal;

    // Names to select in the start folder (its wild-card name becomes the filter); call before DoModal.
    void SetFilesToSelect(const std::vector<Text>& files);
    // Accepts the current choice; the purpose variant decides what that is.
    virtual void OnOk() {}
    virtual void OnFilePreview() {}

    const std::vector<Text>& Results() const { return m_results; }
    CSFDFileList* FileList() const { return m_list; }
    CSFDLookIn* LookIn() const { return m_lookIn; }
    CSFDFileNameEdit* NameField() const { return m_name; }
    QToolButton* SideButton(int index) const { return m_side[index].button; }
    QToolBar* ToolBar() const { return m_toolbar; }
    const Text& Filter() const { return m_filter; }
    int ViewMode() const { return m_viewMode; }

    // iSFDFileListEvents
    void OnFileListItemChanged(const std::vector<CSFDListItem>& selection) override;
    void OnFileListDblClick(const std::vector<CSFDListItem>& selection) override;
    // The list's context menu, its entries enabled by the selection and what the server offers.
    void OnFileListRtClick(const std::vector<CSFDListItem>& selection) override;
    std::unique_ptr<QMenu> BuildContextMenu(const std::vector<CSFDListItem>& selection);
    void OnFileListItemRenamed(const std::vector<CSFDListItem>& selection) override;
    // iSFDLookInEvents
    void OnLookInSelChange(const CSFDLookInItem& item) override;
    void LoadPath(const Text& path, bool isLocal) override;
    // iSFDFileNameEvents: the committed name field.
    void OnFileNameChange(const Text& text) override;

    void OnCancel() override;
    void OnOK() override { OnOk(); }
    void SideBtnClicked(int index);
    // The dialog's own clipboard and file commands, on the folder shown.
    void Copy();
    void Cut();
    void Paste();
    void DeleteSelectedItems();
    void NewFolder();
    void newItem(bool folder);
    void CreateShortcut();
    // The first selected file opened by the desktop; a server file is downloaded first, after a
    // question, into the private temporary folder.
    void OpenItem(bool withProgram);
    void RenameItem();
    void NewFile();
    // The server file in a new name below the private temporary folder, readable by the user alone.
    Text DownloadForOpening(const CSFDListItem& item);
    // That new name below the private temporary folder (made when missing).
    Text GetTempFilePath(const CSFDListItem& item);
    void SetViewMode(int mode);
    void RefreshView();

protected:
    bool OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The server file downloaded and opened, after the user agreed to the download.
    virtual void DownloadAndOpen(const CSFDListItem& item, bool withProgram);
    // Shows a message box with the text; "%1" takes the argument.
    void Message(const Text& text, const Text& argument = Text());
    // The look-in box's location; the list's folder and side when it has none.
    CSFDLookInItem LookInLocation() const;
    void EndWithResults() { EndDialog(IDOK); }
    bool ResolveOnEitherSide(const Text& name, const CSFDLookInItem& where, Text& resolved, bool& isLocal) const;
    void EnterFolder(const Text& path, bool isLocal);

    kestrel::Ptr<CQNServerConnection> m_connection;
    SFDDialogSettings m_settings;
    Text m_defaultPath;
    CSFDAdapter m_adapter;
    CSFDPathRules m_paths;
    Text m_publicFolder = u"/";
    Text m_filter;
    std::vector<Text> m_filesToSelect;
    CSFDDialogRules::Folder m_lastDir;
    int m_viewMode = 0;
    std::vector<Text> m_results;
    QPushButton* m_select = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_preview = nullptr;

private:
    struct ClipEntry {
        Text path;
        bool isLocal = false;
        bool isFolder = false;
    };
    struct SideEntry {
        QToolButton* button = nullptr;
        Text path;
        bool isLocal = false;
        bool inaccessible = false;
    };

    void buildControls();
    void initSideButtons();
    void resetLookInTopLevel();
    void setWhereText(int kind);
    void updateToolbar();
    void restoreDefaultView();
    void resetSideBarState(int index);
    void resetSideBarState(const Text& path);
    void onToolbarCommand(int command);
    void onNameEdited();
    void commitSeveralNames(const Text& text, const CSFDLookInItem& where);
    void commitOneName(const Text& text, const CSFDLookInItem& where);
    bool handleKey(QObject* watched, int key, Qt::KeyboardModifiers modifiers);

    CSFDLookIn* m_lookIn = nullptr;
    CSFDFileList* m_list = nullptr;
    CSFDFileNameEdit* m_name = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_where = nullptr;
    QLabel* m_dragNote = nullptr;
    CSFDColorStatic* m_sidePanel = nullptr;
    QToolBar* m_toolbar = nullptr;
    SideEntry m_side[kSideButtons];
    // The dialog's first and least size, for its font.
    int m_width = MinimumWidth + 45;
    int m_height = MinimumHeight;
    bool m_labelEditing = false;
    std::vector<ClipEntry> m_clipboard;
    bool m_cut = false;
};
