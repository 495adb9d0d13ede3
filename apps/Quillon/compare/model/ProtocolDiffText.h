// CProtocolDiffText: what the comparison window says about one difference, in the user's words.
#pragma once

#include "XylemClient/DiffItemInterfaces.h"
#include "kestrel/BaseString.h"

namespace kestrel {
struct iProtocolInfo;
}

// The difference's kind in the comparison engine's wording ("Deleted component: ", "Modified
// parameter: ", "a vs. b"), the components and the protocol named as the user named them, never by
// their local ids (a component without a name falls back to its id). Nested findings follow on
// lines of their own, each level two blanks further in. The older protocol is the comparison's
// base, the newer one the protocol looked at; names are taken from the newer one for what only it
// holds, else from the older. Values read newer first, as the window shows the sides.
class CProtocolDiffText {
public:
    static kestrel::WideString Describe(const kestrel::iProtocolDiffItem& item, const kestrel::iProtocolInfo* older,
                                        const kestrel::iProtocolInfo* newer);

private:
    static void appendItem(kestrel::WideString& text, const kestrel::iProtocolDiffItem& item,
                           const kestrel::iProtocolInfo* older, const kestrel::iProtocolInfo* newer,
                           std::uint32_t depth);
    static void appendComponentDiff(kestrel::WideString& text, const kestrel::iComponentDiffItem& item,
                                    std::uint32_t depth);
};
