// CProtocolUtils: the indexed snapshot of one protocol and the graph, placement, port, order,
// sticky-note and parameter-group operations that the protocol editors work with.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "kestrel/AddressNumbers.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/BitsetValue.h"
#include "kestrel/HashMap.h"
#include "kestrel/Ptr.h"
#include "zqbaseclient/CastOncePerClass.h"
#include "zqbaseclient/ComponentLists.h"

namespace kestrel {
struct iComponentInfo;
struct iComponentList;
struct iParameterCollection;
struct iConnectionList;
struct iContext;
struct iProperty;
struct iPropertyCollection;
struct iProtocolInfo;
class Value;
}  // namespace kestrel

class CPropertyCollection;
class CPropertyCollectionData;

// A snapshot of a protocol held in memory: its components numbered 0..n-1 in execution order, with
// every per-component fact (local id, display name, position, offset, ports, neighbours, start-node
// status, rings, distance from the start nodes, sticky notes) cached under that number. Sets of
// components are bit sets of n bits indexed by component number, sets of connections bit sets
// indexed by connection number; what each component has of its own (its neighbours, the components
// it must lie above) is a short list, so that the snapshot grows with the protocol, not its square.
//
// Loading reads the protocol and never changes it: stored positions and offsets stay as they are,
// and the snapshot keeps the positions with their offsets taken out. The snapshot does not follow
// later edits; an editor that changes the protocol loads it again. The static operations work on the
// protocol model directly and need no snapshot.
//
// Not a kestrel object. An instance belongs to one thread at a time.
class CProtocolUtils {
public:
    // A position in the designer's space: y is the negation of the second stored number.
    struct Point {
        int x = 0;
        int y = 0;
        // Euclidean, the squares summed as integers.
        double Distance(const Point& other) const;
    };
    // A rectangle, edges included.
    struct Extent {
        int top = 0;
        int bottom = 0;
        int left = 0;
        int right = 0;
        bool PointInside(int x, int y) const { return left <= x && x <= right && top <= y && y <= bottom; }
        bool PointInside(const Point& point) const { return PointInside(point.x, point.y); }
    };
    // A note as read: its box in the designer's space and its three stored texts.
    struct StickyNote {
        int top = 0;
        int bottom = 0;
        int left = 0;
        int right = 0;
        kestrel::WideString geometry;
        kestrel::WideString attributes;
        kestrel::WideString text;
        // Component number, -1 for a note of the protocol.
        int owner = -1;
        bool isProtocolNote = false;
        // Set by whoever moves the note.
        bool changed = false;
        // How the arrays of the kestrel templates clear a slot they keep.
        friend void resetSlot(StickyNote& slot) { slot = StickyNote(); }
    };
    // A single component, a chain or a ring; assemblies linked by chain-ring connections form a group.
    // Its members are listed, ascending, rather than held as sets of the whole protocol's size: a
    // large protocol has thousands of small assemblies.
    struct Assembly {
        std::uint32_t index = 0;
        std::vector<std::uint32_t> connections;
        std::vector<std::uint32_t> components;
        bool isRing = false;
        std::vector<std::uint32_t> crConnections;
        // A slot the snapshot empties keeps its lists' room for the next load.
        friend void resetSlot(Assembly& slot) {
            slot.index = 0;
            slot.connections.clear();
            slot.components.clear();
            slot.isRing = false;
            slot.crConnections.clear();
        }
    };
    // Marks over numbered things that are all cleared at once by starting a new generation, so a
    // walk that touches a few of many things costs what it touches.
    struct Marks {
        std::vector<std::uint32_t> stamps;
        std::uint32_t generation = 0;
        void start(std::uint32_t count);
        bool isOn(std::uint32_t i) const { return stamps[i] == generation; }
        void setOn(std::uint32_t i) { stamps[i] = generation; }
        // No generation is 0.
        void setOff(std::uint32_t i) { stamps[i] = 0; }
    };
    // Component numbers, ascending.
    struct NumberList {
        kestrel::Array<std::uint32_t> items;
        friend void resetSlot(NumberList& slot) { slot.items.resize(0); }
    };

    enum Adjacent : std::int32_t {
        AdjacentAll = 0,
        AdjacentInput = 1,
        AdjacentPassOrFail = 2,
        AdjacentInputFromPass = 3,
        AdjacentInputFromFail = 4,
        AdjacentPass = 5,
        AdjacentFail = 6,
    };
    static constexpr std::uint32_t kAdjacentKinds = 7;
    enum Port : std::int32_t {
        PortInput = 1,
        PortPass = 2,
        PortFail = 4,
    };
    enum XPositionRule : std::int32_t {
        DistanceFromStartNode = 0,
        RelativeDistanceBetweenNodes = 1,
    };

    // The data-type texts of the port help elements.
    static const char16_t* const VLT_GenericDataType;
    static const char16_t* const VLT_NoneDataType;

    CProtocolUtils();
    CProtocolUtils(const CProtocolUtils&) = delete;
    CProtocolUtils& operator=(const CProtocolUtils&) = delete;
    virtual ~CProtocolUtils();

    // A member's notes as a load finds them: none (no notes parameter, no element or one empty
    // one), read, or stored in another version, which a load reads (and warns of) every time.
    enum class MemberNotes : std::uint8_t { None, Read, OtherVersion };
    // What a load's read of a member takes from its parameters, as the load finds them.
    struct MemberParameters;

    // What the loads read of each member's parameters (point, offset, ports, moved-from, notes),
    // kept by an editor that lays out one protocol again and again, so that a load reads again
    // only the members whose parameters changed: a member's read holds while it is the same object
    // with the same parameter collection, whose change stamp has not moved. A collection that keeps
    // no stamp is read every time. The local ids, the connections and the member list are always
    // read as they are now. An editor that opens a protocol may note its members' reads here as it
    // meets them (NoteMemberRead), so that even the first load finds them.
    class MemberReads {
    public:
        void Clear();
        // Whether a load (or the notes of an open) left reads here.
        bool HoldsReads() const { return !m_reads.empty(); }
        // Whether the read at place (in the protocol's order then) of the member still stands: the
        // member's parameters have not changed since.
        bool StillAsRead(std::uint32_t place, const kestrel::iComponentInfo* component);
        // The next place, in the protocol's order, holds component unread: a load reads it, and
        // the places after it stay those of their members.
        void NoteUnread(kestrel::iComponentInfo* component);

    private:
        friend class CProtocolUtils;
        // 64 bytes, so that a load's reads of a large protocol take no more cache than they must,
        // each on a line of its own: the load meets them again in the numbers' order, scattered,
        // and a read across two lines would be two misses.
        struct alignas(64) Read {
            kestrel::iComponentInfo* component = nullptr;
            const kestrel::iParameterCollection* parameters = nullptr;
            std::uint64_t stamp = 0;
            kestrel::iProperty* pointProperty = nullptr;
            int pointPlace = -1;
            std::uint8_t ports = 0;
            MemberNotes notes = MemberNotes::None;
            bool hasMovedFrom = false;
            Point point;
            Point offset;
            Point movedFrom;
        };
        // The notes of the reads whose notes are read, each box placed from the member's point with
        // its offset taken out (as the snapshot keeps it), by the read's place, ascending.
        struct Notes {
            std::uint32_t place = 0;
            std::vector<StickyNote> notes;
        };
        // The last load's reads, in the protocol's order then, and each member's place among them
        // (made when a member is not found at its own place), in one block: a node-based map would
        // make and free a heap node for every member at every load after a reorder.
        std::vector<Read> m_reads;
        std::vector<Notes> m_notes;
        kestrel::AddressNumbers m_placeOf;
        bool m_placesMade = false;
        void MakePlaces();
        // The next place's read; the places are made again when next asked for.
        void add(const Read& read);
        // The read of component as it is now, or null.
        const Read* Find(std::uint32_t place, const kestrel::iComponentInfo* component,
                         const kestrel::iParameterCollection* parameters, std::uint64_t stamp);
    };

    // ---- Snapshot
    // Builds the snapshot. A failure leaves it as far as it got; the caller loads again.
    void LoadProtocolComponents(kestrel::iProtocolInfo* protocol);
    // The loads after this take what reads holds of members unchanged since, and leave theirs in it;
    // reads outlives the snapshot (null: every member is read).
    void KeepMemberReadsIn(MemberReads* reads) { m_memberReads = reads; }
    // Reads component, the next of the protocol's members in their order, into reads as a load
    // would read it now, so that the next load takes that read while the member's parameters do
    // not change. An editor calls it while it has the member at hand: a load meets a large
    // protocol's members cold. A member that cannot be read is noted unread; the load reads it
    // again, and reports what it finds.
    void NoteMemberRead(MemberReads& reads, kestrel::iComponentInfo* component);
    void SetContext(kestrel::iContext* context) { m_context = context; }
    void SetXPositionAlgorithm(XPositionRule rule, bool wantFurthest);
    void GetXPositionAlgorithm(XPositionRule& rule, bool& wantFurthest) const;
    std::uint32_t GetNumComponents() const { return m_numComponents; }
    std::uint32_t GetNumStartNodes() const { return m_numStartNodes; }
    static void InitBitset(kestrel::BitsetValue& set, std::uint32_t size, bool value);
    // Truncated toward zero.
    static int Distance(int x1, int y1, int x2, int y2);

    // ---- Lookups; a number beyond the snapshot throws InvalidIndexException, a search that finds
    // nothing gives -1 or null.
    kestrel::iComponentInfo* GetComponent(std::uint32_t number) const;
    const kestrel::WideString& GetDisplayName(std::uint32_t number) const;
    const Point& GetPoint(std::uint32_t number) const;
    int GetComponentIndexByLocalID(int localID) const;
    // "Did not find localID %d" when absent.
    std::uint32_t GetIndexFromLocalID(int localID) const;
    kestrel::iComponentInfo* GetComponentByLocalID(int localID) const;
    // Display names compare with A-Z folded; a null name equals an empty one.
    int GetComponentIndexByDisplayName(const char16_t* name) const;
    kestrel::iComponentInfo* GetComponentByDisplayName(const char16_t* name) const;
    // A text that reads as an integer is first a local id, then a display name.
    int GetComponentIndex(const char16_t* text) const;
    kestrel::iComponentInfo* GetComponent(const char16_t* text) const;
    int GetComponentIndex(const kestrel::iComponentInfo* component);
    // These three go to the component itself, loaded or not.
    static void GetComponentLocalID(const kestrel::iComponentInfo* component, int& localID);
    static void GetComponentDisplayName(const kestrel::iComponentInfo* component, kestrel::WideString& name);
    static void SetComponentDisplayName(kestrel::iComponentInfo* component, const char16_t* name);

    // ---- Placement parameters: they change the component or protocol given, never the snapshot.
    void GetComponentPoint(const kestrel::iComponentInfo* component, int& x, int& y);
    // point: the component's own "ComponentPoint" when the caller holds it (see setComponentPoint).
    void SetComponentPoint(kestrel::iComponentInfo* component, int x, int y, kestrel::iProperty* point = nullptr);
    void GetComponentOffset(const kestrel::iComponentInfo* component, int& dx, int& dy);
    // 0 0 removes the parameter.
    void SetComponentOffset(kestrel::iComponentInfo* component, int dx, int dy);
    void RemoveComponentOffset(kestrel::iComponentInfo* component, bool restorePoint);
    void ClearComponentOffsets(kestrel::iProtocolInfo* protocol, bool restorePoints);
    bool HasComponentOffset(const kestrel::iProtocolInfo* protocol);
    bool GetComponentMovedFrom(const kestrel::iComponentInfo* component, int& x, int& y);
    void SetComponentMovedFrom(kestrel::iComponentInfo* component, int x, int y);
    void RemoveComponentMovedFrom(kestrel::iComponentInfo* component);
    static bool GetProtocolAutoLayout(const kestrel::iProtocolInfo* protocol);
    static void SetProtocolAutoLayout(kestrel::iProtocolInfo* protocol, bool on);

    // ---- Ports and connection edits, on the live protocol
    static void GetComponentPorts(const kestrel::iComponentInfo* component, int& flags);
    static bool HasInputPort(const kestrel::iComponentInfo* component);
    static bool HasPassPort(const kestrel::iComponentInfo* component);
    static bool HasFailPort(const kestrel::iComponentInfo* component);
    // dataTypes may be null; none or an empty array is "Generic".
    static void SetInputPort(kestrel::iComponentInfo* component, bool on,
                             const kestrel::Array<kestrel::WideString>* dataTypes);
    static void SetPassPort(kestrel::iComponentInfo* component, bool on,
                            const kestrel::Array<kestrel::WideString>* dataTypes);
    static void SetFailPort(kestrel::iComponentInfo* component, bool on,
                            const kestrel::Array<kestrel::WideString>* dataTypes);
    static bool IsStartNode(const kestrel::iComponentInfo* component);
    // Removes the first connection with exactly these ends and type.
    static bool disconnectComponents(kestrel::iProtocolInfo* protocol, int sourceID, int destinationID,
                                     std::uint32_t type);
    static void removeConnection(kestrel::iProtocolInfo* protocol, std::uint32_t number);
    static void clearConnections(kestrel::iProtocolInfo* protocol);
    // Copies of what is removed go to the lists given.
    static void deleteComponents(kestrel::iProtocolInfo* protocol, const kestrel::Array<int>& localIDs,
                                 kestrel::iComponentList* removedComponents,
                                 kestrel::iConnectionList* removedConnections);

    // ---- Adjacency and connection queries over the snapshot
    // A copy as a set of n bits.
    kestrel::BitsetValue GetAdjacent(std::uint32_t number, Adjacent kind) const;
    static const char16_t* GetAdjacencyName(Adjacent kind);
    // The later connection from a to b that is a pass (type 1) or, for any other type, not one; -1
    // for none.
    int FindConnection(std::uint32_t a, std::uint32_t b, int type) const;
    bool FindConnections(std::uint32_t a, std::uint32_t b, kestrel::Array<std::uint32_t>& out) const;
    void GetInputComponents(kestrel::BitsetValue& out) const;
    void GetOutputPassComponents(kestrel::BitsetValue& out) const;
    void GetOutputFailComponents(kestrel::BitsetValue& out) const;
    void GetComponentsWithPort(const kestrel::BitsetValue& set, Port mask, kestrel::BitsetValue& out) const;
    void GetSubsetInputsAndOutputs(const kestrel::BitsetValue& subset, kestrel::BitsetValue& fromPass,
                                   kestrel::BitsetValue& fromFail, kestrel::BitsetValue& toPass,
                                   kestrel::BitsetValue& toFail) const;
    void GetInternalConnections(const kestrel::BitsetValue& subset, kestrel::Array<int>& sources,
                                kestrel::Array<int>& destinations, kestrel::Array<std::uint32_t>& types) const;
    void GetExternalConnections(const kestrel::BitsetValue& subset, kestrel::Array<int>& sources,
                                kestrel::Array<int>& destinations, kestrel::Array<std::uint32_t>& types,
                                kestrel::Array<bool>& inbound) const;
    bool IsConnected(const kestrel::BitsetValue& set) const;
    bool IsSeparableUpstream(std::uint32_t number, kestrel::BitsetValue& out) const;
    // message gets "Did not find:" and each text not found, quoted.
    bool ConvertIDsToBitset(const kestrel::Array<kestrel::WideString>& texts, kestrel::BitsetValue& out,
                            kestrel::WideString& message) const;
    void GetSubsetCenter(const kestrel::BitsetValue& subset, Point& out) const;
    int FindNearestComponent(const Extent& extent) const;
    void ComponentBitsetToArray(const kestrel::BitsetValue& set, kestrel::Array<kestrel::iComponentInfo*>& out) const;
    void ComponentSetText(const kestrel::BitsetValue& set, kestrel::WideString& out) const;
    void ConnectionSetText(const kestrel::BitsetValue& set, kestrel::WideString& out) const;
    // One debug line per member on the target; the caller decides whether the target is on.
    void DebugComponentSet(const char16_t* target, const char16_t* label, const kestrel::BitsetValue& set) const;
    void DebugConnectionSet(const char16_t* target, const char16_t* label, const kestrel::BitsetValue& set) const;

    // ---- Execution order: y * 2^24 + x, smaller runs first
    static std::int64_t getLocationMetric(int x, int y);
    static std::int64_t getLocationMetric(const Point& point);
    // Ties keep their order.
    void SortInExecutionOrder(kestrel::Array<std::uint32_t>& numbers) const;
    // Whether moving the members by dx, dy changes their order among themselves; k names the check.
    bool OffsetChangesExecutionOrder(std::uint32_t k, const kestrel::BitsetValue& set, const kestrel::Array<int>& dx,
                                     const kestrel::Array<int>& dy) const;
    // The same over the sets whose order k's move could change.
    bool OffsetChangesExecutionOrder(std::uint32_t k, const kestrel::Array<int>& dx,
                                     const kestrel::Array<int>& dy) const;

    // ---- Sticky notes
    // Reads the owner's notes (component number, -1 for the protocol) into the snapshot.
    void GetStickyNotes(const kestrel::iPropertyCollection* collection, int owner);
    // Reads a member's stored notes (property null: none), their boxes placed from origin, the
    // member's point with its offset taken out; notes are left as they were unless it gives Read.
    static MemberNotes ReadMemberNotes(const kestrel::iProperty* property, const Point& origin,
                                       std::vector<StickyNote>& notes);
    bool ProtocolStickyNotesChanged() const;
    // Direct access to a component's or protocol's notes, numbered from 1.
    static std::uint32_t GetNumStickyNotes(const kestrel::iComponentInfo* component);
    static std::uint32_t GetNumStickyNotes(const kestrel::iProtocolInfo* protocol);
    static bool GetIthStickyNote(const kestrel::iComponentInfo* component, std::uint32_t k,
                                 kestrel::WideString& geometry, kestrel::WideString& attributes,
                                 kestrel::WideString& text);
    static bool GetIthStickyNote(const kestrel::iProtocolInfo* protocol, std::uint32_t k,
                                 kestrel::WideString& geometry, kestrel::WideString& attributes,
                                 kestrel::WideString& text);
    static bool DeleteIthStickyNote(kestrel::iComponentInfo* component, std::uint32_t k);
    static bool DeleteIthStickyNote(kestrel::iProtocolInfo* protocol, std::uint32_t k);

    // ---- Parameter groups
    // Expands the group and, in turn, every group that holds it. A name that is not a group opens
    // nothing; a group that holds itself, directly or not, is opened once.
    static void OpenGroupAndParents(kestrel::iComponentInfo* component, const char16_t* name);
    // Expands the groups of every visible parameter whose value is not valid.
    static void OpenGroupsWithInvalidParameters(kestrel::iComponentInfo* component);

protected:
    // The member's display name, read from the member when the snapshot first needs one.
    const kestrel::WideString& DisplayNameOf(std::uint32_t number) const;

    // The point a "ComponentPoint" value gives (0 0 for none), y upwards as the layout keeps it.
    void ReadPoint(const kestrel::Value* value, int& x, int& y);
    // What GetComponentOffset, GetComponentMovedFrom and GetComponentPorts read from the value or
    // property they find (null for none).
    void ReadOffset(const kestrel::Value* value, int& dx, int& dy);
    bool ReadMovedFrom(const kestrel::Value* value, int& x, int& y);
    static int PortsOf(const kestrel::iProperty* attributes);
    // The storage of a member's parameter collection when it is one of this library's, else null.
    const CPropertyCollectionData* StorageOfMember(const kestrel::iPropertyCollection* values);

    // ---- Load steps
    void ClearProtocolState();
    // Gives back the room of the neighbour and order lists and of the members' reads, the largest
    // part of an emptied snapshot's room: a few blocks, each as long as the protocol, that a load
    // makes again in one step each (see PerceiveAdjacency).
    void GiveBackListRoom();
    void PerceiveComponentsAndPoints();
    // What a load reads of component, the member at place, whose parameters (null when not asked
    // for) stand at stamp: into read, and its notes, if it has any read, at the end of notes.
    // foundAhead: the parameters the read takes, as the load's walk found them already, or null.
    void ReadMember(kestrel::iComponentInfo* component, const kestrel::iParameterCollection* parameters,
                    std::uint64_t stamp, std::uint32_t place, MemberReads::Read& read,
                    std::vector<MemberReads::Notes>& notes, const MemberParameters* foundAhead);
    // The snapshot's notes of a member, from what its read holds.
    void AddMemberNotes(const std::vector<StickyNote>& notes, std::uint32_t number);
    // The notes held for the read at place (one must be).
    static const std::vector<StickyNote>& NotesAt(const std::vector<MemberReads::Notes>& notes, std::uint32_t place);
    void PerceiveAdjacency();
    void PerceiveStartNodes();
    void PerceiveRings();
    void PerceiveAssemblies();
    void PerceiveDistanceFromStartNode();
    void PerceiveProtocolStickyNotes();

    // Distances over the members (ascending) from their own start nodes, written at the members'
    // numbers in distances and nowhere else; also marks the loop connections. It costs what the
    // members and their connections hold, whatever the size of the protocol.
    void PerceiveDistanceFromStartNodeForSet(const std::vector<std::uint32_t>& members, bool wantFurthest,
                                             kestrel::Array<int>& distances);

    // ---- Assembly helpers
    void AddSingleAssembly(std::uint32_t component);
    // group: the connections, ascending.
    void AddAssemblyFromConnections(const std::vector<std::uint32_t>& group, bool isRing);
    // A further assembly, empty but for its index, in a slot that keeps its lists' room.
    Assembly& NewAssembly();
    void DefineUndefinedPositions(std::uint32_t assembly, std::uint32_t component);
    void SetComponentRelativePosition(std::uint32_t assembly, std::uint32_t component, int value);
    int FindLowestInAssemblyGroup(std::uint32_t assembly, int lowest);
    void RepositionAssemblyGroup(std::uint32_t assembly, int lowest, Marks& done);
    void NormaliseAssemblyGroup(std::uint32_t assembly);

    // The order check's own work over a member list; k names it in traces.
    bool OrderChanges(std::uint32_t k, const kestrel::Array<std::uint32_t>& members, const kestrel::Array<int>& dx,
                      const kestrel::Array<int>& dy) const;
    void CheckNumber(std::uint32_t number) const;
    // The protocol's own display name, for messages.
    const char16_t* protocolDisplayName() const;

    kestrel::Ptr<kestrel::iProtocolInfo> m_protocol;
    MemberReads* m_memberReads = nullptr;
    std::uint32_t m_numComponents = 0;
    kestrel::Array<kestrel::iComponentInfo*> m_components;
    // The numbers in the protocol's own order, the order the members lie in memory: writes back to
    // every member go in it.
    kestrel::Array<std::uint32_t> m_protocolOrder;
    kestrel::BitsetValue m_allComponents;
    kestrel::Array<int> m_localIDs;
    kestrel::Array<Point> m_loadedPoints;
    // Each member's "ComponentPoint" as the load found it (null: none) and its place among the
    // member's parameters, so that a layout writes and records the point without looking it up by
    // name in every member again. The place holds only until the member's parameters change: the
    // layout that loaded uses it for members it has not yet written.
    kestrel::Array<kestrel::iProperty*> m_pointProperties;
    kestrel::Array<int> m_pointPlaces;
    kestrel::Array<Point> m_points;
    kestrel::Array<Point> m_offsets;
    // Where each member was dragged from, read with its point; only those with m_hasMovedFrom on.
    kestrel::Array<Point> m_movedFrom;
    kestrel::BitsetValue m_hasMovedFrom;
    // Read from the members at the first need of one, not by the load: only the traces, warnings
    // and look-ups by name ask for them, and each is a further walk down every member's parameters.
    mutable kestrel::Array<kestrel::WideString> m_displayNames;
    mutable bool m_displayNamesRead = false;
    kestrel::Array<NumberList> m_componentNotes;
    kestrel::Array<int> m_componentNetwork;
    kestrel::Array<int> m_ports;
    ComponentLists m_adjacent[kAdjacentKinds];
    // The connections that start or end at each component, ascending.
    ComponentLists m_connectionsOfComponent;
    // What each component feeds, directly or not, and what feeds it.
    ComponentReach m_downstreamClosure{m_adjacent[AdjacentPassOrFail]};
    ComponentReach m_upstreamClosure{m_adjacent[AdjacentInput]};
    kestrel::Array<int> m_distanceFromStart;
    std::uint32_t m_numConnections = 0;
    kestrel::Array<int> m_connectionSources;
    kestrel::Array<int> m_connectionDestinations;
    kestrel::Array<std::uint32_t> m_connectionTypes;
    kestrel::Array<int> m_connectionSourceIndex;
    kestrel::Array<int> m_connectionDestinationIndex;
    bool m_hasLoopConnections = false;
    kestrel::BitsetValue m_loopConnections;
    // Each member's number by its local id, in one array open to every id (the later of two
    // members with one id wins): a look-up reads one place, not a chain of nodes spread over the
    // heap, and nothing is sorted.
    struct LocalIdTable {
        static constexpr std::uint32_t kFree = 0xFFFFFFFFu;
        // (id, number) pairs; number kFree: a free place. Twice as many places as members, at least.
        std::vector<std::pair<int, std::uint32_t>> places;
        // Empties the table for this many members.
        void reset(std::uint32_t members);
        void put(int id, std::uint32_t number);
        // -1 when no member has the id.
        int find(int id) const;
        std::uint32_t placeOf(int id) const;
    };
    LocalIdTable m_numberByLocalID;
    kestrel::Array<NumberList> m_componentsAtDistance;
    std::uint32_t m_numStartNodes = 0;
    kestrel::BitsetValue m_startNodes;
    kestrel::BitsetValue m_ringComponents;
    kestrel::BitsetValue m_chainComponents;
    kestrel::BitsetValue m_ringConnections;
    kestrel::BitsetValue m_chainConnections;
    kestrel::BitsetValue m_chainChainConnections;
    kestrel::BitsetValue m_chainRingConnections;
    kestrel::BitsetValue m_unconnectedComponents;
    kestrel::Array<Assembly> m_assemblies;
    // The assembly walks' marks, kept between walks so that none clears a mark per assembly.
    Marks m_assemblySeen;
    Marks m_assemblyDone;
    Marks m_assemblyMoved;
    // The distance walk's marks over components (still to settle, reached, finished) and over
    // connections (closing a loop of this walk).
    Marks m_walkRemaining;
    Marks m_walkReached;
    Marks m_walkFinished;
    Marks m_walkLoops;
    // The working lists of the load's walks, held between loads so that a load again reuses their
    // room: made and freed on every load, the large ones set the C library's allocator sweeping
    // its free chunks each time.
    struct WalkFrame {
        std::uint32_t component;
        std::uint32_t begin;
        std::uint32_t next;
    };
    struct AssemblyShift {
        std::uint32_t assembly;
        std::uint32_t component;
        int value;
    };
    struct LoadScratch {
        std::vector<std::uint32_t> everyComponent;
        std::vector<std::uint32_t> open;
        std::vector<std::uint32_t> work;
        std::vector<unsigned char> taken;
        std::vector<std::uint32_t> group;
        kestrel::Array<std::uint32_t> assemblyWalk;
        kestrel::Array<AssemblyShift> shifts;
        std::vector<std::uint32_t> remaining;
        std::vector<std::uint32_t> starts;
        kestrel::Array<WalkFrame> frames;
        kestrel::Array<std::uint32_t> neighbours;
        kestrel::Array<std::uint32_t> finished;
        kestrel::BitsetValue handled;
    };
    LoadScratch m_loadScratch;
    // The reading of the members: each one's read, local id and metric, and the notes read.
    std::vector<MemberReads::Read> m_readEntries;
    std::vector<int> m_readLocalIDs;
    std::vector<std::pair<std::int64_t, std::uint32_t>> m_readOrder;
    std::vector<MemberReads::Notes> m_readNotes;
    // The execution-order sort's pairs and the counting sort's second buffer.
    mutable std::vector<std::pair<std::int64_t, std::uint32_t>> m_sortKeys;
    mutable std::vector<std::pair<std::int64_t, std::uint32_t>> m_sortSpare;
    kestrel::Array<int> m_assemblyOfComponent;
    kestrel::Array<int> m_relativePosition;
    kestrel::Array<StickyNote> m_stickyNotes;
    kestrel::Array<std::uint32_t> m_protocolNotes;
    ComponentLists m_mustBeBelow;
    ComponentLists m_mustBeAbove;
    kestrel::iContext* m_context = nullptr;
    bool m_wantFurthest = true;
    XPositionRule m_xPositionRule = RelativeDistanceBetweenNodes;
    struct PointerHash {
        std::uint64_t operator()(const kestrel::iComponentInfo* key) const {
            return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key) >> 4);
        }
    };
    // Built on the first lookup by pointer after a load.
    kestrel::HashMap<const kestrel::iComponentInfo*, std::uint32_t, PointerHash> m_indexByComponent;
    bool m_indexByComponentBuilt = false;
    // Scratch texts of the placement parameters.
    kestrel::WideString m_scratchText;
    kestrel::Array<kestrel::WideString> m_scratchPieces;
    // A member's collection as one of this library's, which keep their properties in a storage.
    zqb::CastOncePerClass<CPropertyCollection> m_memberCollection;
};
