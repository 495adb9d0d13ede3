// CLinkNodeProcessData: the process-time text, its placement, shading and fly-over text.
#include "nodes/ui/LinkNodeProcessData.h"

#include "jobs/model/FlowStatusData.h"
#include "nodes/ui/LinkNode.h"
#include "appframe/ColorRef.h"
#include "nodes/model/ProcessTimeText.h"
#include "appframe/Text.h"
#include "diagram/GoBitmap.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Shows a node's process time as a small text over its icon, as a duration or as a percentage of
// the run's elapsed time, and gives the longer statistics for the pointer resting on it.
// SetProcessTime drives the display: it stores the time, asks DisplayProcessTime whether to show
// it, then sets the text, the colours and the place in that order. The node and the run status are
// plain pointers that may be null, and the methods fall back to zero totals or an empty text. A
// time of -1 means that no time is known.
constexpr const char16_t* kClass = u"CLinkNodeProcessData";

// One block of the fly-over text: its title, the node's share and the total it is a share of.
kestrel::WideString statisticsBlock(const char16_t* title, const kestrel::WideString& share,
                                    const kestrel::WideString& total) {
    kestrel::WideString block;
    block.format(u"\n\n%ls\n                     Percentage:        %ls\n           Total Process time:       %ls", title,
                 share.c_str(), total.c_str());
    return block;
}

}  // namespace

// The text starts as wide as the icon, or with width 0 when there is no node or icon. It cannot be
// selected, resized or dragged, because its place is always worked out from the icon. The
// background is transparent until applyColors makes it opaque.
CLinkNodeProcessData::CLinkNodeProcessData(CLinkNode* node, CFlowStatusData* status, std::uint32_t baseColor)
    : CGoText(QPoint(0, 0),
              QSize(node != nullptr && node->GetIcon() != nullptr ? node->GetIcon()->GetWidth() : 0,
                    CGoText::DefaultLineHeight()),
              QStringLiteral("0.00"), CGoText::DefaultFaceName(), 18, 400, false, false, GoSpotTopMiddle),
      m_node(node),
      m_status(status),
      m_baseColor(baseColor) {
    SetBkMode(GoBkTransparent);
    SetSelectable(false);
    SetResizable(false);
    SetDraggable(false);
}

CGoObject* CLinkNodeProcessData::CreateEmpty() const { return new CLinkNodeProcessData; }

double CLinkNodeProcessData::totalRunSeconds() const {
    // Elapsed milliseconds become seconds: 12500 gives 12.5. Without a status the result is 0.0,
    // which callers must test before dividing by it.
    return m_status != nullptr ? static_cast<double>(m_status->GetElapsedTime()) / 1000.0 : 0.0;
}

void CLinkNodeProcessData::FormatMeForDisplay(std::int64_t time, kestrel::WideString& out) const {
    kestrel::guarded(kClass, u"FormatMeForDisplay", [&] {
        // Seconds are the default for a text without a run status; otherwise the status is asked
        // for the divisor and unit, which keeps the figures of one run in the same unit.
        double divisor = 1000.0;
        kestrel::WideString unit(u"s");
        if (m_status != nullptr) {
            m_status->GetProcessTimeDisplayInfo(divisor, unit);
        }
        CProcessTimeText::FormatMeForDisplay(time, divisor, unit.c_str(), out);
    });
}

void CLinkNodeProcessData::FormatMeForPercentDisplay(double percent, kestrel::WideString& out) {
    CProcessTimeText::FormatMeForPercentDisplay(percent, out);
}

bool CLinkNodeProcessData::DisplayProcessTime() const {
    return kestrel::guarded(kClass, u"DisplayProcessTime", [&] {
        // Only an unknown time during a run is in doubt. It is then shown once the node's
        // statistics have a count above zero on port1 or port2, so a node that has not yet passed
        // anything on stays without a figure.
        if (m_processTime != -1 || m_status == nullptr || !m_status->IsRunning()) {
            return true;
        }
        CFlowComponentStats record;
        return m_node != nullptr && m_status->FindComponentStatistics(m_node->GetRuntimeID(), record) &&
               (record.port1 > 0 || record.port2 > 0);
    });
}

void CLinkNodeProcessData::SetProcessTime(std::int64_t time, int displayMode) {
    kestrel::guarded(kClass, u"SetProcessTime", [&] {
        // Stored before the test, which reads it. When the test fails, the new time is kept but
        // the text, colours and place stay as they were.
        m_processTime = time;
        if (!DisplayProcessTime()) {
            return;
        }
        kestrel::WideString shown;
        if (displayMode == 1) {
            const double total = totalRunSeconds();
            // Guards the division by a run without elapsed time. A time of 1500 in a run of 12.5
            // seconds gives 1.5 / 12.5 * 100, which is 12 percent.
            if (total != 0.0 && time != 0) {
                FormatMeForPercentDisplay(static_cast<double>(time) / 1000.0 / total * 100.0, shown);
            } else {
                shown = u" 0.0% ";
            }
        } else {
            kestrel::WideString duration;
            FormatMeForDisplay(time, duration);
            shown.format(u" %ls ", duration.c_str());
        }
        SetString(appframe::toQString(shown));
        applyColors();
        // Placed last, since the offset is worked out from the width of the text, and a new string
        // can change that width.
        SetSpotLocation();
    });
}

// The share of the node's time in its parent run's total shades the background.
void CLinkNodeProcessData::applyColors() {
    // Both stay 0 when the node or the status is missing, so the palette is then asked with an
    // empty total.
    std::uint64_t total = 0;
    std::int32_t weight = 0;
    if (m_status != nullptr && m_node != nullptr) {
        m_status->GetProcessStats(m_node->GetRuntimeID().c_str(), total, weight);
    }
    std::uint32_t text = 0;
    std::uint32_t background = m_baseColor;
    // The palette takes unsigned numbers. A negative time, such as the -1 for unknown, is turned
    // into the largest 64-bit value so that it cannot be mistaken for a real duration; a negative
    // weight becomes 0.
    const std::uint64_t value = m_processTime < 0 ? ~std::uint64_t{0} : static_cast<std::uint64_t>(m_processTime);
    CProcessDataPalette::GetColorSchema(value, total, static_cast<std::uint64_t>(weight < 0 ? 0 : weight), text,
                                        background);
    SetBkMode(GoBkOpaque);
    SetBkColor(appframe::FromColorRef(background));
    SetTextColor(appframe::FromColorRef(text));
}

void CLinkNodeProcessData::SetSpotLocation() {
    kestrel::guarded(kClass, u"SetSpotLocation", [&] {
        if (m_node == nullptr || m_node->GetIcon() == nullptr) {
            return;
        }
        const QPoint icon = m_node->GetIconLocation();
        // The offset comes from the widths of the icon and the text, so it has to be worked out
        // again whenever either changes.
        const int offset = CProcessTimeText::HorizontalOffset(m_node->GetIcon()->GetWidth(), GetWidth());
        // Document y grows upwards: the text stands over the icon's top, clear of the ports at its
        // sides and of the pipes that leave them.
        CGoObject::SetSpotLocation(GoSpotTopLeft, icon.x() + offset, icon.y() + CGoText::DefaultLineHeight() - 13);
    });
}

kestrel::WideString CLinkNodeProcessData::GetFlyOverHelp() const {
    return kestrel::guarded(kClass, u"GetFlyOverHelp", [&] {
        kestrel::WideString out(u"");
        // Without a status or a known time the fly-over stays empty, and the running notice is not
        // shown on its own either.
        if (m_status == nullptr || m_processTime == -1) {
            return out;
        }
        if (m_status->IsRunning()) {
            out += u"Protocol is currently running...\n\n";
        }
        kestrel::WideString time;
        FormatMeForDisplay(m_processTime, time);
        kestrel::WideString line;
        line.format(u"Component Process Time:        %ls", time.c_str());
        out += line;
        const double total = totalRunSeconds();
        // With no elapsed time there is nothing to take a share of, so the text ends after the
        // component's own time.
        if (total == 0.0) {
            return out;
        }
        // Only a node shown inside a subprotocol gets this first block, which sets its time
        // against the total of its parent run.
        if (m_node != nullptr && m_node->IsInSubprotocolDocument()) {
            std::uint64_t sub = 0;
            std::int32_t count = 0;
            m_status->GetProcessStats(m_node->GetRuntimeID().c_str(), sub, count);
            kestrel::WideString share(u"0.0%");
            if (sub != 0 && m_processTime != 0) {
                // Both values are in the same unit here, so no conversion is needed: 300 of 1200
                // gives 25 percent. With a zero on either side the share keeps its preset "0.0%".
                FormatMeForPercentDisplay(static_cast<double>(m_processTime) / static_cast<double>(sub) * 100.0, share);
            }
            kestrel::WideString subTime;
            FormatMeForDisplay(static_cast<std::int64_t>(sub), subTime);
            out += statisticsBlock(u"Statistics in This Subprotocol:", share, subTime);
        }
        const std::uint64_t all = m_status->GetTotalProcessTime(nullptr);
        kestrel::WideString share(u" 0.0% ");
        if (m_processTime != 0) {
            // The total is in seconds, so the node's milliseconds are divided by 1000 first. The
            // total was tested against zero above.
            FormatMeForPercentDisplay(static_cast<double>(m_processTime) / 1000.0 / total * 100.0, share);
        }
        kestrel::WideString allTime;
        FormatMeForDisplay(static_cast<std::int64_t>(all), allTime);
        out += statisticsBlock(u"Statistics in the Entire Protocol:", share, allTime);
        return out;
    });
}
