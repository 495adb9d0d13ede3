// kestrel::CProtocolInfo, a protocol: a component that owns a network of member components and pipes.
#pragma once

#include <cstdint>

#include "Xylem/ComponentInfo.h"
#include "kestrel/Array.h"
#include "kestrel/Class.h"
#include "kestrel/Ptr.h"
#include "kestrel/iComponentInfo.h"

namespace kestrel {

class ListedWarnings;

// The members (a component list) and the pipes (a connection list) are counted objects. A protocol
// owns its lists alone, or holds the very lists of another protocol: a copy of an internal
// subprotocol shortcut shares them, so an edit of the network through either is seen by both;
// every other copy gets deep copies. Every pipe is mirrored in the members' neighbour lists, and
// connecting and disconnecting keep both in step.
//
// Members are reached by local id. Member components are held by the list; their neighbour lists
// point at one another without references, so a member is disconnected before it is deleted.
//
// kProtocolInfoClassTag, a pool without limit. Used by one thread at a time.
class CProtocolInfo : public CComponentInfo, public virtual iProtocolInfo {
    KESTREL_CLASS(CProtocolInfo, -1)

    // Flags of getConnections: fill the types too; give members' indices in the component list
    // instead of local ids (-1 for an id no member has).
    static constexpr int kConnectionsWithTypes = 0x1;
    static constexpr int kConnectionsAsIndices = 0x8;
    // Modes of getSubsequentNodes: every later start branch; only later start branches connected to
    // the component.
    static constexpr GetSubsequentNodesMethod kSubsequentAllBranches{1};
    static constexpr GetSubsequentNodesMethod kSubsequentConnectedBranches{2};

    // Empty lists, version 0.
    CProtocolInfo();
    // The component part and the version are copied; the lists are shared with an internal
    // subprotocol shortcut and copied deep from any other protocol.
    CProtocolInfo(const CProtocolInfo& other);
    CProtocolInfo& operator=(const CProtocolInfo& other);
    ~CProtocolInfo() override;

    // Whether the pipes and the members' neighbour lists agree, and the members' local ids are
    // unique. Every problem is written as a warning; false when there was any. Changes nothing.
    static bool ConsistencyCheck(iProtocolInfo* protocol);

    // A number that moves on, in every protocol of the process, whenever a component list takes a
    // member in or lets one go, a connection list's records change, a component's neighbour lists
    // change, a component's local id may take another value, or a component or connection list is
    // made. While it stands, every component list holds the members it held (in their order, unless
    // the next count moved), every connection list its records, and every component its id and
    // neighbours: a caller that compared a protocol's network with something of its own need not
    // compare again, as long as the protocol still holds the same two lists.
    static std::uint64_t NetworkChangeCount();
    // A number that moves on whenever a component list puts its members in another order (a sort
    // or a reorder that moved any).
    static std::uint64_t MemberOrderChangeCount();

    // Holds the given lists themselves (their counts rise). "Invalid: Null component list
    // information." for a null one, with nothing changed.
    void SetComponentInfo(const Ptr<iComponentList>& components, const Ptr<iConnectionList>& connections);

    // ---- The binary form: the version, the protocol's own component record, the members in list
    // order (each after a byte that is 1 for a subprotocol, whose form is this one again), the
    // pipes and the protocol version.
    static constexpr std::int32_t PROTOCOL_INFO_SERIALIZATION_VERSION = 83004;
    // How deep a read lets subprotocols nest inside the protocol it reads; deeper input fails with
    // "Subprotocols are nested deeper than %d levels".
    static constexpr int kMaxSubprotocolNesting = 64;
    void serialize(iByteOutputStream& out) const override;
    // The protocol's own record as its implementation subset; the members are written whole.
    void serializeImplementation(iByteOutputStream& out) const override;
    // Another version: "Version mismatch (%ld , %ld)". Members are made only by the component and
    // protocol classes bound in this process. The form is read into a new protocol and taken over
    // whole once complete, so a read that fails part-way leaves this protocol as it was (an undo
    // by snapshot relies on it). Afterwards the protocol holds new lists of its own: one that
    // shared its lists gives them up, and their other holders keep the network they had.
    void deserialize(iByteInputStream& in) override;

    // Where the members' bytes lie in a binary form: told each member's index just before its flag
    // byte is written, and the member count after the last member.
    class MemberMarks {
    public:
        virtual ~MemberMarks() = default;
        virtual void memberStarts(std::uint32_t index) = 0;
    };
    // Members a read may take as they are instead of reading them again: by the member's index in
    // the form, a member whose binary form (flag byte included) is the next `length` bytes, or null
    // to read it.
    class MemberReuse {
    public:
        virtual ~MemberReuse() = default;
        virtual iComponentInfo* reusableMember(std::uint32_t index, std::uint32_t& length) = 0;
    };
    // The binary form of serialize, telling the marks where each member starts.
    void serialize(iByteOutputStream& out, MemberMarks& marks) const;
    // As deserialize, but a member that reuse answers for is passed over in the stream (which must
    // have a window) and the member given is held instead. The members taken are connected anew for
    // this protocol only once the whole form is read, so a form that fails leaves them as they were.
    // The protocol they came from is to be cleared then; clearing it empties their neighbour lists,
    // which reconnectMembers makes again.
    void deserializeReusing(iByteInputStream& in, MemberReuse& reuse);
    // Every member's neighbour lists made again from the pipes.
    void reconnectMembers();
    // The exported component whose sticky note warns readers older than 8.0; each of its lines
    // ends with a line feed.
    static const char16_t* GetPre8_0StickyNoteXML();

    // ---- iProtocolInfo: members
    // Appends through the component list and returns the index.
    std::uint32_t addComponent(iComponentInfo* component, bool newLocalID) override;
    const Array<Ptr<iComponentInfo>>& getComponents() const override;
    // A view over the member array, made on the first call and following later changes (also of
    // the list itself).
    const Ptr<iComponentReferenceSet>& getComponentSet() const override;
    // Null when no member has the id.
    iComponentInfo* getComponentByLocalID(int id) const override;
    // Empties both lists; the members lose their neighbours.
    void clearComponents() override;
    // The members, and with recursive those of subprotocols at every depth; the protocol itself is
    // not counted.
    std::uint32_t getComponentTotal(bool recursive) const override;
    std::uint32_t getVersion() const override;
    void setVersion(std::uint32_t version) override;

    // ---- iProtocolInfo: pipes
    // Appends the pipe (an equal one may exist) and mirrors it in the members' lists. A source that
    // no member has leaves only the pipe and a warning.
    void connectComponents(int fromID, int toID, std::uint32_t type) override;
    // Removes the first pipe between the two and its mirror in the members' lists.
    void disconnectComponents(int fromID, int toID) override;
    // Without kConnectionsWithTypes the types are left as they were.
    void getConnections(Array<int>& sources, Array<int>& destinations, Array<unsigned int>& types,
                        int flags) const override;

    // ---- iProtocolInfo: network queries
    // The members without inputs, in list order.
    void getStartNodes(Ptr<iComponentReferenceSet>& set) const override;
    // What runs after the component when the start branches run one after the other: its own
    // downstream (by method) and every start branch that comes after its own last start component,
    // each with everything downstream of it; with kSubsequentConnectedBranches only the branches
    // connected to the component.
    void getSubsequentNodes(const iComponentInfo* component, bool includeSelf, Ptr<iComponentReferenceSet>& set,
                            iComponentInfo::GetDownstreamComponentsMethod method,
                            GetSubsequentNodesMethod mode) const override;

    // ---- iProtocolInfo: the lists themselves
    void shareComponentInfo(iComponentList* components, iConnectionList* connections) override;
    // Deep copies of the lists held so far replace them, so later edits reach no other sharer.
    void unshareComponentInfo() override;
    // Deep copies of the given lists, which stay untouched.
    void replaceComponentInfo(iComponentList* components, iConnectionList* connections) override;
    iComponentList* getComponentList() const override;
    iConnectionList* getConnectionList() const override;

    // ---- iProtocolInfo: parameters and run-time ids
    // Each given value goes to the protocol parameter of its name; else, for "?", to the first
    // visible parameter that is no infrastructure parameter; else, for a name with hyphens, to the
    // first visible parameter whose name has spaces there (A-Z in any case); else to a new text
    // parameter of that name.
    void applyParameters(const iPropertyCollection* parameters) override;
    // Gives members without a local id one; with assignRuntimeIDs each member's run-time id becomes
    // "<prefix>:<local id>" (the prefix defaults to the protocol's own run-time id; without one the
    // local id alone). Subprotocols are not entered.
    void confirmComponentIDs(bool assignRuntimeIDs, const char16_t* prefix) override;

    // ---- iProtocolInfo: where a rerun of part of the protocol starts
    // From the changed components and the state of the last run: false when no start was found.
    // On true, startComponent (on entry a start the caller wants, or null) is where the rerun
    // starts, startAfter says that its checkpoint is resumed rather than the component run, and
    // toRun (emptied, or made as a hashed set) holds what runs from there. With nothing to analyse
    // (no start nodes, or every direct input of a change affected itself) and no start given, true
    // with toRun untouched. Without a non-null changed component when analysis is needed: "Cannot
    // dereference a NULL pointer".
    bool AnalyzeProtocolNetwork(const Array<iComponentInfo*>& changed, const CProtocolStateInfo& state,
                                iComponentInfo** startComponent, bool& startAfter,
                                Ptr<iComponentReferenceSet>& toRun) override;

    // ---- iComponentInfo: parameters of a protocol keep its members' promotion links right
    // The members' parameters linked to it are unpromoted first.
    void deleteParameter(const char16_t* name) override;
    // The members' links follow the rename.
    void renameParameter(const char16_t* oldName, const char16_t* newName) override;
    // The protocol itself, then every member (subprotocols for their own members).
    void ConvertErrorHandlingParamsForUIDisplay() override;

    // One of the 15 parameters the system keeps on a protocol (A-Z in any case; null is none).
    static bool isInfrastructureParam(const char16_t* name);
    // False for the names the system reserves: the built-in ones and those of the server
    // configuration, gathered on the first call for the life of the process.
    static bool isTopLevelProtocolParam(const iProperty* property);
    bool IsInternalSubprotocolShortcut() const;

    // ---- PooledObject
    void onActivate() override;
    void onDeactivate() override;

protected:
    // Writes the binary form, the protocol's own record whole or as its implementation subset.
    virtual void internalSerialize(iByteOutputStream& out, bool implementationOnly) const;
    void writeForm(iByteOutputStream& out, bool implementationOnly, MemberMarks* marks) const;
    // Deep copies of the given lists: the members cloned with their local ids, the pipes connected
    // again between the clones. Built aside, so a failure leaves the protocol's own lists in place.
    // "Invalid null component information." for a null one.
    void ReplaceComponentInfo(const Ptr<iComponentList>& components, const Ptr<iConnectionList>& connections);
    void CopyComponentInformation(const CProtocolInfo& source);
    void ShareComponentInformation(const CProtocolInfo& source);

    // Sets the members' links to oldName to newName.
    void RenameParentParameterLinks(const char16_t* oldName, const char16_t* newName);

private:
    // Equal names, A-Z in any case, where a space of name also matches substitute in other.
    static bool CompareParameterNamesWithSpaces(const char16_t* name, const char16_t* other, char16_t substitute);
    // The parameter applyParameters gives a value of that name to, or null.
    iProperty* findAppliedParameter(const char16_t* name) const;
    // The copy rule of the copy constructor and assignment.
    void copyNetworkFrom(const CProtocolInfo& source);
    // Reads the binary form into this protocol as it stands (a new one: a failure leaves it half
    // read), and exchanges the whole of a complete one with this protocol's, never failing.
    void readForm(iByteInputStream& in, MemberReuse* reuse);
    void takeForm(CProtocolInfo& read) noexcept;
    // The member view, when made, follows the component list now held.
    void repointComponentSet() const;
    iComponentList& components() const;
    iConnectionList& connections() const;
    // Appends the pipe and mirrors it in the members' neighbour lists. A source that no member has
    // leaves only the pipe, and a warning through the listing of the reading or copy at hand.
    static void connectIn(iComponentList& components, iConnectionList& connections, int source, int destination,
                          std::uint32_t type, ListedWarnings& warnings);

    Ptr<iComponentList> m_componentList;
    mutable Ptr<iComponentReferenceSet> m_componentSet;
    std::uint32_t m_version = 0;
    Ptr<iConnectionList> m_connectionList;
};

}  // namespace kestrel
