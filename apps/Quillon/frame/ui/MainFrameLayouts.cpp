// CMainFrame: the saved pane layouts "Default", "Normal" and "TogglePanes".
#include <QtWidgets/QDockWidget>

#include "frame/ui/MainFramePrivate.h"
#include "core/model/RegistryKeys.h"
#include "frame/ui/WyvNetCaptionPane.h"
#include "frame/model/WyvNetPaneTable.h"
#include "appframe/DockingPanes.h"
#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqcore/Settings.h"


kestrel::WideString CMainFrame::GetLayoutRegistryKey(const char16_t* name) const {
    return kestrel::guarded(u"CMainFrame", u"GetLayoutRegistryKey", [&] {
        return PaneLayouts::GetLayoutRegistryKey(CQNRegistryKeys::GetInstance().GetMainKey(), name);
    });
}

// A missing key or value, or one that is no number, reads as 0.
int CMainFrame::GetLayoutVersion(const char16_t* name) {
    return kestrel::guarded(u"CMainFrame", u"GetLayoutVersion", [&] {
        zqSettingValue value;
        if (!zqSettings::GetValue(GetLayoutRegistryKey(name).c_str(), PaneLayouts::VersionValue, value) ||
            (value.type != zqSettingValue::Type::Int32 && value.type != zqSettingValue::Type::Int64)) {
            return 0;
        }
        return static_cast<int>(value.number);
    });
}

// Written only where the layout's key exists.
void CMainFrame::SaveLayoutVersion(const char16_t* name, int version) {
    kestrel::guarded(u"CMainFrame", u"SaveLayoutVersion", [&] {
        const kestrel::WideString key = GetLayoutRegistryKey(name);
        if (zqSettings::KeyExists(key.c_str())) {
            zqSettings::SetValue(key.c_str(), PaneLayouts::VersionValue, zqSettingValue::ofInt32(version));
        }
    });
}

void CMainFrame::SaveLayout(const char16_t* name) {
    kestrel::guarded(u"CMainFrame", u"SaveLayout", [&] {
        d->m_docking->saveLayout(appframe::toQString(GetLayoutRegistryKey(name)));
        SaveLayoutVersion(name, PaneLayouts::Version);
    });
}

// A layout that is missing or does not read leaves the arrangement as it is and answers false; the
// fixed bars go back to their places and the captions are renewed in every case.
bool CMainFrame::RestoreLayout(const char16_t* name) {
    bool restored = false;
    kestrel::guardedCatch(u"CMainFrame", u"RestoreLayout", [&] {
        restored = d->m_docking->restoreLayout(appframe::toQString(GetLayoutRegistryKey(name)));
        if (CLinkNode* node = d->m_linkNode) {
            SetLinkNode(nullptr);
            SetLinkNode(node);
        }
        RenewCaptions();
    });
    return restored;
}

void CMainFrame::RenewCaptions() {
    for (int id = WyvNetPanes::FirstPaneId; id <= WyvNetPanes::LastNonWatchPaneId; ++id) {
        QDockWidget* dock = GetDockablePane(id);
        auto* pane = dock == nullptr ? nullptr : qobject_cast<iWyvNetCaptionPane*>(dock->widget());
        if (pane == nullptr) {
            continue;
        }
        if (id == WyvNetPanes::User) {
            const kestrel::WideString user = GetPrimaryUserName();
            pane->SetCaption(user.c_str());
            pane->SetTitle(user.c_str());
        } else {
            const kestrel::WideString title = pane->GetTitle();
            pane->SetTitle(title.c_str() == nullptr ? u"" : title.c_str());
        }
    }
}

void CMainFrame::LoadStartupLayout() {
    kestrel::guarded(u"CMainFrame", u"LoadStartupLayout", [this] { PaneLayouts::LoadStartupLayout(*this); });
}

void CMainFrame::SaveClosingState() {
    kestrel::guardedCatch(u"CMainFrame", u"OnClose", [this] {
        SaveLayout(PaneLayouts::Normal);
        SaveWindowPlacement();
    });
}
