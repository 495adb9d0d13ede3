// iServerListFrame: what the server list asks of the main frame, its server explorer and the server dialog.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"

class CQNServerConnection;

// The main frame answers on the UI thread; tests record the calls and their order. The server list
// calls it only while a main window exists (HasMainWindow).
class iServerListFrame {
public:
    // The verdicts of the server dialog on the server entered, as the compatibility test gives them.
    enum Verdict : std::int32_t { VerdictIncompatible = 0, VerdictCompatible = 1, VerdictRestricted = 2 };

    virtual ~iServerListFrame() = default;
    virtual bool HasMainWindow() = 0;
    // A further server was connected at the index of the list: the frame shows it.
    virtual void AddNewServer(std::int32_t index) = 0;
    virtual void ShowPane(std::int32_t paneId) = 0;
    // Removes the server's branch (its index in the list) from the tree of the server explorer
    // pane; may throw.
    virtual void RemoveExplorerServer(std::int32_t index) = 0;
    // Builds the server explorer pane anew from the list.
    virtual void ResetServerExplorerPane() = 0;
    // A message box with OK; information: the information icon, else the error icon.
    virtual void ShowMessage(const kestrel::WideString& text, bool information) = 0;
    // The server dialog in its add mode (a server supported with restricted functionality is
    // accepted, the server it shows as current is not refused): false when cancelled, else the
    // endpoint entered and the dialog's verdict on it.
    virtual bool ShowAddServerDialog(kestrel::WideString& endpoint, std::int32_t& verdict) = 0;

    // ---- A change of the primary server (PrimaryServerChange.cpp). The services that follow the
    // primary are reset through these; a frame that has none of them keeps the do-nothing forms.
    // Whether protocols run in the jobs pane: the primary is then not switched.
    virtual bool IsRunningJobs() { return false; }
    // The server dialog in its change-primary mode (only a fully compatible server is accepted, the
    // server it shows as current is not refused; on OK it has written "SERVERENDPOINT" itself):
    // false when cancelled, else the endpoint entered and the verdict on it.
    virtual bool ShowChangeServerDialog(kestrel::WideString& /*endpoint*/, std::int32_t& /*verdict*/) { return false; }
    // The server explorer's states of the protocol database, read for a connection about to become
    // the primary and dropped once it is in place.
    virtual void LoadXmlDBStates(CQNServerConnection* /*connection*/) {}
    virtual void ClearXmlDBStates() {}
    // What follows the primary and is read again for the new one: the server file browser is
    // closed, the help configuration, the calculable-property cache and the editors' KestrelScript
    // lists are marked as not read.
    virtual void CloseFileBrowser() {}
    virtual void ClearHelpConfigurationLoaded() {}
    virtual void ResetCalculablePropertyCache() {}
    virtual void ResetExpressionIntel() {}
    // With a main window: the main frame follows the new primary (the flag is the caller's), and
    // the automatic parameters are dropped and their components updated.
    virtual void SetPrimaryServer(CQNServerConnection* /*newPrimary*/, CQNServerConnection* /*oldPrimary*/,
                                  bool /*flag*/) {}
    virtual void SetAutoParamsInitialized(bool /*initialized*/) {}
    virtual void UpdateAutoParamsComponents() {}
    // Two entries of the list exchanged places; may throw (the pane is then built anew).
    virtual void SwapServers(std::int32_t /*first*/, std::int32_t /*second*/) {}
    // Whether the explorer panes exist; the user-folder pane and the "All" pane's user-folder root
    // then show the new user name and the main window is repainted.
    virtual bool HasExplorerPanes() { return false; }
    virtual void ShowUserName(const kestrel::WideString& /*userName*/) {}
    // Empties the jobs pane (pane 35499).
    virtual void ResetJobPane() {}
    // Hands the primary's session cookies to the embedded browser.
    virtual void UpdateCEFCookies() {}

    // ---- A change of the log-on user or the administrator mode (ServerLogOnChange.cpp).
    // Refreshes every explorer view (-1, with the tree and the lists).
    virtual void ExplorerUpdateViews() {}
    // The server explorer pane (explorer pane 4): its search reset, the branch of the list's
    // entry built anew, the entry's list search run again.
    virtual void ResetExplorerSearch() {}
    virtual void UpdateServerTree(std::int32_t /*index*/) {}
    virtual void DoListSearch(std::int32_t /*index*/) {}
    // The panes told of a change of kind 3 (the user) before and after the documents follow it.
    virtual void PreNotifyPanes(std::int32_t /*kind*/) {}
    virtual void UpdatePanes(std::int32_t /*kind*/) {}
    // Every open protocol document forgets its node states and run status.
    virtual void ResetOpenDocumentStates() {}
    // An explorer event of the kind for the path, to the explorer's event handler.
    virtual void HandleExplorerEvent(std::int32_t /*kind*/, const kestrel::WideString& /*path*/) {}
    // The open documents checked against what the connection's user may see.
    virtual void SanitizeOpenDocs(CQNServerConnection* /*connection*/) {}
};
