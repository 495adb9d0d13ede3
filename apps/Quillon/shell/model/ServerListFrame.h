// iServerListFrame: what the server list asks of the main frame, its server explorer and the server dialog.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"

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
};
