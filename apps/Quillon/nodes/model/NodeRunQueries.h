// CNodeRunQueries, CEditingStateCache and CNodeDiffState: a diagram node's run-state answers (may a
// run start here, the checkpoint query of the data page), the editors' per-parameter states and the
// node's comparison label.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "kestrel/BaseString.h"

// What the node and its document say about a run.
struct NodeRunFacts {
    bool hasDocument = false;
    bool running = false;
    bool comparisonDocument = false;
    int disabled = 0;
    bool stateAffected = false;
    int checkpointState = 0;
};

class CNodeRunQueries {
public:
    // False without a document, while it runs, in a comparison document, for a disabled or affected
    // node; else whether a set checkpoint holds data (bits 1 and 8, or 1 and 4).
    static bool CanRunFromHere(const NodeRunFacts& facts);
    // 2 with a pass port, plus 4 with a fail port.
    static int PortMask(bool hasPass, bool hasFail);
    // Appends "&compattr=<id>;<mask>;<pass>:<fail>;<tag>&displayattr=<attr>". Negative counts are 0;
    // the tag is trimmed. The tag and the display attribute come from the protocol file, so they are
    // percent-encoded as query values: an "&" or "=" in them cannot add or change a field of the page.
    static void AppendCheckpointQuery(kestrel::WideString& out, const char16_t* runtimeId, int portMask, int passCount,
                                      int failCount, const char16_t* imageTag, const char16_t* displayAttr);
};

// The script and expression editors' state per parameter name.
class CEditingStateCache {
public:
    void Cache(const char16_t* name, int state);
    // State 0 and false for an empty or unknown name.
    bool Get(const char16_t* name, int& state) const;

private:
    std::map<std::u16string, int> m_states;
};

// The node's place in a comparison: the difference key ("-1" before the first comparison), its label
// number, a flag and an int (-1 when cleared).
class CNodeDiffState {
public:
    // The node is no difference: clears the state; false when it was clear already.
    bool Clear();
    // The node is a difference with the port label and the label number; always a change.
    bool Set(const char16_t* portLabel, int labelNumber);
    const kestrel::WideString& GetKey() const { return m_key; }
    int GetLabelNumber() const { return m_labelNumber; }

private:
    kestrel::WideString m_key{u"-1"};
    int m_labelNumber = 0;
    bool m_flag = false;
    int m_extra = -1;
};
