// CBaseHtmlWnd: the link actions pages share on items of the protocol database and on help.
#include "browser/ui/BaseHtmlWnd.h"

#include "connection/model/ComponentDefStruct.h"
#include "core/ui/ApplicationServices.h"
#include "core/ui/DocumentTemplates.h"
#include "core/ui/ExplorerLookup.h"
#include "appframe/DocumentTemplate.h"
#include "appframe/Application.h"
#include "appframe/OpenRequest.h"
#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kItemsClass = u"CBaseHtmlWnd";

// The explorer opens a protocol entry to run and edit (its mode 3) and any other item as itself
// (mode 2). Until the explorer's own opening exists both go to the protocol template by the
// item's database path, which opens protocols and components alike.
bool openItemByTemplate(const ComponentDefStruct& item) {
    iDocumentTemplates* templates = iApplicationResources::Get().GetDocTemplates();
    if (templates == nullptr || item.path.isEmpty()) {
        return false;
    }
    appframe::DocumentTemplate* protocols = templates->GetWyvNetDocTemplate(iDocumentTemplates::ProtocolTemplateId);
    return protocols != nullptr &&
           protocols->OpenDocumentFile(appframe::OpenRequest::databasePath(appframe::toQString(item.path)), true) !=
               nullptr;
}

}  // namespace

ComponentDefStruct* CBaseHtmlWnd::OpenItemByPath(const kestrel::WideString& path, kestrel::WideString& error) {
    return kestrel::guarded(kItemsClass, u"OpenItemByPath", [&]() -> ComponentDefStruct* {
        error = u"";
        if (path.isEmpty()) {
            return nullptr;
        }
        ComponentDefStruct* item = iExplorerLookup::Get().FindItemPath(path.c_str());
        if (item == nullptr || !openItemByTemplate(*item)) {
            GetItemNotFoundError(path, error);
            return nullptr;
        }
        return item;
    });
}

bool CBaseHtmlWnd::OpenItemByGuid(const kestrel::WideString& guid, kestrel::WideString& error) {
    return kestrel::guarded(kItemsClass, u"OpenItemByGuid", [&] {
        error = u"";
        if (guid.isEmpty()) {
            return false;
        }
        ComponentDefStruct* item = iExplorerLookup::Get().FindItemPathByGuid(guid.c_str(), false, false);
        if (item == nullptr || !openItemByTemplate(*item)) {
            GetItemNotFoundError(guid, error);
        }
        return error.isEmpty();
    });
}

bool CBaseHtmlWnd::LocateItemByPath(const kestrel::WideString& path, kestrel::WideString& error) {
    return kestrel::guarded(kItemsClass, u"LocateItemByPath", [&] {
        error = u"";
        if (path.isEmpty()) {
            return false;
        }
        // The first of the User, Protocols and Components trees that holds the item shows it.
        if (iExplorerLookup::Get().LocateItemPath(path.c_str())) {
            return true;
        }
        GetItemNotFoundError(path, error);
        return false;
    });
}

void CBaseHtmlWnd::GoToOnlineHelpCenter() {
    kestrel::guarded(kItemsClass, u"GoToOnlineHelpCenter", [] {
        iApplicationServices::Get().OnHelp();
    });
}
