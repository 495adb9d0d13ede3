// JobMenuRules: the items of a job row's context menu, without widgets.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrel/BaseString.h"

namespace jobmenu {

constexpr int ExpandResults = 33592;
constexpr int DeleteJob = 33593;
constexpr int ShareJob = 33594;
constexpr int Separator = 0;

struct Item {
    int id = Separator;
    kestrel::WideString text;
    bool enabled = true;
};

struct Row {
    std::int32_t status = -1;
    bool hasChildren = false;
    bool expanded = false;
    // The server restricts job folders: sharing means something.
    bool sharingApplies = false;
    // The row's protocol is a blank new one and the only protocol open.
    bool onlyBlankProtocol = false;
};

// A job that can go: never run or ended, and not the only, blank protocol.
bool IsDeletable(const Row& row);
// Share (only for an ended job; "Set Expiration..." without sharing), expand or collapse (only
// with results), a separator, Delete (greyed unless deletable).
std::vector<Item> JobRowMenu(const Row& row);
// What Delete says of a row that may not go; empty when it may be asked about.
kestrel::WideString DeleteRefusal(const Row& row);
// The question before a job goes.
kestrel::WideString DeleteQuestion(const kestrel::WideString& displayName);
// The delay the server takes for a chosen expiry (seconds from now, or -1 default, -2 never).
int ReleaseDelay(std::int64_t expiry);

}  // namespace jobmenu
