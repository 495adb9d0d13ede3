// CExplorerUtils: deleting database items, folders with what they hold, and servers from the
// designer's list.
#include "explorer/model/ExplorerUtils.h"

#include <utility>

#include "Farwire2/XmldbSoap.h"
#include "connection/model/ComponentDefStruct.h"
#include "connection/model/QNPackageUtils.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "explorer/model/ExplorerPrompter.h"
#include "explorer/model/ExplorerText.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrel/Throw.h"

namespace {

constexpr const char16_t* kDeleteClass = u"CExplorerUtils";

CExplorerUtils::DeleteServices& deleteServices() {
    static CExplorerUtils::DeleteServices services;
    return services;
}

// An empty text may hold no buffer; formatting prints it as nothing.
const char16_t* deleteTextOf(const kestrel::WideString& text) { return text.c_str() != nullptr ? text.c_str() : u""; }

bool isTemplateProtocol(const ComponentDefStruct& item) {
    return deleteServices().isTemplateProtocol && deleteServices().isTemplateProtocol(item.path);
}

// The refusal code of an item its server will not let the user delete.
int deleteRefusalCode(const ComponentDefStruct& item, CQNServerConnection& server) {
    if (item.IsPackageOwned()) {
        return DeletePackageItem;
    }
    if (item.ownerAccessOnly && !explorertext::SameName(item.owner, server.GetUserName())) {
        return DeleteExclusiveOwner;
    }
    if (item.IsLocked() && !item.IsNamed(server.GetUserName())) {
        return DeletePrivateVersions;
    }
    return NoPermission;
}

kestrel::WideString deleteQuestion(const ComponentDefStruct& item) {
    const bool component = item.isSubprotocol;
    kestrel::WideString text;
    if (item.IsPackageOwned()) {
        text.format(u"%ls \"%ls\" is%lsowned by installed package \"%ls\". You have permission to delete it.\n\n"
                    u"Would you like to continue?",
                    component ? u"Component" : u"Protocol", deleteTextOf(item.name),
                    isTemplateProtocol(item) ? u" a template protocol " : u" ", deleteTextOf(item.owner));
    } else if (isTemplateProtocol(item)) {
        text.format(u"Protocol \"%ls\" is a template protocol. Are you sure you want to delete it?",
                    deleteTextOf(item.name));
    } else {
        text.format(u"Are you sure you want to delete %ls %ls?", component ? u"component" : u"protocol",
                    deleteTextOf(item.name));
    }
    return text;
}

// A server of the tree: the primary one stays (false); another goes after the user agreed.
bool deleteServer(iExplorerTree* tree, ComponentDefStruct& folder, iExplorerPrompter& prompter) {
    CQNServerConnection* server = folder.connection.get();
    if (server == nullptr || CQNServerList::GetInstance().IsPrimary(server)) {
        prompter.ShowError(kestrel::WideString(u"Unable to delete the active server!"));
        return false;
    }
    kestrel::WideString hostAndPort;
    server->GetServerHostAndPort(hostAndPort);
    kestrel::WideString question;
    question.format(u"Are you sure you want to delete the protocol database \"%ls\"?", deleteTextOf(hostAndPort));
    if (prompter.AskOkCancel(question) && deleteServices().removeServer) {
        deleteServices().removeServer(server, tree);
    }
    return true;
}

// "Are you sure ...?\n" with the first three names, each on its line, and "...\n" for more.
kestrel::WideString severalItemsQuestion(const std::vector<ComponentDefStruct*>& items) {
    kestrel::WideString text(u"Are you sure you want to delete the following items?\n");
    for (std::size_t i = 0; i < items.size() && i < 3; ++i) {
        text += items[i]->name;
        text += u"\n";
    }
    if (items.size() > 3) {
        text += u"...\n";
    }
    return text;
}

}  // namespace

void CExplorerUtils::SetDeleteServices(DeleteServices services) { deleteServices() = std::move(services); }

bool CExplorerUtils::DoDelete(iExplorerTree* tree, const std::vector<ComponentDefStruct*>& items, bool& changed,
                              iExplorerPrompter& prompter) {
    return kestrel::guarded(kDeleteClass, u"DoDelete", [&] {
        changed = false;
        if (tree == nullptr || items.empty() || items.front() == nullptr) {
            return false;
        }
        ComponentDefStruct& first = *items.front();
        if (first.isFolder) {
            const int type = FindTreeFolderType(tree, &first, first.connection.get(), nullptr);
            if (type == ServerFolder) {
                return deleteServer(tree, first, prompter);
            }
            if (type == UsersFolder || type == RootFolder) {
                prompter.ShowError(kestrel::WideString(u"Unable to delete Protocols, Components, or any user folder."));
                return false;
            }
        }
        const bool several = items.size() > 1;
        if (several && !prompter.AskOkCancel(severalItemsQuestion(items))) {
            return false;
        }
        DeleteState state;
        state.tree = tree;
        state.server = first.connection.get();
        state.several = several;
        state.prompter = &prompter;
        for (int code = DeletePackageFolder; code <= DeletePrivateVersions; ++code) {
            state.show[code] = true;
        }
        for (ComponentDefStruct* item : items) {
            try {
                if (item != nullptr && item->isFolder) {
                    DoDeleteFolder(item, state, !several);
                } else {
                    DoDeleteComponent(item, state, !several, items.size() == 1);
                }
            } catch (...) {
                // The caller refreshes the tree after what did change.
                changed = state.changed;
                kestrel::rethrowAsError(u"Unknown exception caught in deletion");
            }
            changed = state.changed;
        }
        return true;
    });
}

bool CExplorerUtils::DoDeleteFolder(ComponentDefStruct* folder, DeleteState& state, bool ask) {
    return kestrel::guarded(kDeleteClass, u"DoDeleteFolder", [&] {
        if (folder == nullptr) {
            return true;
        }
        if (!folder->isFolder) {
            return DoDeleteComponent(folder, state, ask, false);
        }
        const int type = FindTreeFolderType(state.tree, folder, state.server, nullptr);
        if (type == ServerFolder || type == UsersFolder || type == RootFolder) {
            return false;
        }
        iExplorerPrompter& prompter = *state.prompter;
        if (ask) {
            kestrel::WideString question;
            question.format(u"Are you sure you want to delete folder %ls?", deleteTextOf(folder->name));
            if (!prompter.AskOkCancel(question)) {
                return false;
            }
        }
        // Copied first: deleting a child may let the tree change under the walk.
        const kestrel::WideString path = folder->path;
        const ExplorerTreeItem treeItem = state.tree->findItemPath(path, state.server, true);
        bool childFailed = false;
        if (treeItem != nullptr) {
            const std::vector<ExplorerTreeItem> children = state.tree->GetChildItems(treeItem);
            // A folder emptied of its one child offers "OK to All" as a selection of several does.
            if (children.size() == 1) {
                state.several = true;
            }
            for (ExplorerTreeItem child : children) {
                ComponentDefStruct* record = state.tree->GetItemRecord(child);
                if (record == nullptr) {
                    continue;
                }
                const bool deleted =
                    record->isFolder ? DoDeleteFolder(record, state, false) : DoDeleteComponent(record, state, false, false);
                if (deleted) {
                    state.changed = true;
                } else {
                    childFailed = true;
                }
            }
        }
        if (childFailed) {
            return false;
        }
        if (type == PackageFolder) {
            InformOpFailure(kestrel::WideString(u"Delete"), DeletePackageFolder, *folder, state.several,
                            state.ShowFlag(DeletePackageFolder), prompter);
            return false;
        }
        RemoteXmldbHolder client(state.server);
        client->DeleteFolder(path.c_str(), false);
        state.changed = true;
        return true;
    });
}

bool CExplorerUtils::DoDeleteComponent(ComponentDefStruct* item, DeleteState& state, bool ask, bool single) {
    return kestrel::guarded(kDeleteClass, u"DoDeleteComponent", [&] {
        if (item == nullptr) {
            return true;
        }
        if (item->isFolder) {
            return DoDeleteFolder(item, state, ask);
        }
        CQNServerConnection* server = item->connection.get();
        if (server == nullptr) {
            kestrel::throwNullDereference();
        }
        iExplorerPrompter& prompter = *state.prompter;
        if (!server->CanDelete(item, single)) {
            const int code = deleteRefusalCode(*item, *server);
            InformOpFailure(kestrel::WideString(u"Delete"), code, *item, state.several, state.ShowFlag(code), prompter);
            return false;
        }
        if (ask && !prompter.AskOkCancel(deleteQuestion(*item))) {
            return false;
        }
        RemoteXmldbHolder client(server);
        if (item->IsPackageOwned()) {
            client->UnregisterPackageComponent(item->path.c_str(),
                                               QNPackageUtils::GetPkgPathFromDisplayName(item->owner.c_str()), false);
        } else {
            client->UnRegisterComponent(item->path.c_str());
        }
        state.changed = true;
        return true;
    });
}
