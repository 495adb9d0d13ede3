// The component reference by which scripts hold a component, and the optional component argument
// of the component and parameter built-ins with the rule that picks the component when it is absent.
#pragma once

#include <cstdint>

#include "kestrel/ByteArrayValue.h"
#include "kestrel/Ptr.h"
#include "kestrel/iComponentInfo.h"
#include "zqParser/ExpressionList.h"
#include "zqParser/RefCount.h"
#include "zqParser/ValueExpr.h"

namespace kestrel {
class ExpressionContext;
}

// The component that an evaluation runs for, without an argument: the object carried by an
// object-transport data record, else the context's current component; null when there is none.
kestrel::Ptr<kestrel::iComponentInfo> zqCurrentComponent(kestrel::ExpressionContext& context);

// Writes the reference of a component: exactly 8 bytes, a handle of the process-wide table of
// object references, so that no address reaches a script.
void zqWriteComponentReference(kestrel::ByteArrayValue& out, const kestrel::iComponentInfo& component);

// The component that the value refers to, looked up in the table of object references: a value
// that is no byte array, of another size than 8 bytes, of 8 zero bytes, forged, or naming a
// component that only the table still holds fails with the reference texts.
kestrel::Ptr<kestrel::iComponentInfo> zqReadComponentReference(kestrel::ExpressionContext& context,
                                                               const kestrel::Value& value);

// The optional component argument of a built-in, at a fixed 0-based position of its call.
class zqComponentArgument {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;

    // The argument is held when the call has one at position (0-based); kNone: never.
    zqComponentArgument(const zqRefCount<zqBasicExpressionListImp>& arguments, std::uint32_t position);

    bool absent() const { return !m_argument; }
    // The component named by the argument, else the evaluation's (zqCurrentComponent); null when
    // there is none.
    kestrel::Ptr<kestrel::iComponentInfo> resolve(kestrel::ExpressionContext& context) const;
    // As resolve, failing with text (no line) when there is no component.
    kestrel::Ptr<kestrel::iComponentInfo> require(kestrel::ExpressionContext& context, const char16_t* text) const;
    void reset() const;

private:
    zqRefCount<zqValueExprImp> m_argument;
};

// The text of a missing component for the built-ins that dereference one.
extern const char16_t* const kZqNullComponent;
// The text of a missing component for the built-ins that hand out or count components.
extern const char16_t* const kZqNoComponent;
