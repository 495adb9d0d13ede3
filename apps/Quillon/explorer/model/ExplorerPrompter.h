// iExplorerPrompter: where the explorer's rules and bulk operations tell the user of a refusal or
// ask a question, so that they run without windows with scripted answers.
#pragma once

#include "kestrel/BaseString.h"

struct ComponentDefStruct;

class iExplorerPrompter {
public:
    virtual ~iExplorerPrompter() = default;
    // A message with an OK button.
    virtual void ShowMessage(const kestrel::WideString& text) = 0;
    // An error message with an OK button.
    virtual void ShowError(const kestrel::WideString& text) = 0;
    // A question with OK and Cancel; true for OK.
    virtual bool AskOkCancel(const kestrel::WideString& text) = 0;
    // The refusal dialog of an operation ("Move" or "Delete") for the reason and item; true when
    // the user chose "OK to All" (offered only when several items are concerned).
    virtual bool ShowOpFailure(const kestrel::WideString& operation, int reason, const ComponentDefStruct& item,
                               bool several) = 0;
    // Whether the moved item replaces the existing one: 0 No, 1 Cancel, 2 Yes, 3 Yes to All (the
    // single Yes when several is clear).
    virtual int ConfirmOverwrite(const ComponentDefStruct& moved, const ComponentDefStruct& existing, bool several) = 0;
    // A question with Yes, No and Cancel; true for Yes alone.
    virtual bool AskYesNoCancel(const kestrel::WideString& text) = 0;
};
