// CProtocolLayoutUtils: users' moves of components, kept as offsets or forgotten by the next
// layout, and the place of a newly connected component.
#include "kestrel/ArrayValue.h"
#include "EditingCommon.h"
#include "kestrel/Constants.h"
#include "kestrel/StringValue.h"
#include "kestrel/Throw.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/NumberText.h"
#include "kestrelCore/TextLists.h"
#include "kestrel/OnFailure.h"
#include "LayoutTrace.h"
#include "ProtocolEditUndo.h"
#include "ProtocolSets.h"
#include "zqbaseclient/ProtocolLayoutUtils.h"

using kestrel::Array;
using kestrel::BitsetValue;
using kestrel::guarded;
using kestrel::iComponentInfo;
using kestrel::iProtocolInfo;
using kestrel::WideString;
using protocol_sets::forEachMember;

namespace {

// Takes a drag through stages that meet in the per-component m_moves, m_points and m_offsets.
// MoveProtocolComponents writes the new point at once and, under automatic layout, also the place
// the drag began. In a layout, SaveMovedTo turns the loaded positions into pending moves, and
// ProcessMovesToOffsets later compares them with the laid out m_points, so it has to run after
// both SaveMovedTo and the placing of the components. PositionNewComponent stands apart from this:
// it reads the connection and component lists and writes the parameters directly. Stored points
// have y growing upward, while the points held in memory grow downward.
constexpr const char16_t* kClass = u"CProtocolLayoutUtils";
// Where a dragged component stood when the next layout began; written by no one else.
constexpr const char16_t* kMovedTo = editing_common::kComponentMovedTo;
using editing_common::kPass;
using editing_common::kFail;

// The two numbers of a stored pair; fewer than two throw InvalidIndexException.
void readPair(const kestrel::Value& value, int& first, int& second) {
    // An array of exactly two elements is read directly. Any other value, an array of another size
    // included, goes through its text, so the array 120, -95 and the text "120 -95" give the same
    // pair.
    const auto* array = static_cast<const kestrel::ArrayValue*>(value.findAs(kestrel::ArrayValue::Tag()));
    if (array != nullptr && array->getSize() == 2) {
        first = array->getIthInteger(0);
        second = array->getIthInteger(1);
        return;
    }
    WideString text;
    value.getString(text);
    Array<WideString> pieces;
    kestrel::util::singleStringToMultipleStrings(text.c_str(), u" ", pieces, false);
    // Checked before either output is assigned, so a short text leaves the caller's first and
    // second as they were. Pieces after the second are ignored.
    if (pieces.getSize() < 2) {
        kestrel::throwInvalidIndex(static_cast<int>(pieces.getSize()), static_cast<int>(pieces.getSize()) - 1);
    }
    first = kestrel::util::stringToInteger(pieces[0].c_str(), nullptr, false);
    second = kestrel::util::stringToInteger(pieces[1].c_str(), nullptr, false);
}

// The single space matters: it is the separator on which readPair splits the text when it reads
// the pair back.
WideString pairText(int first, int second) {
    WideString text;
    text.format(u"%d %d", first, second);
    return text;
}

}  // namespace

// ---- The moved-to parameter

bool CProtocolLayoutUtils::GetComponentMovedTo(const iComponentInfo* component, int& x, int& y) const {
    // Callers have to test the result: false comes with 0, 0, which is also a pair that could
    // really be stored.
    return guarded(kClass, u"GetComponentMovedTo", [&] {
        x = 0;
        y = 0;
        if (component == nullptr) {
            kestrel::throwNullDereference();
        }
        const kestrel::iProperty* property = component->getParameterValues()->find(kMovedTo);
        if (property == nullptr) {
            return false;
        }
        int second = 0;
        readPair(property->getRawValue(), x, second);
        // Undoes the sign change made by SetComponentMovedTo, so callers on both sides work with y
        // growing downward.
        y = editing_common::flippedY(second);
        return true;
    });
}

void CProtocolLayoutUtils::SetComponentMovedTo(iComponentInfo* component, int x, int y) const {
    guarded(kClass, u"SetComponentMovedTo", [&] {
        if (component == nullptr) {
            kestrel::throwNullDereference();
        }
        // The second number is stored negated: x 120 and y 95 become the text "120 -95".
        component->getParameterValues()->define(kMovedTo, kestrel::StringValue(pairText(x, -y).c_str()), 0);
    });
}

void CProtocolLayoutUtils::RemoveComponentMovedTo(iComponentInfo* component) {
    guarded(kClass, u"RemoveComponentMovedTo", [&] {
        if (component == nullptr) {
            kestrel::throwNullDereference();
        }
        component->getParameterValues()->remove(kMovedTo);
    });
}

// ---- A user's drag

void CProtocolLayoutUtils::MoveProtocolComponents(iProtocolInfo* protocol, const Array<int>& localIDs, int moveRight,
                                                  int moveDown, BitsetValue& changed) {
    guarded(kClass, u"MoveProtocolComponents", [&] {
        const bool trace = layout_trace::moves();
        LoadProtocolComponents(protocol);
        StartFromLoad();
        // Needs the load above for m_numComponents. It also comes before the test for an empty
        // list, so a caller that catches that exception holds a set of the right size with nothing
        // marked.
        InitBitset(changed, m_numComponents, false);
        if (localIDs.getSize() == 0) {
            throw kestrel::Exception(u"Was not passed any local IDs");
        }
        const bool autoLayout = GetProtocolAutoLayout(protocol);
        Array<std::uint32_t> numbers;
        for (std::uint32_t k = 0; k < localIDs.getSize(); ++k) {
            // All IDs are turned into component numbers before the first component is altered. A
            // repeated ID marks its bit in changed once but stays twice in numbers, which is what
            // makes it move twice.
            const std::uint32_t i = GetIndexFromLocalID(localIDs[k]);
            changed.setOn(i);
            numbers.add(i);
        }
        // The position without offset of each component as the moves go on, so that a component
        // listed twice moves twice from where the first move left it.
        Array<Point> at;
        at.resize(m_numComponents);
        for (std::uint32_t i = 0; i < m_numComponents; ++i) {
            at[i] = m_loadedPoints[i];
        }
        ProtocolEditUndo undo;
        // m_undo points at a local object, so it has to be cleared on the failing path as well as
        // on the normal one. The guard is declared after undo and therefore destroyed before it,
        // so Restore still has a live object to work on.
        m_undo = &undo;
        kestrel::OnFailure putBack([&] {
            m_undo = nullptr;
            undo.Restore();
        });
        for (std::uint32_t k = 0; k < numbers.getSize(); ++k) {
            const std::uint32_t i = numbers[k];
            iComponentInfo* component = m_components[i];
            if (component == nullptr) {
                kestrel::throwNullDereference();
            }
            if (trace) {
                kestrel::Exception::debug(u"LayoutMoveComponents", u"MPC %ls move right %d move down %d (autolayout %d)",
                                          DisplayNameOf(i).c_str(), moveRight, moveDown, autoLayout ? 1 : 0);
            }
            // Has to come before the writes below: the undo can only put back a state that was
            // noted while it was still the old one.
            Remember(i);
            const Point from = at[i];
            // Where the component came from is recorded once, before its first move.
            if (autoLayout && !m_moves[i].pending) {
                SetComponentMovedFrom(component, from.x, from.y);
                // Keeps a second entry for the same component from recording again. With a start
                // at x 100 and moveRight 30, the second pass sees 130, which is not where the drag
                // began.
                m_moves[i].pending = true;
                if (trace) {
                    kestrel::Exception::debug(u"LayoutMoveComponents", u"MPC set MovedFrom %d %d", from.x, from.y);
                }
            }
            const Point& offset = m_offsets[i];
            at[i] = Point{from.x + moveRight, from.y + moveDown};
            if (trace) {
                kestrel::Exception::debug(u"LayoutMoveComponents", u"MPC existing offset %d %d new point %d %d",
                                          offset.x, offset.y, at[i].x + offset.x, at[i].y + offset.y);
            }
            // The offset goes into the written point only and never into at, otherwise a repeated
            // component would gain it twice. With x 100, offset 10 and moveRight 30 listed twice,
            // the points written are 140 and then 170.
            SetComponentPoint(component, at[i].x + offset.x, at[i].y + offset.y);
        }
        m_undo = nullptr;
        // The pending marks served only to record each start once. Left set, they would look to
        // ProcessMovesToOffsets like moves waiting to be settled.
        for (std::uint32_t i = 0; i < m_numComponents; ++i) {
            m_moves[i] = Move();
        }
    });
}

// ---- Moves in a layout

void CProtocolLayoutUtils::SaveMovedTo() {
    guarded(kClass, u"SaveMovedTo", [&] {
        for (std::uint32_t i = 0; i < m_numComponents; ++i) {
            // Read with the member's point by the load.
            if (!m_hasMovedFrom.isOn(i)) {
                continue;
            }
            Move& move = m_moves[i];
            // The start comes from what the drag recorded, the end from where the component stood
            // when loaded. A component without a recorded start never gets here, and its Move
            // stays untouched.
            move.from = m_movedFrom[i];
            move.pending = true;
            move.to = m_loadedPoints[i];
            if (layout_trace::moves()) {
                kestrel::Exception::debug(u"LayoutMoveComponents", u"SMT: component \"%ls\" movedFrom %d %d movedTo %d %d",
                                          DisplayNameOf(i).c_str(), move.from.x, move.from.y, move.to.x, move.to.y);
            }
        }
    });
}

// Drops the pending move of a start node if its old place ranks differently among the other start
// nodes than its number does. Such a node keeps neither move nor offset, and since pending is
// cleared, ProcessMovesToOffsets passes over it.
void CProtocolLayoutUtils::RemoveMovesFromStartNodesThatChangedOrder() {
    guarded(kClass, u"RemoveMovesFromStartNodesThatChangedOrder", [&] {
        const bool details = layout_trace::moveDetails();
        forEachMember(m_startNodes, [&](std::uint32_t s) {
            Move& move = m_moves[s];
            if (!move.pending) {
                return;
            }
            const std::int64_t from = getLocationMetric(move.from);
            if (details) {
                kestrel::Exception::debug(u"LayoutMoveComponentsDetails", u"RMFSNTCO: checkStartNode \"%ls\"",
                                          DisplayNameOf(s).c_str());
                kestrel::Exception::debug(u"LayoutMoveComponentsDetails", u"RMFSNTCO: has moved from %d %d LOC %I64u",
                                          move.from.x, move.from.y, static_cast<std::uint64_t>(from));
            }
            bool changedOrder = false;
            forEachMember(m_startNodes, [&](std::uint32_t t) {
                if (changedOrder || t == s) {
                    return;
                }
                // The other start node is taken where it stands now, even if it has a pending move
                // of its own; only s is looked at in its former place.
                const std::int64_t metric = getLocationMetric(m_loadedPoints[t]);
                if (details) {
                    kestrel::Exception::debug(u"LayoutMoveComponentsDetails",
                                              u"RMFSNTCO: comparing to start node \"%ls\" (net %d) at XY %d %d LOC %I64u "
                                              u"before %d",
                                              DisplayNameOf(t).c_str(), m_componentNetwork[t], m_loadedPoints[t].x,
                                              m_loadedPoints[t].y, static_cast<std::uint64_t>(metric), t < s ? 1 : 0);
                }
                // Lower numbers count as earlier. If s is 5 with a former metric of 100 and t is 2
                // with metric 300, s used to come before t but is now numbered after it, so the
                // order changed. Equal metrics are no change. The early return above keeps a later
                // t from overwriting a true result.
                changedOrder = (t < s && from < metric) || (t > s && metric < from);
            });
            if (!changedOrder) {
                return;
            }
            if (layout_trace::moves()) {
                kestrel::Exception::debug(u"LayoutMoveComponents",
                                          u"RMFSNTCO: Moved caused start node order change for \"%ls\", clearing move "
                                          u"and offset",
                                          DisplayNameOf(s).c_str());
            }
            // Where the start node now stands becomes its plain position. The network was already
            // laid out with the offset added, so it is taken out again with the parameter: otherwise
            // the position written would carry an offset that is no longer stored.
            move.pending = false;
            m_moveDone[s] = true;
            m_offsetChanged[s] = true;
            m_newOffsets[s] = Point();
            // The old offset must be subtracted before m_offsets is reset on the next lines; after
            // the reset there would be nothing left to take out.
            m_points[s].x -= m_offsets[s].x;
            m_points[s].y -= m_offsets[s].y;
            m_offsets[s] = Point();
        });
    });
}

void CProtocolLayoutUtils::ProcessMovesToOffsets() {
    guarded(kClass, u"ProcessMovesToOffsets", [&] {
        const bool trace = layout_trace::moves();
        // Must run before the loop, which keeps the move of any start node still pending, whatever
        // the layout did with it.
        RemoveMovesFromStartNodesThatChangedOrder();
        for (std::uint32_t i = 0; i < m_numComponents; ++i) {
            Move& move = m_moves[i];
            if (!move.pending) {
                continue;
            }
            // The move is used up here whether it is kept, forgotten or not accepted, so a second
            // call finds nothing to do until the move is made pending again, as SaveMovedTo does.
            move.pending = false;
            m_moveDone[i] = true;
            const Point laidOut = m_points[i];
            const Point offset = m_offsets[i];
            if (trace) {
                kestrel::Exception::debug(u"LayoutMoveComponents",
                                          u"PMTO: MovedFrom: comp \"%ls\" XYBeforeMove %d %d XYMovedTo %d %d OrigOffset "
                                          u"%d %d post-layout XY %d %d",
                                          DisplayNameOf(i).c_str(), move.from.x, move.from.y, move.to.x, move.to.y,
                                          offset.x, offset.y, laidOut.x, laidOut.y);
            }
            const bool startNode = m_startNodes.isOn(i);
            if (startNode && trace) {
                kestrel::Exception::debug(u"LayoutMoveComponents", u"PMTO: Component IS START NODE - keeping move");
            }
            // A move is kept if the layout put the component exactly where it stood before the
            // drag, since the drag is then the only difference. If the layout chose another place,
            // the move no longer refers to anything and the laid out point stands. Start nodes are
            // kept in either case.
            if ((laidOut.x == move.from.x && laidOut.y == move.from.y) || startNode) {
                // Extends the old offset by the distance from the laid out point to the dragged
                // one. Offset 10 0, laid out at 200 100 and moved to 230 140 gives 40 40.
                const Point kept{offset.x + move.to.x - laidOut.x, offset.y + move.to.y - laidOut.y};
                // Set even if m_acceptOffsetMoves is off, so that finding such a move can be told
                // apart from applying it. Without acceptance, points and offsets stay as the
                // layout left them.
                m_foundOffsetMove = true;
                if (m_acceptOffsetMoves) {
                    m_points[i] = move.to;
                    m_offsetChanged[i] = true;
                    m_newOffsets[i] = kept;
                }
                if (trace) {
                    kestrel::Exception::debug(u"LayoutMoveComponents", u"PMTO: KEEP as offset: comp \"%ls\" offset %d %d",
                                              DisplayNameOf(i).c_str(), kept.x, kept.y);
                }
            } else if (trace) {
                kestrel::Exception::debug(u"LayoutMoveComponents", u"PMTO: FORGET move: comp \"%ls\"",
                                          DisplayNameOf(i).c_str());
            }
        }
    });
}

// ---- A new component

void CProtocolLayoutUtils::GetComponentPointWithoutOffset(const iComponentInfo* component, int& x, int& y, int& dx,
                                                          int& dy) {
    guarded(kClass, u"GetComponentPointWithoutOffset", [&] {
        // The results start at zero because the offset parameter is optional: without it dx and dy
        // stay 0. The y result keeps the sign of the stored text, unlike the one from
        // GetComponentMovedTo.
        x = y = dx = dy = 0;
        if (component == nullptr) {
            kestrel::throwNullDereference();
        }
        const kestrel::iPropertyCollection* parameters = component->getParameterValues();
        readPair(parameters->get(VLT_ComponentPoint)->getRawValue(), x, y);
        const kestrel::iProperty* offset = parameters->find(VLT_ComponentOffset);
        if (offset != nullptr) {
            readPair(offset->getRawValue(), dx, dy);
        }
        x += dx;
        y -= dy;
    });
}

void CProtocolLayoutUtils::PositionNewComponent(const iProtocolInfo* protocol, iComponentInfo* component) {
    guarded(kClass, u"PositionNewComponent", [&] {
        if (protocol == nullptr || component == nullptr) {
            kestrel::throwNullDereference();
        }
        const bool trace = layout_trace::moves();
        const kestrel::iConnectionList* connections = protocol->getConnectionList();
        const kestrel::iComponentList* members = protocol->getComponentList();
        if (connections == nullptr || members == nullptr) {
            kestrel::throwNullDereference();
        }
        // A connection that names an ID absent from the component list ends the placement with an
        // exception. Parameters are written only at the very end, so the new component is still
        // unchanged then.
        const auto lookUp = [&](int localID) {
            const iComponentInfo* found = members->getComponentByLocalID(localID);
            if (found == nullptr) {
                throw kestrel::Exception(u"Did not find localID %d", localID);
            }
            return found;
        };
        const int me = component->getLocalID(false);
        // The sums are 64 bits wide so that adding many int coordinates cannot overflow before the
        // division. They run over connections, not components: a neighbour joined by two
        // connections weighs double in the averages.
        std::int64_t upX = 0;
        std::int64_t upY = 0;
        std::int64_t upDX = 0;
        std::int64_t upDY = 0;
        std::int64_t downX = 0;
        std::int64_t downY = 0;
        int upCount = 0;
        int downCount = 0;
        int upstreamID = 0;
        std::uint32_t upstreamType = 0;
        const std::uint32_t count = connections->getConnectionCount();
        for (std::uint32_t k = 0; k < count; ++k) {
            int source = 0;
            int destination = 0;
            std::uint32_t type = 0;
            connections->getConnection(k, source, destination, type);
            int x = 0;
            int y = 0;
            int dx = 0;
            int dy = 0;
            if (source == me && destination != me) {
                GetComponentPointWithoutOffset(lookUp(destination), x, y, dx, dy);
                downX += x;
                downY += y;
                ++downCount;
            } else if (destination == me) {
                GetComponentPointWithoutOffset(lookUp(source), x, y, dx, dy);
                upX += x;
                upY += y;
                upDX += dx;
                upDY += dy;
                ++upCount;
                upstreamID = source;
                upstreamType = type;
            }
        }
        // The new component takes on the mean offset of its feeders: x offsets of 30 and 0 give
        // 15. Successors have no say in it, and without feeders the offset is zero.
        const int offsetX = upCount == 0 ? 0 : static_cast<int>(upDX / upCount);
        const int offsetY = upCount == 0 ? 0 : static_cast<int>(upDY / upCount);
        if (trace) {
            kestrel::Exception::debug(u"LayoutMoveComponents", u"PNC: upXSum, upYSum, upcount: %d %d %d avgUpOff %d %d",
                                      static_cast<int>(upX), static_cast<int>(upY), upCount, offsetX, offsetY);
        }
        int x = 0;
        int y = 0;
        if (upCount == 0 && downCount == 0) {
            // One row below the lowest component.
            x = 90;
            // Also the upper limit for the search below: stored y falls going down, so the
            // smallest value is the lowest component, and others standing above -95 do not raise
            // it.
            y = -95;
            bool others = false;
            for (std::uint32_t k = 0; k < members->getComponentCount(); ++k) {
                const iComponentInfo* other = members->getComponentByIndex(k);
                if (other == nullptr || other == component) {
                    continue;
                }
                others = true;
                const kestrel::iProperty* point = other->getParameterValues()->find(VLT_ComponentPoint);
                if (point != nullptr) {
                    int otherX = 0;
                    int otherY = 0;
                    readPair(point->getRawValue(), otherX, otherY);
                    y = otherY < y ? otherY : y;
                }
            }
            if (others) {
                // A first component stays at 90 -95. With others at -95 and -295 and a row height
                // of 100, the new one goes to -395.
                y -= m_rowHeight;
            }
        } else if (upCount == 0) {
            x = static_cast<int>(downX / downCount) - m_columnWidth;
            y = static_cast<int>(downY / downCount);
        } else if (downCount == 0 && upCount > 1) {
            x = static_cast<int>(upX / upCount) + m_columnWidth;
            y = static_cast<int>(upY / upCount);
        } else if (downCount == 0) {
            x = static_cast<int>(upX) + m_columnWidth;
            // Below the feeder's other successors: pass ones above, fail ones below.
            int pass = 0;
            // Two bounds are needed on this side: a new fail successor goes below the lowest, a
            // new pass successor is placed by the highest. Every connection type other than kPass
            // is counted here.
            int failLowest = 0;
            int failHighest = 0;
            bool anyFail = false;
            for (std::uint32_t k = 0; k < count; ++k) {
                int source = 0;
                int destination = 0;
                std::uint32_t type = 0;
                connections->getConnection(k, source, destination, type);
                if (source != upstreamID || destination == me) {
                    continue;
                }
                int sx = 0;
                int sy = 0;
                int sdx = 0;
                int sdy = 0;
                GetComponentPointWithoutOffset(lookUp(destination), sx, sy, sdx, sdy);
                if (type == kPass) {
                    pass = pass == 0 || sy < pass ? sy : pass;
                } else {
                    failLowest = !anyFail || sy < failLowest ? sy : failLowest;
                    failHighest = !anyFail || sy > failHighest ? sy : failHighest;
                    anyFail = true;
                }
            }
            if (pass == 0 && failHighest == 0) {
                // No other successors were found, so the new component sits level with its feeder.
                // Zero in these variables stands for none found.
                y = static_cast<int>(upY);
            } else if (upstreamType == kFail && failLowest != 0) {
                // Smaller is lower, so this is 100 below the lowest fail successor: -295 leads to
                // -395.
                y = failLowest - 100;
            } else if (pass != 0 && failLowest == 0) {
                // Reached by a new pass or fail successor alike when the feeder has pass
                // successors only; pass holds the lowest of them.
                y = pass - 100;
            } else if (upstreamType == kPass) {
                if (pass == 0) {
                    y = failHighest + 100;
                } else {
                    // With the lowest pass successor at -95 and the highest fail one at -295, the
                    // new component lands at -195, between the two groups.
                    y = failHighest <= pass ? pass - 100 : (failHighest + pass) / 2;
                }
            } else {
                // A connection type that is neither pass nor fail ends up here if the feeder
                // already has a non-pass successor at a height other than 0.
                throw kestrel::Exception(u"Unexpected pipe configuration - please contact HALCYRA Support");
            }
        } else {
            // With neighbours on both sides each connection counts the same: two feeders at x 100
            // and one successor at x 400 give 200.
            const int total = upCount + downCount;
            x = static_cast<int>((upX + downX) / total);
            y = static_cast<int>((upY + downY) / total);
        }
        kestrel::iPropertyCollection* parameters = component->getParameterValues();
        // The offset's y grows downward while the stored y grows upward, hence the minus: y -95
        // with offset 20 is written as -115.
        const WideString point = pairText(x + offsetX, y - offsetY);
        parameters->define(VLT_ComponentPoint, kestrel::StringValue(point.c_str()), 0);
        if (trace) {
            kestrel::Exception::debug(u"LayoutMoveComponents", u"PNC: setting point %ls", point.c_str());
        }
        // A zero offset is not written; an offset parameter the component already has is then left
        // as it is.
        if (offsetX != 0 || offsetY != 0) {
            const WideString offset = pairText(offsetX, offsetY);
            parameters->define(VLT_ComponentOffset, kestrel::StringValue(offset.c_str()), 0);
            if (trace) {
                kestrel::Exception::debug(u"LayoutMoveComponents", u"PNC: setting offset %ls", offset.c_str());
            }
        }
        // Comes last so that the metric is worked out with the new point already in place.
        component->reCalcLocationMetric();
    });
}
