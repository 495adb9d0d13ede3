// CInternalShortcutPropertyHelper: the members of an internal shortcut group kept in step after an
// edit, and the sticky notes of a member passed to the others.
#include "document/model/InternalShortcutPropertyHelper.h"

#include "nodes/model/InternalShortcutSearches.h"
#include "document/model/ShortcutNode.h"
#include "document/model/ShortcutParameterText.h"
#include "Xylem/ComponentIdentity.h"
#include "Xylem/ComponentInfo.h"
#include "Xylem/ProtocolInfo.h"
#include "kestrel/Constants.h"
#include "kestrel/Throw.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

// Copies the parameters of one member of an internal shortcut group into the other members under a
// root protocol, then has the open documents redraw the nodes concerned.
// UpdateInternalShortcutsInProtocol fills a helper with the edited node and its parent, and
// UpdateLocalShortcuts searches the protocol tree for the group of each one that qualifies. Where
// the search meets the group's GUID, UpdateProperties removes, updates, adds and reorders
// parameters and returns a count, which decides whether the source's group is refreshed. The free
// functions at the end pass on sticky notes and inform the groups around an edit, finding nodes by
// GUID in the same way.
constexpr const char16_t* kPropertyHelperClass = u"CInternalShortcutPropertyHelper";
constexpr int kPropertyAllFlags = 0xffff;
constexpr int kPropertyDesignerChange = 6;
// Bounds the recursion below: a protocol at this depth is still compared and updated, but its
// children are not visited.
constexpr int kPropertyNesting = kestrel::CProtocolInfo::kMaxSubprotocolNesting;

// Returns a reference so that callers need no null test; a protocol without a collection ends the
// update with an exception.
kestrel::iPropertyCollection& helperParametersOf(kestrel::iProtocolInfo* protocol) {
    kestrel::iPropertyCollection* parameters = kestrel::GetPropertyCollection(protocol);
    if (parameters == nullptr) {
        kestrel::throwNullDereference();
    }
    return *parameters;
}

kestrel::iParameter* helperAsParameter(kestrel::iProperty* property) {
    return property != nullptr ? static_cast<kestrel::iParameter*>(property->findAs(kestrel::iParameter::Tag()))
                               : nullptr;
}

// For entries that must be parameters: a null property, or one that is no iParameter, throws here,
// where helperAsParameter would return null.
kestrel::iParameter& helperRequiredParameter(kestrel::iProperty* property) {
    kestrel::iParameter* parameter = helperAsParameter(property);
    if (parameter == nullptr) {
        kestrel::throwNullDereference();
    }
    return *parameter;
}

// Removes every name of the set from the collection; one change per name.
int removeNamed(kestrel::iPropertyCollection& target, ShortcutGuidSet& names) {
    int changes = 0;
    for (auto it = names.begin(); it != names.end(); ++it) {
        target.remove(it->getKey().c_str());
        ++changes;
    }
    // UpdateProperties uses the same set twice; left filled, the second call would remove and
    // count the first call's names again.
    names.clear();
    return changes;
}

// Step 1: what the target holds and the source does not, apart from the model's own parameters.
void helperCollectSurplus(const kestrel::iPropertyCollection& source, const kestrel::iPropertyCollection& target,
                    ShortcutGuidSet& remove) {
    // Names are only gathered here, since removing inside the loop could shift later entries past
    // the index.
    for (std::uint32_t i = 0; i < target.getSize(); ++i) {
        const char16_t* name = target.get(i)->getName();
        // With A and B in the source, and A, C and an infrastructure parameter D in the target,
        // only C is collected.
        if (!kestrel::CComponentInfo::isInfrastructureParam(name) && !source.isDefined(name)) {
            AddShortcutGuid(remove, kestrel::WideString(name), true);
        }
    }
}

// Brings one parameter that both sides have into line; tProperty is t seen as a property. Names
// put into remove wait for the removeNamed call after the caller's loop.
int helperUpdateExisting(const kestrel::WideString& guid, const kestrel::iPropertyCollection& source,
                   kestrel::iParameter& s, kestrel::iParameter& t, kestrel::iProperty& tProperty,
                   ShortcutGuidSet& remove) {
    int changes = 0;
    if (s.getUserImpl() != t.getUserImpl()) {
        kestrel::WideString text;
        // The target's old text has to be read before assignFrom overwrites it. If the source
        // defines no parameter of that name, the name is marked for removal from the target.
        if (GetPropertyString(&tProperty, text, true)) {
            if (!source.isDefined(text.c_str())) {
                AddShortcutGuid(remove, text, true);
            }
            tProperty.assignFrom(static_cast<kestrel::iProperty*>(s.findAs(kestrel::iProperty::Tag())), kPropertyAllFlags);
        }
        t.setUserImpl(s.getUserImpl());
    }
    const auto* sProperty = static_cast<const kestrel::iProperty*>(s.findAs(kestrel::iProperty::Tag()));
    // A differing value by itself is copied only when CheckImplementationParameter accepts the
    // parameter for this group, so members can keep other values of their own. Equal raw values
    // are not counted, because the count leads to reordering and redrawing.
    if (CheckImplementationParameter(s, guid) && sProperty->getRawValue().compare(tProperty.getRawValue()) != 0) {
        t.assignFrom(&s, kPropertyAllFlags);
        ++changes;
    }
    return changes;
}

// Declares the parameter in the target and copies the source's one into it. The result is always
// 1, so a single added parameter is enough to make the caller restore the order.
int helperAddMissing(kestrel::iProtocolInfo* target, kestrel::iParameter& s, const char16_t* name) {
    auto* collection = static_cast<kestrel::iParameterCollection*>(
        helperParametersOf(target).findAs(kestrel::iParameterCollection::Tag()));
    if (collection == nullptr) {
        kestrel::throwNullDereference();
    }
    kestrel::iParameter* added = collection->declare(name);
    added->assignFrom(&s, kPropertyAllFlags);
    auto* property = static_cast<kestrel::iProperty*>(added->findAs(kestrel::iProperty::Tag()));
    kestrel::WideString text;
    // A reference names a parameter of the source's enclosing protocol, which the new place lacks.
    if (GetPropertyString(property, text, false) && IsParameterReference(text)) {
        // Only the value is emptied and the parameter itself stays declared: a copied "$(Volume)"
        // becomes empty, while a plain "5" is kept.
        property->getEditableRawValue().clear();
    }
    return 1;
}

// Builds the list from the names both sides have, in the source's order. With A, B, C in the
// source and C, A, X, B in the target, the list is A, B; C is added in its source position, giving
// A, B, C, and X is not named in it.
void helperReorderLike(const kestrel::iPropertyCollection& source, kestrel::iPropertyCollection& target) {
    kestrel::Array<kestrel::WideString> order;
    for (std::uint32_t i = 0; i < source.getSize(); ++i) {
        const char16_t* name = source.get(i)->getName();
        if (target.isDefined(name)) {
            order.add(kestrel::WideString(name));
        }
    }
    target.reorder(order, false);
}

// Declared ahead because the two functions call each other: this one decides about a single
// protocol, helperUpdateChildren goes one level down.
int helperUpdateBelow(const kestrel::WideString& guid, kestrel::iProtocolInfo* source, kestrel::iProtocolInfo* target,
                int depth);

int helperUpdateChildren(const kestrel::WideString& guid, kestrel::iProtocolInfo* source, kestrel::iProtocolInfo* target,
                   int depth) {
    int changes = 0;
    const kestrel::Array<kestrel::Ptr<kestrel::iComponentInfo>>& members = target->getComponents();
    for (std::uint32_t i = 0; i < members.getSize() && depth < kPropertyNesting; ++i) {
        kestrel::iComponentInfo* member = members[i].get();
        auto* child = member != nullptr
                          ? static_cast<kestrel::iProtocolInfo*>(member->findAs(kestrel::iProtocolInfo::Tag()))
                          : nullptr;
        if (child != nullptr) {
            changes += helperUpdateBelow(guid, source, child, depth + 1);
        }
    }
    return changes;
}

int helperUpdateBelow(const kestrel::WideString& guid, kestrel::iProtocolInfo* source, kestrel::iProtocolInfo* target,
                int depth) {
    // The source can lie in the tree being searched. Meeting it ends that branch, so it is never
    // compared with itself and its content is not entered.
    if (source == nullptr || target == nullptr || source == target) {
        return 0;
    }
    // A match returns at once. If the root handed in carries the GUID itself, it is the only
    // protocol updated.
    if (kestrel::GetComponentGuid(target).equalsNoCase(guid)) {
        return CInternalShortcutPropertyHelper::UpdateProperties(guid, source, target);
    }
    return helperUpdateChildren(guid, source, target, depth);
}

}  // namespace

// An edited node that is no internal shortcut can still have an effect: SetSource then stores
// null, but a parent that is a group member is kept and its group is updated.
void CInternalShortcutPropertyHelper::UpdateInternalShortcutsInProtocol(iShortcutNode* node, iShortcutNode* root) {
    kestrel::guarded(kPropertyHelperClass, u"UpdateInternalShortcutsInProtocol", [&] {
        if (node == nullptr) {
            return;
        }
        CInternalShortcutPropertyHelper helper;
        helper.SetSource(node);
        helper.SetParent(node->GetParentShortcutNode());
        helper.UpdateLocalShortcuts(root);
    });
}

void CInternalShortcutPropertyHelper::SetSource(iShortcutNode* node) {
    kestrel::guarded(kPropertyHelperClass, u"SetSource", [&] {
        // An unsuitable node is stored as null instead of being rejected, which also clears an
        // earlier source; UpdateLocalShortcuts skips whichever of the two is null.
        m_source = node != nullptr && node->GetProtocolInfo() != nullptr && node->IsInternalShortcut() ? node : nullptr;
    });
}

void CInternalShortcutPropertyHelper::SetParent(iShortcutNode* node) {
    kestrel::guarded(kPropertyHelperClass, u"SetParent", [&] {
        m_parent = node != nullptr && node->IsInternalShortcut() ? node : nullptr;
    });
}

// Both groups are updated before any node is looked up, so the displays and design-mode views are
// told once, after the parameters of both have settled.
void CInternalShortcutPropertyHelper::UpdateLocalShortcuts(iShortcutNode* root) {
    kestrel::guarded(kPropertyHelperClass, u"UpdateLocalShortcuts", [&] {
        kestrel::iProtocolInfo* rootModel = root != nullptr ? root->GetProtocolInfo() : nullptr;
        // Without a member to start from there is nothing to update, and no documents to ask.
        if (rootModel == nullptr || (m_source == nullptr && m_parent == nullptr)) {
            return;
        }
        iShortcutDocuments& documents = iShortcutDocuments::Get();
        ShortcutGuidSet refresh;
        if (m_source != nullptr && documents.FindProtocolNode(m_source)) {
            const kestrel::WideString guid = m_source->GetShortcutGuid();
            // A source whose group already matches yields 0 and causes no redraw on its own
            // account.
            if (UpdateInternalShortcuts(guid, m_source->GetProtocolInfo(), rootModel) > 0) {
                AddShortcutGuid(refresh, guid, true);
            }
        }
        if (m_parent != nullptr && documents.FindProtocolNode(m_parent)) {
            const kestrel::WideString guid = m_parent->GetShortcutGuid();
            // The count is not used here: the edit may lie inside the parent and leave the
            // parent's own parameters equal, so its group is refreshed even after 0 changes.
            UpdateInternalShortcuts(guid, m_parent->GetProtocolInfo(), rootModel);
            AddShortcutGuid(refresh, guid, true);
        }
        if (refresh.getCount() == 0) {
            return;
        }
        ShortcutNodeList nodes;
        documents.FindAllLocalShortcutNodes(refresh, nodes);
        if (nodes.getSize() > 0) {
            documents.UpdateLocalShortcutNodeDisplays(nodes);
            documents.UpdateDesigner(nodes, kPropertyDesignerChange, true);
        }
    });
}

int CInternalShortcutPropertyHelper::UpdateInternalShortcuts(const kestrel::WideString& guid,
                                                             kestrel::iProtocolInfo* source,
                                                             kestrel::iProtocolInfo* target) {
    return kestrel::guarded(kPropertyHelperClass, u"UpdateInternalShortcuts", [&] { return helperUpdateBelow(guid, source, target, 0); });
}

// Removal comes first, then each source parameter is updated or added. With implementation
// parameter A=1 and B=2 in the source, and A=3 and C in the target, C is removed, A is copied and
// B is added: 3 changes, and the order becomes A, B. Both protocols need a parameter collection,
// otherwise this throws.
int CInternalShortcutPropertyHelper::UpdateProperties(const kestrel::WideString& guid, kestrel::iProtocolInfo* source,
                                                      kestrel::iProtocolInfo* target) {
    return kestrel::guarded(kPropertyHelperClass, u"UpdateProperties", [&] {
        kestrel::iPropertyCollection& s = helperParametersOf(source);
        kestrel::iPropertyCollection& t = helperParametersOf(target);
        ShortcutGuidSet remove;
        helperCollectSurplus(s, t, remove);
        int changes = removeNamed(t, remove);
        for (std::uint32_t i = 0; i < s.getSize(); ++i) {
            kestrel::iProperty* sProperty = s.get(i);
            kestrel::iParameter& sParameter = helperRequiredParameter(sProperty);
            kestrel::iProperty* tProperty = t.find(sProperty->getName());
            if (tProperty != nullptr) {
                changes += helperUpdateExisting(guid, s, sParameter, helperRequiredParameter(tProperty), *tProperty, remove);
            } else {
                changes += helperAddMissing(target, sParameter, sProperty->getName());
            }
        }
        // These are the names helperUpdateExisting found in old target values; they count as
        // changes too.
        changes += removeNamed(t, remove);
        // With no change counted, the target keeps its order even where it differs from the
        // source's.
        if (changes > 0) {
            helperReorderLike(s, t);
        }
        return changes;
    });
}

// The order matters: the node's comments are saved before the stored parameter is read, and the
// linked protocols receive the notes before the other nodes reload, which would otherwise read the
// old ones.
void UpdateAddProtocolShickyNote(iShortcutNode* node) {
    kestrel::guarded(u"UpdateAddProtocolShickyNote", [&] {
        if (node == nullptr) {
            return;
        }
        node->SaveProtocolComments();
        kestrel::Array<kestrel::WideString> notes;
        const kestrel::iPropertyCollection* parameters = kestrel::GetPropertyCollection(node->GetProtocolInfo());
        // Without a stored property the list stays empty, and that empty list is still passed to
        // every linked protocol.
        if (const kestrel::iProperty* stored = parameters != nullptr ? parameters->find(VLT_ProtocolStickyNotes) : nullptr) {
            stored->getRawValue().getArray(notes);
        }
        iShortcutDocuments& documents = iShortcutDocuments::Get();
        const kestrel::WideString guid = node->GetShortcutGuid();
        ProtocolList linked;
        FindAllLinkedInternalShortcuts(documents.GetActiveRootProtocol(), guid, linked);
        for (std::uint32_t i = 0; i < linked.getSize(); ++i) {
            kestrel::SetProtocolComments(linked[i].get(), notes);
        }
        ShortcutGuidSet group;
        AddShortcutGuid(group, guid, true);
        ShortcutNodeList nodes;
        documents.FindAllLocalShortcutNodes(group, nodes);
        ShortcutNodeList others;
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            // The edited node is where the notes came from, so it is neither reloaded nor redrawn
            // here.
            if (nodes[i] != node) {
                nodes[i]->ReloadComments();
                others.add(nodes[i]);
            }
        }
        if (others.getSize() > 0) {
            documents.UpdateLocalShortcutNodeDisplays(others);
        }
    });
}

// Climbs all the way up instead of stopping at the first internal shortcut, because an edit in a
// nested group also lies inside every group around it.
void FindAncestorShortcutNodes(iShortcutNode* parent, kestrel::Array<iShortcutNode*>& nodes) {
    kestrel::guarded(kPropertyHelperClass, u"FindAncestorShortcutNodes", [&] {
        ShortcutGuidSet guids;
        for (iShortcutNode* at = parent; at != nullptr; at = at->GetParentShortcutNode()) {
            if (at->IsInternalShortcut()) {
                AddShortcutGuid(guids, at->GetShortcutGuid(), true);
            }
        }
        // With no internal shortcut on the way up, the documents are not asked and the caller's
        // list is left as it was.
        if (guids.getCount() > 0) {
            iShortcutDocuments::Get().FindAllLocalShortcutNodes(guids, nodes);
        }
    });
}

// Failures here are reported under the operation name "UpdateDesigner", not under the name of this
// function.
void UpdateAncestorShortcutDesigner(iShortcutNode* parent, int changeCode) {
    kestrel::guarded(kPropertyHelperClass, u"UpdateDesigner", [&] {
        if (iShortcutDocuments::Find() == nullptr) {
            return;  // no documents, no design-mode views to tell
        }
        ShortcutNodeList nodes;
        FindAncestorShortcutNodes(parent, nodes);
        if (nodes.getSize() > 0) {
            // The design-mode test is the one of the active document.
            iShortcutDocuments::Get().UpdateDesigner(nodes, changeCode, true);
        }
    });
}
