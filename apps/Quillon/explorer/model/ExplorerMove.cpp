// CExplorerUtils: moving database items and folders into another folder, on one server or onto
// another, with the overwrite questions and the refusals of the item rules.
#include "explorer/model/ExplorerUtils.h"

#include "Farwire2/XmldbSoap.h"
#include "connection/model/ComponentDefStruct.h"
#include "connection/model/ProtocolValidator.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "explorer/model/ExplorerPrompter.h"
#include "explorer/model/ExplorerText.h"
#include "kestrel/Constants.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/Throw.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqcore/File.h"

namespace {

constexpr const char16_t* kMoveClass = u"CExplorerUtils";
constexpr const char16_t* kMove = u"Move";
// The validator's answers: go on, leave the item, stop the whole move.
constexpr int kValidationRefused = 1;
constexpr int kValidationStop = 2;

using explorertext::SameName;

kestrel::WideString childPath(const kestrel::WideString& folder, const kestrel::WideString& name) {
    kestrel::WideString path(folder);
    path += u"\\";
    path += name;
    return path;
}

// The path begins with the folder's path, over its length, and goes no further than a "\" after it.
bool isAtOrBelow(const kestrel::WideString& path, const kestrel::WideString& folder) {
    const std::uint32_t length = folder.getLength();
    if (length == 0 || path.getLength() < length) {
        return false;
    }
    kestrel::WideString head;
    path.mid(0, length, head);
    return head.equalsNoCase(folder) && (path.getLength() == length || path.c_str()[length] == u'\\');
}

void refuseMove(int code, const ComponentDefStruct& item, CExplorerMoveState& state) {
    CExplorerUtils::InformOpFailure(kestrel::WideString(kMove), code, item, state.several, state.ShowFlag(code),
                                    *state.prompter);
}

// Validated against the target server's rule for saving; false leaves the item, and a stop ends the
// whole move.
bool validationAllowsMove(const ComponentDefStruct& item, kestrel::Array<unsigned char>& xml,
                          CExplorerMoveState& state) {
    if (!state.validate) {
        return true;
    }
    const int answer =
        state.targetServer->GetValidator().Validate(state.targetServer, item.path.c_str(), 0, xml, true);
    if (answer == kValidationStop) {
        state.cancel = true;
    }
    return answer != kValidationStop && answer != kValidationRefused;
}

// One version of the item (-1 the latest) registered into the target folder.
bool overwriteComponentOnMove(CXmldbSoap& target, const ComponentDefStruct& item, int version,
                              const kestrel::WideString& targetPath, CExplorerMoveState& state) {
    kestrel::Array<unsigned char> xml;
    {
        RemoteXmldbHolder source(item.connection.get());
        int versionOut = 0;
        kestrel::WideString fullName;
        source->GetComponentVersion(item.path.c_str(), version, 0, versionOut, fullName, xml);
    }
    if (state.validate && state.targetServer == nullptr) {
        return false;
    }
    if (!validationAllowsMove(item, xml, state)) {
        return false;
    }
    kestrel::WideString guid;
    int protocolVersion = 0;
    target.RegisterComponent(targetPath.c_str(), xml, guid, protocolVersion, false);
    return true;
}

// A moved item with private versions loses its registration tags outside the two area roots.
void clearRegistrationTags(CXmldbSoap& target, const kestrel::WideString& newPath, const kestrel::WideString& targetPath,
                           CExplorerMoveState& state) {
    const kestrel::WideString branch = CExplorerUtils::GetBranchName(state.targetTree, targetPath, state.targetServer);
    if (branch.equalsNoCase(u"Protocols") || branch.equalsNoCase(u"Components")) {
        return;
    }
    kestrel::Ptr<kestrel::iPropertyCollection> info(CPropertyCollection::newInstance());
    info->define(VLT_RegistrationTags, kestrel::StringArrayValue(kestrel::Array<kestrel::WideString>()), 0);
    target.SetComponentVersionsInfo(newPath.c_str(), -1, info.get());
}

}  // namespace

bool CExplorerUtils::DoMove(iExplorerTree* sourceTree, const std::vector<ComponentDefStruct*>& items,
                            iExplorerTree* targetTree, ExplorerTreeItem targetItem, bool& changed,
                            iExplorerPrompter& prompter) {
    return kestrel::guarded(kMoveClass, u"DoMove", [&] {
        changed = false;
        if (sourceTree == nullptr || targetTree == nullptr || targetItem == nullptr || items.empty() ||
            items.front() == nullptr) {
            return false;
        }
        ComponentDefStruct* target = targetTree->GetItemRecord(targetItem);
        if (target == nullptr || target->connection.get() == nullptr || items.front()->connection.get() == nullptr) {
            return false;
        }
        MoveState state;
        state.sourceTree = sourceTree;
        state.targetTree = targetTree;
        state.targetItem = targetItem;
        state.targetRecord = target;
        state.items = items;
        state.sourceServer = items.front()->connection.get();
        state.targetServer = target->connection.get();
        state.crossServer = state.targetServer != state.sourceServer;
        state.several = items.size() > 1 || items.front()->isFolder;
        state.prompter = &prompter;
        for (int code = MoveExclusiveOwner; code <= OverwritePrivateVersions; ++code) {
            state.show[code] = true;
        }
        state.validate = CQNServerConnection::IsValidationRuleEnabled(state.targetServer, u"Save", target->path.c_str());
        if (!state.crossServer && IsInPublicTab(items.front()->path, state.sourceServer)) {
            state.validate = false;
        }
        if (!CanMove(state)) {
            return false;
        }
        if (state.validate) {
            state.targetServer->GetValidator().ReleaseWorkerThread();
        }
        const kestrel::WideString targetPath = target->path;
        for (ComponentDefStruct* item : items) {
            if (item == nullptr || item->path.isEmpty() || item->connection.get() == nullptr) {
                continue;
            }
            try {
                if (item->isFolder) {
                    DoMoveFolder(item, targetPath, state);
                } else {
                    DoMoveComponent(item, targetPath, state);
                }
            } catch (...) {
                // The caller refreshes the trees after what did change.
                changed = state.changed;
                kestrel::rethrowAsError(u"Unknown exception caught in moving");
            }
            changed = state.changed;
            if (state.cancel) {
                break;
            }
        }
        return true;
    });
}

bool CExplorerUtils::CanMove(MoveState& state) {
    return kestrel::guarded(kMoveClass, u"CanMove", [&] {
        ComponentDefStruct& first = *state.items.front();
        iExplorerPrompter& prompter = *state.prompter;
        if (first.isFolder) {
            const int type = FindTreeFolderType(state.sourceTree, &first, state.sourceServer, nullptr);
            if (type == ServerFolder) {
                prompter.ShowError(kestrel::WideString(u"Cannot move server host folder."));
                return false;
            }
            if (type == UsersFolder || type == RootFolder) {
                prompter.ShowError(kestrel::WideString(u"Cannot move user folders, Procotols or Components folder."));
                return false;
            }
        }
        const kestrel::WideString& targetPath = state.targetRecord->path;
        const int slash = zqFile::FindLastPathDelimiter(first.path.c_str());
        kestrel::WideString sourceFolder;
        if (slash > 0) {
            first.path.mid(0, static_cast<std::uint32_t>(slash), sourceFolder);
        }
        if (!state.crossServer && sourceFolder.equalsNoCase(targetPath)) {
            return false;
        }
        for (const ComponentDefStruct* item : state.items) {
            if (item != nullptr && item->isFolder && isAtOrBelow(targetPath, item->path)) {
                prompter.ShowMessage(kestrel::WideString(u"Cannot move a folder into itself."));
                return false;
            }
        }
        return true;
    });
}

bool CExplorerUtils::DoMoveComponent(ComponentDefStruct* item, const kestrel::WideString& targetPath, MoveState& state) {
    return kestrel::guarded(kMoveClass, u"DoMoveComponent", [&] {
        const kestrel::WideString newPath = childPath(targetPath, item->name);
        if (!state.crossServer && newPath.equalsNoCase(item->path)) {
            return false;
        }
        const kestrel::WideString& user = state.sourceServer->GetUserName();
        if (item->IsPackageOwned()) {
            refuseMove(MovePackageItem, *item, state);
            return false;
        }
        if (item->ownerAccessOnly && !SameName(item->owner, user)) {
            refuseMove(MoveExclusiveOwner, *item, state);
            return false;
        }
        if (!state.crossServer && item->IsLocked() && !item->connection->IsAdminMode() && !item->IsNamed(user)) {
            refuseMove(MovePrivateVersions, *item, state);
            return false;
        }
        bool overwriting = false;
        bool existingLocked = false;
        ExplorerTreeItem found = state.targetTree->findItemPath(newPath, state.targetServer, false);
        ComponentDefStruct* existing = found != nullptr ? state.targetTree->GetItemRecord(found) : nullptr;
        if (existing != nullptr && !existing->isFolder) {
            if (existing->IsPackageOwned()) {
                refuseMove(OverwritePackageItem, *existing, state);
                return false;
            }
            if (!ConfirmOverwrite(*item, *existing, state)) {
                return false;
            }
            overwriting = true;
            existingLocked = existing->IsLocked();
        }
        RemoteXmldbHolder target(state.targetServer);
        bool done = false;
        if (state.crossServer) {
            done = overwriteComponentOnMove(target.get(), *item, -1, targetPath, state);
        } else if (overwriting) {
            kestrel::Array<int> versions;
            {
                RemoteXmldbHolder source(item->connection.get());
                source->GetComponentVersions(item->path.c_str(), versions);
            }
            if (versions.getSize() == 0) {
                return false;
            }
            done = true;
            for (std::uint32_t i = 0; i < versions.getSize() && done; ++i) {
                done = overwriteComponentOnMove(target.get(), *item, versions[i], targetPath, state);
            }
            if (done) {
                target->UnRegisterComponent(item->path.c_str());
            }
        } else {
            if (state.validate) {
                kestrel::Array<unsigned char> xml;
                int version = 0;
                kestrel::WideString fullName;
                target->GetComponentVersion(item->path.c_str(), -1, 0, version, fullName, xml);
                if (!validationAllowsMove(*item, xml, state)) {
                    return false;
                }
            }
            target->MoveComponent(item->path.c_str(), newPath.c_str());
            done = true;
        }
        state.changed = true;
        if (!done) {
            return false;
        }
        if (item->IsLocked() && !existingLocked) {
            clearRegistrationTags(target.get(), newPath, targetPath, state);
        }
        return true;
    });
}

bool CExplorerUtils::ConfirmOverwrite(const ComponentDefStruct& moved, const ComponentDefStruct& existing,
                                      MoveState& state) {
    return kestrel::guarded(kMoveClass, u"ConfirmOverwrite", [&] {
        int code = NoPermission;
        if (!CheckCanOverwrite(&existing, code)) {
            refuseMove(code, existing, state);
            return false;
        }
        if (state.overwriteAll) {
            return true;
        }
        switch (state.prompter->ConfirmOverwrite(moved, existing, state.several)) {
        case 3:
            if (state.several) {
                state.overwriteAll = true;
            }
            return true;
        case 2: return true;
        case 1: state.cancel = true; return false;
        default: return false;
        }
    });
}

bool CExplorerUtils::DoMoveFolder(ComponentDefStruct* folder, const kestrel::WideString& targetPath, MoveState& state) {
    return kestrel::guarded(kMoveClass, u"DoMoveFolder", [&] {
        const int type = FindTreeFolderType(state.sourceTree, folder, state.sourceServer, nullptr);
        // Servers, Users and the area roots stay where they are.
        if (type <= RootFolder) {
            return false;
        }
        const kestrel::WideString newPath = childPath(targetPath, folder->name);
        {
            RemoteXmldbHolder target(state.targetServer);
            ExplorerTreeItem there = state.targetTree->findItemPath(newPath, state.targetServer, false);
            const ComponentDefStruct* record = there != nullptr ? state.targetTree->GetItemRecord(there) : nullptr;
            if (record == nullptr || !record->isFolder) {
                target->CreateFolder(newPath.c_str());
                state.changed = true;
            }
        }
        // Copied first: the walk below may let the source tree change.
        const kestrel::WideString folderPath = folder->path;
        const ExplorerTreeItem source = state.sourceTree->findItemPath(folderPath, folder->connection.get(), true);
        bool childFailed = false;
        if (source != nullptr) {
            for (ExplorerTreeItem child : state.sourceTree->GetChildItems(source)) {
                ComponentDefStruct* record = state.sourceTree->GetItemRecord(child);
                if (record == nullptr) {
                    continue;
                }
                const bool moved = record->isFolder ? DoMoveFolder(record, newPath, state)
                                                    : DoMoveComponent(record, newPath, state);
                if (moved) {
                    state.changed = true;
                } else {
                    childFailed = true;
                }
                if (state.cancel) {
                    return false;
                }
            }
        }
        if (!state.crossServer && !childFailed && type == CustomFolder) {
            RemoteXmldbHolder sourceClient(state.sourceServer);
            sourceClient->DeleteFolder(folderPath.c_str(), false);
        }
        return true;
    });
}
