// CMainFrame: the favourites bar: the toolbar inside its fixed bar, the store's explorer lookups,
// button presses through the click gate, and opening a favourite protocol or component.
#include <QtWidgets/QToolBar>

#include "shell/ui/ComponentIconImages.h"
#include "frame/ui/FavToolB.h"
#include "frame/ui/FavoriteDrag.h"
#include "frame/ui/MainFrame.h"
#include "frame/model/Favorites.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "core/model/WyvNetDocServices.h"
#include "nodes/ui/LinkNode.h"
#include "shell/ui/WyvNetApp.h"
#include "appframe/Application.h"
#include "appframe/DocumentTemplate.h"
#include "appframe/OpenRequest.h"
#include "appframe/Text.h"
#include "kestrel/iComponentInfo.h"

void CMainFrame::BuildFavoritesBar() {
    m_favoritesBar->setToolTip(appframe::toQString(CFavToolB::RebarToolTip));
    m_favToolB = new CFavToolB(QNFavorites::LoadQNFavorites(), m_favoritesBar);
    m_favoritesBar->addWidget(m_favToolB);
    FavoriteServices& services = QNFavorites::Services();
    services.findItemByGuid = [this](const kestrel::WideString& guid) {
        return ExplorerFindItemPathByGuid(guid.c_str(), false, false);
    };
    services.findItemByPath = [this](const kestrel::WideString& path) { return ExplorerFindItemPath(path.c_str()); };
    services.primaryServer = []() -> CQNServerConnection* {
        CQNServerList& servers = CWyvNetApp::GetServerList();
        return servers.GetCount() == 0 ? nullptr : servers.GetServerConnection(0).get();
    };
    if (auto* app = dynamic_cast<CWyvNetApp*>(appframe::Application::instance())) {
        favdrag::SetImages([app] { return app->GetIconImages().GetImageList(); });
    }
    // The lookups reach into this window: they go with it.
    connect(m_favToolB, &QObject::destroyed, [] {
        QNFavorites::Services().findItemByGuid = nullptr;
        QNFavorites::Services().findItemByPath = nullptr;
        QNFavorites::Services().primaryServer = nullptr;
        favdrag::SetImages(nullptr);
    });
    m_favToolB->SetButtonCommand([this](unsigned int id) { OnFavButton(id); });
    SetFavouritePress([this](int index) { m_favToolB->DoButton(index); });
    m_favToolB->SetOpener([this](const ComponentDefStruct& item) { OpenFavorite(item); });
    m_favToolB->FillBar();
}

// Protocols open from the database. A component opens as a dropped component file does: a new
// protocol holding it, read from the server by its path.
void CMainFrame::OpenFavorite(const ComponentDefStruct& item) {
    const std::vector<appframe::DocumentTemplate*> templates = GetDocumentTemplates();
    if (item.path.isEmpty() || templates.empty() || templates.front() == nullptr) {
        return;
    }
    if (item.isProtocol) {
        templates.front()->OpenDocumentFile(appframe::OpenRequest::databasePath(appframe::toQString(item.path)), true);
        return;
    }
    CQNServerConnection* server =
        item.connection.get() != nullptr ? item.connection.get() : iWyvNetDocServices::Get().GetPrimaryServerConnection();
    kestrel::Ptr<kestrel::iComponentInfo> component;
    if (server == nullptr ||
        !iWyvNetDocServices::Get().CreateComponentByName(server, item.path.c_str(), 0, component, true) ||
        component.get() == nullptr) {
        return;
    }
    CLinkNode* node = nullptr;
    FinishDrop(component.get(), templates.front(), node);
}

void CMainFrame::UpdateFavorites() {
    if (m_favToolB != nullptr) {
        m_favToolB->Update();
    }
}

void CMainFrame::SaveFavorites() {
    if (m_favToolB != nullptr) {
        m_favToolB->SaveFavorites();
    }
}
