// CProtocolPromotionHelper: where inside a protocol a protocol parameter is used, by promotion
// links of its members and by global tokens.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/Ptr.h"

namespace kestrel {
struct iComponentInfo;
struct iParameter;
struct iProtocolInfo;
}  // namespace kestrel

// Static operations only.
class CProtocolPromotionHelper {
public:
    // The parent-link parameters of the direct members whose value is name (A-Z in any case; a null
    // name lists every parent link), each with its component: the arrays run in step. Both are
    // emptied first; a null protocol finds nothing.
    static void findPromotedParameterUsage(const kestrel::iProtocolInfo* protocol, const char16_t* name,
                                           kestrel::Array<kestrel::Ptr<kestrel::iComponentInfo>>& components,
                                           kestrel::Array<kestrel::Ptr<kestrel::iParameter>>& parameters);
    static bool isPromotedParameterParent(const kestrel::iProtocolInfo* protocol, const char16_t* name);
    // The parameters of the protocol itself, then of its direct members, whose whole value is the
    // global token of name. Appends: the arrays are not emptied.
    static void findGlobalTokenUsage(kestrel::iProtocolInfo* protocol, const char16_t* name,
                                     kestrel::Array<kestrel::Ptr<kestrel::iComponentInfo>>& components,
                                     kestrel::Array<kestrel::Ptr<kestrel::iParameter>>& parameters);
};
