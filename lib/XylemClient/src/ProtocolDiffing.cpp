// CProtocolDiffing: the comparison of two protocols and their networks, subprotocols and pipes.
#include "XylemClient/ProtocolDiffing.h"

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>

#include "Xylem/ComponentIdentity.h"
#include "XylemClient/ProtocolDiffItem.h"
#include "XylemClient/ProtocolDiffUtilities.h"
#include "kestrel/Constants.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iComponentInfoProvider.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

using kestrel::guarded;
using kestrel::iComponentInfo;
using kestrel::iProtocolInfo;
using kestrel::Ptr;

constexpr const char16_t* kClass = u"CProtocolDiffing";

// What the provider is asked with: the reference resolution of a complete protocol.
constexpr int kLoadFlags = 254;

// A new, empty protocol item, held.
Ptr<kestrel::iProtocolDiffItem> newProtocolItem() {
    // Each call makes a separate object. The Ptr counts a reference at once, so the item is freed
    // if a setter throws before it reaches a list.
    return Ptr<kestrel::iProtocolDiffItem>(kestrel::CProtocolDiffItem::newInstance());
}

// Null when the component is not a protocol; callers use that as the test for a subprotocol. The
// component itself is dereferenced and must not be null.
const iProtocolInfo* protocolOf(const iComponentInfo* component) {
    return static_cast<const iProtocolInfo*>(component->findAs(iProtocolInfo::Tag()));
}

// One pipe of a network: source, destination and output port.
using Pipe = std::tuple<int, int, unsigned int>;

}  // namespace

// A bit in the options: LoadSubprotocol tests it with a mask, so it can be combined with others.
const int CProtocolDiffing::compareProtocols_Option_Client = 1;

CProtocolDiffing::~CProtocolDiffing() = default;

// Returns true when neither the protocols' own parameters nor their networks differ, and result is
// then empty. Otherwise result holds the network's findings followed by one closing item for the
// protocol itself. A missing side throws, and the message names the left one when both are
// missing.
bool CProtocolDiffing::compareProtocols(const iProtocolInfo* left, const iProtocolInfo* right, ProtocolDiffs& result,
                                        int options, kestrel::iComponentInfoProvider* provider) {
    return guarded(kClass, u"compareProtocols", [&] {
        result = ProtocolDiffs();
        if (left == nullptr || right == nullptr) {
            throw kestrel::Exception(u"Cannot compare protocols: the %ls protocol is missing",
                                     left == nullptr ? u"left" : u"right");
        }
        // A comparer per call starts with no protocols on its stacks and no loaded references, so
        // nothing carries over from an earlier comparison.
        CProtocolDiffing comparer;
        // The protocols' own parameters, with both stacks empty: no promotion test for them.
        ComponentDiffs ownDiffs;
        const bool sameParameters =
            comparer.CompareComponents(static_cast<const iComponentInfo*>(left->getAs(iComponentInfo::Tag())),
                                       static_cast<const iComponentInfo*>(right->getAs(iComponentInfo::Tag())),
                                       ownDiffs, options);
        // Runs even when the parameters already differ, because the caller wants the complete list
        // of findings and not just the verdict.
        const bool sameNetwork = comparer.CompareSubprotocols(left, right, result, options, provider);
        if (sameParameters && sameNetwork) {
            return true;
        }
        Ptr<kestrel::iProtocolDiffItem> item = newProtocolItem();
        if (!sameParameters) {
            item->SetModifiedComponent(0xFFFFFFFFu, ownDiffs);
        }
        if (!sameNetwork) {
            // The count is read before the closing item is added. Two deleted components and one
            // new pipe give 3, although the list ends up with four entries. Called after
            // SetModifiedComponent with the same id, this makes the combined kind instead of
            // replacing the first finding.
            item->SetModifiedProtocol(0xFFFFFFFFu, result.getSize());
        }
        result.add(item);
        return false;
    });
}

// Compares two networks and calls itself for subprotocols. The findings come in a fixed order:
// left components in their own order, new components, deleted pipes, new pipes.
bool CProtocolDiffing::CompareSubprotocols(const iProtocolInfo* left, const iProtocolInfo* right,
                                           ProtocolDiffs& result, int options,
                                           kestrel::iComponentInfoProvider* provider) {
    return guarded(kClass, u"CompareSubprotocols", [&] {
        // Leaves before the pushes, so the stacks stay balanced, and result is not touched.
        if (left == nullptr || right == nullptr) {
            return true;
        }
        result = ProtocolDiffs();
        // Both stacks grow and shrink together, one entry per level. The nested CompareComponents
        // calls rely on them to hold the protocols that enclose the components being compared.
        m_leftStack.push(left);
        m_rightStack.push(right);
        const kestrel::iComponentList* leftList = left->getComponentList();
        const kestrel::iComponentList* rightList = right->getComponentList();
        const kestrel::Array<Ptr<iComponentInfo>>& leftComponents = left->getComponents();
        for (std::uint32_t i = 0; i < leftComponents.getSize(); ++i) {
            const iComponentInfo& leftComponent = *leftComponents[i];
            // Components are paired by local ID alone; their names and positions in the lists play
            // no part.
            const int id = leftComponent.getLocalID(false);
            const auto itemId = static_cast<std::uint32_t>(id);
            const iComponentInfo* rightComponent =
                rightList == nullptr ? nullptr : rightList->getComponentByLocalID(id);
            if (rightComponent == nullptr) {
                // add hands back the entry in the list, so the setter fills the item after it has
                // been appended.
                result.add(newProtocolItem())->SetDeletedComponent(itemId);
                continue;
            }
            const kestrel::WideString leftGuid = ProtocolDiffUtilities::GetComponentGuid(&leftComponent);
            const kestrel::WideString rightGuid = ProtocolDiffUtilities::GetComponentGuid(rightComponent);
            // A different identity under the same ID is a replacement. Parameters and subprotocols
            // of the two are then not compared, since they belong to unrelated components.
            if (!leftGuid.equalsNoCase(rightGuid)) {
                result.add(newProtocolItem())->SetReplacedComponent(itemId);
                continue;
            }
            // The component's one item: made by the first finding and appended once it holds it.
            Ptr<kestrel::iProtocolDiffItem> item;
            const auto record = [&](const auto& finding) {
                const bool isNew = item.get() == nullptr;
                if (isNew) {
                    item = newProtocolItem();
                }
                // The finding is applied before the item is appended, so a setter that throws
                // leaves no blank item in result. Later findings reach the same object through the
                // list's shared pointer. Their order matters: component, then type, then
                // subprotocol turns kind 3 into 12 and then 11.
                finding(*item);
                if (isNew) {
                    result.add(item);
                }
            };
            ComponentDiffs diffs;
            if (!CompareComponents(&leftComponent, rightComponent, diffs, options)) {
                record([&](kestrel::iProtocolDiffItem& found) { found.SetModifiedComponent(itemId, diffs); });
            }
            const iProtocolInfo* leftProtocol = protocolOf(&leftComponent);
            const iProtocolInfo* rightProtocol = protocolOf(rightComponent);
            // From here on only a component that is a protocol on both sides has anything left to
            // compare.
            if (leftProtocol == nullptr || rightProtocol == nullptr) {
                continue;
            }
            const bool leftByRef = TreatAsByRef(&leftComponent);
            const bool rightByRef = TreatAsByRef(rightComponent);
            // Kept apart from leftByRef and rightByRef: loading clears these two, while the
            // original pair still decides whether a change of type is reported.
            bool leftStillByRef = leftByRef;
            bool rightStillByRef = rightByRef;
            Ptr<iComponentInfo> loaded;
            kestrel::WideString reference;
            // Only a reference against an embedded copy is loaded. Two references are not opened;
            // their difference shows only in identity and parameters.
            if (leftByRef != rightByRef && provider != nullptr) {
                const iComponentInfo* byRef = rightByRef ? rightComponent : &leftComponent;
                const kestrel::iPropertyCollection* parameters = kestrel::GetPropertyCollection(byRef);
                if (const kestrel::iProperty* guid =
                        parameters == nullptr ? nullptr : parameters->find(VLT_ComponentGUID)) {
                    // Without a GUID parameter the reference stays empty, and LoadSubprotocol then
                    // answers false.
                    guid->getValue().getString(reference);
                }
                // A stored protocol that holds a reference to itself, directly or further down, is
                // loaded once on the way down: loading it again would compare without end.
                if (!isBeingLoaded(reference) && LoadSubprotocol(provider, reference.c_str(), loaded, options)) {
                    // The protocol pointer belongs to the object that loaded holds, so loaded must
                    // live until the nested comparison is done.
                    if (const iProtocolInfo* loadedProtocol = protocolOf(loaded.get())) {
                        (rightByRef ? rightProtocol : leftProtocol) = loadedProtocol;
                        (rightByRef ? rightStillByRef : leftStillByRef) = false;
                    } else {
                        // Dropped so that the tests of loaded below do not record a reference for
                        // something that is not compared.
                        loaded = Ptr<iComponentInfo>();
                    }
                }
            }
            // Reported whether or not the reference could be loaded. The empty list marks a pure
            // change of type; the subprotocol finding below adds the nested differences if there
            // are some.
            if (leftByRef != rightByRef) {
                record([&](kestrel::iProtocolDiffItem& found) { found.SetModifiedComponentType(itemId, ProtocolDiffs()); });
            }
            // True when both sides are embedded, or when the one reference was replaced by its
            // loaded content.
            if (!leftStillByRef && !rightStillByRef) {
                ProtocolDiffs subDiffs;
                // The references form a path, not a set of everything seen: this one is added for
                // the nested call and removed after it. A sibling component with the same
                // reference is therefore loaded and compared again.
                if (loaded.get() != nullptr) {
                    m_loadedReferences.add(reference);
                }
                const bool same = CompareSubprotocols(leftProtocol, rightProtocol, subDiffs, options, provider);
                if (loaded.get() != nullptr) {
                    // Nested calls have removed their own entries by now, so the last entry is the
                    // one added above.
                    m_loadedReferences.remove(m_loadedReferences.getSize() - 1);
                }
                if (!same) {
                    record([&](kestrel::iProtocolDiffItem& found) { found.SetModifiedSubprotocol(itemId, subDiffs); });
                }
            }
        }
        const kestrel::Array<Ptr<iComponentInfo>>* rightComponents =
            rightList == nullptr ? nullptr : &rightList->getComponents();
        // Second pass for components found only on the right. Those with a partner on the left
        // were handled in the first pass. Without a left list all of the right components are new.
        for (std::uint32_t i = 0; rightComponents != nullptr && i < rightComponents->getSize(); ++i) {
            const int id = (*rightComponents)[i]->getLocalID(false);
            if (leftList == nullptr || leftList->getComponentByLocalID(id) == nullptr) {
                result.add(newProtocolItem())->SetNewComponent(static_cast<std::uint32_t>(id));
            }
        }
        ComparePipes(left, right, result);
        m_leftStack.pop();
        m_rightStack.pop();
        // An empty list is the verdict "same", which is why the closing item of compareProtocols
        // is not added here.
        return result.getSize() == 0;
    });
}

// A left pipe matches the first right pipe equal in source, destination and port, whether or not an
// earlier left pipe matched that one already; the right pipes no left pipe matched are new. The
// first equal right pipe is found by binary search in the right pipes sorted by (pipe, position).
void CProtocolDiffing::ComparePipes(const iProtocolInfo* left, const iProtocolInfo* right, ProtocolDiffs& result) {
    // The three arrays of a side run in parallel: index i in each describes the same pipe.
    kestrel::Array<int> leftSources;
    kestrel::Array<int> leftDestinations;
    kestrel::Array<unsigned int> leftPorts;
    kestrel::Array<int> rightSources;
    kestrel::Array<int> rightDestinations;
    kestrel::Array<unsigned int> rightPorts;
    left->getConnections(leftSources, leftDestinations, leftPorts, 1);
    right->getConnections(rightSources, rightDestinations, rightPorts, 1);
    std::vector<std::pair<Pipe, std::uint32_t>> index;
    index.reserve(rightSources.getSize());
    for (std::uint32_t i = 0; i < rightSources.getSize(); ++i) {
        index.emplace_back(Pipe(rightSources[i], rightDestinations[i], rightPorts[i]), i);
    }
    // Pairs sort by pipe and then by position, so equal pipes stand together with the earliest
    // position in front.
    std::sort(index.begin(), index.end());
    std::vector<bool> matched(rightSources.getSize(), false);
    for (std::uint32_t i = 0; i < leftSources.getSize(); ++i) {
        const Pipe pipe(leftSources[i], leftDestinations[i], leftPorts[i]);
        // Position 0 is the smallest possible, so the search lands on the first of several equal
        // pipes. If the right holds the same pipe at 0 and 2, left pipes match 0 and position 2 is
        // later reported as new.
        const auto first = std::lower_bound(index.begin(), index.end(), std::make_pair(pipe, std::uint32_t{0}));
        // lower_bound can also stop at a larger pipe or at the end, so equality has to be checked.
        if (first != index.end() && first->first == pipe) {
            matched[first->second] = true;
        } else {
            result.add(newProtocolItem())
                ->SetDeletedPipe(static_cast<std::uint32_t>(leftSources[i]),
                                 static_cast<std::uint32_t>(leftDestinations[i]), leftPorts[i]);
        }
    }
    // Walks the original positions, not the sorted index, so new pipes are reported in the order
    // of the right network.
    for (std::uint32_t i = 0; i < rightSources.getSize(); ++i) {
        if (!matched[i]) {
            result.add(newProtocolItem())
                ->SetNewPipe(static_cast<std::uint32_t>(rightSources[i]),
                             static_cast<std::uint32_t>(rightDestinations[i]), rightPorts[i]);
        }
    }
}

// Compares without regard to case, as the component identities are compared, so a reference
// spelled in other letters still ends the recursion.
bool CProtocolDiffing::isBeingLoaded(const kestrel::WideString& reference) const {
    for (std::uint32_t i = 0; i < m_loadedReferences.getSize(); ++i) {
        if (m_loadedReferences[i].equalsNoCase(reference)) {
            return true;
        }
    }
    return false;
}

// False means there is nothing to compare with: no provider, no reference or no such component.
// With the client option the loaded component is converted before it is returned.
bool CProtocolDiffing::LoadSubprotocol(kestrel::iComponentInfoProvider* provider, const char16_t* reference,
                                       Ptr<iComponentInfo>& out, int options) {
    return guarded(kClass, u"LoadSubprotocol", [&] {
        if (provider == nullptr || reference == nullptr || *reference == 0) {
            return false;
        }
        provider->findComponentInfo(reference, out, kLoadFlags);
        if (out.get() == nullptr) {
            return false;
        }
        if ((options & compareProtocols_Option_Client) != 0) {
            out->ConvertErrorHandlingParamsForUIDisplay();
        }
        return true;
    });
}

// A subprotocol counts as a reference if it is marked so, or if it was made a link into a copy and
// has not been modified since. Linked and modified gives false, so its embedded content is
// compared. A component that is no protocol gives false.
bool CProtocolDiffing::TreatAsByRef(const iComponentInfo* component) {
    return guarded(kClass, u"TreatAsByRef", [&] {
        if (component == nullptr || protocolOf(component) == nullptr) {
            return false;
        }
        return GetPropertyValueBool(component, VLT_ByReference, false) ||
               (GetPropertyValueBool(component, VLT_SubProtocolMadeLinkIntoCopy, false) &&
                !GetPropertyValueBool(component, VLT_SubProtocolModified, false));
    });
}

// The default stands in for a null component, a null or empty name, a component without parameters
// and a parameter that is not there. A parameter that exists decides by its raw value.
bool CProtocolDiffing::GetPropertyValueBool(const iComponentInfo* component, const char16_t* name,
                                            bool defaultValue) {
    return guarded(kClass, u"GetPropertyValueBool", [&] {
        if (component == nullptr || name == nullptr || *name == 0) {
            return defaultValue;
        }
        const kestrel::iPropertyCollection* parameters = component->getParameterValues();
        const kestrel::iProperty* property = parameters == nullptr ? nullptr : parameters->find(name);
        return property == nullptr ? defaultValue : property->getRawValue().getBoolean();
    });
}
