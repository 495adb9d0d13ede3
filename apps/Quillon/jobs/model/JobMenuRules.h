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
constexpr int EditTask = 33588;
constexpr int EnableTask = 33589;
constexpr int DeleteTask = 33590;
constexpr int OpenResult = 33615;
constexpr int CopyResultUrl = 33616;
constexpr int SaveResultAs = 33617;
constexpr int OpenResultWith = 33618;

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

// Every command the menus below offer, each as an item of its own id.
const std::vector<int>& MenuCommands();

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

// A scheduled task's menu: "Edit...", "Enable Task" ("Disable Task" for an enabled task, absent for
// a task the administrator blocked, whose trigger is invalid or that failed otherwise), a separator,
// "Delete". After an integrated log-on there are no credentials to give: neither edit nor enable.
std::vector<Item> TaskRowMenu(std::int32_t disabledReason, bool integratedLogOn);

// A result row's menu: a file "Open", "Open With...", "Save As...", "Copy Url" (a page, whose link
// text holds ".htm", only "Open" and "Copy Url"); a value only "Copy Data".
std::vector<Item> ResultRowMenu(bool file, const kestrel::WideString& linkText);

}  // namespace jobmenu
