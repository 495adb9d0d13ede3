// MessageBoxGrowth: the growths G1 and G2.
#include "dialogs/model/MessageBoxGrowth.h"

MessageBoxGeometry MessageBoxGrowth::Grow(const MessageBoxGeometry& present, int neededMessageHeight,
                                          bool hasCheckBox, int neededCheckBoxHeight) {
    const int g1 = neededMessageHeight - present.messageHeight;
    const int g2 = hasCheckBox ? neededCheckBoxHeight - present.checkBoxHeight : present.checkBoxTop - present.buttonsTop;
    if (g1 == 0 && g1 + g2 == 0) {
        return present;
    }
    MessageBoxGeometry grown = present;
    grown.dialogHeight += g1 + g2;
    grown.messageHeight += g1;
    grown.checkBoxTop += g1;
    grown.checkBoxHeight += g2;
    grown.buttonsTop += g1 + g2;
    return grown;
}
