// MessageBoxGrowth: how the message box with a check box fits itself to its texts.
#pragma once

// Heights and tops in pixels of the dialog's client area.
struct MessageBoxGeometry {
    int dialogHeight = 0;
    int messageHeight = 0;   // the message's height (its top and width stay)
    int checkBoxTop = 0;
    int checkBoxHeight = 0;
    int buttonsTop = 0;      // OK and Cancel share their top
};

class MessageBoxGrowth {
public:
    // G1 = the message's needed height - its present height. With a check box, G2 = its needed
    // height - its present height; without one, G2 = the box's top - the buttons' top, so the buttons
    // rise into the hidden box's place. The dialog grows by G1 + G2, the message by G1, the check box
    // moves down by G1 and grows by G2, the buttons move down by G1 + G2. Nothing changes when G1 and
    // G1 + G2 are both 0.
    static MessageBoxGeometry Grow(const MessageBoxGeometry& present, int neededMessageHeight, bool hasCheckBox,
                                   int neededCheckBoxHeight);
};
