// kestrel::CProtocolInfo: the binary form of a protocol and the canned note for older readers.
#include "Xylem/ProtocolInfo.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "ListedWarnings.h"
#include "Xylem/ConnectionList.h"
#include "kestrel/ByteStream.h"
#include "kestrel/ObjPtr.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace kestrel {

namespace {

constexpr const char16_t* kClass = u"CProtocolInfo";

// The least a member takes in the stream: its flag byte and the one-byte version head of its record.
constexpr std::uint32_t kMinMemberBytes = 2;
// The least a pipe takes: three one-byte integers.
constexpr std::uint32_t kMinPipeBytes = 3;

// Subprotocols read on this thread inside one another. A subprotocol's form holds its own members,
// so without a bound a crafted stream could nest them until the stack ran out.
thread_local int t_nesting = 0;

class NestingLevel {
public:
    NestingLevel() {
        if (t_nesting >= CProtocolInfo::kMaxSubprotocolNesting) {
            throw Exception(u"Subprotocols are nested deeper than %d levels", CProtocolInfo::kMaxSubprotocolNesting);
        }
        ++t_nesting;
    }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;
    ~NestingLevel() { --t_nesting; }
};

// A new member of the kind the flag names, made only by a class already bound in this process.
Ptr<iComponentInfo> newMember(bool subprotocol) {
    const ClassTag& tag = subprotocol ? CProtocolInfo::Tag() : CComponentInfo::Tag();
    ObjPtr<Object> made(newBoundInstance(tag));
    auto* member = static_cast<iComponentInfo*>(made->findAs(iComponentInfo::Tag()));
    if (member == nullptr || (subprotocol && made->findAs(iProtocolInfo::Tag()) == nullptr)) {
        throw Exception("Class %hs is not a component class.", tag.getName());
    }
    made.release();
    return Ptr<iComponentInfo>(member);
}

}  // namespace

void CProtocolInfo::serialize(iByteOutputStream& out) const {
    guarded(kClass, u"serialize", [&] { internalSerialize(out, false); });
}

void CProtocolInfo::serializeImplementation(iByteOutputStream& out) const {
    guarded(kClass, u"serializeImplementation", [&] { internalSerialize(out, true); });
}

void CProtocolInfo::internalSerialize(iByteOutputStream& out, bool implementationOnly) const {
    writeForm(out, implementationOnly, nullptr);
}

void CProtocolInfo::serialize(iByteOutputStream& out, MemberMarks& marks) const {
    guarded(kClass, u"serialize", [&] { writeForm(out, false, &marks); });
}

void CProtocolInfo::writeForm(iByteOutputStream& out, bool implementationOnly, MemberMarks* marks) const {
    guarded(kClass, u"serialize", [&] {
        const iComponentList* members = getComponentList();
        const iConnectionList* pipes = getConnectionList();
        if (members == nullptr || pipes == nullptr) {
            throwNullDereference();
        }
        out.writeInt(PROTOCOL_INFO_SERIALIZATION_VERSION);
        if (implementationOnly) {
            CComponentInfo::serializeImplementation(out);
        } else {
            CComponentInfo::serialize(out);
        }
        const std::uint32_t count = members->getComponentCount();
        out.writeInt(static_cast<std::int32_t>(count));
        for (std::uint32_t i = 0; i < count; ++i) {
            const iComponentInfo* member = members->getComponentByIndex(i);
            if (marks != nullptr) {
                marks->memberStarts(i);
            }
            out.writeUnsignedChar(member->findAs(iProtocolInfo::Tag()) != nullptr ? 1 : 0);
            member->serialize(out);
        }
        if (marks != nullptr) {
            marks->memberStarts(count);
        }
        const std::uint32_t pipeCount = pipes->getConnectionCount();
        out.writeInt(static_cast<std::int32_t>(pipeCount));
        for (std::uint32_t i = 0; i < pipeCount; ++i) {
            int source = -1;
            int destination = -1;
            std::uint32_t type = 0;
            pipes->getConnection(i, source, destination, type);
            out.writeInt(source).writeInt(destination).writeInt(static_cast<std::int32_t>(type));
        }
        out.writeInt(static_cast<std::int32_t>(getVersion()));
    });
}

void CProtocolInfo::deserialize(iByteInputStream& in) {
    guarded(kClass, u"deserialize", [&] {
        const Ptr<CProtocolInfo> read(CProtocolInfo::newInstance());
        read->readForm(in, nullptr);
        takeForm(*read);
    });
}

void CProtocolInfo::deserializeReusing(iByteInputStream& in, MemberReuse& reuse) {
    guarded(kClass, u"deserialize", [&] {
        const Ptr<CProtocolInfo> read(CProtocolInfo::newInstance());
        read->readForm(in, &reuse);
        takeForm(*read);
    });
}

void CProtocolInfo::reconnectMembers() {
    guarded(kClass, u"reconnectMembers", [&] {
        const Ptr<iConnectionList> pipes(CConnectionList::newInstance());
        const Array<Ptr<iComponentInfo>>& members = components().getComponents();
        for (std::uint32_t i = 0; i < members.getSize(); ++i) {
            members[i]->clearConnections();
        }
        ListedWarnings warnings;
        for (std::uint32_t i = 0; i < connections().getConnectionCount(); ++i) {
            int source = -1;
            int destination = -1;
            std::uint32_t type = 0;
            connections().getConnection(i, source, destination, type);
            connectIn(components(), *pipes, source, destination, type, warnings);
        }
        warnings.finish();
        m_connectionList = pipes;
    });
}

void CProtocolInfo::takeForm(CProtocolInfo& read) noexcept {
    takeRecord(read);
    std::swap(m_componentList, read.m_componentList);
    std::swap(m_connectionList, read.m_connectionList);
    std::swap(m_version, read.m_version);
    repointComponentSet();
    // The members that go now must not keep pointers to one another for whoever still holds one
    // of them, unless another protocol shares their lists and goes on using them.
    if (read.m_componentList.get() != nullptr && read.m_componentList->getRefCount() == 1) {
        const Array<Ptr<iComponentInfo>>& members = read.m_componentList->getComponents();
        for (std::uint32_t i = 0; i < members.getSize(); ++i) {
            if (members[i].get() != nullptr) {
                members[i]->clearConnections();
            }
        }
    }
}

void CProtocolInfo::readForm(iByteInputStream& in, MemberReuse* reuse) {
    guarded(kClass, u"deserialize", [&] {
        const NestingLevel level;
        std::int32_t version = 0;
        in.readInt(version);
        if (version != PROTOCOL_INFO_SERIALIZATION_VERSION) {
            throw Exception(u"Version mismatch (%ld , %ld)", version, PROTOCOL_INFO_SERIALIZATION_VERSION);
        }
        readRecord(in);
        if (getComponentList() == nullptr || getConnectionList() == nullptr) {
            throwNullDereference();
        }

        std::int32_t count = 0;
        in.readInt(count);
        // Refuses a negative count; a count beyond the bytes ends at the end of the data.
        (void)in.allocatableCount(count, kMinMemberBytes);
        int highestID = -1;
        for (std::int32_t i = 0; i < count; ++i) {
            std::uint32_t length = 0;
            iComponentInfo* const taken =
                reuse != nullptr ? reuse->reusableMember(static_cast<std::uint32_t>(i), length) : nullptr;
            Ptr<iComponentInfo> member(taken);
            if (taken != nullptr) {
                if (in.readInPlace(length) == nullptr) {
                    throw Exception(u"The bytes of member %ld are not all there", i);
                }
            } else {
                bool subprotocol = false;
                in.readBool(subprotocol);
                member = newMember(subprotocol);
                member->deserialize(in);
            }
            // The member keeps the local id it was read with; only -1 gets a fresh one, the one
            // above the highest so far, which the ids read may have used up.
            const int id = member->getLocalID(false);
            if (id == -1 && highestID == std::numeric_limits<int>::max()) {
                throw Exception(u"No local ID is left for component %ls", member->getName());
            }
            addComponent(member.get(), false);
            highestID = std::max(highestID, member->getLocalID(false));
        }

        std::int32_t pipeCount = 0;
        in.readInt(pipeCount);
        Array<std::int32_t> pipes;
        pipes.reserve(3 * in.allocatableCount(pipeCount, kMinPipeBytes));
        for (std::int32_t i = 0; i < pipeCount; ++i) {
            std::int32_t pipe[3] = {};
            in.readInts(pipe, 3);
            pipes.add(pipe[0]);
            pipes.add(pipe[1]);
            pipes.add(pipe[2]);
        }

        std::int32_t protocolVersion = 0;
        in.readInt(protocolVersion);
        setVersion(static_cast<std::uint32_t>(protocolVersion));

        // Members taken from another protocol still carry its neighbours: they are connected
        // afresh, and only now, so that a form that fails part-way leaves them as they were.
        if (reuse != nullptr) {
            const Array<Ptr<iComponentInfo>>& members = components().getComponents();
            for (std::uint32_t i = 0; i < members.getSize(); ++i) {
                members[i]->clearConnections();
            }
        }
        // The members' neighbour lists are rebuilt with the pipes. A damaged document may hold
        // thousands of pipes from missing members: a few are listed, the rest counted.
        ListedWarnings warnings;
        for (std::uint32_t i = 0; i + 2 < pipes.getSize(); i += 3) {
            connectIn(components(), connections(), pipes[i], pipes[i + 1], static_cast<std::uint32_t>(pipes[i + 2]),
                      warnings);
        }
        warnings.finish();
    });
}

const char16_t* CProtocolInfo::GetPre8_0StickyNoteXML() {
    return u"<!-- Exported protocol -->\n"
           u"<vlt:component name=\"8.0 Protocol Warning\" version=\"2\">\n"
           u"<vlt:arg name=\"ComponentIcon\" type=\"StringType\" required=\"true\" visibility=\"nevershow\" "
           u"multi=\"false\">\n"
           u"<vlt:help>Component Icon</vlt:help>\n"
           u"<vlt:value>PROTOCOLNODE</vlt:value>\n"
           u"</vlt:arg>\n"
           u"<vlt:arg name=\"Protocol Sticky Notes\" type=\"StringType\" required=\"false\" visibility=\"nevershow\" "
           u"multi=\"false\">\n"
           u"<vlt:help>Protocol Sticky Notes</vlt:help>\n"
           u"<vlt:value>%VERSION 3%</vlt:value>\n"
           u"<vlt:value>400 -219 1222 221</vlt:value>\n"
           u"<vlt:value>250 120 20</vlt:value>\n"
           u"<vlt:value>WARNING! This is a Quillon protocol written in version 8.0 or later. It contains features "
           u"that are not supported in earlier versions of Quillon.</vlt:value>\n"
           u"</vlt:arg>\n"
           u"</vlt:component>\n";
}

}  // namespace kestrel
