// CVersionDlgModel: the rules of the versions dialog over an item's version manager: which command
// the selection allows, the status line, the commands' effect on the manager (written to the server
// only at OK), the context menu, and the answer of the selection mode.
#pragma once

#include <vector>

#include "browser/model/ComponentVersionMgr.h"
#include "kestrel/BaseString.h"

class CVersionDlgModel {
public:
    // The commands CanDo decides.
    enum Command {
        Open = 0,
        Delete = 2,
        DeleteAllButNewest = 3,
        EditComment = 4,
        MakePrivate = 5,
        MakePublic = 6,
        DiscardPrivate = 7,
        Compare = 8,
    };
    // Menu and button commands.
    static constexpr int kOpenCommand = 33818;
    static constexpr int kDeleteCommand = 33817;
    static constexpr int kDeleteAllCommand = 33819;
    static constexpr int kPublishCommand = 33820;
    static constexpr int kRevertCommand = 33821;
    static constexpr int kSeparator = 0;

    static constexpr const char16_t* kRevertQuestion =
        u"This action will delete all private versions, and it can not be undone. Would you like to proceed?";
    static constexpr const char16_t* kUnsavedQuestion =
        u"You have unsaved changes to this protocol. Would you like to save them?";
    static constexpr const char16_t* kNotSavedMessage =
        u"This version has not been saved yet. Please save your changes before you open this new version.";

    struct MenuItem {
        int command = kSeparator;
        kestrel::WideString text;
        bool enabled = false;
    };

    // management: the user changes versions; otherwise the dialog chooses one (preselected: a
    // version number or -1).
    CVersionDlgModel(CComponentVersionMgr& versions, bool management, int preselected);

    bool IsManagement() const { return m_management; }
    bool IsProtocol() const { return m_versions.Item().isProtocol; }
    const kestrel::WideString& GetFullPath() const { return m_fullPath; }
    // "Component:" or "Protocol:".
    const char16_t* KindLabel() const { return IsProtocol() ? u"Protocol:" : u"Component:"; }
    const std::vector<ComponentVersionRecord>& Records() const { return m_versions.Versions(); }
    // The row of the preselected version, -1 when it is not among the records.
    int PreselectedRow() const;
    // The manager lets the table be edited: it may write the item and no package owns it.
    bool AllowsEdits() const;

    // The selected rows in the order they were selected, and the focused one (-1: none).
    void SetSelection(const std::vector<int>& rows, int focused);
    const std::vector<int>& SelectedRows() const { return m_selected; }
    int FocusedRow() const { return m_focused; }
    bool CanDo(int command);

    // The status line and whether it is drawn in the italic font.
    kestrel::WideString StatusLine(bool& italic) const;
    // The Status and Comments cells of a row are italic: a changed tag, an edited comment.
    bool IsStatusItalic(int row) const;
    bool IsCommentItalic(int row) const;

    // ---- Commands: each changes the manager only; they answer the row to focus afterwards.
    int DeleteSelected();
    int DeleteAll();
    // For the focused row's version: publish when allowed, else lock when allowed.
    void Publish();
    bool RevertNeedsQuestion() const;
    void RevertLock();
    void CommentsChanged(int row, const kestrel::WideString& text);
    // "Make Private Version" when the item may be locked, else "Make Public".
    const char16_t* PublishText();
    std::vector<MenuItem> ContextMenu();
    // Why the row's version cannot be opened (it is not stored yet); null when it can.
    const char16_t* OpenRefusal(int row) const;

    // ---- Ending
    bool HasUnsavedChanges() const { return m_unsaved; }
    bool StatusChanged() const { return m_statusChanged; }
    // OK: the management mode commits the changes; false, the changes kept and the server's
    // refusal in error, when the commit fails (the dialog then stays open). The selection mode
    // answers the first selected row's version, -1 without one.
    bool Ok(kestrel::WideString& error);
    int GetSelectedVersion() const { return m_selectedVersion; }
    bool CancelNeedsQuestion() const { return !m_versions.Item().IsPackageOwned() && m_unsaved; }
    // Cancel: the lock state of the item as it was.
    void Discard();

private:
    bool oneVersionOfADatabaseItem() const;
    int selectedVersion() const;
    void afterStateCommand();

    CComponentVersionMgr& m_versions;
    bool m_management;
    int m_preselected;
    kestrel::WideString m_fullPath;
    std::vector<int> m_selected;
    int m_focused = -1;
    bool m_unsaved = false;
    bool m_statusChanged = false;
    bool m_lockedAtStart = false;
    int m_selectedVersion = -1;
};
