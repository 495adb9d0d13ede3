// CVersionDlgModel: the versions dialog's rules and commands over the version manager.
#include "browser/model/VersionDlgModel.h"

#include <algorithm>

#include "connection/model/ServerConnection.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

using kestrel::WideString;

namespace {
// Decides which commands the versions dialog offers and carries them out on the version manager.
// SetSelection stores checked rows, CanDo and ContextMenu judge them, and the commands change the
// manager and set m_unsaved, which makes a later Ok commit; Discard is the way out without a
// commit. Selected rows are indexes into Records(), newest first, so the selection must be set
// again whenever the records change, for instance after a delete. Outside management mode CanDo
// refuses everything and Ok merely notes the chosen version.
constexpr const char16_t* kVersionDlgClass = u"VersionDLG";
}

CVersionDlgModel::CVersionDlgModel(CComponentVersionMgr& versions, bool management, int preselected)
    : m_versions(versions), m_management(management), m_preselected(preselected) {
    m_versions.GetCompFullName(m_fullPath);
    // The baseline that afterStateCommand compares with to tell whether the lock state has
    // changed.
    m_lockedAtStart = m_versions.Item().IsLocked();
}

// Turns a version number into a row. A negative number means no preselection and gives -1 without
// asking the manager.
int CVersionDlgModel::PreselectedRow() const {
    return m_preselected < 0 ? -1 : m_versions.FindVersionIndex(m_preselected);
}

bool CVersionDlgModel::AllowsEdits() const {
    return m_versions.HasWritePermission() && !m_versions.Item().IsPackageOwned();
}

// Drops rows out of range and repeated ones but keeps the given order: with five records, rows 3,
// 3, 9 leave just 3. Repeats must go because CanDo counts the selection, one row for Open and two
// for Compare. The focused row is kept apart and need not be selected.
void CVersionDlgModel::SetSelection(const std::vector<int>& rows, int focused) {
    m_selected.clear();
    const int count = static_cast<int>(Records().size());
    for (const int row : rows) {
        if (row >= 0 && row < count && std::find(m_selected.begin(), m_selected.end(), row) == m_selected.end()) {
            m_selected.push_back(row);
        }
    }
    m_focused = focused >= 0 && focused < count ? focused : -1;
}

// Gives -1 unless exactly one row is selected. The index is not checked here; it relies on
// SetSelection having done so.
int CVersionDlgModel::selectedVersion() const {
    return m_selected.size() == 1 ? Records()[static_cast<std::size_t>(m_selected.front())].version : -1;
}

bool CVersionDlgModel::oneVersionOfADatabaseItem() const {
    const ComponentDefStruct& item = m_versions.Item();
    return m_selected.size() == 1 && !item.IsPackageOwned() && item.IsComponentOrProtocol();
}

// Works in two stages. The first switch answers the commands that have their own selection rules;
// the others then need exactly one selected version of a component or protocol that no package
// owns.
bool CVersionDlgModel::CanDo(int command) {
    return kestrel::guarded(kVersionDlgClass, u"CanDo", [&] {
        const ComponentDefStruct& item = m_versions.Item();
        if (item.connection.get() == nullptr || !m_management) {
            return false;
        }
        const CQNServerConnection& server = *item.connection;
        switch (command) {
            case Compare:
                return m_selected.size() == 2;
            case Open:
                return m_selected.size() == 1 && server.CanOpen(&item, selectedVersion());
            case DeleteAllButNewest: {
                std::vector<int> rows;
                // Row 0, the newest version, is left out: four records give rows 1, 2 and 3.
                for (int row = 1; row < static_cast<int>(Records().size()); ++row) {
                    rows.push_back(row);
                }
                return m_versions.CanDeleteVersions(rows, true);
            }
            case Delete:
                return m_versions.CanDeleteVersions(m_selected, false);
            case EditComment: {
                if (!m_versions.HasWritePermission() || m_selected.size() != 1 || item.IsPackageOwned()) {
                    return false;
                }
                // An item restricted to its owner takes comments from nobody else, even with write
                // permission.
                if (item.ownerAccessOnly && !item.owner.equalsNoCase(server.GetUserName())) {
                    return false;
                }
                return !item.IsLocked() || m_selected.front() <= m_versions.GetPublicVerIndex() ||
                       item.IsNamed(server.GetUserName());
            }
            default:
                break;
        }
        if (!oneVersionOfADatabaseItem()) {
            return false;
        }
        switch (command) {
            case MakePublic:
                return m_versions.CanPublish(selectedVersion());
            // Only the newest version, row 0, can be made private.
            case MakePrivate:
                return m_versions.CanLock(selectedVersion()) && m_selected.front() == 0;
            case DiscardPrivate:
                // A locked item whose newest record is not yet registered can be discarded without
                // asking the manager.
                if (item.IsLocked() && !Records().empty() && !Records().front().registered) {
                    return true;
                }
                return m_versions.CanRevertLock();
            default:
                return true;
        }
    });
}

// The first matching case wins, so the order matters: a missing item is reported before
// permissions, and package ownership before the kind of item. Italics mark a lock state that
// differs from the one at opening, and only in the private and public lines.
WideString CVersionDlgModel::StatusLine(bool& italic) const {
    italic = false;
    const ComponentDefStruct& item = m_versions.Item();
    const char16_t* kind = item.isProtocol ? u"protocol" : u"component";
    WideString line;
    if (Records().empty()) {
        line = u"Not found. It might have been deleted from the database. Refresh the explorer to see the latest "
               u"status.";
    } else if (!m_versions.HasWritePermission()) {
        line.format(u"Read-only %ls. Not editable.", kind);
    } else if (item.IsPackageOwned()) {
        line.format(u"Package owned %ls. Not editable.", kind);
    } else if (!item.IsComponentOrProtocol()) {
        line.format(u"User %ls.", kind);
    } else if (item.IsLocked()) {
        line.format(u"Private versions are owned by user %ls. Only user %ls or an administrator can modify it.",
                    item.lockedBy.c_str(), item.lockedBy.c_str());
        italic = m_statusChanged;
    } else {
        line.format(u"Public %ls.", kind);
        italic = m_statusChanged;
    }
    return line;
}

bool CVersionDlgModel::IsStatusItalic(int row) const {
    const ComponentVersionRecord& record = Records().at(static_cast<std::size_t>(row));
    // A tag that was changed to empty has nothing to show in italics.
    return record.tagChanged && !record.tag.isEmpty();
}

bool CVersionDlgModel::IsCommentItalic(int row) const {
    return Records().at(static_cast<std::size_t>(row)).commentsChanged;
}

// Returns the row to focus next, or the unchanged focus if the delete is refused.
int CVersionDlgModel::DeleteSelected() {
    return kestrel::guarded(kVersionDlgClass, u"OnDeleteSelected", [&] {
        if (m_selected.empty() || !CanDo(Delete)) {
            return m_focused;
        }
        const int first = m_selected.front();
        std::vector<int> rows = m_selected;
        // From the highest row down, so that no removal shifts a row still to come.
        std::sort(rows.rbegin(), rows.rend());
        m_versions.DeleteHistory(rows);
        m_unsaved = true;
        // One above the first row in selection order, which need not be the lowest. With five
        // records and rows 3, 1 deleted, three remain and the focus is 2; with row 0 first, -1
        // becomes 0. The size is read after the removal.
        const int focus = first - 1;
        return focus >= 0 && focus < static_cast<int>(Records().size()) ? focus : 0;
    });
}

int CVersionDlgModel::DeleteAll() {
    return kestrel::guarded(kVersionDlgClass, u"OnDeleteAll", [&] {
        if (!CanDo(DeleteAllButNewest)) {
            return m_focused;
        }
        std::vector<int> rows;
        // Built from the last row upwards, so the list is already in the order that DeleteSelected
        // has to sort for.
        for (int row = static_cast<int>(Records().size()) - 1; row >= 1; --row) {
            rows.push_back(row);
        }
        m_versions.DeleteHistory(rows);
        m_unsaved = true;
        return 0;
    });
}

void CVersionDlgModel::afterStateCommand() {
    m_unsaved = true;
    // Compared with the start rather than set to true, so that locking and then publishing again
    // shows as unchanged.
    m_statusChanged = m_versions.Item().IsLocked() != m_lockedAtStart;
}

// One command for both directions, acting on the focused row and not on the selection: it
// publishes where that is possible, otherwise locks. If neither is allowed it returns early, so
// nothing is marked as unsaved.
void CVersionDlgModel::Publish() {
    kestrel::guarded(kVersionDlgClass, u"OnPublish", [&] {
        if (m_focused < 0) {
            return;
        }
        const int version = Records()[static_cast<std::size_t>(m_focused)].version;
        if (m_versions.CanPublish(version)) {
            m_versions.PublishComponent(version, false);
        } else if (m_versions.CanLock(version)) {
            m_versions.LockComponent(version, false);
        } else {
            return;
        }
        afterStateCommand();
    });
}

// Meant to be asked before RevertLock, which neither asks nor checks anything itself.
bool CVersionDlgModel::RevertNeedsQuestion() const {
    return !Records().empty() && Records().front().registered;
}

void CVersionDlgModel::RevertLock() {
    kestrel::guarded(kVersionDlgClass, u"OnRevertLock", [&] {
        m_versions.RevertLock(false);
        afterStateCommand();
    });
}

void CVersionDlgModel::CommentsChanged(int row, const WideString& text) {
    kestrel::guardedCatch(kVersionDlgClass, u"CommentsChanged", [&] {
        if (row < 0 || row >= static_cast<int>(Records().size())) {
            return;
        }
        // The manager is addressed by version number, not by row.
        m_versions.SetComment(Records()[static_cast<std::size_t>(row)].version, text);
        m_unsaved = true;
    });
}

const char16_t* CVersionDlgModel::PublishText() {
    // Passes -1 instead of a version number, so the text does not depend on the selection.
    return m_versions.CanLock(-1) ? u"Make Private Version" : u"Make Public";
}

std::vector<CVersionDlgModel::MenuItem> CVersionDlgModel::ContextMenu() {
    std::vector<MenuItem> menu = {
        {kOpenCommand, WideString(u"Open"), CanDo(Open)},
        {kDeleteCommand, WideString(u"Delete"), CanDo(Delete)},
        {kDeleteAllCommand, WideString(u"Delete All But Most Recent"), CanDo(DeleteAllButNewest)},
    };
    // Without a single suitable version the menu ends after the three general items.
    if (!oneVersionOfADatabaseItem()) {
        return menu;
    }
    menu.push_back({kSeparator, WideString(), false});
    MenuItem publish{kPublishCommand, WideString(u"Make Public"), false};
    MenuItem revert{kRevertCommand, WideString(u"Discard Private Versions"), false};
    const bool unstoredPrivate = m_versions.Item().IsLocked() && !Records().empty() && !Records().front().registered;
    if (CanDo(MakePublic)) {
        publish.enabled = true;
        revert.enabled = CanDo(DiscardPrivate);
    } else if (m_versions.CanLock(-1)) {
        publish.text = u"Make Private Version";
        publish.enabled = CanDo(MakePrivate);
        // With nothing private to discard, the revert item is left out instead of shown disabled.
        menu.push_back(publish);
        return menu;
    } else if (unstoredPrivate) {
        revert.enabled = true;
    } else {
        revert.enabled = CanDo(DiscardPrivate);
    }
    menu.push_back(publish);
    menu.push_back(revert);
    return menu;
}

bool CVersionDlgModel::Ok(WideString& error) {
    if (!m_management) {
        // Takes the first selected row, or -1 if none is selected; nothing is committed in this
        // mode.
        m_selectedVersion =
            m_selected.empty() ? -1 : Records()[static_cast<std::size_t>(m_selected.front())].version;
        return true;
    }
    if (m_versions.Item().IsPackageOwned() || !m_unsaved) {
        return true;
    }
    // A refused commit is told, not dropped: the changes stay for another try or a cancel.
    try {
        m_versions.Commit();
    } catch (kestrel::Exception& e) {
        // The text is taken for the caller before the exception goes to catchClass. Other
        // exception types are not caught here and reach the caller.
        error = WideString(e.getErrorMessageBlock(u"\n"));
        e.catchClass(kVersionDlgClass, u"SaveVersionRecords");
        return false;
    }
    // Reached only after a successful commit, so a second Ok without new changes commits nothing.
    m_unsaved = false;
    m_statusChanged = false;
    return true;
}

// Null means no objection, and also that the row does not exist. A record not yet registered is
// refused with a message.
const char16_t* CVersionDlgModel::OpenRefusal(int row) const {
    if (row < 0 || row >= static_cast<int>(Records().size())) {
        return nullptr;
    }
    return Records()[static_cast<std::size_t>(row)].registered ? nullptr : kNotSavedMessage;
}

void CVersionDlgModel::Discard() {
    m_versions.RestoreLockState();
}
