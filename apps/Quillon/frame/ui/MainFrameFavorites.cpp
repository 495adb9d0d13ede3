// CMainFrame: the favourites bar: the toolbar inside its fixed bar, the store's explorer lookups,
// button presses through the click gate, and opening a favourite protocol or component.
#include <QtWidgets/QSizePolicy>
#include <QtWidgets/QToolBar>

#include "core/ui/ApplicationServices.h"
#include "frame/ui/MainFramePrivate.h"
#include "frame/ui/FavToolB.h"
#include "frame/ui/FavoriteDrag.h"
#include "frame/model/Favorites.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "appframe/Application.h"
#include "appframe/Text.h"

void CMainFrame::BuildFavoritesBar() {
    d->m_favoritesBar->setToolTip(appframe::toQString(CFavToolB::RebarToolTip));
    d->m_favToolB = new CFavToolB(QNFavorites::LoadQNFavorites(), d->m_favoritesBar);
    // The buttons' widget takes the whole row, so that an item dropped anywhere on the bar lands.
    d->m_favToolB->setSizePolicy(QSizePolicy::Expanding, d->m_favToolB->sizePolicy().verticalPolicy());
    d->m_favoritesBar->addWidget(d->m_favToolB);
    FavoriteServices& services = QNFavorites::Services();
    services.findItemByGuid = [this](const kestrel::WideString& guid) {
        return ExplorerFindItemPathByGuid(guid.c_str(), false, false);
    };
    services.findItemByPath = [this](const kestrel::WideString& path) { return ExplorerFindItemPath(path.c_str()); };
    services.primaryServer = []() -> CQNServerConnection* {
        CQNServerList& servers = CQNServerList::GetInstance();
        return servers.GetCount() == 0 ? nullptr : servers.GetServerConnection(0).get();
    };
    if (appframe::Application::instance() != nullptr) {
        favdrag::SetImages([] { return iApplicationResources::Get().GetIconImageList(); });
    }
    // The lookups reach into this window: they go with it.
    connect(d->m_favToolB, &QObject::destroyed, [] {
        QNFavorites::Services().findItemByGuid = nullptr;
        QNFavorites::Services().findItemByPath = nullptr;
        QNFavorites::Services().primaryServer = nullptr;
        favdrag::SetImages(nullptr);
    });
    d->m_favToolB->SetButtonCommand([this](unsigned int id) { OnFavButton(id); });
    SetFavouritePress([this](int index) { d->m_favToolB->DoButton(index); });
    d->m_favToolB->SetOpener([this](const ComponentDefStruct& item) { OpenFavorite(item); });
    // The buttons come once the explorer can find their items and the items' icons are read: the
    // application fills the bar then (CFavToolB::FillBar).
}

void CMainFrame::OpenFavorite(const ComponentDefStruct& item) { OpenExplorerItem(item, 2); }

void CMainFrame::UpdateFavorites() {
    if (d->m_favToolB != nullptr) {
        d->m_favToolB->Update();
    }
}

void CMainFrame::SaveFavorites() {
    if (d->m_favToolB != nullptr) {
        d->m_favToolB->SaveFavorites();
    }
}
