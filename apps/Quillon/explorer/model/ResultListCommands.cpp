// The flat result list's command rules and its rename in place.
#include "explorer/model/ResultListCommands.h"

#include "Farwire2/XmldbSoap.h"
#include "connection/model/ComponentDefStruct.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "explorer/model/ExplorerText.h"
#include "explorer/model/ExplorerUtils.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqcore/File.h"

namespace resultlist {

namespace {

// Decides which commands a selection of result rows allows, and carries out a rename.
// IsCommandEnabled goes by the number of selected records and, for some commands, by the first
// record's owner and kind. RenameItem validates the name, lets the server move the item to the
// path that RenamedPath builds, and touches the record last.
constexpr const char16_t* kListClass = u"CSearchResultList";

// The owner-access-only rule of the list: no such flag, or the owner is the log-on user of the
// record's server (two empty names are equal).
bool ownerMayUse(const ComponentDefStruct& record) {
    if (!record.ownerAccessOnly) {
        return true;
    }
    const CQNServerConnection* server = record.connection.get();
    const kestrel::WideString user = server != nullptr ? server->GetUserName() : kestrel::WideString();
    return explorertext::SameName(record.owner, user);
}

bool isOpenable(const ComponentDefStruct& record) { return record.isProtocol && ownerMayUse(record); }

}  // namespace

bool IsCommandEnabled(int command, const std::vector<const ComponentDefStruct*>& selected) {
    const std::size_t count = selected.size();
    // Null for an empty selection, so each case below tests first or the count before following
    // it.
    const ComponentDefStruct* first = count > 0 ? selected.front() : nullptr;
    switch (command) {
    case CmdExport:
    case CmdDeleteSelected:
        return count > 0;
    case CmdOpenSelected:
        // Only the first row is judged here, so several rows may be selected as long as the first
        // can be opened.
        return first != nullptr && isOpenable(*first);
    case CmdAddToProtocol:
    case CmdHelp:
    case CmdLocate:
        return count == 1;
    case CmdRename:
    case CmdShowVersions:
    case CmdMail:
        return count == 1 && ownerMayUse(*first);
    case CmdInspectWebService:
        return first != nullptr && first->isProtocol && !first->isSubprotocol &&
               explorertext::StartsNoCase(first->path, kestrel::WideString(u"Protocols"));
    default:
        return false;
    }
}

bool ShareOneServer(const std::vector<ComponentDefStruct*>& records) {
    // front() is read only inside the loop, so an empty list never reaches it. Connections are
    // compared by pointer, not by host name.
    for (const ComponentDefStruct* record : records) {
        if (record->connection.get() != records.front()->connection.get()) {
            return false;
        }
    }
    return true;
}

kestrel::WideString RenamedPath(const kestrel::WideString& path, const kestrel::WideString& name) {
    // -1 means no delimiter, and the new name alone becomes the path. With "Protocols\Chem\Old"
    // the last delimiter is at 14, so 15 characters are kept and "New" gives "Protocols\Chem\New".
    const int slash = path.isEmpty() ? -1 : zqFile::FindLastPathDelimiter(path.c_str());
    kestrel::WideString renamed;
    if (slash >= 0) {
        path.mid(0, static_cast<std::uint32_t>(slash) + 1, renamed);
    }
    renamed += name;
    return renamed;
}

bool RenameItem(ComponentDefStruct& item, const kestrel::WideString& name, const iExplorerTree* tree,
                iExplorerPrompter& prompter) {
    return kestrel::guarded(kListClass, u"OnEndlabeledit", [&] {
        if (name.isEmpty() || !CExplorerUtils::ValidateRename(&item, name, tree, prompter)) {
            return false;
        }
        const kestrel::WideString renamed = RenamedPath(item.path, name);
        {
            // The move needs the old path, so item.path must stay as it is until this call has
            // returned.
            RemoteXmldbHolder database(item.connection.get());
            database->MoveComponent(item.path.c_str(), renamed.c_str());
        }
        item.name = name;
        item.path = renamed;
        return true;
    });
}

}  // namespace resultlist
