// CWyvNetView: the tooltips of the diagram's add-on images, pipe starters, process times, node
// icons and the design-mode banner.
#include "view/ui/DesignModeBanner.h"
#include "view/ui/WyvNetViewPrivate.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/LinkNodeProcessData.h"
#include "nodes/ui/NodeBitmap.h"
#include "nodes/ui/PipeStarter.h"
#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

const char16_t* const kClass = u"CWyvNetView";

// Document rectangles have y growing upwards and their far edges inside.
bool covers(const GoRect& rect, QPoint point) {
    return point.x() >= rect.left && point.x() <= rect.right && point.y() <= rect.top && point.y() >= rect.bottom;
}

}  // namespace

bool CWyvNetView::IsQNObjectToolTip(QPoint client, kestrel::WideString& text, QRect& area) {
    bool shown = false;
    kestrel::guardedCatch(kClass, u"IsQNObjectToolTip", [&] {
        const QPoint point = ClientToDoc(client);
        CGoObject* object = DoPickInDocument(point, false);
        // The index text lies over the marker's image: both are the marker.
        if (auto* starter = dynamic_cast<CPipeStarter*>(object != nullptr ? object->GetParent() : nullptr)) {
            text = starter->GetFlyOverHelp();
            area = DocToClient(starter->GetBoundingRect());
            shown = true;
            return;
        }
        if (auto* processData = dynamic_cast<CLinkNodeProcessData*>(object)) {
            text = processData->GetFlyOverHelp();
            area = DocToClient(processData->GetBoundingRect());
            shown = !text.isEmpty();
            return;
        }
        auto* bitmap = dynamic_cast<CGoBitmap*>(object);
        if (bitmap == nullptr) {
            CDesignModeBanner* banner = GetDesignModeBanner();
            if (banner != nullptr && banner->PtInObject(point)) {
                text = banner->GetFlyOverHelp(point);
                area = DocToClient(banner->GetBoundingRect());
                shown = true;
            }
            return;
        }
        text = u"";
        if (auto* addOn = dynamic_cast<CAddOnObject*>(bitmap)) {
            text = addOn->GetFlyOverHelp();
        }
        auto* node = dynamic_cast<CLinkNode*>(bitmap->GetParent());
        if (text.isEmpty() && node != nullptr) {
            CAddOnObject* errorMark = node->GetAddOn(2);
            if (errorMark != nullptr && errorMark->IsVisible() && covers(errorMark->GetBoundingRect(), point)) {
                text = node->GetFlyOverError();
            }
            if (text.isEmpty()) {
                text = node->GetFlyOverHelp();
            }
        }
        if (text.isEmpty()) {
            return;
        }
        area = DocToClient(object->GetBoundingRect());
        shown = true;
    });
    return shown;
}

int CWyvNetView::OnToolHitTest(QPoint client, QString& text, QRect& area) {
    kestrel::WideString help;
    if (!IsQNObjectToolTip(client, help, area)) {
        return -1;
    }
    text = appframe::toQString(help);
    const QPoint point = ClientToDoc(client);
    const auto packed = static_cast<std::uint32_t>((point.x() << 16) | (point.y() & 0xFFFF));
    return static_cast<int>(packed & 0x7FFFFFFFu);
}
