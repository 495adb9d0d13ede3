// CWyvNetView: links of copied components to promoted parameters, taken off on copy and made again
// on paste.
#include <algorithm>
#include <vector>

#include "nodes/ui/LinkNode.h"
#include "view/ui/WyvNetViewPrivate.h"
#include "kestrel/BaseString.h"
#include "kestrel/Constants.h"
#include "kestrel/PropertyLookup.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqbaseclient/ParameterUtils.h"

namespace {

constexpr const char16_t* kClass = u"CWyvNetView";
// The flags of the metadata entries written here, as the parameter library writes its own.
constexpr std::uint32_t kMetadataFlags = 128;

// The parameter must not be null; callers test it first.
kestrel::iProperty* linkedPropertyOf(kestrel::iParameter* parameter) {
    return static_cast<kestrel::iProperty*>(parameter->getAs(kestrel::iProperty::Tag()));
}

// A missing property and a null value both give an empty text, so callers need no test of their
// own before using the result.
kestrel::WideString valueText(const kestrel::iProperty* property) {
    kestrel::WideString text(u"");
    if (property != nullptr && !property->hasNullValue()) {
        property->getValue().getString(text);
    }
    return text;
}

// Ignores case and treats null as empty: null matches u"", and u"Host" matches u"HOST".
bool sameText(const char16_t* a, const char16_t* b) {
    return kestrel::compareNoCase(a != nullptr ? a : u"", b != nullptr ? b : u"") == 0;
}

// A parameter that starts from its parent's parameter of the name it holds starts from that
// value itself, and remembers the name.
void revertInitializeUsingParent(kestrel::iParameter* parameter, kestrel::iComponentInfo* source) {
    kestrel::iProperty* property = linkedPropertyOf(parameter);
    // The name is read before revert, which may replace the value that holds it. If the parameter
    // holds "Host" and the source's Host has the value "db1", the parameter ends with the value
    // "db1" and a marker entry that says "Host".
    const kestrel::WideString linked = valueText(property);
    parameter->revert();
    if (kestrel::util::findMetadata(property, VLT_InitializeUsing) != nullptr) {
        kestrel::util::getMetaDataCollection(property)->remove(VLT_InitializeUsing);
    }
    // Reverting can leave a link type in place; the plain value set below would then be read as
    // the name of a parent parameter, so the type becomes a string.
    if (CParameterUtils::isLinkType(parameter->getType())) {
        parameter->setType(VLT_StringType);
    }
    const kestrel::iParameter* held = source->findParameter(linked.c_str());
    if (held != nullptr) {
        property->setValue(static_cast<const kestrel::iProperty*>(held->getAs(kestrel::iProperty::Tag()))->getValue());
    }
    // FindBrokenLinks looks for this entry on paste to learn which parameter the value came from.
    kestrel::util::getMetaDataCollection(property)->define(VLT_RevertedInitializeUsingParentParameter, linked.c_str(),
                                                           kMetadataFlags);
}

}  // namespace

// Turns the copy's links to the source's parameters into plain values, and leaves marker entries
// from which FindBrokenLinks and FixBrokenLinks can make the links again. Nothing happens when
// either component is null.
void CWyvNetView::UnpromoteLinks(kestrel::iComponentInfo* copy, kestrel::iComponentInfo* source) {
    kestrel::guarded(kClass, u"UnpromoteLinks", [&] {
        if (copy == nullptr || source == nullptr) {
            return;
        }
        // By name: unpromoting a group may add parameters to the copy.
        kestrel::Array<kestrel::WideString> names;
        copy->getParameterNames(names);
        for (std::uint32_t i = 0; i < names.getSize(); ++i) {
            // Looked up anew on each pass, since unpromoting an earlier name may have changed the
            // copy's parameters; a name that is gone is skipped.
            kestrel::iParameter* parameter = copy->findParameter(names[i].c_str());
            if (parameter == nullptr) {
                continue;
            }
            // A link to a parameter the source protocol lacks stays as it is: there is no value to
            // take, and the paste names it in its warning instead of dropping it unseen.
            const kestrel::WideString linked = valueText(linkedPropertyOf(parameter));
            if (CParameterUtils::isParentLinkType(parameter) && source->findParameter(linked.c_str()) == nullptr) {
                continue;
            }
            // Tested before the types: FixBrokenLinks gives such a parameter the type
            // VLT_LinkSingleParentParameterType too, so a test by type alone would take it for an
            // ordinary single link.
            if (CParameterUtils::isInitializeUsingParentParameterType(parameter)) {
                revertInitializeUsingParent(parameter, source);
            } else if (sameText(parameter->getType(), VLT_LinkParentParameterType)) {
                // The source protocol keeps its parameters: only the copy changes.
                copy->unpromoteParameter(names[i].c_str(), source, false);
                // Fetched again because the pointer from before the unpromoting may no longer be
                // the copy's parameter.
                kestrel::iParameter* restored = copy->findParameter(names[i].c_str());
                kestrel::iProperty* property = restored != nullptr ? linkedPropertyOf(restored) : nullptr;
                const kestrel::iProperty* marker =
                    property != nullptr ? kestrel::util::findMetadata(property, VLT_UnpromotedParameter) : nullptr;
                if (marker != nullptr) {
                    // The text is copied out before the entry is removed. The same text is then
                    // stored under the group marker, which is how FixBrokenLinks later knows to
                    // promote the parameter as a group.
                    const kestrel::WideString target = valueText(marker);
                    kestrel::iPropertyCollection* metadata = kestrel::util::getMetaDataCollection(property);
                    metadata->remove(VLT_UnpromotedParameter);
                    metadata->define(VLT_UnpromotedParameterGroup, target.c_str(), kMetadataFlags);
                }
            } else if (sameText(parameter->getType(), VLT_LinkSingleParentParameterType)) {
                copy->unpromoteParameter(names[i].c_str(), source, false);
            }
        }
    });
}

// Collects the links to make again and uses up their markers. A marker is removed even if its link
// cannot be made, so a second call on the same nodes would not find it; the result has to be
// passed on to FixBrokenLinks. With a null target the list stays empty.
void CWyvNetView::FindBrokenLinks(const kestrel::Array<CLinkNode*>& nodes, kestrel::iComponentInfo* target,
                                  std::vector<BrokenLink>& links) {
    kestrel::guarded(kClass, u"FindBrokenLinks", [&] {
        links.clear();
        // The order matters: the first marker found on a parameter decides the kind, and the rest
        // are not looked at.
        static const struct {
            const char16_t* marker;
            BrokenLink::Kind kind;
        } markers[] = {{VLT_UnpromotedParameter, BrokenLink::Unpromoted},
                       {VLT_UnpromotedParameterGroup, BrokenLink::UnpromotedGroup},
                       {VLT_RevertedInitializeUsingParentParameter, BrokenLink::RevertedInitializeUsingParent}};
        for (std::uint32_t n = 0; n < nodes.getSize(); ++n) {
            kestrel::iComponentInfo* component = nodes[n] != nullptr ? nodes[n]->GetComponentInfo() : nullptr;
            kestrel::Array<kestrel::WideString> names;
            if (component != nullptr) {
                component->getParameterNames(names);
            }
            for (std::uint32_t i = 0; i < names.getSize(); ++i) {
                kestrel::iParameter* parameter = component->findParameter(names[i].c_str());
                kestrel::iProperty* property = parameter != nullptr ? linkedPropertyOf(parameter) : nullptr;
                for (const auto& entry : markers) {
                    const kestrel::iProperty* marker =
                        property != nullptr ? kestrel::util::findMetadata(property, entry.marker) : nullptr;
                    if (marker == nullptr) {
                        continue;
                    }
                    kestrel::WideString text = valueText(marker);
                    kestrel::util::getMetaDataCollection(property)->remove(entry.marker);
                    if (entry.kind == BrokenLink::RevertedInitializeUsingParent &&
                        (target == nullptr || target->findParameter(text.c_str()) == nullptr)) {
                        // If the target lacks the remembered name, the parameter's present value
                        // is tried as a name. With the marker "Host", no Host in the target and
                        // the value "Port", the link goes to Port if the target has it.
                        text = valueText(property);
                    }
                    // Only a parameter the protocol has can be linked to again.
                    if (!text.isEmpty() && target != nullptr && target->findParameter(text.c_str()) != nullptr) {
                        // The parameter is kept by name but the node by pointer, so the nodes must
                        // live until FixBrokenLinks has run.
                        links.push_back(BrokenLink{names[i], text, nodes[n], entry.kind});
                    }
                    break;
                }
            }
        }
    });
}

// Makes the collected links again in the target. A link whose component or parameters cannot be
// found is skipped, and the others are still made.
void CWyvNetView::FixBrokenLinks(const std::vector<BrokenLink>& links, kestrel::iComponentInfo* target) {
    kestrel::guarded(kClass, u"FixBrokenLinks", [&] {
        if (target == nullptr) {
            return;
        }
        std::vector<CLinkNode*> changed;
        for (const BrokenLink& link : links) {
            kestrel::iComponentInfo* component = link.node != nullptr ? link.node->GetComponentInfo() : nullptr;
            if (component == nullptr) {
                continue;
            }
            if (link.kind == BrokenLink::RevertedInitializeUsingParent) {
                kestrel::iParameter* parameter = component->findParameter(link.parameter.c_str());
                const kestrel::iParameter* parent = target->findParameter(link.text.c_str());
                if (parameter == nullptr || parent == nullptr) {
                    continue;
                }
                // Revertable as the parameter pane's own "Parent Parameter..." leaves it, so that
                // the type it had comes back when the link is taken off again.
                parameter->setRevertable();
                parameter->setType(VLT_LinkSingleParentParameterType);
                kestrel::iProperty* property = linkedPropertyOf(parameter);
                kestrel::util::getMetaDataCollection(property)->define(VLT_InitializeUsing, VLT_LinkSingleParentParameterType,
                                                                       kMetadataFlags);
                // The reverse of revertInitializeUsingParent: the value "db1" gives way to the
                // parent parameter's name, "Host", which together with the type and the metadata
                // entry makes it a link.
                property->setValue(static_cast<const kestrel::iProperty*>(parent->getAs(kestrel::iProperty::Tag()))->getName());
            } else {
                // The last argument is true only for links that carried the group marker.
                component->promoteParameter(link.parameter.c_str(), link.text.c_str(), target,
                                            link.kind == BrokenLink::UnpromotedGroup);
            }
            // Each node is listed once, so a node with three restored links is refreshed once.
            if (std::find(changed.begin(), changed.end(), link.node) == changed.end()) {
                changed.push_back(link.node);
            }
        }
        // Validation waits until all links are in place, so that no node is checked with only some
        // of its links restored.
        for (CLinkNode* node : changed) {
            node->ValidateParameters();
            node->UpdateIconAndPortsDisplay(false);
        }
    });
}
