// CWyvNetLoadedView: the view of a protocol loaded from a file or the server: no empty-protocol
// prompt.
#pragma once

#include "view/ui/WyvNetView.h"

class CWyvNetLoadedView : public CWyvNetView {
public:
    bool ShowsEmptyViewPrompt() const override { return false; }
};
