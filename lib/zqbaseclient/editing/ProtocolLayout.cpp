// CProtocolLayoutUtils: the object, its settings, the order of a layout's phases and the writing of
// its results.
#include "zqbaseclient/ProtocolLayoutUtils.h"

#include <vector>

#include "kestrel/Constants.h"
#include "kestrel/Throw.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "zqbaseclient/CastOncePerClass.h"
#include "zqbaseclient/MemoryHints.h"
#include "zqbaseclient/Property.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrel/OnFailure.h"
#include "EditingCommon.h"
#include "LayoutTrace.h"
#include "ProtocolEditUndo.h"
#include "ProtocolSets.h"

using kestrel::BitsetValue;
using kestrel::guarded;
using kestrel::iComponentInfo;
using kestrel::iProtocolInfo;
using protocol_sets::forEachMember;

namespace {

constexpr const char16_t* kClass = u"CProtocolLayoutUtils";
// The list sort of the protocol model that orders by location metric.
constexpr std::uint32_t kSortByLocation = 64;

// The write of a member's point waits on its lines one after another: the point property, its
// value and the value's text, the member itself, which keeps its metric, and the line of the
// parameters' storage that takes the note of the change. A large protocol's members are not in
// the cache, and the layout's writes have spread them over memory. Each step asks memory for one
// link of the chains of the members a few places ahead, each from the link it asked for two steps
// before, so that the waits of several members overlap. It reads only lines asked for steps before
// and changes nothing.
class PointLinesAhead {
public:
    PointLinesAhead(const std::vector<std::uint32_t>& toWrite, const kestrel::Array<kestrel::iProperty*>& points,
                    const kestrel::Array<iComponentInfo*>& members)
        : m_toWrite(toWrite), m_points(points), m_members(members) {}

    // Before the k-th member of toWrite is written.
    void step(std::size_t k) {
        if (k + kPropertyAhead < m_toWrite.size()) {
            const std::uint32_t i = m_toWrite[k + kPropertyAhead];
            // The member's interface, through which the write is called, and the line after it:
            // the interface need not start a line.
            zqb::prefetchEnds(m_members[i], kMemberBytes);
            if (m_points[i] != nullptr) {
                zqb::prefetchObject(m_points[i], kPointBytes);
            }
        }
        if (k + kValueAhead < m_toWrite.size()) {
            const std::uint32_t i = m_toWrite[k + kValueAhead];
            // The member's parameter collection is not asked for: the write tells the change to
            // the collection's storage, which the parameter points at, and reaches the collection
            // only for a parameter that affects validation, which a point is not.
            const CProperty* property = m_asProperty(m_points[i]);
            m_properties[(k + kValueAhead) % kRing] = property;
            if (property != nullptr) {
                // The write notes the change in the parameters' storage.
                property->AskForChangeNoteLine();
                property->PrefetchValue();
            }
        }
        if (k + kTextAhead < m_toWrite.size()) {
            if (const CProperty* property = m_properties[(k + kTextAhead) % kRing]) {
                property->PrefetchValueText();
            }
        }
    }

private:
    static constexpr std::size_t kTextAhead = 2;
    static constexpr std::size_t kValueAhead = 4;
    static constexpr std::size_t kPropertyAhead = 6;
    static constexpr std::size_t kRing = 8;
    // A parameter's write reads the property's fields, then its own flags and whether it affects
    // validation, which lie right after its interface pointers: the lines of this many bytes from
    // the property's start are asked for.
    static constexpr std::size_t kPointBytes = 112;
    static constexpr std::size_t kMemberBytes = 64;

    const std::vector<std::uint32_t>& m_toWrite;
    const kestrel::Array<kestrel::iProperty*>& m_points;
    const kestrel::Array<iComponentInfo*>& m_members;
    const CProperty* m_properties[kRing] = {};
    // The point as a property of this library, or null. Asking the object for its class would
    // read its last line, which the write does not; a protocol's points are of one class or two.
    zqb::CastOncePerClass<CProperty> m_asProperty;
};

}  // namespace

CProtocolLayoutUtils::CProtocolLayoutUtils() { SetLinesOfDisplayText(3); }

CProtocolLayoutUtils::~CProtocolLayoutUtils() = default;

void CProtocolLayoutUtils::SetLinesOfDisplayText(int lines) {
    m_linesOfDisplayText = lines;
    m_columnWidth = 300;
    m_rowHeight = (lines + 3) * 60;
    m_cascadeStep = m_rowHeight / 12;
    m_noteRightMargin = 37;
    m_noteBottomMargin = 120;
    m_boxLeftMargin = 37;
    m_boxRightMargin = 37;
    m_stackWidening = 75;
    m_startNodeDrop = m_rowHeight / 4;
}

CProtocolLayoutUtils::Network& CProtocolLayoutUtils::GetNetwork(std::uint32_t i) {
    return guarded(kClass, u"GetNetwork", [&]() -> Network& {
        if (i >= m_numNetworks) {
            throw kestrel::InvalidIndexException(static_cast<int>(i), static_cast<int>(m_numNetworks) - 1);
        }
        return m_networks[i];
    });
}

const CProtocolLayoutUtils::Network& CProtocolLayoutUtils::GetNetwork(std::uint32_t i) const {
    return const_cast<CProtocolLayoutUtils*>(this)->GetNetwork(i);
}

void CProtocolLayoutUtils::LayoutProtocol(iProtocolInfo* protocol, const char16_t* fixedComponent,
                                          BitsetValue& changed, bool& notesChanged) {
    guarded(kClass, u"LayoutProtocol", [&] {
        const bool trace = layout_trace::protocol();
        m_layoutProtocol = protocol;
        m_foundOffsetMove = false;
        notesChanged = false;
        if (trace) {
            kestrel::Exception::debug(u"LayoutProtocol", u"rule %ls wantFurthest %d",
                                      m_xPositionRule == DistanceFromStartNode ? u"DistanceFromStartNode"
                                                                               : u"RelativeDistanceBetweenNodes",
                                      m_wantFurthest ? 1 : 0);
            kestrel::Exception::debug(u"LayoutProtocol", u"[LoadProtocolComponents]");
        }
        // Forget the last layout's networks before anything can fail.
        ClearNetworks();
        LoadProtocolComponents(protocol);
        StartFromLoad();
        if (m_considerStickyNotes) {
            MoveProtocolStickyNotesOnscreen();
        }
        SaveMovedTo();
        if (trace) {
            kestrel::Exception::debug(u"LayoutProtocol", u"[DefineFixedComponents]");
        }
        DefineFixedComponents(fixedComponent);
        if (trace) {
            kestrel::Exception::debug(u"LayoutProtocol", u"[LoadNetworks]");
        }
        LoadNetworks();
        if (trace) {
            kestrel::Exception::debug(u"LayoutProtocol", u"[CalculateComponentsMoveWith]");
        }
        CalculateComponentsMoveWith();
        for (std::uint32_t i = 0; i < m_numNetworks; ++i) {
            if (trace) {
                kestrel::Exception::debug(u"LayoutProtocol", u"[InitialLayoutUsingDistanceFromStart: net %d]",
                                          static_cast<int>(i));
            }
            InitialLayoutUsingDistanceFromStart(i);
            if (trace) {
                kestrel::Exception::debug(u"LayoutProtocol", u"[ProcessAllStacks: net %d]", static_cast<int>(i));
            }
            ProcessAllStacks(i);
        }
        AddOffsetsOutsideNetworks();
        ProcessMovesToOffsets();
        if (trace) {
            kestrel::Exception::debug(u"LayoutProtocol", u"[LayoutNetworks]");
        }
        LayoutNetworks();
        WriteLayout(changed);
        if (trace) {
            DebugComponentSet(u"LayoutProtocol", u"FINAL", m_allComponents);
        }
        if (m_considerStickyNotes) {
            notesChanged = ProtocolStickyNotesChanged();
        }
        if (trace) {
            kestrel::Exception::debug(u"LayoutProtocol", u"END LAYOUT");
        }
    });
}

void CProtocolLayoutUtils::ReleaseProtocol() {
    m_layoutProtocol = nullptr;
    ClearNetworks();
    ClearProtocolState();
    GiveBackListRoom();
    m_scratch.writeUndo.reset();
    m_protocol = nullptr;
}

void CProtocolLayoutUtils::StartFromLoad() {
    const std::uint32_t n = m_numComponents;
    m_storedPoints.resize(n);
    m_componentNetwork.resize(n);
    m_moves.resize(n);
    m_moveDone.resize(n);
    m_offsetChanged.resize(n);
    m_newOffsets.resize(n);
    m_treatedInPass.resize(n);
    m_stackPass = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        m_storedPoints[i] = Point{m_loadedPoints[i].x + m_offsets[i].x, m_loadedPoints[i].y + m_offsets[i].y};
        m_componentNetwork[i] = -1;
        m_moves[i] = Move();
        m_moveDone[i] = false;
        m_offsetChanged[i] = false;
        m_newOffsets[i] = Point();
        m_treatedInPass[i] = 0;
    }
}

// Components outside every network are not laid out: they keep their stored positions, offsets
// included, so that the offset survives one layout after another.
void CProtocolLayoutUtils::AddOffsetsOutsideNetworks() {
    kestrel::Array<std::uint32_t>& outside = m_scratch.outside;
    outside.resize(0);
    for (std::uint32_t i = 0; i < m_numComponents; ++i) {
        if (m_componentNetwork[i] < 0) {
            outside.add(i);
        }
    }
    AddComponentOffsets(outside);
}

// Every component's parameters are recorded before they are first written, so that a failure
// part-way puts all of them back and the protocol stays as it was before the layout.
// The record is the layout's own, kept with its room from the layout before: made and freed at each
// layout, its lists, as long as the members written, set the C library's allocator sweeping its
// free chunks.
void CProtocolLayoutUtils::WriteLayout(BitsetValue& changed) {
    const bool trace = layout_trace::protocol();
    if (m_scratch.writeUndo == nullptr) {
        m_scratch.writeUndo = std::make_unique<ProtocolEditUndo>();
    }
    ProtocolEditUndo& undo = *m_scratch.writeUndo;
    // A write that failed and could not put everything back leaves its records.
    undo.Clear();
    m_undo = &undo;
    kestrel::OnFailure putBack([&] {
        m_undo = nullptr;
        undo.Restore();
        undo.Clear();
    });
    // The drags and the offsets that the layout decided on, in the protocol's order.
    for (std::uint32_t p = 0; p < m_numComponents; ++p) {
        const std::uint32_t i = m_protocolOrder[p];
        iComponentInfo* component = m_components[i];
        if (m_moveDone[i]) {
            Remember(i);
            RemoveComponentMovedFrom(component);
            RemoveComponentMovedTo(component);
        }
        if (m_offsetChanged[i]) {
            Remember(i);
            SetComponentOffset(component, m_newOffsets[i].x, m_newOffsets[i].y);
        }
    }
    if (trace) {
        kestrel::Exception::debug(u"LayoutProtocol", u"[SaveComponentStickyNotes]");
    }
    InitBitset(changed, m_numComponents, false);
    if (m_considerStickyNotes) {
        SaveComponentStickyNotes(changed);
        SaveProtocolStickyNotes();
    }
    if (trace) {
        kestrel::Exception::debug(u"LayoutProtocol", u"[SaveCoordinates]");
    }
    BitsetValue& moved = m_scratch.written;
    SaveCoordinates(moved);
    changed |= moved;
    m_undo = nullptr;
    undo.Clear();
}

namespace {

// Every property the write phase sets or takes away, and no other.
const std::vector<const char16_t*>& writtenProperties() {
    static const std::vector<const char16_t*> written = {
        VLT_ComponentPoint,       VLT_ComponentOffset,      VLT_ComponentMovedFrom, editing_common::kComponentMovedTo,
        VLT_ComponentStickyNotes, VLT_ProtocolStickyNotes};
    return written;
}

// The one property the last step of the write sets: a member first recorded there has no other
// written after it.
const std::vector<const char16_t*>& pointProperty() {
    static const std::vector<const char16_t*> point = {VLT_ComponentPoint};
    return point;
}

}  // namespace

void CProtocolLayoutUtils::Remember(std::uint32_t number) {
    if (m_undo != nullptr) {
        m_undo->SaveProperties(number, m_components[number], writtenProperties());
    }
}

void CProtocolLayoutUtils::RememberProtocol(iComponentInfo* protocol) {
    if (m_undo != nullptr) {
        m_undo->SaveProperties(ProtocolEditUndo::kNoNumber, protocol, writtenProperties());
    }
}

void CProtocolLayoutUtils::SaveCoordinates(BitsetValue& moved) {
    guarded(kClass, u"SaveCoordinates", [&] {
        if (m_layoutProtocol.get() == nullptr) {
            kestrel::throwNullDereference();
        }
        InitBitset(moved, m_numComponents, false);
        // The members to write, in the protocol's order, are found first from the snapshot alone:
        // the walk by number over its arrays stays in the cache, where between the writes of a
        // large protocol's members it would find them gone. Compared with the stored position,
        // offset included: a layout of a laid-out protocol writes nothing.
        std::vector<std::uint32_t>& toWrite = m_scratch.toWrite;
        toWrite.clear();
        for (std::uint32_t p = 0; p < m_numComponents; ++p) {
            const std::uint32_t i = m_protocolOrder[p];
            if (m_points[i].x != m_storedPoints[i].x || m_points[i].y != m_storedPoints[i].y) {
                toWrite.push_back(i);
                moved.setOn(i);
            }
        }
        if (m_undo != nullptr) {
            m_undo->ReserveProperties(toWrite.size(), pointProperty().size());
        }
        // Writing a member's point sets its location metric with it, so that the sort below finds
        // the metric ready rather than reading every member's point again in an order that jumps
        // across the protocol.
        PointLinesAhead ahead(toWrite, m_pointProperties, m_components);
        for (std::size_t k = 0; k < toWrite.size(); ++k) {
            ahead.step(k);
            const std::uint32_t i = toWrite[k];
            // Nothing after this step writes another property of the member, so the record of one
            // that no earlier step recorded holds its position alone. Such a member has had nothing
            // written since the load, so its point is still where the load found it; one recorded
            // earlier is not recorded again, and its point is the same property wherever it now is.
            iComponentInfo* component = m_components[i];
            kestrel::iProperty* point = m_pointProperties[i];
            if (m_undo != nullptr) {
                if (point != nullptr) {
                    // The stored point: "x -y", as SetComponentPoint writes it.
                    const int y = editing_common::flippedY(m_storedPoints[i].y);
                    m_undo->SaveFoundPoint(i, component, pointProperty(), m_pointPlaces[i], *point,
                                           m_storedPoints[i].x, y);
                } else {
                    m_undo->SaveProperties(i, component, pointProperty());
                }
            }
            SetComponentPoint(component, m_points[i].x, m_points[i].y, point);
        }
        if (!toWrite.empty()) {
            kestrel::iComponentList* list = m_layoutProtocol->getComponentList();
            if (list == nullptr) {
                kestrel::throwNullDereference();
            }
            list->sortComponents(kSortByLocation);
        }
    });
}
