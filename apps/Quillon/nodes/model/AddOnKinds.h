// CAddOnKinds: the images that a node carries on its icon (disabled marks, highlight, error,
// checkpoint, watch magnifier, dimming, run-option markers): which image, where and with what tip;
// and the pipe starter's rules.
#pragma once

#include "kestrel/BaseString.h"

// One image: its name (the cache key), PNG resource id (0 none), size and offset from the icon's
// top-left (y upwards).
struct AddOnResource {
    kestrel::WideString name{u""};
    int resourceId = 0;
    int width = 0;
    int height = 0;
    int offsetX = 0;
    int offsetY = 0;
};

// What the checkpoint image shows.
struct CheckpointImageFacts {
    bool runningOrNoDocument = false;
    int state = 0;
    bool affected = false;
    bool userCheckpoint = false;
    bool designModeCache = false;
    int highlight = 0;
    bool designMode = false;
    bool running = false;
    int recordCount = -1;
};

class CAddOnKinds {
public:
    static constexpr int Disabled = 0;
    static constexpr int Highlight = 1;
    static constexpr int Error = 2;
    static constexpr int Checkpoint = 3;
    static constexpr int Watch = 4;
    static constexpr int DiffLabel = 6;
    static constexpr int Dimmed = 7;
    static constexpr int RunToCompletion = 8;
    static constexpr int ParallelProcessing = 9;
    static constexpr int ErrorHandling = 10;
    static constexpr int None = 11;

    // The string-table text of a resource id (the image's name before ".wmf"); empty when unknown.
    static const char16_t* StringOf(int resourceId);
    // The plain kinds (0, 1, 2, 7, 8, 9, 10); others raise "GetAddOnObjResource for Add-On object type
    // %d is not implemented!". Flags are the disabled flags for kind 0 and the highlight state for 1.
    static AddOnResource GetAddOnObjResource(int kind, int flags, bool subprotocolDocument);
    static bool IsStatusAddOn(int kind) { return kind >= 8 && kind <= 10; }
    static const char16_t* GetFlyOverHelp(int kind);

    // The magnifier of a watch window id (35505 automatic, 35511-35513 the numbered ones); another id
    // raises "GetAddOnObjResource for AddOnWatchGlass object ID %d is not implemented!".
    static AddOnResource GetWatchGlassResource(int windowId);
    static void GetWatchGlassOffset(int iconWidth, int iconHeight, bool hasFailPort, int& dx, int& dy);

    static kestrel::WideString GetCheckpointImageName(const CheckpointImageFacts& facts);
    // The checkpoint image's resource; toggle is the shared flip of a filling checkpoint while running.
    static int GetCheckpointImageId(const CheckpointImageFacts& facts, bool toggle);
    static kestrel::WideString GetCheckpointFlyOverHelp(const CheckpointImageFacts& facts);
};

// What the pipe starter's rules ask of its node and document.
struct PipeStarterFacts {
    int disabled = 0;
    bool parametersValid = true;
    bool hasDocument = true;
    bool diffDocument = false;
    bool running = false;
    bool subprotocolDocument = false;
    bool rootParametersValid = true;
    bool designMode = false;
    int checkpointState = 0;
    bool affected = false;
};

class CPipeStarterRules {
public:
    static constexpr int FromHere = 1;
    static constexpr int Pipeline = 2;
    static int IsRunnable(const PipeStarterFacts& facts);
    // The index as shown: " 7" for one digit.
    static kestrel::WideString IndexText(int index);
    // Green when runnable, else black (0x00BBGGRR colour values).
    static unsigned int IndexColor(bool runnable);
    static kestrel::WideString GetFlyOverHelp(int runFlags);
};
