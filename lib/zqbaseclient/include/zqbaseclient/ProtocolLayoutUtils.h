// CProtocolLayoutUtils: the automatic layout of a protocol on the snapshot of CProtocolUtils.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BitsetValue.h"
#include "kestrel/Ptr.h"
#include "zqbaseclient/ComponentLists.h"
#include "zqbaseclient/ProtocolUtils.h"

class ProtocolEditUndo;

// Lays a protocol out as left-to-right pipelines. The components reached from one group of start
// nodes form a network; within it they stand in columns (stacks) by relative position or by
// distance from the start nodes, each stack is aligned with the next, and the networks are placed
// one under the other, kept clear of the protocol's sticky notes. Users' offsets ride on top of the
// laid-out places, and a drag in a protocol under automatic layout can become a new offset.
//
// All phases move only the snapshot's working points; the protocol is written once, at the end of
// a layout, and a failure while writing puts back every parameter already written. Not a kestrel
// object; an instance belongs to one thread at a time.
class CProtocolLayoutUtils : public CProtocolUtils {
public:
    // Per member of a network, a set of its members as entries (bit r stands for memberList[r]),
    // in words; the sets of all members lie in one block, row after row, so that the walks over
    // them read one run of memory rather than a heap block per member.
    class EntrySets {
    public:
        // One empty set for each of the members.
        void reset(std::uint32_t members);
        // No members; the block keeps its room.
        void clear() {
            m_words = 0;
            m_bits.clear();
        }
        std::uint32_t words() const { return m_words; }
        std::span<unsigned int> row(std::uint32_t r) { return {m_bits.data() + std::size_t{r} * m_words, m_words}; }
        std::span<const unsigned int> row(std::uint32_t r) const {
            return {m_bits.data() + std::size_t{r} * m_words, m_words};
        }

    private:
        std::uint32_t m_words = 0;
        std::vector<unsigned int> m_bits;
    };

    // One block of the diagram: the components reached from its start nodes.
    struct Network {
        std::uint32_t index = 0;
        // The start nodes among the members, ascending.
        kestrel::Array<std::uint32_t> networkStartNodes;
        // Filled only under the rule DistanceFromStartNode.
        kestrel::Array<NumberList> membersAtDistance;
        // Column number -> its members in execution order, top first.
        kestrel::Array<NumberList> stacks;
        // The members in ascending number; no set of them as large as the protocol is kept. The
        // stack numbers and move-with sets below have one entry per member in this order, not one
        // per component, and the move-with sets hold entries, not component numbers (bit r stands
        // for memberList[r]): with many networks, entries or bits for every component in each would
        // take memory and time quadratic in the protocol.
        kestrel::Array<std::uint32_t> memberList;
        // Per member: its stack.
        kestrel::Array<int> stackOfMember;
        // Per member: the member and everything below it in its stack.
        EntrySets stackMoveWith;
        // Per member: stackMoveWith widened by what moves with the upstream feeders.
        EntrySets moveWith;
        // The entry of a member in the member-ordered arrays; -1 for a component outside.
        int rankOf(std::uint32_t component) const;
        // The stack of a member; -1 for a component outside.
        int stackOf(std::uint32_t component) const;
        // A slot the layout empties keeps its lists' room for the next layout.
        friend void resetSlot(Network& slot) {
            slot.index = 0;
            slot.networkStartNodes.resize(0);
            slot.membersAtDistance.resize(0);
            slot.stacks.resize(0);
            slot.memberList.resize(0);
            slot.stackOfMember.resize(0);
            slot.stackMoveWith.clear();
            slot.moveWith.clear();
        }
    };

    CProtocolLayoutUtils();
    ~CProtocolLayoutUtils() override;

    // Lays the protocol out and writes the positions, offsets and sticky notes that changed.
    // fixedComponent (null or empty for none) names a component, by local id or display name, above
    // which nothing moves. changed gets the components whose position or notes were written.
    void LayoutProtocol(kestrel::iProtocolInfo* protocol, const char16_t* fixedComponent, kestrel::BitsetValue& changed,
                        bool& notesChanged);
    // Moves the components by a user's drag; under automatic layout it records where they came from.
    void MoveProtocolComponents(kestrel::iProtocolInfo* protocol, const kestrel::Array<int>& localIDs, int moveRight,
                                int moveDown, kestrel::BitsetValue& changed);
    // Lets go of the protocol last laid out or moved and empties the snapshot, for an editor that
    // keeps one layout for many: the next layout finds the room of the many small lists (networks,
    // stacks, assemblies) and of the per-component arrays made, and only the neighbour lists and
    // the write's record, the largest parts, are made again (see GiveBackListRoom). What is kept
    // between layouts is so kept small beside the open protocol.
    void ReleaseProtocol();
    // Places one component beside the components it is connected to, without a layout.
    void PositionNewComponent(const kestrel::iProtocolInfo* protocol, kestrel::iComponentInfo* component);

    void LoadNetworks();
    std::uint32_t GetNumNetworks() const { return m_numNetworks; }
    Network& GetNetwork(std::uint32_t i);
    const Network& GetNetwork(std::uint32_t i) const;
    // The box of the members (and of their sticky notes when those count).
    void GetNetworkExtent(std::uint32_t i, Extent& extent) const;
    // Whether the two extents share a point, edges included; symmetric.
    bool NetworksOverlap(std::uint32_t a, std::uint32_t b) const;
    // The first overlapping pair, lower number first.
    bool HasNetworkOverlap(std::uint32_t& first, std::uint32_t& second) const;

    // ---- Settings, kept across layouts
    // Sets the row height and the spacings that follow from it.
    void SetLinesOfDisplayText(int lines);
    int GetLinesOfDisplayText() const { return m_linesOfDisplayText; }
    void SetAlignCenter(bool on) { m_alignCenter = on; }
    bool GetAlignCenter() const { return m_alignCenter; }
    void SetSingleComponentLinearLayout(bool on) { m_singleComponentLinearLayout = on; }
    bool GetSingleComponentLinearLayout() const { return m_singleComponentLinearLayout; }
    void SetFailOnlyOffset(int offset) { m_failOnlyOffset = offset; }
    int GetFailOnlyOffset() const { return m_failOnlyOffset; }
    void SetAcceptOffsetMoves(bool on) { m_acceptOffsetMoves = on; }
    bool GetAcceptOffsetMoves() const { return m_acceptOffsetMoves; }
    void SetWrapLongPipelines(int column) { m_wrapLongPipelines = column; }
    int GetWrapLongPipelines() const { return m_wrapLongPipelines; }
    void SetConsiderStickyNotes(bool on) { m_considerStickyNotes = on; }
    bool GetConsiderStickyNotes() const { return m_considerStickyNotes; }
    // Whether the last layout found a user move that qualified as an offset.
    bool FoundOffsetMove() const { return m_foundOffsetMove; }

protected:
    // ---- Networks, stacks and move-with sets
    void ClearNetworks();
    void LoadNetworkInfo(std::uint32_t i);
    void LoadNetworkComponentsInStack(Network& network, XPositionRule rule);
    void LoadNetworkComponentsAtDistance(Network& network);

    // ---- Initial grid and stack alignment
    void InitialLayoutUsingDistanceFromStart(std::uint32_t i);
    void InitialLayoutUsingDistanceFromStartForStack(std::uint32_t i, std::uint32_t stack);
    void ProcessAllStacks(std::uint32_t i);
    void ProcessStack(const Network& network, std::uint32_t stack);
    // The groups and feeders of the alignment are short ascending lists of component numbers, as
    // long as the connections they come from.
    void GetDownstreamAndDownstreamUpstream(const Network& network, std::uint32_t component,
                                            ComponentLists::List& group, ComponentLists::List& feeders) const;
    int GetTopY(ComponentLists::Members set) const;
    int GetCenterY(ComponentLists::Members set) const;
    bool SimpleBranchOutBranchIn(ComponentLists::Members feeders, ComponentLists::Members group) const;
    void MoveComponentsDown(const Network& network, ComponentLists::Members set, int dy, bool withUpstream);
    bool NeedToMoveDown(ComponentLists::Members set, int& dy) const;
    void ClearFailComponentAwayFromPassPort(std::uint32_t component, ComponentLists::Members group);
    bool DisambiguateLinearConnections(ComponentLists::Members set, int& dy) const;
    bool HasSameYValues(std::uint32_t component, ComponentLists::Members set, std::uint32_t& first,
                        std::uint32_t& second) const;
    bool IsLoopConnection(std::uint32_t from, std::uint32_t to) const;
    bool EveryoneFixed(ComponentLists::Members set) const;

    // ---- Finishing a network
    void FixStartNodes(const Network& network);
    // below: entries of the network, as in its move-with sets.
    void MoveComponentAvoidingOthers(const Network& network, std::uint32_t component,
                                     std::span<const unsigned int> below, int dy);
    void WidenStackSeparation(const Network& network);
    // members: ascending component numbers.
    void AddComponentOffsets(const kestrel::Array<std::uint32_t>& members);
    void ShiftToStartingLeftTop(const kestrel::Array<std::uint32_t>& members);
    void WrapLongPipelinesAfterLayout(const Network& network, int wrap);

    // ---- Arranging the networks
    void LayoutNetworks();

    // ---- Sticky notes
    void MoveProtocolStickyNotesOnscreen();
    void SaveComponentStickyNotes(kestrel::BitsetValue& changed);
    bool SaveProtocolStickyNotes();

    // ---- User moves
    bool GetComponentMovedTo(const kestrel::iComponentInfo* component, int& x, int& y) const;
    void SetComponentMovedTo(kestrel::iComponentInfo* component, int x, int y) const;
    void RemoveComponentMovedTo(kestrel::iComponentInfo* component);
    void SaveMovedTo();
    void RemoveMovesFromStartNodesThatChangedOrder();
    void ProcessMovesToOffsets();

    // The neighbour's position with its offset applied, and the offset itself; stored numbers.
    static void GetComponentPointWithoutOffset(const kestrel::iComponentInfo* component, int& x, int& y, int& dx,
                                               int& dy);

    // Writes the working points that differ from the stored positions; moved gets their numbers.
    void SaveCoordinates(kestrel::BitsetValue& moved);

    // Spacing, from the lines of display text.
    int m_columnWidth = 300;
    int m_rowHeight = 360;
    int m_cascadeStep = 30;
    int m_noteRightMargin = 37;
    int m_noteBottomMargin = 120;
    int m_boxLeftMargin = 37;
    int m_boxRightMargin = 37;
    int m_stackWidening = 75;
    int m_startNodeDrop = 90;

    kestrel::Array<bool> m_fixed;
    std::uint32_t m_numNetworks = 0;
    kestrel::Array<Network> m_networks;

private:
    // A user's drag as the layout found it.
    struct Move {
        bool pending = false;
        Point from;
        Point to;
    };

    void DefineFixedComponents(const char16_t* text);
    bool GetFirstAndLastStartNodes(const kestrel::BitsetValue& set, std::uint32_t& first, std::uint32_t& last) const;
    void CalculateComponentsMoveWith();
    // The two steps of CalculateComponentsMoveWith for one network: each member's stack below it,
    // then what moves with its feeders.
    void StackMoveWith(Network& network);
    void FeedersMoveWith(Network& network);
    // The text of a list for the debug lines, as ComponentSetText gives it for a set.
    void ComponentListText(ComponentLists::Members list, kestrel::WideString& out) const;
    void AddOffsetsOutsideNetworks();
    // Sizes the layout's per-component arrays after a load.
    void StartFromLoad();

    // Keeping networks clear of each other.
    void TuckNetworkUpIntoFixedNetwork(std::uint32_t placed, const Extent& placedExtent, std::uint32_t network,
                                       Extent& extent);
    bool PlacedNetworksAndNetworkOverlap(std::uint32_t network, const Extent& extent, int dx, int dy) const;
    bool FixedNetworkAndNetworkOverlap(std::uint32_t placed, std::uint32_t network, int dx, int dy) const;
    bool NetworkAndRegionOverlap(std::uint32_t network, int top, int bottom, int left, int right, int dx,
                                 int dy) const;
    bool NetworkStartNodesAboveBottom(std::uint32_t network, int limit, int dy) const;
    void MoveNetwork(std::uint32_t network, int dx, int dy);
    void NoteBox(const StickyNote& note, const Point& origin, Extent& box) const;
    // Where the component's notes are measured from: its working point without its loaded offset.
    Point NoteOrigin(std::uint32_t component) const;

    // Keeping networks clear of the protocol's own notes.
    void AvoidProtocolStickyNotes(std::uint32_t network, Extent& extent);
    bool AvoidProtocolStickyNote(std::uint32_t network, const Extent& extent, std::uint32_t k, int& networkRight,
                                 int& networkDown, int& noteRight, int& noteDown) const;
    bool NetworkAndStickyNoteOverlap(std::uint32_t network, const StickyNote& note, int dx, int dy, int noteDx,
                                     int noteDy) const;
    void StickyNotesArray(const kestrel::Array<std::uint32_t>& notes, const Point& origin, kestrel::Array<kestrel::WideString>& out,
                          bool& differs) const;

    // The writing at the end of a layout, undone as a whole when any part of it fails.
    void WriteLayout(kestrel::BitsetValue& changed);
    // Records the parameters of the component of that number before the write phase first changes
    // them; the protocol itself, which has no number, goes by RememberProtocol.
    void Remember(std::uint32_t number);
    void RememberProtocol(kestrel::iComponentInfo* protocol);

    kestrel::Ptr<kestrel::iProtocolInfo> m_layoutProtocol;
    bool m_alignCenter = true;
    bool m_singleComponentLinearLayout = true;
    // Bits: 1 network down, 2 network right, 4 note down, 8 note right.
    int m_stickyNoteMoves = 13;
    int m_failOnlyOffset = 0;
    bool m_acceptOffsetMoves = false;
    int m_wrapLongPipelines = 0;
    int m_linesOfDisplayText = 3;
    bool m_considerStickyNotes = true;
    bool m_foundOffsetMove = false;
    // The stored position of each component as loaded, its offset included.
    kestrel::Array<Point> m_storedPoints;
    // Per component: its drag, and the offset to store at the end of the layout.
    kestrel::Array<Move> m_moves;
    kestrel::Array<bool> m_moveDone;
    kestrel::Array<bool> m_offsetChanged;
    kestrel::Array<Point> m_newOffsets;
    // Set while the results are written.
    ProtocolEditUndo* m_undo = nullptr;
    // Per component: the number of the last pass over a stack that treated it. A stack's pass takes
    // the next number, so nothing needs clearing between stacks.
    kestrel::Array<std::uint32_t> m_treatedInPass;
    std::uint32_t m_stackPass = 0;
    // The extents of the networks placed so far while the networks are arranged.
    kestrel::Array<Extent> m_placedExtents;
    // Per placed network: the largest bottom among it and the networks placed before it.
    kestrel::Array<int> m_deepestPlacedBottom;

    // The working lists of the phases, held between layouts so that a layout after the first
    // reuses their room: made and freed in every layout, the large ones set the C library's
    // allocator sweeping its free chunks each time.
    struct LayoutScratch {
        // Finding the networks.
        kestrel::Array<std::uint32_t> startNumbers;
        kestrel::Array<std::uint32_t> groupParents;
        kestrel::Array<std::uint32_t> lastOfGroup;
        kestrel::Array<int> firstReach;
        kestrel::Array<std::uint32_t> reachedBy;
        std::vector<std::uint32_t> reach;
        std::vector<std::uint32_t> work;
        kestrel::Array<int> networkOf;
        // A stack's first places, its alignment's group and feeders, and the moves' sets.
        std::vector<std::pair<std::int64_t, std::uint32_t>> ranked;
        std::vector<std::pair<std::int64_t, std::uint32_t>> rankedSpare;
        ComponentLists::List group;
        ComponentLists::List feeders;
        std::vector<unsigned int> moved;
        std::vector<unsigned int> fromBelow;
        // The components outside every network, and the writing's lists.
        kestrel::Array<std::uint32_t> outside;
        std::vector<std::uint32_t> toWrite;
        kestrel::BitsetValue written;
        // The record of what the writing changes, emptied after each layout; its lists are as long
        // as the members written.
        std::unique_ptr<ProtocolEditUndo> writeUndo;
    };
    LayoutScratch m_scratch;
};
