// CExplorerVersionControl: the version commands of an explorer tree over its version manager.
#include "explorer/model/ExplorerVersionControl.h"

#include "Farwire2/XmldbSoap.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "explorer/model/ExplorerPrompter.h"
#include "explorer/model/ExplorerTreeModel.h"
#include "explorer/model/ExplorerUtils.h"
#include "kestrel/Constants.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqbaseclient/PropertyCollection.h"

using kestrel::WideString;

namespace {

constexpr const char16_t* kVersionControlClass = u"CExplorerTreeCtrl";
constexpr const char16_t* kRevertQuestion =
    u"This action will delete all private versions, and it can not be undone. Would you like to proceed?";
constexpr const char16_t* kOwnerAccessOnly = u"Owner Access Only";
// A tab that still does not load the item's versions after this many refreshes shows what it has.
constexpr int kVersionRefreshes = 3;

WideString refusalText(const std::vector<WideString>& paths) {
    WideString text(u"You do not have permission to write ");
    if (paths.size() == 1) {
        text += paths.front();
        return text;
    }
    text += u"the following items: \n";
    for (std::size_t i = 0; i < paths.size() && i < CExplorerVersionControl::kMaxListedRefusals; ++i) {
        if (i > 0) {
            text += u"\n";
        }
        text += paths[i];
    }
    if (paths.size() > CExplorerVersionControl::kMaxListedRefusals) {
        text += u"\n...";
    }
    return text;
}

}  // namespace

CExplorerVersionControl::CExplorerVersionControl(CExplorerTreeModel& tree, iExplorerPrompter& prompter,
                                                 iExplorerVersionHost& host)
    : m_tree(tree), m_prompter(prompter), m_host(host) {}

CComponentVersionMgr& CExplorerVersionControl::GetVersionMgr() {
    if (m_versions == nullptr) {
        m_versions = std::make_unique<CComponentVersionMgr>();
    }
    return *m_versions;
}

ExplorerEvent CExplorerVersionControl::makeEvent(int code, const ComponentDefStruct& record) const {
    ExplorerEvent event;
    event.senderPane = m_host.GetPaneId();
    event.senderKind = ExplorerEvent::FromTree;
    event.code = code;
    event.path = CExplorerUtils::GetBranchName(&m_tree, record.path, record.connection.get());
    event.server = record.connection;
    return event;
}

void CExplorerVersionControl::DoVersionControl(int action) {
    kestrel::guarded(kVersionControlClass, u"DoVersionControl", [&] {
        std::vector<ExplorerTreeNode*> selected;
        if (!m_tree.GetSelectedTreeItems(selected) || selected.empty()) {
            return;
        }
        std::vector<ComponentDefStruct*> records;
        ComponentDefStruct* first = selected.front()->record.get();
        if (selected.size() == 1 && first != nullptr && !first->isFolder && first->IsComponentOrProtocol()) {
            records.push_back(first);
        } else {
            std::vector<ExplorerTreeItem> items(selected.begin(), selected.end());
            std::vector<ComponentDefStruct*> found;
            std::vector<ExplorerTreeItem> folders;
            CExplorerUtils::GetAllComponentsRecursive(&m_tree, items, found, folders);
            for (ComponentDefStruct* record : found) {
                if (record != nullptr && !record->isFolder && record->IsComponentOrProtocol()) {
                    records.push_back(record);
                }
            }
        }
        DoVersionControl(records, action, selected.front());
    });
}

bool CExplorerVersionControl::applyAction(int action) {
    CComponentVersionMgr& versions = GetVersionMgr();
    switch (action) {
        case Lock:
            if (versions.CanLock(-1)) {
                versions.LockComponent(-1, true);
                return true;
            }
            return false;
        case Publish:
            if (versions.CanPublish(-1)) {
                versions.PublishComponent(-1, true);
                return true;
            }
            return false;
        case Revert:
            if (versions.CanRevertLock()) {
                versions.RevertLock(true);
                return true;
            }
            return false;
        default:
            return false;
    }
}

void CExplorerVersionControl::DoVersionControl(const std::vector<ComponentDefStruct*>& records, int action,
                                               ExplorerTreeNode* item) {
    kestrel::guarded(kVersionControlClass, u"DoVersionControl", [&] {
        if (records.empty()) {
            return;
        }
        if (action == Revert && !m_prompter.AskYesNoCancel(WideString(kRevertQuestion))) {
            return;
        }
        CComponentVersionMgr& versions = GetVersionMgr();
        ComponentDefStruct* firstDone = nullptr;
        std::vector<WideString> refused;
        for (ComponentDefStruct* record : records) {
            bool done = false;
            try {
                // A record behind the server's state loads no versions and is not acted on.
                done = versions.Reset(*record, true) && applyAction(action);
            } catch (kestrel::Exception& e) {
                const WideString text(e.getErrorMessageBlock(u"\n"));
                e.clear();
                m_host.RefreshTab();
                throw kestrel::Exception(u"%ls", text.c_str());
            } catch (...) {
                m_host.RefreshTab();
                throw kestrel::Exception(u"Unknown error occurred. Update from the protocol database.");
            }
            if (done) {
                if (firstDone == nullptr) {
                    firstDone = record;
                }
            } else if (firstDone == nullptr && !versions.HasWritePermission()) {
                refused.push_back(record->path);
            }
        }
        if (firstDone != nullptr) {
            const ExplorerEvent event = makeEvent(ExplorerEvent::VersionChanged, *firstDone);
            if (records.size() == 1 && item != nullptr && item->record.get() == records.front()) {
                AdaptVersionControlChanges(*records.front(), item, false);
            } else if (!event.path.isEmpty()) {
                m_tree.UpdateBranch(event.path, event.server.get());
            } else {
                m_tree.UpdateView(-1);
            }
            m_host.PostEvent(event);
        } else if (!refused.empty()) {
            m_prompter.ShowError(refusalText(refused));
        }
    });
}

void CExplorerVersionControl::DoVersions(ComponentDefStruct* record, ExplorerTreeNode* item) {
    kestrel::guarded(kVersionControlClass, u"DoVersions", [&] {
        if (record == nullptr) {
            return;
        }
        CComponentVersionMgr& versions = GetVersionMgr();
        // An item the server no longer knows fails to load like one it knows otherwise.
        const auto loaded = [&] {
            bool answer = false;
            kestrel::guardedCatch(kVersionControlClass, u"DoVersions", [&] { answer = versions.Reset(*record, true); });
            return answer;
        };
        for (int refreshes = 0; !loaded() && refreshes < kVersionRefreshes; ++refreshes) {
            // The refresh rebuilds the tree: the item is found again by what the record named.
            const WideString path = record->path;
            const kestrel::Ptr<CQNServerConnection> server = record->connection;
            const bool protocol = record->isProtocol;
            m_host.RefreshTab();
            item = m_tree.findItemPath(path, server.get(), CExplorerTreeModel::ItemsOnly);
            record = item != nullptr ? item->record.get() : nullptr;
            if (record == nullptr) {
                WideString gone;
                gone.format(u"%ls %ls is no longer in the protocol database.", protocol ? u"Protocol" : u"Component",
                            path.c_str());
                m_prompter.ShowMessage(gone);
                return;
            }
        }
        m_host.ShowVersions(versions);
        AdaptVersionControlChanges(*record, item, true);
    });
}

void CExplorerVersionControl::AdaptVersionControlChanges(ComponentDefStruct& record, ExplorerTreeNode* item,
                                                         bool postEvent) {
    kestrel::guarded(kVersionControlClass, u"AdaptVersionControlChanges", [&] {
        CComponentVersionMgr& versions = GetVersionMgr();
        if (versions.Versions().empty()) {
            return;
        }
        const bool wasLocked = record.IsLocked();
        versions.UpdateCache(record);
        ExplorerEvent event = makeEvent(ExplorerEvent::VersionChanged, record);
        if (item == nullptr) {
            event.senderKind = ExplorerEvent::FromPaneList;
            ExplorerTreeNode* found =
                m_tree.findItemPath(record.path, record.connection.get(), CExplorerTreeModel::ItemsOnly);
            if (found == nullptr) {
                return;
            }
            if (found->record != nullptr && found->record.get() != &record) {
                versions.UpdateCache(*found->record);
            }
            m_tree.UpdateBranch(event.path, event.server.get());
        } else if (wasLocked || record.IsLocked()) {
            DisplayLockStatus(item, record.iconName);
            updateLinkedTree(record);
        }
        if (postEvent) {
            m_host.PostEvent(event);
        }
    });
}

void CExplorerVersionControl::updateLinkedTree(const ComponentDefStruct& record) {
    CExplorerTreeModel* linked = m_host.GetLinkedTree(CExplorerUtils::GetBranchName(&m_tree, record.path,
                                                                                    record.connection.get()));
    if (linked == nullptr) {
        return;
    }
    ExplorerTreeNode* same = linked->findItemPath(record.path, record.connection.get(), CExplorerTreeModel::ItemsOnly);
    if (same == nullptr || same->record == nullptr) {
        return;
    }
    // The version fields come along, so that the other tree's lock image tells the same state.
    ComponentDefStruct& other = *same->record;
    other.lockedBy = record.lockedBy;
    other.registrationDate = record.registrationDate;
    other.owner = record.owner;
    other.lockValue = record.lockValue;
    other.lockLimit = record.lockLimit;
    other.workingVersion = record.workingVersion;
    CExplorerVersionControl(*linked, m_prompter, m_host).DisplayLockStatus(same, other.iconName);
}

void CExplorerVersionControl::DisplayLockStatus(ExplorerTreeNode* item, const WideString& iconName) {
    kestrel::guarded(kVersionControlClass, u"DisplayLockStatus", [&] {
        if (item == nullptr || iconName.isEmpty() || item->record == nullptr) {
            return;
        }
        const int image = item->record->GetImageIndex(nullptr);
        if (image > 0) {
            item->image = image;
            item->selectedImage = image;
            m_host.OnItemImageChanged(item);
        }
    });
}

void CExplorerVersionControl::DisplayLockStatus(const ComponentDefStruct& record) {
    kestrel::guarded(kVersionControlClass, u"DisplayLockStatus", [&] {
        ExplorerTreeNode* item =
            m_tree.findItemPath(record.path, record.connection.get(), CExplorerTreeModel::ItemsOnly);
        if (item != nullptr) {
            DisplayLockStatus(item, record.iconName);
        }
    });
}

void CExplorerVersionControl::ChangeComponentOwner(CXmldbSoap& database, ComponentDefStruct* record,
                                                   const WideString& owner) {
    kestrel::guarded(kVersionControlClass, u"ChangeComponentOwner", [&] {
        if (record == nullptr || owner.isEmpty() || !record->CanChangeOwner()) {
            return;
        }
        const WideString oldOwner = record->owner;
        const WideString oldLockedBy = record->lockedBy;
        const bool locked = record->IsLocked();
        record->owner = owner;
        if (locked) {
            record->lockedBy = owner;
        }
        const auto restore = [&] {
            record->owner = oldOwner;
            record->lockedBy = oldLockedBy;
        };
        try {
            kestrel::Ptr<kestrel::iPropertyCollection> info(CPropertyCollection::newInstance());
            info->define(VLT_Registrant, owner.c_str(), 0);
            if (locked) {
                kestrel::Array<WideString> tags;
                CComponentVersionMgr::BuildRegistrationTags(*record, tags);
                info->define(VLT_RegistrationTags, kestrel::StringArrayValue(tags), 0);
            }
            database.SetComponentVersionsInfo(record->path.c_str(), -1, info.get());
        } catch (kestrel::Exception&) {
            restore();
            throw;
        } catch (...) {
            restore();
            throw kestrel::Exception(u"Unknown error!");
        }
        if (locked) {
            DisplayLockStatus(*record);
        }
    });
}

// The server of the first item with a record, when it is in administrator mode; else null.
CQNServerConnection* CExplorerVersionControl::adminServerOf(const std::vector<ExplorerTreeNode*>& items) {
    for (const ExplorerTreeNode* item : items) {
        if (item != nullptr && item->record != nullptr) {
            CQNServerConnection* server = item->record->connection.get();
            return server != nullptr && server->IsAdminMode() ? server : nullptr;
        }
    }
    return nullptr;
}

std::vector<ComponentDefStruct*> CExplorerVersionControl::componentsUnder(const std::vector<ExplorerTreeNode*>& items) {
    std::vector<ComponentDefStruct*> records;
    std::vector<ExplorerTreeItem> folders;
    CExplorerUtils::GetAllComponentsRecursive(&m_tree, std::vector<ExplorerTreeItem>(items.begin(), items.end()),
                                              records, folders);
    return records;
}

WideString CExplorerVersionControl::OwnerChangeQuestion(const std::vector<ComponentDefStruct*>& records,
                                                       const WideString& owner) {
    WideString list;
    int listed = 0;
    for (const ComponentDefStruct* record : records) {
        if (record == nullptr || !record->CanChangeOwner()) {
            continue;
        }
        if (listed == 3) {
            list += u"...";
            break;
        }
        list += record->name;
        if (record->owner != owner) {
            list += u" (";
            list += record->owner;
            list += u")";
        }
        list += u"\n";
        ++listed;
    }
    if (listed == 0) {
        return WideString();
    }
    WideString question;
    question.format(u"Are you sure you want to change the owner(s) of the following %ls to %ls?\n%ls",
                    listed > 1 ? u"items" : u"item", owner.c_str(), list.c_str());
    return question;
}

void CExplorerVersionControl::ChangeOwner(const std::vector<ExplorerTreeNode*>& items, const OwnerChooser& choose) {
    kestrel::guarded(kVersionControlClass, u"ChangeOwner", [&] {
        CQNServerConnection* server = adminServerOf(items);
        if (server == nullptr) {
            return;
        }
        const std::vector<ComponentDefStruct*> records = componentsUnder(items);
        if (records.empty()) {
            return;
        }
        CQNServerConnection::Texts users;
        server->GetAllViewableUsers(users);
        const WideString owner = choose(users, records.size() == 1 ? records.front() : nullptr);
        if (owner.isEmpty()) {
            return;
        }
        if (records.size() > 1) {
            const WideString question = OwnerChangeQuestion(records, owner);
            if (question.isEmpty() || !m_prompter.AskOkCancel(question)) {
                return;
            }
        }
        const ExplorerEvent event = makeEvent(ExplorerEvent::OwnersChanged, *records.front());
        WideString errors;
        {
            // The client goes back before the rebuild, which borrows its own.
            RemoteXmldbHolder database(server);
            for (ComponentDefStruct* record : records) {
                try {
                    ChangeComponentOwner(database.get(), record, owner);
                } catch (kestrel::Exception& e) {
                    errors += WideString(e.getErrorMessageBlock(u"\n"));
                    errors += u"\n";
                    e.clear();
                } catch (...) {
                    WideString line;
                    line.format(u"Failed to change owner for %ls%ls\n",
                                !record->isProtocol || record->isSubprotocol ? u"component - " : u"protocol - ",
                                record->path.c_str());
                    errors += line;
                }
            }
        }
        if (!errors.isEmpty()) {
            m_tree.UpdateBranch(event.path, server);
        }
        m_host.PostEvent(event);
        if (!errors.isEmpty()) {
            throw kestrel::Exception(u"%ls", errors.c_str());
        }
    });
}

bool CExplorerVersionControl::QualifiesForOwnerAccess(const ComponentDefStruct& record, bool set) {
    return !record.IsPackageOwned() && !record.FindSlash() && record.isProtocol && record.isSubprotocol &&
           record.ownerAccessOnly != set;
}

void CExplorerVersionControl::ChangeOwnerAccessOnly(const std::vector<ExplorerTreeNode*>& items, bool set) {
    kestrel::guarded(kVersionControlClass, u"ChangeOwnerAccessOnly", [&] {
        CQNServerConnection* server = adminServerOf(items);
        if (server == nullptr) {
            return;
        }
        const std::vector<ComponentDefStruct*> records = componentsUnder(items);
        std::vector<ComponentDefStruct*> qualifying;
        for (ComponentDefStruct* record : records) {
            if (record != nullptr && QualifiesForOwnerAccess(*record, set)) {
                qualifying.push_back(record);
            }
        }
        if (qualifying.empty()) {
            return;
        }
        const char16_t* verb = set ? u"set" : u"remove";
        if (records.size() >= 2) {
            WideString summary;
            for (std::size_t i = 0; i < qualifying.size() && i < 3; ++i) {
                summary += qualifying[i]->name;
                summary += u" (";
                summary += qualifying[i]->path;
                summary += u")\n";
            }
            if (qualifying.size() > 3) {
                summary += u"...";
            }
            WideString question;
            question.format(u"Are you sure you want to %ls the Owner Access Only flag on the following %ls?\n%ls", verb,
                            qualifying.size() > 1 ? u"items" : u"item", summary.c_str());
            if (!m_prompter.AskOkCancel(question)) {
                return;
            }
        }
        const ExplorerEvent event = makeEvent(ExplorerEvent::OwnerAccessChanged, *qualifying.front());
        WideString errors;
        {
            // The client goes back before the refresh, which borrows its own.
            RemoteXmldbHolder database(server);
            for (ComponentDefStruct* record : qualifying) {
                try {
                    ChangeOwnerAccessOnly(database.get(), *record, set);
                } catch (kestrel::Exception& e) {
                    errors += WideString(e.getErrorMessageBlock(u"\n"));
                    errors += u"\n";
                    e.clear();
                } catch (...) {
                    WideString line;
                    line.format(u"Failed to %ls %ls%ls\n", verb,
                                record->isSubprotocol ? u"component - " : u"protocol - ", record->path.c_str());
                    errors += line;
                }
            }
        }
        if (!errors.isEmpty()) {
            m_tree.UpdateBranch(event.path, server);
        }
        m_host.PostEvent(event);
        if (!errors.isEmpty()) {
            throw kestrel::Exception(u"%ls", errors.c_str());
        }
    });
}

void CExplorerVersionControl::ChangeOwnerAccessOnly(CXmldbSoap& database, ComponentDefStruct& record, bool set) {
    kestrel::guarded(kVersionControlClass, u"ChangeOwnerAccessOnly", [&] {
        if (!QualifiesForOwnerAccess(record, set)) {
            return;
        }
        kestrel::Ptr<kestrel::iPropertyCollection> info(CPropertyCollection::newInstance());
        info->define(kOwnerAccessOnly, set ? u"1" : u"0", 0);
        database.SetComponentVersionsInfo(record.path.c_str(), -1, info.get());
        record.ownerAccessOnly = set;
    });
}
