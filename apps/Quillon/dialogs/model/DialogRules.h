// DialogRules: the base dialog's decisions apart from widgets: closing, the close notice, help, sizes.
#pragma once

#include "kestrel/BaseString.h"

// What the base dialog does on OK, Cancel and Apply.
enum class DialogCloseAction {
    Stay,             // refused: the dialog stays open
    EndModal,         // the modal loop ends (with IDOK or IDCANCEL)
    DestroyModeless,  // the window goes and the close notice is posted
    ApplyValidator,   // the validator's OnApply answers and the dialog stays
};

namespace dialogrules {

// OK: CanClose first, then the validator's CanOK (when there is a validator).
DialogCloseAction OnOK(bool canClose, bool hasValidator, bool validatorCanOK, bool modal);
// Cancel: CanClose is not asked; only the validator's CanCancel.
DialogCloseAction OnCancel(bool hasValidator, bool validatorCanCancel, bool modal);
// Apply: CanClose, then the validator's OnApply; without a validator the window goes, modal or not.
DialogCloseAction OnApply(bool canClose, bool hasValidator);

// The result that the close notice carries for a close code (0 OK, 1 Cancel): 1 or 2; 0 for a code
// that posts nothing (Apply's 2 and above) or for a dialog without a name.
int CloseNoticeResult(unsigned code, const kestrel::WideString& dialogName);

// Whether help opens for a dialog: not when it states a minimum server help version that the
// connected server does not meet (meets is asked only then; it tells the user why).
template <class Meets>
bool ShouldOpenHelp(bool hasMinimum, const kestrel::WideString& minimumVersion, Meets&& meets) {
    if (!hasMinimum || minimumVersion.isEmpty()) {
        return true;
    }
    return meets(minimumVersion.c_str());
}

// A length in dialog units in pixels: horizontal units are a quarter of the font's average
// character width, vertical ones an eighth of its height (rounded as the system rounds, to nearest).
int DialogUnitsToPixelsX(int units, int averageCharWidth);
int DialogUnitsToPixelsY(int units, int charHeight);

}  // namespace dialogrules
