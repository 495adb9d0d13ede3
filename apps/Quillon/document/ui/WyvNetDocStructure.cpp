// CWyvNetDoc: the workers that walk a diagram and the open subprotocol documents below it: link
// order, finding a subprotocol node, linked internal shortcuts and automatic parameters.
#include <vector>

#include "nodes/ui/DiagramLinks.h"
#include "document/ui/WyvNetDocPrivate.h"
#include "document/model/DocumentRules.h"
#include "nodes/model/InternalShortcutSearches.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/model/NodeUtilsLocalShortcut.h"
#include "nodes/ui/ProtocolNode.h"
#include "document/model/ShortcutNode.h"
#include "core/model/WyvNetDocServices.h"
#include "Xylem/ComponentIdentity.h"
#include "kestrel/Constants.h"
#include "kestrel/Throw.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

constexpr const char16_t* kClass = u"CWyvNetDoc";
constexpr int kStructureNesting = 64;
// The first revision whose reports use the server's style sheet rather than the classic one.
constexpr int kServerStylesheetRevision = 790;

CProtocolNode* findIn(CGoDocument* doc, CLinkNode* node, int depth) {
    if (doc == nullptr || depth > kStructureNesting) {
        return nullptr;
    }
    for (GoPosition pos = doc->GetFirstObjectPos(); pos;) {
        auto* sub = dynamic_cast<CProtocolNode*>(doc->GetNextObjectAtTop(pos));
        if (sub == nullptr) {
            continue;
        }
        if (sub == node) {
            return sub;
        }
        if (CWyvNetDoc* open = sub->GetOpenSubprotocolDocument()) {
            if (CProtocolNode* found = findIn(open, node, depth + 1)) {
                return found;
            }
        }
    }
    return nullptr;
}

}  // namespace

CWyvNetDoc::ReadingPlaces CWyvNetDoc::ReadingPlacesOf(const kestrel::Array<CLinkNode*>& ordered) {
    ReadingPlaces placeOf;
    placeOf.reserve(ordered.getSize());
    for (std::uint32_t j = 0; j < ordered.getSize(); ++j) {
        placeOf[ordered[j]] = static_cast<int>(j);
    }
    return placeOf;
}

void CWyvNetDoc::ReorderLinks(CGoDocument* doc, CGoPort* port, const kestrel::Array<CLinkNode*>& ordered) {
    ReorderLinks(doc, port, ReadingPlacesOf(ordered));
}

CLinkNode* CWyvNetDoc::TargetNodeOf(const CGoLink& link) {
    const auto* toPort = dynamic_cast<const CPort*>(link.GetToPort());
    return toPort != nullptr ? toPort->GetNode() : nullptr;
}

std::vector<CGoLink*> CWyvNetDoc::OrderedLinks(const CGoPort& port, const ReadingPlaces& placeOf) {
    const std::vector<CGoLink*>& links = port.GetLinks();
    // Most ports hold one link or none: no place need be looked up.
    if (links.size() < 2) {
        return links;
    }
    kestrel::Array<CWyvNetDocRules::LinkPlace> places;
    for (std::size_t i = 0; i < links.size(); ++i) {
        const CLinkNode* target = TargetNodeOf(*links[i]);
        CWyvNetDocRules::LinkPlace place;
        place.link = static_cast<int>(i);
        if (const auto found = placeOf.find(target); found != placeOf.end()) {
            place.position = found->second;
        }
        places.add(place);
    }
    CWyvNetDocRules::OrderLinks(places);
    std::vector<CGoLink*> ordered;
    ordered.reserve(places.getSize());
    for (std::uint32_t i = 0; i < places.getSize(); ++i) {
        ordered.push_back(links[static_cast<std::size_t>(places[i].link)]);
    }
    return ordered;
}

void CWyvNetDoc::ReorderLinks(CGoDocument* doc, CGoPort* port, const ReadingPlaces& placeOf) {
    kestrel::guarded(u"CWyvNetDoc::ReorderLinks", [&] {
        if (doc == nullptr || port == nullptr) {
            return;
        }
        const std::vector<CGoLink*> ordered = OrderedLinks(*port, placeOf);
        for (CGoLink* link : ordered) {
            port->RemoveLink(link);
        }
        // Each moves to the end of the document's objects in turn, staying in the document (which
        // keeps its ends), and back onto the port's list.
        for (CGoLink* link : ordered) {
            doc->BringObjectToFront(link);
            port->AddLink(link);
        }
    });
}

CProtocolNode* CWyvNetDoc::ReallyFindProtocolNode(CGoDocument* doc, CLinkNode* node) {
    return kestrel::guarded(kClass, u"ReallyFindProtocolNode", [&] { return findIn(doc, node, 0); });
}

void CWyvNetDoc::UpdateLinkedInternalShortcuts(const char16_t* guid, CProtocolNode* root,
                                               kestrel::Array<CProtocolNode*>& list) {
    kestrel::guarded(kClass, u"UpdateLinkedInternalShortcuts", [&] {
        if (root == nullptr) {
            return;
        }
        if (IsSubprotocolDocument() && d->m_root != nullptr) {
            if (d->m_root == root) {
                return;
            }
            // Case counts: a GUID that differs only in letter case names another protocol.
            if (d->m_root->GetGUID() == kestrel::WideString(guid != nullptr ? guid : u"")) {
                d->m_root->RefreshComponentInfo();
                list.add(d->m_root);
                ClearAndRedrawProtocol(true, nullptr, true, false, false);
                return;
            }
        }
        kestrel::Array<CLinkNode*> nodes;
        GetLinkNodes(nodes);
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            auto* sub = dynamic_cast<CProtocolNode*>(nodes[i]);
            if (CWyvNetDoc* open = sub != nullptr ? sub->GetOpenSubprotocolDocument() : nullptr) {
                open->UpdateLinkedInternalShortcuts(guid, root, list);
            }
        }
    });
}

void CWyvNetDoc::RestoreLinkedInternalShortcutConnections() {
    kestrel::guarded(kClass, u"RestoreLinkedInternalShortcutConnections", [&] {
        iShortcutDocuments* documents = iShortcutDocuments::Find();
        kestrel::iProtocolInfo* active = documents != nullptr ? documents->GetActiveRootProtocol() : nullptr;
        kestrel::iProtocolInfo* own = d->m_root != nullptr ? d->m_root->GetProtocolInfo() : nullptr;
        if (own == nullptr || active == nullptr) {
            return;
        }
        ShortcutGuidSet guids;
        CollectLocalShortcutGuids(own, guids, true, true);
        for (auto it = guids.begin(); it != guids.end(); ++it) {
            const kestrel::WideString guid = it->getKey();
            kestrel::Ptr<kestrel::iProtocolInfo> first;
            if (!FindFirstInternalShortcut(own, guid, first) || first.get() == nullptr) {
                continue;
            }
            ProtocolList members;
            FindAllLinkedInternalShortcuts(active, guid, members);
            CNodeUtils::LocalShortcut::ReconnectShortcuts(first.get(), members);
        }
    });
}

void CWyvNetDoc::ClearAndRedrawInternalShortcutDocuments(const kestrel::Array<kestrel::WideString>& guids) {
    kestrel::guarded(kClass, u"ClearAndRedrawInternalShortcutDocuments", [&] {
        iShortcutDocuments* documents = iShortcutDocuments::Find();
        if (guids.getSize() == 0 || documents == nullptr) {
            return;
        }
        ShortcutGuidSet set;
        for (std::uint32_t i = 0; i < guids.getSize(); ++i) {
            AddShortcutGuid(set, guids[i], true);
        }
        ShortcutNodeList nodes;
        documents->FindAllLocalShortcutNodes(set, nodes);
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            auto* node = dynamic_cast<CProtocolNode*>(nodes[i]);
            if (CWyvNetDoc* shown = node != nullptr ? node->GetOpenSubprotocolDocument() : nullptr) {
                shown->ClearAndRedrawProtocol(true, nullptr, false, false, false);
            }
        }
    });
}

void CWyvNetDoc::DisconnectInternalShortcuts(const kestrel::Array<kestrel::WideString>& guids, bool keepGuid) {
    kestrel::guarded(kClass, u"DisconnectInternalShortcuts", [&] {
        if (d->m_root == nullptr) {
            return;
        }
        for (std::uint32_t g = 0; g < guids.getSize(); ++g) {
            kestrel::Array<kestrel::Ptr<kestrel::iProtocolInfo>> group;
            d->m_root->FindAllLinkedInternalShortcuts(guids[g].c_str(), group);
            if (group.getSize() == 0) {
                continue;
            }
            const kestrel::WideString guid = keepGuid ? guids[g] : kestrel::CreateNewComponentGuid();
            kestrel::iProtocolInfo* first = group[0].get();
            if (first == nullptr) {
                kestrel::throwNullDereference();
            }
            first->unshareComponentInfo();
            if (!keepGuid) {
                kestrel::SetComponentGuid(first, guid.c_str());
            }
            for (std::uint32_t i = 1; i < group.getSize(); ++i) {
                if (group[i].get() == nullptr) {
                    kestrel::throwNullDereference();
                }
                group[i]->shareComponentInfo(first->getComponentList(), first->getConnectionList());
                if (!keepGuid) {
                    kestrel::SetComponentGuid(group[i].get(), guid.c_str());
                }
            }
        }
    });
}

bool CWyvNetDoc::AddAutoParamInternal(const char16_t* name) {
    return kestrel::guarded(kClass, u"AddAutoParamInternal", [&] {
        iWyvNetDocServices& services = iWyvNetDocServices::Get();
        kestrel::Ptr<kestrel::iParameter> definition;
        if (!services.GetAutoParam(name, definition)) {
            return false;
        }
        CLinkNode* top = d->m_root != nullptr ? d->m_root->GetTopLevelProtocolNode() : nullptr;
        kestrel::iComponentInfo* component = top != nullptr ? top->GetComponentInfo() : nullptr;
        kestrel::iParameterCollection* parameters =
            component != nullptr ? component->getParameterValuesAsParameterCollection() : nullptr;
        kestrel::iPropertyCollection* properties = component != nullptr ? component->getParameterValues() : nullptr;
        if (definition.get() == nullptr) {
            return true;
        }
        // Without a top-level protocol node yet the name stays to be added later.
        if (parameters == nullptr || properties == nullptr) {
            return false;
        }
        if (kestrel::iProperty* existing = properties->find(name)) {
            auto* have = static_cast<kestrel::iGroupParameter*>(existing->findAs(kestrel::iGroupParameter::Tag()));
            auto* wanted =
                static_cast<kestrel::iGroupParameter*>(definition->findAs(kestrel::iGroupParameter::Tag()));
            if (have != nullptr && wanted != nullptr && wanted->getMembersSize() != 0) {
                kestrel::Array<kestrel::WideString> members;
                wanted->getMembers(members);
                for (std::uint32_t i = 0; i < members.getSize(); ++i) {
                    if (!have->isMember(members[i].c_str())) {
                        have->addMember(members[i].c_str());
                    }
                }
            }
            return true;
        }
        kestrel::iParameter* added = parameters->declare(name);
        added->assignFrom(definition.get(), 0xFFFF);
        if (kestrel::WideString(name).equalsNoCase(VLT_ReportingStylesheet)) {
            kestrel::WideString sheet;
            const kestrel::iProperty* revision = properties->find(VLT_ComponentRevision);
            if (revision != nullptr && revision->getRawValue().getInteger() >= kServerStylesheetRevision) {
                sheet = services.GetDefaultStylesheet(GetServerConnection());
            } else {
                sheet = VLT_ClassicStylesheet;
                if (sheet.isEmpty()) {
                    sheet = services.GetDefaultStylesheet(GetServerConnection());
                }
            }
            if (!sheet.isEmpty()) {
                if (kestrel::iProperty* property = properties->find(name)) {
                    property->setValue(sheet.c_str());
                }
            }
        }
        return true;
    });
}
