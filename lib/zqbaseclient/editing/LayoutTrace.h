// The debug targets of the automatic layout, each asked once per process.
#pragma once

#include "kestrelCore/Exception.h"

namespace layout_trace {

// Whether the target is on, asked the first time and remembered for the process.
#define LAYOUT_TRACE_TARGET(function, name)                                        \
    inline bool function() {                                                       \
        static const bool on = kestrel::Exception::isDebugTargetActive(name);      \
        return on;                                                                 \
    }

LAYOUT_TRACE_TARGET(protocol, u"LayoutProtocol")
LAYOUT_TRACE_TARGET(loadNetworks, u"LayoutLoadNetworks")
LAYOUT_TRACE_TARGET(componentsInStack, u"LayoutComponentsInStack")
LAYOUT_TRACE_TARGET(initialStack, u"LayoutInitialStack")
LAYOUT_TRACE_TARGET(processStack, u"LayoutProcessStack")
LAYOUT_TRACE_TARGET(moveUpY, u"LayoutMoveComponentsUpY")
LAYOUT_TRACE_TARGET(mustBeAbove, u"LayoutMustBeAbove")
LAYOUT_TRACE_TARGET(fixStartNodes, u"LayoutFixStartNodes")
LAYOUT_TRACE_TARGET(network, u"LayoutNetwork")
LAYOUT_TRACE_TARGET(stickyNotes, u"LayoutProtocolStickyNotes")
LAYOUT_TRACE_TARGET(moves, u"LayoutMoveComponents")
LAYOUT_TRACE_TARGET(moveDetails, u"LayoutMoveComponentsDetails")

#undef LAYOUT_TRACE_TARGET

}  // namespace layout_trace
