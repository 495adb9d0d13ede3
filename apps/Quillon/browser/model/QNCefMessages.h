// The notices that a browser client hands its host window, each queued to the window through the
// UI dispatcher with its payload moved, never called into the window directly.
#pragma once

#include <vector>

#include "kestrel/BaseString.h"

namespace qncef {

using TextList = std::vector<kestrel::WideString>;

// The browser stopped loading: the main frame's address.
struct DocumentComplete {
    static constexpr int kMessage = 32876;
    kestrel::WideString url;
};
// An answered script ran: the request identifier and the typed JSON of its value.
struct JSRetval {
    static constexpr int kMessage = 32895;
    kestrel::WideString requestId;
    kestrel::WideString result;
};
// An answered script threw, or its value was refused: the request identifier and the error text.
struct JSError {
    static constexpr int kMessage = 32896;
    kestrel::WideString requestId;
    kestrel::WideString error;
};
// The page called qnExternal.DoLink: the argument texts.
struct DoLink {
    static constexpr int kMessage = 32897;
    TextList arguments;
};
// The page called another function of its bridge: its name and argument texts.
struct ExternalAction {
    static constexpr int kMessage = 32898;
    kestrel::NarrowString name;
    TextList arguments;
};
// The page asked to close its window while the close is deferred: the host closes it later.
struct DeferredClose {
    static constexpr int kMessage = 32902;
};
// The status text changed (the address under the mouse).
struct StatusMessage {
    static constexpr int kMessage = 32903;
    kestrel::WideString text;
};
// The page's title changed.
struct TitleChange {
    static constexpr int kMessage = 32904;
    kestrel::WideString title;
};

}  // namespace qncef
