// The component reference of scripts and the component argument of the component built-ins.
#include "ComponentArgument.h"

#include <cstring>

#include "kestrel/Array.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/Guid.h"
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

constexpr std::uint32_t kReferenceSize = 8;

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

// Hides the addresses of components from scripts; made once, from the kernel's random source.
std::uint64_t referenceKey() {
    static const std::uint64_t key = [] {
        std::uint64_t bytes = 0;
        kestrel::util::fillRandomBytes(&bytes, sizeof bytes);
        return bytes != 0 ? bytes : 0x5A5A5A5A5A5A5A5AULL;
    }();
    return key;
}

std::uint64_t addressOf(const iComponentInfo* component) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(component));
}

// A failure of the context (a validation context has no current component) counts as none.
template <class Ask>
iComponentInfo* askContext(Ask ask) {
    try {
        return ask();
    } catch (const kestrel::Exception&) {
        return nullptr;
    }
}

// The components that an evaluation can hand out references to: its current component, the
// ancestors of the running one and the descendants of all of them. Addresses are compared only;
// nothing unknown is dereferenced.
class ReachableComponents {
public:
    explicit ReachableComponents(std::uint64_t wanted) : m_wanted(wanted) {}

    iComponentInfo* search(ExpressionContext& context) {
        if (visit(carriedComponent(context))) {
            return m_found;
        }
        kestrel::iContext* host = context.getContext();
        if (host == nullptr) {
            return nullptr;
        }
        if (visit(askContext([&] { return host->_getComponentInfo(); }))) {
            return m_found;
        }
        std::uint32_t levels = 0;
        try {
            levels = host->_getNumberOfComponentInfoLevels();
        } catch (const kestrel::Exception&) {
            levels = 0;
        }
        for (std::uint32_t level = 0; level < levels; ++level) {
            iComponentInfo* parent = askContext([&] { return host->_getParentComponentInfo(static_cast<int>(level)); });
            if (parent == nullptr) {
                break;
            }
            if (visit(parent)) {
                return m_found;
            }
        }
        return nullptr;
    }

private:
    // Whether the wanted component is this one or below it; each component is walked once.
    bool visit(iComponentInfo* component) {
        if (component == nullptr) {
            return false;
        }
        for (std::uint32_t i = 0; i < m_seen.getSize(); ++i) {
            if (m_seen[i] == component) {
                return false;
            }
        }
        m_seen.add(component);
        if (addressOf(component) == m_wanted) {
            m_found = component;
            return true;
        }
        const auto* protocol =
            static_cast<const kestrel::iProtocolInfo*>(component->findAs(kestrel::iProtocolInfo::Tag()));
        if (protocol == nullptr) {
            return false;
        }
        const kestrel::Array<Ptr<iComponentInfo>>& children = protocol->getComponents();
        for (std::uint32_t i = 0; i < children.getSize(); ++i) {
            if (visit(children[i].get())) {
                return true;
            }
        }
        return false;
    }

    std::uint64_t m_wanted;
    iComponentInfo* m_found = nullptr;
    kestrel::Array<const iComponentInfo*> m_seen;
};

}  // namespace

Ptr<iComponentInfo> zqCurrentComponent(ExpressionContext& context) {
    if (iComponentInfo* carried = carriedComponent(context)) {
        return carried;
    }
    kestrel::iContext* host = context.getContext();
    return host != nullptr ? host->_getComponentInfo() : nullptr;
}

void zqWriteComponentReference(kestrel::ByteArrayValue& out, const iComponentInfo& component) {
    const std::uint64_t scrambled = addressOf(&component) ^ referenceKey();
    kestrel::Array<unsigned char>& bytes = out.getArray();
    bytes.resize(kReferenceSize);
    std::memcpy(&bytes[0], &scrambled, kReferenceSize);
}

Ptr<iComponentInfo> zqReadComponentReference(ExpressionContext& context, const kestrel::Value& value) {
    const auto* array = static_cast<const kestrel::ByteArrayValue*>(value.findAs(kestrel::ByteArrayValue::Tag()));
    if (array == nullptr) {
        throw kestrel::Exception(u"Expected an object reference of ByteArray type, found a %hs",
                                 value.getClassTag().getName());
    }
    const kestrel::Array<unsigned char>& bytes = array->getArray();
    const std::uint32_t size = bytes.getSize();
    if (size < kReferenceSize) {
        throw kestrel::Exception(u"Object reference size is wrong: should contain at least %d bytes, contained %d bytes",
                                 static_cast<int>(kReferenceSize), static_cast<int>(size));
    }
    if (size > kReferenceSize) {
        throw kestrel::Exception(u"Object reference size is wrong: should contain %d bytes, contained %d bytes",
                                 static_cast<int>(kReferenceSize), static_cast<int>(size));
    }
    std::uint64_t scrambled = 0;
    std::memcpy(&scrambled, &bytes[0], kReferenceSize);
    if (scrambled == 0) {
        throw kestrel::Exception(u"Found NULL object reference where not allowed");
    }
    iComponentInfo* component = ReachableComponents(scrambled ^ referenceKey()).search(context);
    if (component == nullptr) {
        throw kestrel::Exception(u"The object reference does not name a component of this evaluation");
    }
    return component;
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
