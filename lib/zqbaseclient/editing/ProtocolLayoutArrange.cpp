// CProtocolLayoutUtils: the networks placed under one another without overlap, kept clear of the
// protocol's sticky notes, and the notes written back.
#include <algorithm>

#include "kestrel/CText.h"
#include "EditingCommon.h"
#include "kestrel/Constants.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/Throw.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "LayoutTrace.h"
#include "ProtocolSets.h"
#include "zqbaseclient/ProtocolLayoutUtils.h"

using kestrel::Array;
using kestrel::BitsetValue;
using kestrel::guarded;
using kestrel::iComponentInfo;
using kestrel::WideString;
using protocol_sets::forEachMember;

namespace {

constexpr const char16_t* kClass = u"CProtocolLayoutUtils";
using editing_common::kStickyNotesVersion;
// The protocol's own notes are kept right of and below these.
constexpr int kNoteLeft = 50;
constexpr int kNoteTop = 95;
// A move search gives up beyond this amount rather than overflow.
constexpr int kLargestMove = 1 << 30;

// The values are separate bits because m_stickyNoteMoves combines the allowed moves: 5 permits
// moving the network down and the note down. A further move needs a bit of its own.
enum StickyNoteMove { NetworkDown = 1, NetworkRight = 2, NoteDown = 4, NoteRight = 8 };

// Strict overlap of two boxes given as their edges.
bool boxesOverlap(int left, int right, int top, int bottom, const CProtocolUtils::Extent& region) {
    // Boxes that merely share an edge do not overlap, so 90 to 190 and 190 to 290 are clear of
    // each other. This lets networks and notes be placed directly against one another;
    // NetworksOverlap counts such contact.
    return region.left < right && left < region.right && region.top < bottom && top < region.bottom;
}

}  // namespace

// A component note's edges are kept relative to the component's position without its offset; the
// component now stands at its working point, offset included, so the note goes with that.
void CProtocolLayoutUtils::NoteBox(const StickyNote& note, const Point& origin, Extent& box) const {
    // The margins go on the right and bottom only. With an origin x of 200, a left of -20, a right
    // of 80 and a margin of 10, the box runs from 180 to 290.
    box.left = origin.x + note.left;
    box.right = origin.x + note.right + m_noteRightMargin;
    box.top = origin.y + note.top;
    box.bottom = origin.y + note.bottom + m_noteBottomMargin;
}

// Takes the offset, the difference between stored and loaded position, back out of the working
// point. A component stored at x 150, loaded at 130 and now at 300 has its note origin at 280. As
// the result follows m_points, moving a component moves its notes without touching the notes
// themselves.
CProtocolUtils::Point CProtocolLayoutUtils::NoteOrigin(std::uint32_t component) const {
    const Point& at = m_points[component];
    return Point{at.x - (m_storedPoints[component].x - m_loadedPoints[component].x),
                 at.y - (m_storedPoints[component].y - m_loadedPoints[component].y)};
}

// ---- Extents and overlaps

void CProtocolLayoutUtils::GetNetworkExtent(std::uint32_t i, Extent& extent) const {
    // The extent covers the component boxes and, when notes are considered, the notes of the
    // components. It is computed from the current points on each call, so a caller that keeps one
    // has to update it after each move.
    guarded(kClass, u"GetNetworkExtent", [&] {
        const Network& network = GetNetwork(i);
        bool first = true;
        forEachMember(network.memberList, [&](std::uint32_t c) {
            const Point& at = m_points[c];
            if (first) {
                // The order of the edges is top, bottom, left, right.
                extent = Extent{at.y, at.y, at.x, at.x};
                first = false;
            }
            extent.top = std::min(extent.top, at.y);
            extent.bottom = std::max(extent.bottom, at.y);
            extent.left = std::min(extent.left, at.x);
            extent.right = std::max(extent.right, at.x);
        });
        // Without members no edge was ever set, so there is no extent to return.
        if (first) {
            throw kestrel::Exception(u"Should not get here: empty network");
        }
        // A point is the top-left corner of its component, so one row and one column are added for
        // the box. Components at (90, 95) and (190, 155) with rows of 60 and columns of 100 give
        // top 95, bottom 215, left 90, right 290. This comes before the notes, whose boxes already
        // have their real right and bottom edges.
        extent.bottom += m_rowHeight;
        extent.right += m_columnWidth;
        if (!m_considerStickyNotes) {
            return;
        }
        forEachMember(network.memberList, [&](std::uint32_t c) {
            const Array<std::uint32_t>& notes = m_componentNotes[c].items;
            for (std::uint32_t k = 0; k < notes.getSize(); ++k) {
                Extent box;
                NoteBox(m_stickyNotes[notes[k]], NoteOrigin(c), box);
                extent.top = std::min(extent.top, box.top);
                extent.bottom = std::max(extent.bottom, box.bottom);
                extent.left = std::min(extent.left, box.left);
                extent.right = std::max(extent.right, box.right);
            }
        });
    });
}

// Any shared point counts, whichever extent holds the other's corner, and also two extents that
// cross without either holding a corner of the other.
bool CProtocolLayoutUtils::NetworksOverlap(std::uint32_t a, std::uint32_t b) const {
    return guarded(kClass, u"NetworksOverlap", [&] {
        Extent first;
        Extent second;
        GetNetworkExtent(a, first);
        GetNetworkExtent(b, second);
        return first.left <= second.right && second.left <= first.right && first.top <= second.bottom &&
               second.top <= first.bottom;
    });
}

// Reports the first overlapping pair in ascending order, and leaves first and second untouched
// when there is none. The i + 1 on the left keeps the unsigned bound right for zero networks.
bool CProtocolLayoutUtils::HasNetworkOverlap(std::uint32_t& first, std::uint32_t& second) const {
    return guarded(kClass, u"HasNetworkOverlap", [&] {
        for (std::uint32_t i = 0; i + 1 < m_numNetworks; ++i) {
            for (std::uint32_t j = i + 1; j < m_numNetworks; ++j) {
                if (NetworksOverlap(i, j)) {
                    first = i;
                    second = j;
                    return true;
                }
            }
        }
        return false;
    });
}

// Tests the network as if it were moved by dx and dy, without changing any point, so the searches
// can try many amounts. Each component box is tested separately, not the extent of the whole
// network, so a region may lie in a gap between the components.
bool CProtocolLayoutUtils::NetworkAndRegionOverlap(std::uint32_t network, int top, int bottom, int left, int right,
                                                   int dx, int dy) const {
    const Extent region{top, bottom, left, right};
    bool overlap = false;
    forEachMember(m_networks[network].memberList, [&](std::uint32_t m) {
        // The visit goes on to the last member whatever happens, so the remaining ones are skipped
        // by hand.
        if (overlap) {
            return;
        }
        const int x = m_points[m].x + dx;
        const int y = m_points[m].y + dy;
        if (boxesOverlap(x, x + m_columnWidth, y, y + m_rowHeight, region)) {
            if (layout_trace::stickyNotes()) {
                kestrel::Exception::debug(u"LayoutProtocolStickyNotes",
                                          u"OVERLAP network %d component \"%ls\" [TBLR %d %d %d %d] with region: TBLR "
                                          u"%d %d %d %d",
                                          static_cast<int>(network), DisplayNameOf(m).c_str(), y, y + m_rowHeight, x,
                                          x + m_columnWidth, top, bottom, left, right);
            }
            overlap = true;
            return;
        }
        if (!m_considerStickyNotes) {
            return;
        }
        const Array<std::uint32_t>& notes = m_componentNotes[m].items;
        // NoteOrigin gives the place at the unmoved point, so the trial move has to be added here
        // as well.
        Point origin = NoteOrigin(m);
        origin.x += dx;
        origin.y += dy;
        for (std::uint32_t k = 0; k < notes.getSize() && !overlap; ++k) {
            Extent box;
            NoteBox(m_stickyNotes[notes[k]], origin, box);
            overlap = boxesOverlap(box.left, box.right, box.top, box.bottom, region);
        }
    });
    return overlap;
}

// The limit itself is still allowed: with a limit of 125, a start node at 125 is not above it and
// one at 124 is. A network without start nodes is never above.
bool CProtocolLayoutUtils::NetworkStartNodesAboveBottom(std::uint32_t network, int limit, int dy) const {
    bool above = false;
    forEachMember(m_networks[network].networkStartNodes,
                  [&](std::uint32_t s) { above = above || m_points[s].y + dy < limit; });
    return above;
}

// Tests the moved network against each placed component in up to three ways: its box, the height
// of its start nodes, and its notes. Only the second network is shifted by dx and dy.
bool CProtocolLayoutUtils::FixedNetworkAndNetworkOverlap(std::uint32_t placed, std::uint32_t network, int dx,
                                                         int dy) const {
    bool overlap = false;
    forEachMember(m_networks[placed].memberList, [&](std::uint32_t f) {
        if (overlap) {
            return;
        }
        const Point& at = m_points[f];
        // The box is widened at the sides only, so networks keep a horizontal distance but may
        // touch vertically.
        if (NetworkAndRegionOverlap(network, at.y, at.y + m_rowHeight, at.x - m_boxLeftMargin,
                                    at.x + m_boxRightMargin + m_columnWidth, dx, dy)) {
            overlap = true;
            return;
        }
        // A start node of the moved network may not rise above the middle of a placed start node.
        if (m_startNodes.isOn(f) && NetworkStartNodesAboveBottom(network, at.y + m_rowHeight / 2, dy)) {
            overlap = true;
            return;
        }
        if (!m_considerStickyNotes) {
            return;
        }
        const Array<std::uint32_t>& notes = m_componentNotes[f].items;
        for (std::uint32_t k = 0; k < notes.getSize() && !overlap; ++k) {
            Extent box;
            NoteBox(m_stickyNotes[notes[k]], NoteOrigin(f), box);
            // The note serves as the region here, and the call also compares it with the notes of
            // the moved network, so notes of both networks are kept apart.
            overlap = NetworkAndRegionOverlap(network, box.top, box.bottom, box.left, box.right, dx, dy);
        }
    });
    return overlap;
}

// Every network placed so far counts, not only the one placed just before. A placed network that
// lies wholly above the moved one (notes included) can neither touch it nor have a start node below
// the moved network's start nodes, so it is passed over without looking at its members. Those
// before the first network whose bottom lies below the moved network's top are passed over at once,
// by a search over the largest bottoms so far: with the networks placed under one another, they are
// nearly all of the placed networks.
bool CProtocolLayoutUtils::PlacedNetworksAndNetworkOverlap(std::uint32_t network, const Extent& extent, int dx,
                                                           int dy) const {
    // Network 0 has nothing placed before it, so the range is empty, and no element is read from
    // an array that may have none yet.
    const int* deepest = network == 0 ? nullptr : &m_deepestPlacedBottom[0];
    // The array holds running maxima and so never falls, which the binary search needs. Placed
    // bottoms 200, 180 and 400 are stored as 200, 200, 400; a moved top of 250 gives the start
    // index 2. Entries for the networks before this one must have been filled in by
    // LayoutNetworks.
    const int* passed = std::upper_bound(deepest, deepest + network, extent.top + dy);
    const auto first = static_cast<std::uint32_t>(passed - deepest);
    for (std::uint32_t placed = first; placed < network; ++placed) {
        // The running maximum says nothing about a single network after the start index, so each
        // is still checked by its own bottom. Being level with that bottom counts as clear, as in
        // boxesOverlap.
        if (extent.top + dy >= m_placedExtents[placed].bottom) {
            continue;
        }
        if (FixedNetworkAndNetworkOverlap(placed, network, dx, dy)) {
            return true;
        }
    }
    return false;
}

// Changes points only. The notes of the components follow through NoteOrigin, but an extent held
// by the caller does not and has to be adjusted beside the call.
void CProtocolLayoutUtils::MoveNetwork(std::uint32_t network, int dx, int dy) {
    forEachMember(m_networks[network].memberList, [&](std::uint32_t c) {
        m_points[c].x += dx;
        m_points[c].y += dy;
    });
}

// Moves the network up as far as a search finds room, first in doubling steps and then by halving
// the interval. It expects the network to stand clear below the placed ones, as the unmoved
// position is taken as free without a test.
void CProtocolLayoutUtils::TuckNetworkUpIntoFixedNetwork(std::uint32_t /*placed*/, const Extent& placedExtent,
                                                         std::uint32_t network, Extent& extent) {
    const bool trace = layout_trace::network();
    // Negative when the network stands below the placed one: tops at 95 and 400 give -305.
    const int limit = placedExtent.top - extent.top;
    // Throughout the search hi is the largest upward move found free, and lo is a move that was
    // blocked or is the untried limit. Both are zero or negative.
    int hi = 0;
    int lo = -1;
    // Upward by doubling while nothing is in the way; the move that levels both tops is not tried.
    while (!PlacedNetworksAndNetworkOverlap(network, extent, 0, lo)) {
        if (trace) {
            kestrel::Exception::debug(u"LayoutNetwork", u"Network %d: move up %d OK", static_cast<int>(network), lo);
        }
        // With a limit of -305 and nothing in the way, hi reaches -256. The next step, -512, is
        // beyond the limit, so lo becomes -305 and the halving works between those two.
        hi = lo;
        lo *= 2;
        if (lo < limit) {
            lo = limit;
            break;
        }
    }
    // Not even one unit upward is free, so the network stays where it is.
    if (hi == 0) {
        return;
    }
    // Ends when the two are neighbors. As soon as they are more than one apart, the middle lies
    // strictly between them, so the interval shrinks with each turn.
    while (lo - hi < -1) {
        const int mid = (lo + hi) / 2;
        if (PlacedNetworksAndNetworkOverlap(network, extent, 0, mid)) {
            if (trace) {
                kestrel::Exception::debug(u"LayoutNetwork", u"Network %d: move up %d had OVERLAP",
                                          static_cast<int>(network), mid);
            }
            lo = mid;
        } else {
            if (trace) {
                kestrel::Exception::debug(u"LayoutNetwork", u"Network %d: move up %d was OK", static_cast<int>(network),
                                          mid);
            }
            hi = mid;
        }
    }
    // hi was itself tested as free, whatever lies between it and lo. The extent is changed only
    // now, since the overlap test adds the trial move to it and would otherwise count the move
    // twice.
    MoveNetwork(network, 0, hi);
    extent.top += hi;
    extent.bottom += hi;
}

// Places the networks in ascending order, each against those already placed. The first keeps its
// position apart from avoiding notes. Each later one either continues a cascade of single
// components or goes below everything placed and is then tucked up. Its extent is recorded only
// when it has come to rest, because the searches for later networks rely on that record.
void CProtocolLayoutUtils::LayoutNetworks() {
    guarded(kClass, u"LayoutNetworks", [&] {
        if (m_numNetworks == 0) {
            return;
        }
        const auto traceNetworks = [&](const char16_t* extentFormat, const char16_t* pointFormat) {
            if (!layout_trace::network()) {
                return;
            }
            for (std::uint32_t i = 0; i < m_numNetworks; ++i) {
                Extent extent;
                GetNetworkExtent(i, extent);
                kestrel::Exception::debug(u"LayoutNetwork", extentFormat, static_cast<int>(i), extent.top,
                                          extent.bottom, extent.left, extent.right);
                forEachMember(m_networks[i].memberList, [&](std::uint32_t c) {
                    kestrel::Exception::debug(u"LayoutNetwork", pointFormat, static_cast<int>(i), static_cast<int>(c),
                                              m_points[c].x, m_points[c].y);
                });
            }
        };
        traceNetworks(u"N%d TBLR %d %d %d %d", u"N%d C%d XY %d %d");
        Extent extent;
        GetNetworkExtent(0, extent);
        if (m_considerStickyNotes) {
            AvoidProtocolStickyNotes(0, extent);
        }
        m_placedExtents.resize(m_numNetworks);
        m_deepestPlacedBottom.resize(m_numNetworks);
        const auto place = [&](std::uint32_t i, const Extent& placed) {
            m_placedExtents[i] = placed;
            // Keeps the running maximum that PlacedNetworksAndNetworkOverlap searches, which is
            // why networks have to be placed without gaps in the numbering.
            m_deepestPlacedBottom[i] = i == 0 ? placed.bottom : std::max(m_deepestPlacedBottom[i - 1], placed.bottom);
        };
        place(0, extent);
        int lowest = extent.bottom;
        // A single component without ports.
        const auto portlessSingle = [&](std::uint32_t i) {
            const Array<std::uint32_t>& members = m_networks[i].memberList;
            return members.getSize() == 1 && m_ports[members[0]] == 0;
        };
        for (std::uint32_t i = 1; i < m_numNetworks; ++i) {
            Extent prev;
            Extent cur;
            GetNetworkExtent(i - 1, prev);
            GetNetworkExtent(i, cur);
            // Two single components without ports in succession form a cascade: the new one goes
            // to the right of the one before and a step lower. With p at (90, 95), columns of 100,
            // rows of 60, no notes and a cascade step of 30, q first goes to (190, 95) and then
            // down to 125.
            if (m_singleComponentLinearLayout && portlessSingle(i) && portlessSingle(i - 1)) {
                const std::uint32_t q = m_networks[i].memberList[0];
                const std::uint32_t p = m_networks[i - 1].memberList[0];
                // The extents are joined edge to edge, so notes at the right of p or at the left
                // of q are taken into account.
                const int dx = prev.right - cur.left;
                m_points[q].x += dx;
                cur.left = prev.right;
                cur.right += dx;
                const int dy = prev.top - cur.top;
                m_points[q].y += dy;
                cur.top = prev.top;
                cur.bottom += dy;
                // Measured between the components, not the extents: a note above one of them can
                // make the tops level while the components are not.
                if (m_points[q].y - m_points[p].y < m_cascadeStep) {
                    const int step = m_cascadeStep - (m_points[q].y - m_points[p].y);
                    m_points[q].y += step;
                    cur.top += step;
                    cur.bottom += step;
                }
                // A note can make the previous extent the taller one. The new bottom is then
                // brought level with it, so the cascade never climbs back up.
                if (cur.bottom < prev.bottom) {
                    const int step = prev.bottom - cur.bottom;
                    m_points[q].y += step;
                    cur.top += step;
                    cur.bottom = prev.bottom;
                }
                // Comes after the cascade has fixed the position, and before the extent is
                // recorded, since it may move the network again.
                if (m_considerStickyNotes) {
                    AvoidProtocolStickyNotes(i, cur);
                }
                place(i, cur);
                lowest = std::max(lowest, cur.bottom);
                continue;
            }
            // Under every network placed so far, then up as far as none of them is in the way.
            const int down = std::max(lowest, prev.bottom) - cur.top;
            // The top now lies at the lowest bottom placed so far, which touches but does not
            // overlap. That gives the tucking below a free position to start from.
            MoveNetwork(i, 0, down);
            cur.top += down;
            cur.bottom += down;
            // After a portless single component the network stays below and is not drawn up beside
            // the cascade.
            if (!(m_singleComponentLinearLayout && portlessSingle(i - 1))) {
                TuckNetworkUpIntoFixedNetwork(i - 1, prev, i, cur);
            }
            if (m_considerStickyNotes) {
                AvoidProtocolStickyNotes(i, cur);
            }
            place(i, cur);
            // A network that was tucked up can end above an earlier one, so the lowest bottom is
            // kept as a maximum and not simply replaced.
            lowest = std::max(lowest, cur.bottom);
        }
        traceNetworks(u"END N%d TBLR %d %d %d %d", u"END N%d C%d XY %d %d");
    });
}

// ---- The protocol's own notes

void CProtocolLayoutUtils::MoveProtocolStickyNotesOnscreen() {
    guarded(kClass, u"MoveProtocolStickyNotesOnscreen", [&] {
        const bool trace = layout_trace::stickyNotes();
        for (std::uint32_t k = 0; k < m_protocolNotes.getSize(); ++k) {
            StickyNote& note = m_stickyNotes[m_protocolNotes[k]];
            const auto correct = [&](const char16_t* what, bool violated, int& edge, int& far, int least) {
                if (!violated) {
                    return;
                }
                if (trace) {
                    kestrel::Exception::debug(u"LayoutProtocolStickyNotes", what, note.top, note.bottom, note.left,
                                              note.right);
                }
                // The far edge goes first because the distance comes from the old value of the
                // near one. A left of 20 and a right of 120 with a least value of 50 become 50 and
                // 150; in the other order the right edge would stay at 120 and the note would
                // shrink.
                far += least - edge;
                edge = least;
                note.changed = true;
                if (trace) {
                    kestrel::Exception::debug(u"LayoutProtocolStickyNotes", u"NEW position: TBLR %d %d %d %d", note.top,
                                              note.bottom, note.left, note.right);
                }
            };
            correct(u"TOP violated: TBLR %d %d %d %d", note.top < kNoteTop, note.top, note.bottom, kNoteTop);
            correct(u"LEFT violated: TBLR %d %d %d %d", note.left < kNoteLeft, note.left, note.right, kNoteLeft);
        }
    });
}

// Passes the note as the region, with its margins at the right and bottom. The edges of a protocol
// note are used as they stand, without an origin, unlike those of a component note. The network
// and the note have separate trial moves, so one test serves all four kinds.
bool CProtocolLayoutUtils::NetworkAndStickyNoteOverlap(std::uint32_t network, const StickyNote& note, int dx, int dy,
                                                       int noteDx, int noteDy) const {
    return NetworkAndRegionOverlap(network, note.top + noteDy, note.bottom + m_noteBottomMargin + noteDy,
                                   note.left + noteDx, note.right + m_noteRightMargin + noteDx, dx, dy);
}

// Returns whether the note is in the way and sets at most one of the four amounts, the smallest
// that is allowed and clears it. True with four zeros means that there is an overlap but no move
// to resolve it. Nothing is moved here; AvoidProtocolStickyNotes does that.
bool CProtocolLayoutUtils::AvoidProtocolStickyNote(std::uint32_t network, const Extent& /*extent*/, std::uint32_t k,
                                                   int& networkRight, int& networkDown, int& noteRight,
                                                   int& noteDown) const {
    const bool trace = layout_trace::network();
    networkRight = networkDown = noteRight = noteDown = 0;
    const StickyNote& note = m_stickyNotes[m_protocolNotes[k]];
    if (!NetworkAndStickyNoteOverlap(network, note, 0, 0, 0, 0)) {
        if (trace) {
            kestrel::Exception::debug(u"LayoutNetwork", u"For network %d: NO overlap with protocol sticky note %d",
                                      static_cast<int>(network), static_cast<int>(k));
        }
        return false;
    }
    if (trace) {
        kestrel::Exception::debug(u"LayoutNetwork", u"For network %d: OVERLAP with protocol sticky note %d",
                                  static_cast<int>(network), static_cast<int>(k));
    }
    // The smallest amount of one kind of move that clears the overlap; 0 when none does.
    const auto smallest = [&](StickyNoteMove move) {
        // Exactly one of the four trial values gets the amount; the others stay 0.
        const auto overlaps = [&](int a) {
            return NetworkAndStickyNoteOverlap(network, note, move == NetworkRight ? a : 0,
                                               move == NetworkDown ? a : 0, move == NoteRight ? a : 0,
                                               move == NoteDown ? a : 0);
        };
        int clearing = 1;
        while (overlaps(clearing)) {
            // Doubling once more from here would go beyond the range of int, so this kind of move
            // is given up and reported as 0.
            if (clearing >= kLargestMove) {
                return 0;
            }
            clearing *= 2;
        }
        // Half of the clearing amount is the last one found to overlap, or 0 when a move of 1 was
        // enough, and 0 is known to overlap from the test at the start.
        int overlapping = clearing / 2;
        // If 37 is needed, the doubling stops at 64 with 32 blocked. The middles are then 48, 40,
        // 36, 38 and 37, of which only 36 is blocked, so the result is 37.
        while (clearing > 1 && clearing - overlapping > 1) {
            const int mid = (clearing + overlapping) / 2;
            if (overlaps(mid)) {
                overlapping = mid;
            } else {
                clearing = mid;
            }
        }
        return clearing;
    };
    // Ties a kind of move to the output it fills and to its trace text. An amount of 0 means that
    // the move is not allowed or does not help.
    struct Candidate {
        StickyNoteMove move;
        int* output;
        const char16_t* format;
        int amount;
    };
    Candidate candidates[] = {
        {NetworkRight, &networkRight,
         u"For network %d: NO overlap with protocol sticky note %d AFTER move RIGHT %d", 0},
        {NetworkDown, &networkDown, u"For network %d: NO overlap with protocol sticky note %d AFTER move DOWN %d", 0},
        {NoteRight, &noteRight,
         u"For network %d: NO overlap with protocol sticky note %d AFTER STICKY NOTE move RIGHT %d", 0},
        {NoteDown, &noteDown,
         u"For network %d: NO overlap with protocol sticky note %d AFTER STICKY NOTE move DOWN %d", 0},
    };
    for (Candidate& candidate : candidates) {
        if ((m_stickyNoteMoves & candidate.move) == 0) {
            continue;
        }
        candidate.amount = smallest(candidate.move);
        if (trace) {
            kestrel::Exception::debug(u"LayoutNetwork", candidate.format, static_cast<int>(network),
                                      static_cast<int>(k), candidate.amount);
        }
    }
    // On equal amounts: network down, network right, note down, note right.
    const Candidate* chosen = nullptr;
    // These are indexes into the array above, so its order and this list have to be changed
    // together. The strict comparison below lets the earlier one win a tie: 20 down and 20 right
    // for the network choose down.
    for (int preferred : {1, 0, 3, 2}) {
        const Candidate& candidate = candidates[preferred];
        if (candidate.amount > 0 && (chosen == nullptr || candidate.amount < chosen->amount)) {
            chosen = &candidate;
        }
    }
    if (chosen != nullptr) {
        *chosen->output = chosen->amount;
    }
    // True even when no move was found, so the caller has to look at the amounts before it counts
    // this as progress.
    return true;
}

// Applies the chosen moves until a whole pass over the notes moves nothing. The extent is the
// caller's and is kept in step with each move of the network.
void CProtocolLayoutUtils::AvoidProtocolStickyNotes(std::uint32_t network, Extent& extent) {
    guarded(kClass, u"AvoidProtocolStickyNotes", [&] {
        const bool trace = layout_trace::network();
        // Clearing one note can put the network on another that was already checked in this pass,
        // or a moved note may need another look, so any move calls for a further pass.
        for (bool found = true; found;) {
            found = false;
            for (std::uint32_t k = 0; k < m_protocolNotes.getSize(); ++k) {
                int networkRight = 0;
                int networkDown = 0;
                int noteRight = 0;
                int noteDown = 0;
                if (!AvoidProtocolStickyNote(network, extent, k, networkRight, networkDown, noteRight, noteDown)) {
                    continue;
                }
                StickyNote& note = m_stickyNotes[m_protocolNotes[k]];
                const auto traceMove = [&](const char16_t* format, int amount) {
                    if (trace) {
                        kestrel::Exception::debug(u"LayoutNetwork", format, static_cast<int>(network), amount,
                                                  static_cast<int>(k), note.top, note.bottom, note.left, note.right);
                    }
                };
                // At most one amount is positive, so the order of these branches does not decide
                // between moves; that choice was made in AvoidProtocolStickyNote.
                if (networkDown > 0) {
                    traceMove(u"net %d moving down %d to avoid sticky note %d TBLR(%d %d %d %d)", networkDown);
                    MoveNetwork(network, 0, networkDown);
                    extent.top += networkDown;
                    extent.bottom += networkDown;
                } else if (networkRight > 0) {
                    traceMove(u"net %d moving right %d to avoid sticky note %d TBLR(%d %d %d %d)", networkRight);
                    MoveNetwork(network, networkRight, 0);
                    extent.left += networkRight;
                    extent.right += networkRight;
                } else if (noteRight > 0) {
                    traceMove(u"net %d moving STICKY NOTE right %d to avoid net: note %d TBLR(%d %d %d %d)", noteRight);
                    note.left += noteRight;
                    note.right += noteRight;
                    // Without this mark the new position would be a matter of this layout only;
                    // SaveProtocolStickyNotes relies on notes being known as changed.
                    note.changed = true;
                } else if (noteDown > 0) {
                    traceMove(u"net %d moving STICKY NOTE down %d to avoid net: note %d TBLR(%d %d %d %d)", noteDown);
                    note.top += noteDown;
                    note.bottom += noteDown;
                    note.changed = true;
                } else {
                    // No allowed move clears this note: leave it rather than search for ever.
                    continue;
                }
                found = true;
            }
        }
    });
}

// ---- Writing the notes

// The stored form of a list of notes with the owner's origin; differs tells whether any geometry
// text changed.
void CProtocolLayoutUtils::StickyNotesArray(const Array<std::uint32_t>& notes, const Point& origin,
                                            Array<WideString>& out, bool& differs) const {
    // The result is the version entry followed by three entries for each note: geometry,
    // attributes and text. Two notes give 7 entries, and the order has to stay as it is for
    // whoever reads the list.
    out.resize(0);
    out.add(WideString(kStickyNotesVersion));
    differs = false;
    for (std::uint32_t k = 0; k < notes.getSize(); ++k) {
        const StickyNote& note = m_stickyNotes[notes[k]];
        const int x = origin.x + note.left;
        const int y = origin.y + note.top;
        WideString geometry;
        // The text holds left, negated top, width and height, without the layout margins. An
        // origin of (280, 95) and a note with left 10, top -20, right 110 and bottom 30 give "290
        // -75 100 50".
        geometry.format(u"%d %d %d %d", x, -y, note.right - note.left, note.bottom - note.top);
        if (note.isProtocolNote && layout_trace::stickyNotes()) {
            kestrel::Exception::debug(u"LayoutProtocolStickyNotes", u"LTWH %d %d %d %d", x, y,
                                      note.right - note.left, note.bottom - note.top);
        }
        // Compared with the geometry text kept in the note. One difference is enough, yet the loop
        // goes on, since the list is stored as a whole and needs the unchanged notes too.
        differs = differs || kestrel::compareNoCase(geometry.c_str(), note.geometry.c_str()) != 0;
        out.add(geometry);
        out.add(note.attributes);
        out.add(note.text);
    }
}

// Writes the notes of those components whose geometry text changed and reports these components in
// changed. The stored positions are absolute, so a component that merely moved has its notes
// rewritten too. It has to run when the points are final.
void CProtocolLayoutUtils::SaveComponentStickyNotes(BitsetValue& changed) {
    guarded(kClass, u"SaveComponentStickyNotes", [&] {
        InitBitset(changed, m_numComponents, false);
        Array<std::uint32_t> own;
        for (std::uint32_t c = 0; c < m_numComponents; ++c) {
            const Array<std::uint32_t>& notes = m_componentNotes[c].items;
            own.resize(0);
            for (std::uint32_t k = 0; k < notes.getSize(); ++k) {
                // Notes marked as belonging to the protocol are written by SaveProtocolStickyNotes
                // and must not end up in a component's list as well.
                if (!m_stickyNotes[notes[k]].isProtocolNote) {
                    own.add(notes[k]);
                }
            }
            if (own.getSize() == 0) {
                continue;
            }
            kestrel::StringArrayValue stored;
            bool differs = false;
            StickyNotesArray(own, NoteOrigin(c), stored.getArray(), differs);
            if (!differs) {
                continue;
            }
            // Called before the new value is defined, while the component still has its old notes.
            Remember(c);
            m_components[c]->getParameterValues()->define(VLT_ComponentStickyNotes, stored, 0);
            changed.setOn(c);
        }
    });
}

// Returns true only when the notes were actually written. The protocol is needed only once there
// is something to compare, so a missing one raises an error just in that case.
bool CProtocolLayoutUtils::SaveProtocolStickyNotes() {
    return guarded(kClass, u"SaveProtocolStickyNotes", [&] {
        if (!ProtocolStickyNotesChanged()) {
            if (layout_trace::stickyNotes()) {
                kestrel::Exception::debug(u"LayoutProtocolStickyNotes", u"Protocol Sticky Notes unchanged");
            }
            return false;
        }
        if (m_protocolNotes.getSize() == 0) {
            return false;
        }
        if (m_layoutProtocol.get() == nullptr) {
            kestrel::throwNullDereference();
        }
        kestrel::StringArrayValue stored;
        bool differs = false;
        // Protocol notes have absolute edges, so the origin is the zero point and the positions
        // are written as they are.
        StickyNotesArray(m_protocolNotes, Point{}, stored.getArray(), differs);
        // A note can be marked as changed and still give the same text as before; then nothing is
        // written and the protocol is not remembered.
        if (!differs) {
            return false;
        }
        auto* protocol = static_cast<iComponentInfo*>(m_layoutProtocol->getAs(iComponentInfo::Tag()));
        if (protocol == nullptr) {
            kestrel::throwNullDereference();
        }
        // As with the components, this comes before the define, while the old notes are still in
        // place.
        RememberProtocol(protocol);
        protocol->getParameterValues()->define(VLT_ProtocolStickyNotes, stored, 0);
        return true;
    });
}
