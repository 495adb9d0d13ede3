// CExplorerUtils: the rules that guard renaming, overwriting and moving database items, with their
// refusal texts.
#include "explorer/model/ExplorerUtils.h"

#include "connection/model/ComponentDefStruct.h"
#include "Farwire2/XmldbSoap.h"
#include "connection/model/ProtocolValidator.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "connection/model/WyvNetUtils.h"
#include "explorer/model/ExplorerPrompter.h"
#include "explorer/model/ExplorerText.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kExplorerRulesClass = u"CExplorerUtils";

using explorertext::SameName;

CQNServerConnection& serverOf(const ComponentDefStruct& item) {
    if (item.connection.get() == nullptr) {
        kestrel::throwNullDereference();
    }
    return *item.connection;
}

// Reserved to its owner, and the login user is someone else.
bool reservedToAnother(const ComponentDefStruct& item) {
    return item.ownerAccessOnly && !SameName(item.owner, serverOf(item).GetUserName());
}

bool privateToAnother(const ComponentDefStruct& item) {
    return item.IsLocked() && !item.IsNamed(serverOf(item).GetUserName());
}

bool refuse(iExplorerPrompter& prompter, const char16_t* text) {
    prompter.ShowMessage(kestrel::WideString(text));
    return false;
}

// Checks of the name itself.
bool validateNewName(const ComponentDefStruct& item, const kestrel::WideString& name, iExplorerPrompter& prompter) {
    if (name.isEmpty()) {
        return false;
    }
    if (name.c_str()[0] == u' ' || name.c_str()[name.getLength() - 1] == u' ') {
        return refuse(prompter,
                      u"Invalid characters found. You may not have leading or trailing spaces in folder names");
    }
    if (item.isFolder && !CExplorerUtils::IsFolderNameValid(name)) {
        return refuse(prompter, u"Invalid characters found in folder name.");
    }
    kestrel::WideString copy = name;
    if (!CWyvNetUtils::IsComponentNameValid(copy, false)) {
        return refuse(prompter, u"Invalid characters found in new name. Component names cannot contain a \"\\\" or a \"/\".");
    }
    return true;
}

}  // namespace

bool CExplorerUtils::ValidateRename(ComponentDefStruct* item, const kestrel::WideString& name, const iExplorerTree* tree,
                                    iExplorerPrompter& prompter) {
    return kestrel::guarded(kExplorerRulesClass, u"ValidateRename", [&] {
        if (item == nullptr || SameName(name, item->name)) {
            return false;
        }
        CQNServerConnection& server = serverOf(*item);
        if (server.IsBackwardSupport()) {
            return refuse(prompter, u"You cannot rename protocols in protocol databases with older version.");
        }
        if (item->IsPackageOwned()) {
            return refuse(prompter, item->isFolder ? u"You cannot rename folders that have package owned components.\n"
                                                   : u"You cannot rename package owned components.\n");
        }
        if (reservedToAnother(*item)) {
            return refuse(prompter, u"You cannot rename components that are exclusively owned by other users.\n");
        }
        if (privateToAnother(*item) && !server.IsAdminMode()) {
            return refuse(prompter, u"You cannot rename components with private versions owned by other users.\n");
        }
        if (item->isFolder && tree != nullptr) {
            if (const ExplorerTreeItem found = tree->findItemPath(item->path, item->connection.get(), true)) {
                if (IsNotCustomSubFolder(tree, found)) {
                    return refuse(prompter, u"You cannot rename non-customer folders.\n");
                }
                std::vector<ComponentDefStruct*> records;
                std::vector<ExplorerTreeItem> folders;
                GetFolderContentsRecursive(tree, found, records, folders);
                for (const ComponentDefStruct* below : records) {
                    if (below->connection.get() != nullptr && !below->connection->CanModify(below)) {
                        return refuse(prompter, u"You cannot rename folders containing components that you do not "
                                                u"have permission to modify.\n");
                    }
                }
            }
        }
        return validateNewName(*item, name, prompter);
    });
}

bool CExplorerUtils::IsFolderNameValid(const kestrel::WideString& name) {
    static constexpr char16_t kRefused[] = u"!\"'*./:;<>?\\|~";
    for (std::uint32_t i = 0; i < name.getLength(); ++i) {
        const char16_t c = name.c_str()[i];
        if (c < 32 || std::u16string_view(kRefused).find(c) != std::u16string_view::npos) {
            return false;
        }
    }
    return true;
}

bool CExplorerUtils::CheckCanOverwrite(const ComponentDefStruct* existing, int& code) {
    return kestrel::guarded(kExplorerRulesClass, u"CheckCanOverwrite", [&] {
        if (existing == nullptr) {
            return true;
        }
        code = NoPermission;
        if (reservedToAnother(*existing)) {
            code = OverwriteExclusiveOwner;
            return false;
        }
        if (privateToAnother(*existing)) {
            code = OverwritePrivateVersions;
            return false;
        }
        return true;
    });
}

bool CExplorerUtils::IsActionSecuritySafe(CQNServerConnection* server, const kestrel::WideString& path) {
    return kestrel::guarded(kExplorerRulesClass, u"IsActionSecuritySafe", [&] {
        if (server == nullptr) {
            kestrel::throwNullDereference();
        }
        CQNServerList& servers = CQNServerList::GetInstance();
        if (servers.GetCount() > 0 && servers.GetServerConnection(0).get() == server) {
            return true;
        }
        return !server->GetValidator().IsRuleEnabled(0, path.c_str(), server);
    });
}

void CExplorerUtils::GetSecurityUnsageMessage(const kestrel::WideString& operation, const kestrel::WideString& server,
                                              kestrel::WideString& message) {
    kestrel::guarded(kExplorerRulesClass, u"GetSecurityUnsageMessage", [&] {
        const char16_t* verb = operation.equalsNoCase(u"move")     ? u"Moving"
                               : operation.equalsNoCase(u"import") ? u"Importing"
                                                                   : u"Saving";
        message.format(u"%ls objects to the public area in the protocol database of \"%ls\" requires protocol "
                       u"validation. You can perform this operation with appropriate validation after setting the "
                       u"server \"%ls\" as the active server.\n\nFor information about the required protocol "
                       u"validation, please contact your KVR server administrator.",
                       verb, server.c_str(), server.c_str());
    });
}

void CExplorerUtils::ValidateSingleItem(CQNServerConnection* server, const ComponentDefStruct& item, int ruleId) {
    kestrel::guarded(kExplorerRulesClass, u"ValidateSingleItem", [&] {
        if (server == nullptr) {
            kestrel::throwNullDereference();
        }
        CProtocolValidator& validator = server->GetValidator();
        validator.ReleaseWorkerThread();
        if (!validator.IsRuleEnabled(ruleId, item.path.c_str(), server)) {
            return;
        }
        kestrel::Array<unsigned char> xml;
        {
            RemoteXmldbHolder client(server);
            int version = 0;
            kestrel::WideString fullName;
            client->GetComponentVersion(item.path.c_str(), -1, 0, version, fullName, xml);
        }
        validator.Validate(server, item.path.c_str(), ruleId, xml, true);
    });
}

void CExplorerUtils::InformOpFailure(const kestrel::WideString& operation, int code, const ComponentDefStruct& item,
                                     bool several, bool& show, iExplorerPrompter& prompter) {
    kestrel::guarded(kExplorerRulesClass, u"InformOpFailure", [&] {
        if (show && prompter.ShowOpFailure(operation, code, item, several)) {
            show = false;
        }
    });
}
