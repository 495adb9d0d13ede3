// CDataWatchRules: the watch window ids, the watch panes' eight state messages, the record-view
// page's address and query, the page's link messages and the pane's update decision.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"
#include "kestrel/Constants.h"

// One row of the state table: the kind the page styles the message by and its two texts.
struct DataWatchMessage {
    const char16_t* kind;
    const char16_t* runText;
    const char16_t* designText;
};

// What the update test knows of the node and of what the pane shows (steps after the node and its
// documents were found).
struct DataWatchUpdateFacts {
    bool filling = false;        // state word matches 1|4
    bool topRunning = false;     // the node's top-level document is running
    bool hasData = false;        // state word matches 1|8
    bool changed = false;        // the run's stamp differed and the node refreshed its state
    bool sameDocument = false;   // the document is the one shown
    kestrel::WideString cacheId;
    kestrel::WideString shownCacheId;
    std::int64_t stamp = 0;
    std::int64_t shownStamp = 0;
    kestrel::WideString displayAttr;
    kestrel::WideString shownDisplayAttr;
};

class CLinkNode;

// A watch pane's request to its node's protocol view: bit 0 of the action locates the node, bit 2
// stores the page's display attributes and state in it (the text a save request).
struct DataWatchNodeRequest {
    static constexpr int Locate = 1;
    static constexpr int Save = 4;
    CLinkNode* node = nullptr;
    int action = 0;
    kestrel::WideString text;
    int paneId = 0;
};

// A link message split at its first ":": key before (empty without ":"), command after.
struct DataWatchLink {
    kestrel::WideString key;
    kestrel::WideString command;
};

class CDataWatchRules {
public:
    static constexpr int AutoWatchID = 35505;
    static constexpr int FirstWatchID = 35511;
    static constexpr int LastWatchID = 35513;
    static constexpr int MaxWatches = 3;
    // The state whose data is to be loaded.
    static constexpr int LoadState = 6;
    // The page of the server application that shows a node's checkpoint or cache data.
    static constexpr const char16_t* RecViewPage = u"%SERVERAPP%/checkpt/recview.htm";
    static constexpr const char16_t* NoFreeWatchText =
        u"All available Watch windows are currently in use. To view a different component in an open Watch "
        u"window, left-click the magnifying glass and drag and drop it onto the component to view.";
    static constexpr const char16_t* CreateFailedFormat = u"Failed to create watch window: Watch %d";
    static constexpr const char16_t* MoveUnderWayText =
        u"Cannot reactivate the DataWatchMoveHelper before the previous moving is completed!";

    static int GetFirstWatchID() { return FirstWatchID; }
    static int GetLastWatchID() { return LastWatchID; }
    static int GetMaxWatches() { return MaxWatches; }
    static bool IsWatchID(int id) { return id >= FirstWatchID && id <= LastWatchID; }
    // n = id - 35510 and true for a watch id; else n = 0 and false.
    static bool GetWatchNumber(int id, int& number);

    // The row of the state; a state outside 0-7 takes row 0.
    static const DataWatchMessage& GetMessage(int state);
    // The design-mode text in design mode, else the run-mode text, of the state's row.
    static kestrel::WideString GetMessageText(int state, bool designMode);

    // With a kind: page "?&message=" kind ";" text (the text as given); without: the page followed
    // by the text. "%SERVERAPP%" becomes the server application address; "&clientbuild=finalrelease"
    // ends it.
    static kestrel::WideString BuildUrl(const kestrel::WideString& serverApp, const kestrel::WideString& kind,
                                        const kestrel::WideString& text);
    // "?user=" user "&jobid=" job "&cacheid=" cache "&runtimeid=" runtime, each value
    // percent-encoded, then the node's own checkpoint query as it is.
    static kestrel::WideString BuildQuery(const kestrel::WideString& user, const kestrel::WideString& jobId,
                                          const kestrel::WideString& cacheId, const kestrel::WideString& runtimeId,
                                          const kestrel::WideString& checkpointQuery);

    static DataWatchLink SplitLink(const kestrel::WideString& text);
    // A save request without its "save" and separator: "displayattr", a separator, the attributes,
    // a separator, "state", a separator and the state. False, with both empty, when "state" is not
    // found at position 1 or later.
    static bool SplitSavedDisplay(const kestrel::WideString& request, kestrel::WideString& displayAttr,
                                  kestrel::WideString& state);
    // The display attributes carried by a "save" command: after "save" and one separator, the part
    // that starts after "displayattr" and one separator and ends before the separator ahead of the
    // first "state". Empty when the command is too short to carry them.
    static kestrel::WideString GetSavedDisplayAttr(const kestrel::WideString& command);

    // Whether the pane must change what it shows for a node with a checkpoint or cache, and the
    // state it then shows (6: load the data).
    static bool IsUpdateNeeded(const DataWatchUpdateFacts& facts, int& state);
};
