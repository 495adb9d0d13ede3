// DialogRules: closing, close notice, help and dialog units.
#include "dialogs/model/DialogRules.h"

namespace dialogrules {

// Without a validator the value of validatorCanOK does not count, so a caller may pass either.
DialogCloseAction OnOK(bool canClose, bool hasValidator, bool validatorCanOK, bool modal) {
    if (!canClose || (hasValidator && !validatorCanOK)) {
        return DialogCloseAction::Stay;
    }
    return modal ? DialogCloseAction::EndModal : DialogCloseAction::DestroyModeless;
}

DialogCloseAction OnCancel(bool hasValidator, bool validatorCanCancel, bool modal) {
    if (hasValidator && !validatorCanCancel) {
        return DialogCloseAction::Stay;
    }
    return modal ? DialogCloseAction::EndModal : DialogCloseAction::DestroyModeless;
}

// An ApplyValidator result means that the caller still has to ask OnApply; nothing is asked here.
DialogCloseAction OnApply(bool canClose, bool hasValidator) {
    if (!canClose) {
        return DialogCloseAction::Stay;
    }
    return hasValidator ? DialogCloseAction::ApplyValidator : DialogCloseAction::DestroyModeless;
}

// The code is unsigned, so a negative number converted to it is far above 1 and also gives 0.
int CloseNoticeResult(unsigned code, const kestrel::WideString& dialogName) {
    if (code > 1 || dialogName.isEmpty()) {
        return 0;
    }
    return static_cast<int>(code) + 1;
}

// Adding half the divisor before dividing rounds lengths of zero or more: 7 units at width 6 give
// (42 + 2) / 4 = 11.
int DialogUnitsToPixelsX(int units, int averageCharWidth) { return (units * averageCharWidth + 2) / 4; }

int DialogUnitsToPixelsY(int units, int charHeight) { return (units * charHeight + 4) / 8; }

}  // namespace dialogrules
