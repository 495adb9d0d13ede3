// The component reference of scripts and the component argument of the component built-ins.
#include "ComponentArgument.h"

#include "ObjectReferences.h"
#include "kestrel/Array.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/iContext.h"
#include "kestrel/iDataRecord.h"
#include "kestrelCore/Exception.h"
#include "zqbaseclient/ObjectTransportNode.h"

using kestrel::ExpressionContext;
using kestrel::iComponentInfo;
using kestrel::Ptr;

const char16_t* const kZqNullComponent = u"Cannot dereference a NULL pointer";
const char16_t* const kZqNoComponent = u"Cannot coerce data record to a component";

namespace {

// The component that an object-transport data record carries, or null.
iComponentInfo* carriedComponent(ExpressionContext& context) {
    kestrel::iDataRecord* record = context.getDataRecord();
    if (record == nullptr) {
        return nullptr;
    }
    const auto* transport = static_cast<const CObjectTransportNode*>(record->findAs(CObjectTransportNode::Tag()));
    kestrel::Object* carried = transport != nullptr ? transport->GetObjectW() : nullptr;
    return carried != nullptr ? static_cast<iComponentInfo*>(carried->getAs(iComponentInfo::Tag())) : nullptr;
}

}  // namespace

Ptr<iComponentInfo> zqCurrentComponent(ExpressionContext& context) {
    if (iComponentInfo* carried = carriedComponent(context)) {
        return carried;
    }
    kestrel::iContext* host = context.getContext();
    return host != nullptr ? host->_getComponentInfo() : nullptr;
}

void zqWriteComponentReference(kestrel::ByteArrayValue& out, const iComponentInfo& component) {
    zqEncodeObjectReference(const_cast<iComponentInfo*>(&component), out);
}

Ptr<iComponentInfo> zqReadComponentReference(ExpressionContext&, const kestrel::Value& value) {
    return zqDecodeComponentReference(value, false);
}

// ---- zqComponentArgument

zqComponentArgument::zqComponentArgument(const zqRefCount<zqBasicExpressionListImp>& arguments,
                                         std::uint32_t position) {
    if (position == kNone) {
        return;
    }
    if (!arguments) {
        throw kestrel::Exception(kZqNullComponent);
    }
    if (position < arguments->Size()) {
        m_argument = (*arguments)[position];
    }
}

Ptr<iComponentInfo> zqComponentArgument::resolve(ExpressionContext& context) const {
    if (!m_argument) {
        return zqCurrentComponent(context);
    }
    return zqReadComponentReference(context, m_argument->AsValue(context));
}

Ptr<iComponentInfo> zqComponentArgument::require(ExpressionContext& context, const char16_t* text) const {
    Ptr<iComponentInfo> component = resolve(context);
    if (component.get() == nullptr) {
        throw kestrel::Exception(text);
    }
    return component;
}

void zqComponentArgument::reset() const {
    if (m_argument) {
        m_argument->Reset();
    }
}
