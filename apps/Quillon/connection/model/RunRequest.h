// RunRequest: what a run hands its worker, with the run flags and run states of the protocol runner.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class CFlowStatusData;
class CJobRecord;
class CProtocolRunner;

// The bits of a run command, built by the document and the views.
enum RunFlags : std::int32_t {
    RUN_DEBUG = 0x01,                 // Shift held
    RUN_NO_CHECKPOINT_PROMPT = 0x02,  // Ctrl held, or a run from a view in design mode
    RUN_FROM_CHECKPOINT = 0x04,
    RUN_FROM_LAST_RUNNABLE = 0x08,
    RUN_DESIGN_MODE = 0x10,  // also a debug run
    RUN_FROM_COMPONENT = 0x40,
    RUN_SINGLE_PIPE = 0x80,  // always with RUN_FROM_COMPONENT
};

// Where the next partial run starts, and the state the nodes are set to for a run.
enum RunStates : std::int32_t {
    RUN_STATE_RESUME = 8,
    RUN_STATE_WHOLE = 32,
    RUN_STATE_FROM_COMPONENT = 64,
    RUN_STATE_SINGLE_PIPE = 192,
};

constexpr bool IsDebugRunFlags(std::int32_t flags) { return (flags & (RUN_DEBUG | RUN_DESIGN_MODE)) != 0; }

// A plain record: copying it copies every text and list. The job record, status data and runner are
// borrowed; the runner keeps them alive while its worker runs.
struct RunRequest {
    CJobRecord* jobRecord = nullptr;
    std::int32_t flags = RUN_STATE_WHOLE;
    kestrel::WideString startComponentId;  // runtime id of the node the run starts from
    kestrel::WideString checkpointId;      // that node's checkpoint id
    kestrel::Array<kestrel::WideString> cacheIds;
    CFlowStatusData* statusData = nullptr;
    bool debug = false;
    std::int32_t consoleCounter = 0;     // 0 to 4: a running debug job's console is read every fifth cycle
    std::uint64_t consolePosition = 0;   // how far the console has been read
    std::int32_t cacheSizeLimit = -1;
    bool designMode = false;
    bool usePool = false;
    CProtocolRunner* runner = nullptr;
    // Launches made again after the server lost the session; a launch is made again at most once.
    std::int32_t relaunches = 0;
};
