// CWyvNetUiUtils: menus, tooltips, overlays and toolbar icons for every window of the designer.
#include "document/ui/WyvNetUiUtils.h"

#include <algorithm>
#include <map>
#include <utility>

#include <QtGui/QAction>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QWidget>

#include "connection/model/ComponentDefStruct.h"
#include "document/ui/OverlayImages.h"
#include "core/model/ToggleTooltipTable.h"
#include "connection/model/WyvNetUtils.h"
#include "appframe/CommandTable.h"
#include "appframe/CommandUpdate.h"
#include "appframe/ImageList.h"
#include "appframe/Text.h"
#include "grids/CommandBarImages.h"
#include "kestrel/Guard.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/CriticalSection.h"

namespace {

constexpr const char16_t* kClass = u"CWyvNetUtils";

// The overlaid images made so far, per image list generation and key text (icon name and colour):
// an index is only ever handed back for the list, and the contents, it was appended to.
using OverlayKey = std::pair<std::uint64_t, std::u16string>;

struct LockOverlays {
    kestrel::ForcedCriticalSection lock;
    std::map<OverlayKey, int> indexes;
};

LockOverlays& lockOverlays() {
    static LockOverlays overlays;
    return overlays;
}

// UI thread only, as the disconnected-server overlay is.
std::map<std::uint64_t, int>& disconnectedOverlays() {
    static std::map<std::uint64_t, int> indexes;
    return indexes;
}

}  // namespace

// ---- Tooltips

QWidget* CWyvNetUiUtils::Dialog::HandleTooltipsActivation(QWidget* dialog, QEvent* event,
                                                          const kestrel::Array<QWidget*>& controls) {
    if (dialog == nullptr || event == nullptr || event->type() != QEvent::MouseMove) {
        return nullptr;
    }
    const QPoint point = static_cast<QMouseEvent*>(event)->position().toPoint();
    for (std::uint32_t i = 0; i < controls.getSize(); ++i) {
        QWidget* control = controls[i];
        if (control == nullptr) {
            continue;
        }
        const QRect inDialog(control->mapTo(dialog, QPoint(0, 0)), control->size());
        if (inDialog.contains(point)) {
            // A disabled control gets no mouse events, so the dialog shows its tooltip for it.
            const QPoint local = control->mapFrom(dialog, point);
            if (!control->toolTip().isEmpty()) {
                QToolTip::showText(control->mapToGlobal(local), control->toolTip(), control);
            }
            return control;
        }
    }
    return nullptr;
}

void CWyvNetUiUtils::UpdateCmdUITooltipTitle(appframe::CommandUpdate* update, bool enabled, bool on) {
    if (update == nullptr) {
        return;
    }
    const char16_t* text =
        CToggleTooltipTable::GetInstance().GetTooltip(static_cast<std::int32_t>(update->id()), enabled, on);
    UpdateCmdUITooltipTitle(update, text, 1);
}

void CWyvNetUiUtils::UpdateCmdUITooltipTitle(appframe::CommandUpdate* update, const char16_t* title, int) {
    if (update == nullptr) {
        return;
    }
    update->setToolTip(title != nullptr ? QString::fromUtf16(title) : QString());
}

// ---- Images

int CWyvNetUiUtils::GetOrCreateLockImageIndex(appframe::ImageList* list, const ComponentDefStruct* item) {
    return kestrel::guarded(kClass, u"GetOrCreateLockImageIndex", [&] {
        if (item == nullptr) {
            return -1;
        }
        int result = item->imageIndex;
        if (!item->IsLocked()) {
            return result;
        }
        LockOverlays& overlays = lockOverlays();
        const kestrel::Guard<kestrel::ForcedCriticalSection> guard(overlays.lock);
        if (item->connection.get() == nullptr) {
            kestrel::throwNullDereference();
        }
        const bool own = item->IsNamed(item->connection->GetUserName());
        std::u16string key(item->iconName.c_str() != nullptr ? item->iconName.c_str() : u"");
        key += own ? u"LockGreen" : u"LockRed";
        const OverlayKey overlayKey{list != nullptr ? list->GetGeneration() : 0, key};
        const auto found = overlays.indexes.find(overlayKey);
        if (found != overlays.indexes.end()) {
            result = found->second;
        } else if (list != nullptr) {
            const QImage overlay =
                OverlayImages::Drawing(own ? OverlayImages::GreenLockId : OverlayImages::RedLockId);
            result = list->Add(OverlayImages::Merged(list->GetImage(result), overlay));
            if (result >= 0) {
                overlays.indexes[overlayKey] = result;
            }
        }
        return result < 0 ? item->imageIndex : result;
    });
}

int CWyvNetUiUtils::GetOrCreateDisconnectedSvrImage(appframe::ImageList* list, int baseIndex) {
    return kestrel::guarded(kClass, u"GetOrCreateDisconnectedSvrImage", [&] {
        if (list == nullptr) {
            return 0;
        }
        auto& indexes = disconnectedOverlays();
        const auto found = indexes.find(list->GetGeneration());
        if (found != indexes.end()) {
            return found->second;
        }
        const QImage overlay = OverlayImages::Drawing(OverlayImages::DisconnectedServerId);
        const int index = list->Add(OverlayImages::Merged(list->GetImage(baseIndex), overlay));
        if (index >= 0) {
            indexes[list->GetGeneration()] = index;
        }
        return index;
    });
}

const QIcon* CWyvNetUiUtils::Toolbar::GetToolbarIconImage(grids::CommandBarImageManager* images, int id) {
    if (images == nullptr) {
        return nullptr;
    }
    if (const QIcon* icon = images->GetImage(id, 16)) {
        return icon;
    }
    const QPixmap bitmap(QStringLiteral(":/quillon/bitmaps/%1.png").arg(id));
    if (bitmap.isNull()) {
        return nullptr;
    }
    images->SetIcons(bitmap, {id}, QSize(16, 16));
    return images->GetImage(id, 16);
}

int CWyvNetUiUtils::CompareExplorerItems(const ComponentDefStruct* a, const ComponentDefStruct* b) {
    return CWyvNetUtils::CompareExplorerItems(a, b);
}
