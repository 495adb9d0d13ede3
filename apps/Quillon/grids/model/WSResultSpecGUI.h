// CWSResultSpecGUI: a protocol's result specification read from and written into the hidden
// parameters of its component ("WebExports", "ResultFiles Options", "ResultFiles").
#pragma once

#include "zqbaseclient/WSResultSpec.h"

class iGridNode;

namespace kestrel {
struct iPropertyCollection;
}

// Loaded is false after construction and after a load from no node; a load from a collection or an
// assignment of another client specification makes it true. Failures pass on with the class
// "CWSResultSpecGUI" and the operation's name.
class CWSResultSpecGUI : public CWSResultSpec {
public:
    CWSResultSpecGUI() = default;
    CWSResultSpecGUI(const CWSResultSpecGUI& other) = default;
    CWSResultSpecGUI& operator=(const CWSResultSpecGUI& other) = default;
    ~CWSResultSpecGUI() override = default;

    using CWSResultSpec::assign;
    // The base's copy, then loaded.
    virtual void assign(const CWSResultSpecGUI& other);

    // Files from "ResultFiles" (split at ","), flags from the option texts of "ResultFiles Options"
    // (3 when it is missing, 0 when it holds neither text), the export data items from "WebExports"
    // (kept as they were when it is missing).
    void LoadResultSpecFromPropList(const kestrel::iPropertyCollection* parameters);
    // From the node's parameters; without a node both lists are emptied and loaded becomes false.
    void LoadResultSpecFromNode(iGridNode* node);
    // Declares the hidden parameters the specification needs in the node's parameters and removes
    // those it does not need; nothing without a node, "Cannot dereference a NULL pointer" for a node
    // without parameters.
    void WriteResultSpecToNode(iGridNode* node);

    bool IsLoaded() const { return m_loaded; }

private:
    bool m_loaded = false;
};
