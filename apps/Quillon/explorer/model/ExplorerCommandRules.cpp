// The explorer commands' enable rules and the pane's routing table.
#include "explorer/model/ExplorerCommandRules.h"

#include <algorithm>

#include "connection/model/ComponentDefStruct.h"
#include "connection/model/PublicationEndpoints.h"
#include "connection/model/ServerConnection.h"
#include "explorer/model/ExplorerText.h"
#include "kestrel/Constants.h"

namespace explorerrules {

namespace {

bool atMostOne(const ExplorerTreeSelection& selection) { return selection.count <= 1; }

// The path begins with the protocols' root, A-Z folded.
bool underProtocols(const ComponentDefStruct& record) {
    return explorertext::StartsNoCase(record.path, kestrel::WideString(VLT_Protocols));
}

bool isWebServiceProtocol(const ComponentDefStruct& record) {
    return record.isProtocol && !record.isSubprotocol && underProtocols(record);
}

// A protocol of the database, not one inside another, can be launched by a link.
bool IsLinkableProtocol(const ComponentDefStruct& record) {
    return record.isProtocol && !record.isSubprotocol && !record.isFolder;
}

const ComponentDefStruct* firstRecord(const ExplorerListSelection& selection) {
    return selection.records.empty() ? nullptr : selection.records.front();
}

}  // namespace

bool IsReadable(const ComponentDefStruct& record) {
    if (!record.ownerAccessOnly) {
        return true;
    }
    return record.connection.get() != nullptr &&
           explorertext::SameName(record.owner, record.connection->GetUserName());
}

bool CanDeleteSelection(const ExplorerTreeSelection& selection) {
    if (!selection.recordsCollected) {
        return false;
    }
    for (const ComponentDefStruct* record : selection.records) {
        if (record != nullptr && !IsReadable(*record)) {
            return false;
        }
    }
    return true;
}

bool CanUseSingleSelection(const ExplorerTreeSelection& selection) {
    return atMostOne(selection) && CanDeleteSelection(selection);
}

bool CanOpenSelection(const ExplorerTreeSelection& selection) {
    const ComponentDefStruct* caret = selection.caret;
    return atMostOne(selection) && caret != nullptr && caret->isProtocol && IsReadable(*caret);
}

bool CanInspectWebService(const ExplorerTreeSelection& selection) {
    return atMostOne(selection) && selection.caret != nullptr && isWebServiceProtocol(*selection.caret);
}

bool CanUseSelectedItem(const ExplorerTreeSelection& selection, int commandId) {
    const ComponentDefStruct* caret = selection.caret;
    if (!atMostOne(selection) || caret == nullptr || caret->isFolder) {
        return false;
    }
    return commandId == CmdAddToProtocol || commandId == CmdHelp || IsReadable(*caret);
}

bool CanAddToSelectedFolder(const ExplorerTreeSelection& selection) {
    if (!atMostOne(selection)) {
        return false;
    }
    if (!selection.hasCaret) {
        return true;
    }
    return selection.caret != nullptr && selection.caret->isFolder;
}

bool ListCanDeleteOrExport(const ExplorerListSelection& selection) { return !selection.records.empty(); }

bool ListOnOneServer(const ExplorerListSelection& selection) {
    return std::all_of(selection.records.begin(), selection.records.end(), [&](const ComponentDefStruct* record) {
        return record->connection.get() == selection.records.front()->connection.get();
    });
}

bool ListCanOpen(const ExplorerListSelection& selection) {
    const ComponentDefStruct* first = firstRecord(selection);
    return first != nullptr && first->isProtocol && IsReadable(*first);
}

bool ListCanUseItem(const ExplorerListSelection& selection, int commandId) {
    if (selection.records.size() != 1 || selection.records.front() == nullptr) {
        return false;
    }
    if (commandId == CmdRename || commandId == CmdVersions || commandId == CmdMail) {
        return IsReadable(*selection.records.front());
    }
    return true;
}

bool ListCanInspectWebService(const ExplorerListSelection& selection) {
    const ComponentDefStruct* first = firstRecord(selection);
    return first != nullptr && isWebServiceProtocol(*first);
}

bool TreeHandles(int commandId) {
    return commandId >= FirstPaneCommand && commandId <= LastPaneCommand && commandId != CmdLocate;
}

bool ListHandles(int commandId) {
    switch (commandId) {
    case CmdExport:
    case CmdOpen:
    case CmdAddToProtocol:
    case CmdRename:
    case CmdVersions:
    case CmdMail:
    case CmdHelp:
    case CmdDelete:
    case CmdLocate:
    case CmdInspectWebService:
    case CmdProtocolLink:
        return true;
    default:
        return false;
    }
}

bool TreeCommandEnabled(int commandId, const ExplorerTreeSelection& selection) {
    switch (commandId) {
    case CmdExport:
    case CmdMove:
    case CmdRename:
        return CanUseSingleSelection(selection);
    case CmdImport:
    case CmdImportFolder:
    case CmdNewFolder:
        return CanAddToSelectedFolder(selection);
    case CmdOpen:
        return CanOpenSelection(selection);
    case CmdAddToProtocol:
    case CmdVersions:
    case CmdMail:
    case CmdHelp:
        return CanUseSelectedItem(selection, commandId);
    case CmdDelete:
        return CanDeleteSelection(selection);
    case CmdRefresh:
    case CmdCloseAll:
        return true;
    case CmdInspectWebService:
        return CanInspectWebService(selection);
    case CmdProtocolLink:
        return atMostOne(selection) && selection.caret != nullptr && IsLinkableProtocol(*selection.caret);
    default:
        // Locate has no tree handler.
        return false;
    }
}

bool ListCommandEnabled(int commandId, const ExplorerListSelection& selection) {
    switch (commandId) {
    case CmdExport:
    case CmdDelete:
        return ListCanDeleteOrExport(selection);
    case CmdOpen:
        return ListCanOpen(selection);
    case CmdAddToProtocol:
    case CmdRename:
    case CmdVersions:
    case CmdMail:
    case CmdHelp:
    case CmdLocate:
        return ListCanUseItem(selection, commandId);
    case CmdInspectWebService:
        return ListCanInspectWebService(selection);
    case CmdProtocolLink:
        return selection.records.size() == 1 && IsLinkableProtocol(*selection.records.front());
    default:
        return false;
    }
}

kestrel::WideString GetNameFromPath(const kestrel::WideString& path) {
    const std::u16string text = explorertext::TextOf(path);
    const std::size_t last = text.rfind(u'\\');
    if (last == std::u16string::npos || last == 0) {
        return kestrel::WideString(u"");
    }
    return kestrel::WideString(text.substr(last + 1).c_str());
}

kestrel::WideString UsageSearchText(const kestrel::WideString& name) {
    if (name.isEmpty()) {
        return kestrel::WideString(u"");
    }
    kestrel::WideString text(u"uses:\"");
    text += name;
    text += u"\"";
    return text;
}

int PublicationIndexOf(int menuId) {
    const int index = menuId - CPublicationEndpoints::kFirstMenuId;
    return menuId >= CPublicationEndpoints::kFirstMenuId && menuId <= CPublicationEndpoints::kLastMenuId ? index : -1;
}

ExplorerHelpRequest TreeHelpRequest(const ComponentDefStruct* record, bool shown, const kestrel::WideString& branch) {
    ExplorerHelpRequest request;
    request.kind = ExplorerHelpRequest::General;
    if (record == nullptr || record->isFolder) {
        return request;
    }
    request.kind = ExplorerHelpRequest::Item;
    request.guid = record->guid;
    request.server = record->connection.get();
    if (request.server != nullptr && request.server->IsAdminMode() && !shown) {
        request.branch = branch;
    }
    return request;
}

ExplorerHelpRequest ListHelpRequest(const ExplorerListSelection& selection) {
    ExplorerHelpRequest request;
    if (selection.records.size() == 1 && selection.records.front() != nullptr) {
        request.kind = ExplorerHelpRequest::Item;
        request.guid = selection.records.front()->guid;
        // The row's own server: an item of another server has its help there.
        request.server = selection.records.front()->connection.get();
    }
    return request;
}

}  // namespace explorerrules
