// iParameterUtilNode: what the parameter functions ask of a diagram node.
#pragma once

#include "kestrel/BaseString.h"

namespace kestrel {
struct iPropertyCollection;
}

// The diagram node classes answer it (the component, link and protocol nodes); tests script it.
class iParameterUtilNode {
public:
    virtual ~iParameterUtilNode() = default;
    // The node's parameter collection; null when it has none.
    virtual kestrel::iPropertyCollection* GetParameterCollection() = 0;
    // Whether the node is a subprotocol by reference (a shortcut to a stored subprotocol).
    virtual bool IsByRefSubprotocol() = 0;
    // Makes the referenced subprotocol a local copy (an internal shortcut restored, any other
    // reference resolved), marked as made into a copy and as modified; its own parameter
    // collection is then the node's.
    virtual void MakeLocalSubprotocolCopy() = 0;
    // The marker drawn on a component reinitialised per data record: 1 on, 0 off.
    virtual void SetRunToCompletionMarker(int marker) = 0;
    // The node of the top-level protocol that holds this one, or null.
    virtual iParameterUtilNode* GetTopLevelProtocolNode() = 0;
    // The protocol node that stands, in its parent diagram, for the document this node lies in;
    // null for a node of a top-level document.
    virtual iParameterUtilNode* GetEnclosingLevel() = 0;
    // Of the node's server connection: the shared public folder ("SharedPublicDir") and the
    // logged-on user's name.
    virtual kestrel::WideString GetSharedPublicDir() = 0;
    virtual kestrel::WideString GetUserName() = 0;
};
