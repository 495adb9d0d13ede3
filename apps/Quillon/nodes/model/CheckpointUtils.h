// CCheckpointUtils: the checkpoint items of a node's context menu as rule decisions, and the
// checkpoint values read from their displayed text form.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace kestrel {
struct iComponentInfo;
}

// A menu as the rules see it: its command ids in order and, for the context menu, the caption of its
// checkpoint popup ("Checkpoint", or "Data Cache" in design mode; empty once deleted).
struct CheckpointMenuModel {
    kestrel::Array<int> ids;
    kestrel::WideString popupCaption{u"Checkpoint"};
    bool Has(int id) const;
    // Removes the first item with the id.
    void Delete(int id);
    // Inserts the id right after the first item with the other id.
    void InsertAfter(int after, int id);
};

// What the rules ask of the node and its document.
struct CheckpointMenuFacts {
    bool designMode = false;
    bool subprotocolDocument = false;
    bool running = false;
    bool isSet = false;
    bool isUserCheckpoint = false;
    int state = 0;
    bool canRunFromHere = false;
    bool canHaveCheckpoint = true;
    int watchNumber = -1;
};

class CCheckpointUtils {
public:
    static constexpr int SetCheckpointId = 33625;
    static constexpr int DeleteId = 33627;
    static constexpr int CadenceFromHereId = 33628;
    static constexpr int CadenceWithDebuggingId = 33634;
    static constexpr int AddWatchId = 33875;
    static constexpr int RemoveWatchId = 33852;

    // Trims the checkpoint submenu and (when given, else null) the context menu for the node.
    static void UpdateCheckpointMenu(const CheckpointMenuFacts& node, CheckpointMenuModel& submenu,
                                     CheckpointMenuModel* menu, int selectedCount);
    static void UpdateActiveCPMenu(const CheckpointMenuFacts& node, CheckpointMenuModel& submenu);

    // The piece at the index of the text split at the separator, trimmed; empty when there is none.
    static void GetCheckpointInfo(const char16_t* text, const char16_t* separator, int index, kestrel::WideString& out);
    // The piece as an integer; -1 for index 0 (the identifier), a missing or an empty piece.
    static void GetIntCheckpointInfo(const char16_t* text, const char16_t* separator, int index, int& out);
    // Whether the component's stored checkpoint is a set user checkpoint.
    static bool IsActiveUserCheckpoint(const kestrel::iComponentInfo* component);
};
