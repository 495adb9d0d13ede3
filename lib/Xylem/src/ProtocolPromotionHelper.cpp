// CProtocolPromotionHelper: promotion links and global tokens that use a protocol parameter.
#include "Xylem/ProtocolPromotionHelper.h"
#include "XylemCommon.h"

#include "Xylem/ComponentInfo.h"
#include "kestrel/HashCode.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqbaseclient/ParameterUtils.h"

using kestrel::Array;
using kestrel::guarded;
using kestrel::iComponentInfo;
using kestrel::iParameter;
using kestrel::iProperty;
using kestrel::iProtocolInfo;
using kestrel::Ptr;
using kestrel::WideString;

namespace {

// Finds where a protocol's components refer to a parameter by name, either as a parent link or as
// a global token. Both searches walk the protocol's component list and fill two parallel arrays:
// parameters[i] was found on components[i], and a component with several hits is repeated once per
// hit. The yes-or-no question runs the link search and tests the size of its result.
constexpr const char16_t* kClass = u"CProtocolPromotionHelper";

using kestrel::xylem_common::parameterOf;

// An absent text equals only an empty name.
bool linksTo(const iProperty* property, const char16_t* name) {
    // A null name is no filter: it matches whatever value the property holds.
    if (name == nullptr) {
        return true;
    }
    WideString text;
    property->getValue().getString(text);
    return kestrel::textEqualsNoCase(text.c_str() != nullptr ? text.c_str() : u"", name);
}

}  // namespace

// A hit needs a property backed by a parameter, a parent link type on that parameter, and a value
// equal to name without regard to case.
void CProtocolPromotionHelper::findPromotedParameterUsage(const iProtocolInfo* protocol, const char16_t* name,
                                                          Array<Ptr<iComponentInfo>>& components,
                                                          Array<Ptr<iParameter>>& parameters) {
    guarded(kClass, u"findPromotedParameterUsage", [&] {
        // Emptied before the null check, so a null protocol yields empty arrays and not the
        // results of an earlier call.
        components.resize(0);
        parameters.resize(0);
        if (protocol == nullptr) {
            return;
        }
        const Array<Ptr<iComponentInfo>>& members = protocol->getComponents();
        for (std::uint32_t i = 0; i < members.getSize(); ++i) {
            iComponentInfo* member = members[i].get();
            const kestrel::iPropertyCollection* values = member == nullptr ? nullptr : member->getParameterValues();
            if (values == nullptr) {
                // A null member or one without parameter values is passed over; the rest of the
                // list is still searched.
                continue;
            }
            for (std::uint32_t j = 0; j < values->getSize(); ++j) {
                const iProperty* property = values->get(j);
                const iParameter* parameter = parameterOf(property);
                if (parameter != nullptr && CParameterUtils::isParentLinkType(parameter) && linksTo(property, name)) {
                    components.add(Ptr<iComponentInfo>(member));
                    parameters.add(Ptr<iParameter>(const_cast<iParameter*>(parameter)));
                }
            }
        }
    });
}

// With a null name, one parent link anywhere in the protocol is enough for true.
bool CProtocolPromotionHelper::isPromotedParameterParent(const iProtocolInfo* protocol, const char16_t* name) {
    return guarded(kClass, u"isPromotedParameterParent", [&] {
        Array<Ptr<iComponentInfo>> components;
        Array<Ptr<iParameter>> parameters;
        findPromotedParameterUsage(protocol, name, components, parameters);
        return parameters.getSize() != 0;
    });
}

// Hits are appended to whatever the arrays hold. Unlike findPromotedParameterUsage, this search
// does not empty them first.
void CProtocolPromotionHelper::findGlobalTokenUsage(iProtocolInfo* protocol, const char16_t* name,
                                                    Array<Ptr<iComponentInfo>>& components,
                                                    Array<Ptr<iParameter>>& parameters) {
    guarded(kClass, u"findGlobalTokenUsage", [&] {
        if (protocol == nullptr) {
            return;
        }
        // Repeats the component for each of its hits to keep the arrays parallel: 3 hits add the
        // same component 3 times.
        auto collect = [&](iComponentInfo* component) {
            Array<Ptr<iParameter>> found;
            kestrel::CComponentInfo::findGlobalTokenUsage(component, name, found);
            for (std::uint32_t i = 0; i < found.getSize(); ++i) {
                components.add(Ptr<iComponentInfo>(component));
                parameters.add(found[i]);
            }
        };
        // The protocol is searched as a component too, and its own hits come before those of its
        // members.
        collect(static_cast<iComponentInfo*>(protocol->getAs(iComponentInfo::Tag())));
        const Array<Ptr<iComponentInfo>>& members = protocol->getComponents();
        for (std::uint32_t i = 0; i < members.getSize(); ++i) {
            collect(members[i].get());
        }
    });
}
