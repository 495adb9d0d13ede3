// iGridFrame: what the property grids ask of the main frame.
#pragma once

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
    // Loads the parameter's help into that pane (its message 1924).
    virtual void ShowParameterHelp(kestrel::iProperty* property) = 0;
    // Shows the frame's current node in its panes again, so that the help pane returns to the
    // component's help.
    virtual void ShowCurrentNodeAgain() = 0;
    // Gives the main window the focus and hands it the function key (its message 32884).
    virtual void RelayFunctionKey(int virtualKey) = 0;
};

iGridFrame* GetGridFrame();
void SetGridFrame(iGridFrame* frame);
