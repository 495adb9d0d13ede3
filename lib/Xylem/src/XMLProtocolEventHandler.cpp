// Reading "vlt:protocol" elements: members, pipes, version and the networks of internal shortcuts.
#include "Xylem/XMLProtocolEventHandler.h"
#include "XylemCommon.h"

#include "Xylem/ComponentIdentity.h"
#include "Xylem/ProtocolInfo.h"
#include "Xylem/XMLContext.h"
#include "Xylem/XmlVocabulary.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/NumberText.h"

namespace kestrel {

// Rebuilds a protocol from its XML element in two phases. While child elements arrive,
// startElement gathers member objects, pipes and the version in this handler, and the protocol
// itself stays untouched. The protocol's end tag then makes endElement fill it: members first,
// since pipes refer to them, then pipes, then version. Last, a protocol that is an internal
// shortcut is matched by GUID against the context's component info map, so the first occurrence
// supplies the network for later ones. The gathered state belongs to one protocol at a time;
// nested protocols go through m_dataHandler, one nesting level deeper.
KESTREL_DEFINE_CLASS(CXMLProtocolEventHandler, "Veltrane.CXMLProtocolEventHandler", CXMLEventHandler)

namespace {

constexpr const char16_t* kClass = u"CXMLProtocolEventHandler";

// The value that stands for a missing "from" or "to".
constexpr int kMissing = -1;

constexpr const char16_t* kEmptySubprotocol = u"Empty sub-protocol component information.";

using kestrel::xylem_common::is;

}  // namespace

CXMLProtocolEventHandler::CXMLProtocolEventHandler() { AddToLeakDetector(); }

// Of this class's own state a copy takes over the nesting alone: members, pipes and the protocol
// of a read in progress stay with the original. The copy's data handler is newly built, so its
// nesting has to be set again here.
CXMLProtocolEventHandler::CXMLProtocolEventHandler(const CXMLProtocolEventHandler& other)
    : CountedObject(other), CXMLEventHandler(other), m_nesting(other.m_nesting) {
    AddToLeakDetector();
    m_dataHandler.SetNesting(m_nesting + 1);
}

CXMLProtocolEventHandler::~CXMLProtocolEventHandler() {
    guardedDestructor(kClass, [&] { RemoveFromLeakDetector(); });
}

// The data handler reads the members, so it must stay one level below this handler. That step is
// what makes the count grow with each protocol inside a protocol, and start() relies on it for its
// limit.
void CXMLProtocolEventHandler::SetNesting(int nesting) {
    m_nesting = nesting;
    m_dataHandler.SetNesting(nesting + 1);
}

void CXMLProtocolEventHandler::resetState() {
    m_protocol = nullptr;
    m_members.resize(0);
    m_pipes.resize(0);
    m_pipeForm = kNoPipes;
    m_version = 0;
}

CXMLEventHandler* CXMLProtocolEventHandler::start(XMLContext* context, const char16_t*, const XMLAttributes&,
                                                  const XMLAttributes&) {
    return guarded(kClass, u"start", [&]() -> CXMLEventHandler* {
        // The limit itself is still accepted: a nesting equal to kMaxSubprotocolNesting passes and
        // the next one throws.
        if (m_nesting > CProtocolInfo::kMaxSubprotocolNesting) {
            // Deeper protocols could be neither copied nor stored in their binary form.
            throw Exception(u"Subprotocols are nested deeper than %d levels", CProtocolInfo::kMaxSubprotocolNesting);
        }
        // Needed although endElement resets too: a read that failed midway never reached that
        // reset, and its members and pipes would otherwise end up in this protocol.
        resetState();
        CountedObject* object = context->GetCountedObject();
        if (object == nullptr) {
            throwNullDereference();
        }
        m_protocol = static_cast<iProtocolInfo*>(object->getAs(iProtocolInfo::Tag()));
        return this;
    });
}

CXMLEventHandler* CXMLProtocolEventHandler::startElement(XMLContext* context, const char16_t* name,
                                                         const XMLAttributes& names, const XMLAttributes& values) {
    return guarded(kClass, u"startElement", [&]() -> CXMLEventHandler* {
        if (is(name, ZQDATATAG)) {
            // The slot is added before the member is read, so members keep document order; pipes
            // given by position depend on it.
            Ptr<CountedObject>& slot = m_members.add(Ptr<CountedObject>());
            XMLContext member;
            member.SetObjectMap(context->GetObjectMap());
            member.SetReferenceResolutionHandling(context->GetReferenceResolutionFlags(),
                                                  context->GetComponentInfoProvider());
            ShareContextComponentInfo(context, &member, context->GetComponentInfoProvider());
            CXMLEventHandler* handler = m_dataHandler.start(&member, name, names, values);
            // The member's context is a local that ends with this call, so its object is taken
            // right after the start, while the member's content is still to come. A start that
            // leaves no object puts null in the slot, which endElement refuses.
            slot = member.GetCountedObject();
            return handler;
        }
        if (is(name, ZQCONNECTIDTAG)) {
            // Pipes by local id win over pipes by position, whichever comes first. The first one
            // drops the positions gathered so far, and later position elements are ignored:
            // connect, connect-id, connect leaves one pipe, the middle one. Mixing both would make
            // endElement read positions as ids.
            if (m_pipeForm != kByLocalID) {
                m_pipes.resize(0);
                m_pipeForm = kByLocalID;
            }
            BuildConnectionPipe(names, values);
        } else if (is(name, ZQCONNECTTAG)) {
            if (m_pipeForm != kByLocalID) {
                m_pipeForm = kByPosition;
                BuildConnectionPipe(names, values);
            }
        } else if (is(name, ZQINTERNALVERSIONTAG)) {
            for (std::uint32_t i = 0; i < names.getSize(); ++i) {
                if (names[i].equalsNoCase(ZQINTVALATTR)) {
                    m_version = static_cast<std::uint32_t>(util::stringToInt(values[i].c_str()));
                }
            }
        }
        // Pipes and version are read wholly from attributes, so no handler is needed for anything
        // inside them.
        return nullptr;
    });
}

void CXMLProtocolEventHandler::BuildConnectionPipe(const XMLAttributes& names, const XMLAttributes& values) {
    guarded(kClass, u"BuildConnectionPipe", [&] {
        // Type 0 means that no type attribute was seen; "true" gives 1 and "false" gives 2, the
        // same pairing the writer uses.
        Pipe pipe{kMissing, kMissing, 0};
        for (std::uint32_t i = 0; i < names.getSize(); ++i) {
            if (is(names[i].c_str(), ZQCONNFROMATTR)) {
                pipe.source = util::stringToInteger(values[i].c_str(), nullptr, true);
            } else if (is(names[i].c_str(), ZQCONNTOATTR)) {
                pipe.destination = util::stringToInteger(values[i].c_str(), nullptr, true);
            } else if (is(names[i].c_str(), ZQTYPEATTR)) {
                if (values[i].equalsNoCase(u"false")) {
                    pipe.type = 2;
                } else if (values[i].equalsNoCase(u"true")) {
                    pipe.type = 1;
                } else {
                    throw Exception(u"Illegal port type");
                }
            }
        }
        // Since -1 marks a missing end, an end written as -1 is refused as well.
        if (pipe.source == kMissing || pipe.destination == kMissing || pipe.type == 0) {
            throw Exception(u"Invalid protocol connection data");
        }
        m_pipes.add(pipe);
    });
}

void CXMLProtocolEventHandler::ShareContextComponentInfo(XMLContext* context, XMLContext* memberContext,
                                                         iComponentInfoProvider*) {
    guarded(kClass, u"ShareContextComponentInfo", [&] {
        if (context == nullptr || memberContext == nullptr) {
            throw Exception(u"Empty XML context information.");
        }
        memberContext->SetComponentInfoMap(context->GetComponentInfoMap());
    });
}

void CXMLProtocolEventHandler::endElement(XMLContext* context, const char16_t* name) {
    guarded(kClass, u"endElement", [&] {
        // End tags of other elements are passed over, and so is a protocol end tag once resetState
        // has cleared m_protocol.
        if (!is(name, ZQPROTOCOLTAG) || m_protocol == nullptr) {
            return;
        }
        m_protocol->clearComponents();
        // Without members the pipes are dropped unread. The short form of an internal shortcut
        // takes this path: its element is empty, and the network comes from the map below.
        if (m_members.getSize() > 0) {
            for (std::uint32_t i = 0; i < m_members.getSize(); ++i) {
                CountedObject* object = m_members[i].get();
                if (object == nullptr) {
                    throwNullDereference();
                }
                auto* member = static_cast<iComponentInfo*>(object->getAs(iComponentInfo::Tag()));
                const std::uint32_t index = m_protocol->addComponent(member, false);
                // The protocol must number members as the document does, or pipes by position
                // would join the wrong ones.
                if (index != i) {
                    throw Exception(u"Invalid component index (%d)", static_cast<int>(index));
                }
            }
            if (m_pipeForm == kByPosition) {
                iComponentList* list = m_protocol->getComponentList();
                // Comes before the loop because the pipes are connected by the local ids read
                // there. With local ids 5 and 9 at positions 0 and 1, a pipe from 0 to 1 becomes
                // one from 5 to 9.
                list->confirmLocalIDs();
                const std::uint32_t count = list->getComponentCount();
                for (std::uint32_t i = 0; i < m_pipes.getSize(); ++i) {
                    const Pipe& pipe = m_pipes[i];
                    for (const int position : {pipe.source, pipe.destination}) {
                        // With two members, position 2 is already out of range. The negative test
                        // must come first, as the cast would turn -1 into a huge number.
                        if (position < 0 || static_cast<std::uint32_t>(position) >= count) {
                            throw Exception(u"Invalid component index (%d) in connection table", position);
                        }
                    }
                    m_protocol->connectComponents(
                        list->getComponentByIndex(static_cast<std::uint32_t>(pipe.source))->getLocalID(false),
                        list->getComponentByIndex(static_cast<std::uint32_t>(pipe.destination))->getLocalID(false),
                        pipe.type);
                }
            } else {
                for (std::uint32_t i = 0; i < m_pipes.getSize(); ++i) {
                    m_protocol->connectComponents(m_pipes[i].source, m_pipes[i].destination, m_pipes[i].type);
                }
            }
        }
        m_protocol->setVersion(m_version);
        // The lookup must come before the storing. The first shortcut with a GUID is not found,
        // gets stored, and skips the fix; a later one is found and goes to the fix. A protocol
        // that is no internal shortcut fails both calls and goes there too. Members and pipes must
        // be complete by now, because the lists are stored as they stand.
        if (SetProtocolComponentInfo(context, m_protocol) || !MapProtocolComponentInfo(m_protocol, context)) {
            FixShortcutsThatLookLikeCopies(context, m_protocol);
        }
        resetState();
    });
}

bool CXMLProtocolEventHandler::SetProtocolComponentInfo(XMLContext* context, iProtocolInfo* protocol) {
    return guarded(kClass, u"SetProtocolComponentInfo", [&] {
        if (protocol == nullptr || context == nullptr) {
            throw Exception(u"%ls", kEmptySubprotocol);
        }
        WideString guid;
        iComponentList* components = nullptr;
        iConnectionList* connections = nullptr;
        // False means either that the protocol is no internal shortcut or that its GUID is not in
        // the map yet; the caller then tries to store it. On a hit the mapped lists take the place
        // of whatever was read for this protocol, even a network written out in full.
        if (!GetInternalSubprotocolShortcutGuid(protocol, guid) ||
            !context->GetMappedComponentInfo(guid.c_str(), components, connections)) {
            return false;
        }
        if (context->GetShareLocalReferences()) {
            protocol->shareComponentInfo(components, connections);
        } else {
            protocol->replaceComponentInfo(components, connections);
        }
        return true;
    });
}

bool CXMLProtocolEventHandler::MapProtocolComponentInfo(iProtocolInfo* protocol, XMLContext* context) {
    return guarded(kClass, u"MapProtocolComponentInfo", [&] {
        if (protocol == nullptr || context == nullptr) {
            throw Exception(u"%ls", kEmptySubprotocol);
        }
        WideString guid;
        if (!GetInternalSubprotocolShortcutGuid(protocol, guid)) {
            return false;
        }
        // The table keeps the lists as they were read; the protocol goes on with its own copies
        // unless the lists are shared.
        Ptr<iComponentList> components(protocol->getComponentList());
        Ptr<iConnectionList> connections(protocol->getConnectionList());
        // One missing list is let through; the read stops here when both are missing.
        if (components.get() == nullptr && connections.get() == nullptr) {
            throw Exception(u"Empty component or connection information.");
        }
        if (!context->MapComponentInfo(guid.c_str(), components.get(), connections.get())) {
            return false;
        }
        if (context->GetShareLocalReferences()) {
            protocol->shareComponentInfo(components.get(), connections.get());
        } else {
            protocol->replaceComponentInfo(components.get(), connections.get());
        }
        return true;
    });
}

void CXMLProtocolEventHandler::FixShortcutsThatLookLikeCopies(XMLContext* context, iProtocolInfo* protocol) {
    guarded(kClass, u"FixShortcutsThatLookLikeCopies", [&] {
        // A context that keeps shortcut copies leaves the protocol as it was read.
        if (!context->GetKeepShortcutCopies()) {
            FixSubprotocolShortcutCopy(protocol);
        }
    });
}

}  // namespace kestrel
