// DropData: what the main frame reads out of a drop for the drop targets of every window.
#pragma once

#include <vector>

#include "connection/model/ComponentDefStruct.h"
#include "kestrel/BaseString.h"

// The files of a drag (server paths when a server file list is offered, else local files) and the
// explorer items behind the drag's token.
struct DropData {
    std::vector<kestrel::WideString> files;
    bool serverFiles = false;
    std::vector<ComponentDefStruct> items;
};
