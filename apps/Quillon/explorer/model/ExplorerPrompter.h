// iExplorerPrompter: where the explorer's rules tell the user of a refusal, so that they run
// without windows with scripted answers.
#pragma once

#include "kestrel/BaseString.h"

struct ComponentDefStruct;

class iExplorerPrompter {
public:
    virtual ~iExplorerPrompter() = default;
    // A message with an OK button.
    virtual void ShowMessage(const kestrel::WideString& text) = 0;
    // The refusal dialog of an operation ("Move" or "Delete") for the reason and item; true when
    // the user chose "OK to All" (offered only when several items are concerned).
    virtual bool ShowOpFailure(const kestrel::WideString& operation, int reason, const ComponentDefStruct& item,
                               bool several) = 0;
};
