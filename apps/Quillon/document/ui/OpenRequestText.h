// The open request a plain text names: a command-line value, a dropped path, a compared file.
#pragma once

#include "appframe/OpenRequest.h"

// An address, a database path or a local file (relative to the process's current folder).
appframe::OpenRequest OpenRequestFromText(const char16_t* text);
