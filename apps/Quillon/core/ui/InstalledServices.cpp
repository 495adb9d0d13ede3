// The process-wide windows' services: the one installed, else one that does nothing.
#include "core/ui/ApplicationServices.h"
#include "core/ui/ComparisonWindows.h"
#include "core/ui/CurrentNode.h"
#include "core/ui/ExplorerLookup.h"
#include "core/ui/PaneHost.h"
#include "core/ui/ProtocolWindows.h"
#include "core/ui/WindowTabs.h"

namespace {

// Holds one pointer per service interface, which that interface's Set replaces and its Get reads
// afresh at each call through installedOrNone. The pointers own nothing: the installer has to call
// Set with null before its object dies, which also brings the do-nothing default back. Nothing is
// locked, so Set and Get belong on one thread.
iApplicationServices* g_application = nullptr;
iApplicationResources* g_resources = nullptr;
iComparisonWindows* g_comparisons = nullptr;
iCurrentNode* g_currentNode = nullptr;
iExplorerLookup* g_explorer = nullptr;
iPaneHost* g_panes = nullptr;
iProtocolWindows* g_protocolWindows = nullptr;
iWindowTabs* g_tabs = nullptr;

// The default of a service: its base class, whose every member does nothing.
template <class Service>
Service& installedOrNone(Service* installed) {
    // Made at the first Get of each service type, even when one is installed, so a pure virtual
    // member added to an interface stops this from compiling. With g_tabs null, for example,
    // GetHtmlPagePosition answers -1 and IsHtmlPageDisplayed is therefore false.
    static Service none;
    // The choice holds for this call only; a reference kept across a later Set still names the
    // earlier object.
    return installed != nullptr ? *installed : none;
}

}  // namespace

void iApplicationServices::Set(iApplicationServices* services) { g_application = services; }
iApplicationServices& iApplicationServices::Get() { return installedOrNone(g_application); }

void iApplicationResources::Set(iApplicationResources* resources) { g_resources = resources; }
iApplicationResources& iApplicationResources::Get() { return installedOrNone(g_resources); }

void iComparisonWindows::Set(iComparisonWindows* windows) { g_comparisons = windows; }
iComparisonWindows& iComparisonWindows::Get() { return installedOrNone(g_comparisons); }

void iCurrentNode::Set(iCurrentNode* current) { g_currentNode = current; }
iCurrentNode& iCurrentNode::Get() { return installedOrNone(g_currentNode); }

void iExplorerLookup::Set(iExplorerLookup* lookup) { g_explorer = lookup; }
iExplorerLookup& iExplorerLookup::Get() { return installedOrNone(g_explorer); }

void iPaneHost::Set(iPaneHost* host) { g_panes = host; }
iPaneHost& iPaneHost::Get() { return installedOrNone(g_panes); }

void iProtocolWindows::Set(iProtocolWindows* windows) { g_protocolWindows = windows; }
iProtocolWindows& iProtocolWindows::Get() { return installedOrNone(g_protocolWindows); }

void iWindowTabs::Set(iWindowTabs* tabs) { g_tabs = tabs; }
iWindowTabs& iWindowTabs::Get() { return installedOrNone(g_tabs); }
