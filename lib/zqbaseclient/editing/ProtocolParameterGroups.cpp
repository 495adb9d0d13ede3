// CProtocolUtils: expanding parameter groups so that a parameter, or every invalid one, is shown.
#include "kestrel/Array.h"
#include "EditingCommon.h"
#include "kestrel/CText.h"
#include "kestrel/Throw.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqbaseclient/ProtocolUtils.h"

using kestrel::Array;
using kestrel::guarded;
using kestrel::iComponentInfo;
using kestrel::iGroupParameter;
using kestrel::iParameter;
using kestrel::WideString;

namespace {

// Expands parameter groups by climbing from a named group to the groups that contain it, with a
// work list in place of recursion. One entry point starts from a given name; the other scans a
// component's parameters and starts from the groups of those that are visible and fail validation.
// Both hand the climb a list of names already opened. A null component throws inside guarded.
constexpr const char16_t* kClass = u"CProtocolUtils";
using editing_common::kVisibleFlag;
constexpr int kSkippedFlag = 8;

// Ignores case, so "Basic" and "BASIC" count as one group.
bool seenBefore(const Array<WideString>& opened, const char16_t* name) {
    for (std::uint32_t i = 0; i < opened.getSize(); ++i) {
        if (kestrel::compareNoCase(opened[i].c_str(), name) == 0) {
            return true;
        }
    }
    return false;
}

// Opens the group and the groups above it; a group already opened in this call is not climbed again,
// so groups that hold one another in a circle end the climb.
void openGroup(iComponentInfo* component, const char16_t* name, Array<WideString>& opened) {
    Array<WideString> work;
    work.add(WideString(name));
    while (work.getSize() > 0) {
        // Copied out before the shrink, which drops the slot it came from.
        const WideString current = work[work.getSize() - 1];
        work.resize(work.getSize() - 1);
        if (seenBefore(opened, current.c_str())) {
            continue;
        }
        kestrel::iProperty* property = component->getParameterValues()->find(current.c_str());
        if (property == nullptr) {
            continue;
        }
        auto* parameter = static_cast<iParameter*>(property->findAs(iParameter::Tag()));
        auto* group = parameter != nullptr ? static_cast<iGroupParameter*>(parameter->findAs(iGroupParameter::Tag()))
                                           : nullptr;
        // A name that belongs to an ordinary parameter ends its branch here: nothing is expanded
        // and its own groups are not followed.
        if (group == nullptr) {
            continue;
        }
        // Recorded before the parents are queued. If A lies in B and B in A, A opens, B opens, and
        // the second A is found in the list and dropped, so the work list empties.
        opened.add(current);
        group->setExpanded(true);
        Array<WideString> parents;
        parameter->getGroups(parents);
        // Last first on the stack, so that they open in their own order.
        for (std::uint32_t i = parents.getSize(); i-- > 0;) {
            work.add(parents[i]);
        }
    }
}

}  // namespace

void CProtocolUtils::OpenGroupAndParents(iComponentInfo* component, const char16_t* name) {
    guarded(kClass, u"OpenGroupAndParents", [&] {
        if (component == nullptr) {
            kestrel::throwNullDereference();
        }
        Array<WideString> opened;
        openGroup(component, name, opened);
    });
}

void CProtocolUtils::OpenGroupsWithInvalidParameters(iComponentInfo* component) {
    guarded(kClass, u"OpenGroupsWithInvalidParameters", [&] {
        if (component == nullptr) {
            kestrel::throwNullDereference();
        }
        kestrel::iPropertyCollection* parameters = component->getParameterValues();
        Array<WideString> messages;
        Array<WideString> groups;
        for (std::uint32_t i = 0; i < parameters->getSize(); ++i) {
            kestrel::iProperty* property = parameters->get(i);
            const auto* parameter = static_cast<const iParameter*>(property->findAs(iParameter::Tag()));
            if (parameter == nullptr) {
                continue;
            }
            const int flags = parameter->getFlags();
            if ((flags & kVisibleFlag) == 0 || (flags & kSkippedFlag) != 0) {
                continue;
            }
            // A parameter already marked invalid goes straight to opening its groups, without the
            // value check; one marked valid must still pass that check to be left alone.
            if (parameter->getValid() &&
                component->checkParameterValue(property->getName(), false, true, property->getRawValue(), messages)) {
                continue;
            }
            parameter->getGroups(groups);
            for (std::uint32_t g = 0; g < groups.getSize(); ++g) {
                // The list starts empty for each group, so a group shared by two invalid
                // parameters is climbed once for each.
                Array<WideString> opened;
                openGroup(component, groups[g].c_str(), opened);
            }
        }
    });
}
