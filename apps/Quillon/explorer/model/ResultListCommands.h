// The item commands of the flat search result list as plain rules: which of the pane's commands
// the list's selection enables, the refusal of deleting or exporting items of several servers, and
// the rename of an item in place.
#pragma once

#include <vector>

#include "kestrel/BaseString.h"

class iExplorerPrompter;
class iExplorerTree;
struct ComponentDefStruct;

namespace resultlist {

// The pane's commands while the flat view shows.
constexpr int CmdExport = 33661;
constexpr int CmdOpenSelected = 33665;
constexpr int CmdAddToProtocol = 33666;
constexpr int CmdRename = 33667;
constexpr int CmdShowVersions = 33668;
constexpr int CmdMail = 33669;
constexpr int CmdHelp = 33670;
constexpr int CmdDeleteSelected = 33671;
constexpr int CmdLocate = 33674;
constexpr int CmdInspectWebService = 33675;

// The records of the selected rows in row order.
bool IsCommandEnabled(int command, const std::vector<const ComponentDefStruct*>& selected);

// All records on the first one's server (an empty list too).
bool ShareOneServer(const std::vector<ComponentDefStruct*>& records);
constexpr const char16_t* kSpreadDelete =
    u"Unable to delete components/protocols from different protocol databases at the same time.";
constexpr const char16_t* kSpreadExport =
    u"Unable to export components/protocols from different protocol databases at the same time.";

// The item's new path: its path up to and with its last delimiter, then the new name.
kestrel::WideString RenamedPath(const kestrel::WideString& path, const kestrel::WideString& name);

// The end of a rename in place: an empty name and one the rename rules refuse change nothing
// (false); otherwise the server moves the item and the record takes the new name and path. A
// server failure passes on with the record unchanged.
bool RenameItem(ComponentDefStruct& item, const kestrel::WideString& name, const iExplorerTree* tree,
                iExplorerPrompter& prompter);

}  // namespace resultlist
