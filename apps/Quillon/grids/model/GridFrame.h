// iGridFrame: what the property grids ask of the main frame.
#pragma once

#include "kestrel/BaseString.h"

class iGridNode;
namespace kestrel {
struct iProperty;
}

// The main frame implements it and installs itself (SetGridFrame); without a frame the grids ask
// nothing. UI thread only.
class iGridFrame {
public:
    // The function keys that go to the main window (F5-F8 and F10, as virtual-key codes).
    static constexpr int kFirstRelayedKey = 116;
    static constexpr int kLastRelayedKey = 119;
    static constexpr int kRelayedF10 = 121;

    virtual ~iGridFrame() = default;
    // Whether the parameter help pane (pane 35496) exists.
    virtual bool HasParameterHelpPane() = 0;
    // Loads the help of the node's parameter into that pane (its message 1924).
    virtual void ShowParameterHelp(kestrel::iProperty* property, iGridNode* node) = 0;
    // Shows the frame's current node in its panes again, so that the help pane returns to the
    // component's help.
    virtual void ShowCurrentNodeAgain() = 0;
    // Gives the main window the focus and hands it the function key (its message 32884).
    virtual void RelayFunctionKey(int virtualKey) = 0;
    // The registration date of the newest version of the component type in the server explorer;
    // empty when the explorer holds no version of it.
    virtual kestrel::WideString FindLatestVersionDate(const char16_t* guid) = 0;
};

iGridFrame* GetGridFrame();
void SetGridFrame(iGridFrame* frame);
