// CHtmlPageHelper: the designer's HTML pages among the window tabs.
#include "browser/ui/HtmlPageHelper.h"

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>

#include "browser/ui/AppCatalogPageView.h"
#include "core/ui/DocumentTemplates.h"
#include "appframe/DocumentTemplate.h"
#include "browser/ui/WyvNetHtmlDoc.h"
#include "core/ui/WindowTabs.h"
#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

// Opens page documents through one shared document template and finds them again among the window
// tabs by title. CreateNewWyvNetHtmlDoc looks the type up in kPages, lends the template a view
// class for that one open, then titles the document. The welcome page's lookups use the same title
// constant, so the title ties creation to lookup. ShowWelcomePage creates and files a page when
// the lookup finds none, ToggleWelcomePage closes or shows it, and UpdateWelcomePage posts to its
// view. SetDocTemplates has to run before the first creation.
constexpr const char16_t* kClass = u"CHtmlPageHelper";

struct PageType {
    int type;
    const char16_t* title;
    const char16_t* iconName;
};

constexpr PageType kPages[] = {
    {CHtmlPageHelper::WelcomePage, CHtmlPageHelper::kWelcomeTitle, u"HomePage"},
    {CHtmlPageHelper::SearchPage, CHtmlPageHelper::kSearchTitle, u"AppCatalog"},
};

// Handed out by reference so that SetDocTemplates can assign through it. The factory is borrowed:
// nothing here deletes it.
iDocumentTemplates*& templates() {
    static iDocumentTemplates* factory = nullptr;
    return factory;
}

const PageType& pageOf(int type) {
    for (const PageType& page : kPages) {
        if (page.type == type) {
            return page;
        }
    }
    throw kestrel::Exception(u"Unknown html page type %d", type);
}

// A type added to kPages needs a branch here as well; without one, creation fails before the
// template's view class is changed.
std::function<appframe::View*()> viewClassOf(int type) {
    if (type == CHtmlPageHelper::WelcomePage) {
        return [] { return new CWelcomePageView; };
    }
    if (type == CHtmlPageHelper::SearchPage) {
        return [] { return new CAppCatalogPageView; };
    }
    throw kestrel::Exception(u"No derived html page view class for type %d", type);
}

}  // namespace

void CHtmlPageHelper::SetDocTemplates(iDocumentTemplates* factory) { templates() = factory; }

CWyvNetHtmlDoc* CHtmlPageHelper::CreateNewWyvNetHtmlDoc(int type, bool visible) {
    return kestrel::guarded(kClass, u"CreateNewWyvNetHtmlDoc", [&] {
        const PageType& page = pageOf(type);
        if (templates() == nullptr) {
            throw kestrel::Exception(u"No document template for html pages");
        }
        appframe::DocumentTemplate* pages = templates()->GetWyvNetDocTemplate(iDocumentTemplates::HtmlTemplateId);
        // The template outlives this call, so its view class is swapped for this open alone. Both
        // the throwing and the normal path put the former one back; otherwise later opens through
        // the template would make this type's view.
        std::function<appframe::View*()> previous = pages->setViewClass(viewClassOf(type));
        appframe::Document* opened = nullptr;
        try {
            opened = pages->OpenDocumentFile(appframe::OpenRequest(), visible);
        } catch (...) {
            pages->setViewClass(std::move(previous));
            throw;
        }
        pages->setViewClass(std::move(previous));
        auto* document = dynamic_cast<CWyvNetHtmlDoc*>(opened);
        // The cast gives null both when nothing was opened and when the document is of another
        // class, so both cases end here.
        if (document == nullptr) {
            throw kestrel::Exception(u"Unknown html page type %d", type);
        }
        document->setTitle(appframe::toQString(page.title));
        document->SetIconName(page.iconName);
        return document;
    });
}

CWyvNetHtmlDoc* CHtmlPageHelper::GetWelcomePage() {
    return kestrel::guarded(kClass, u"GetWelcomePage", [] {
        return dynamic_cast<CWyvNetHtmlDoc*>(iWindowTabs::Get().GetHtmlPage(kWelcomeTitle));
    });
}

bool CHtmlPageHelper::IsWelcomePageDisplayed() {
    return kestrel::guarded(kClass, u"IsWelcomePageDisplayed",
                            [] { return iWindowTabs::Get().IsHtmlPageDisplayed(kWelcomeTitle); });
}

void CHtmlPageHelper::RefreshWindowTabs() {
    iWindowTabs::Get().UpdateTabs();
}

void CHtmlPageHelper::ShowWelcomePage() {
    kestrel::guarded(kClass, u"ShowWelcomePage", [] {
        // With a page already there, only the refresh and the move to tab 0 happen. A new page is
        // filed first, because SetHtmlPagePosition looks for it by title.
        if (GetWelcomePage() == nullptr) {
            FileNewPageTab(CreateNewWyvNetHtmlDoc(WelcomePage, true));
        }
        RefreshWindowTabs();
        iWindowTabs::Get().SetHtmlPagePosition(kWelcomeTitle, 0, true);
    });
}

// A null page, a page without a view or a view without a parent widget is passed over quietly, and
// no tab is filed.
void CHtmlPageHelper::FileNewPageTab(CWyvNetHtmlDoc* page) {
    appframe::View* view = page == nullptr ? nullptr : page->GetView();
    QWidget* frame = view == nullptr ? nullptr : view->parentWidget();
    if (frame == nullptr) {
        return;
    }
    iWindowTabs::Get().SelectWindowTab(frame, frame->windowTitle());
    // The tab goes with its window, however that is closed; the pointer is only compared.
    QObject::connect(frame, &QObject::destroyed, [frame] { iWindowTabs::Get().onMDIDestroy(frame); });
}

void CHtmlPageHelper::ToggleWelcomePage() {
    kestrel::guarded(kClass, u"ToggleWelcomePage", [] {
        if (CWyvNetHtmlDoc* shown = GetWelcomePage()) {
            shown->OnCloseDocument();
            RefreshWindowTabs();
        } else {
            ShowWelcomePage();
        }
    });
}

void CHtmlPageHelper::UpdateWelcomePage(bool recentOnly) {
    kestrel::guarded(kClass, u"UpdateWelcomePage", [&] {
        CWyvNetHtmlDoc* page = GetWelcomePage();
        auto* view = page == nullptr ? nullptr : dynamic_cast<CWelcomePageView*>(page->GetView());
        if (view == nullptr) {
            return;
        }
        // Posted, as the page may be refreshed from inside its own link handling.
        QPointer<CWelcomePageView> target(view);
        // With the view as context object, Qt drops the queued call if the view is destroyed
        // first.
        QMetaObject::invokeMethod(
            view, [target, recentOnly] {
                if (target != nullptr) {
                    target->OnUpdateWelcomePage(recentOnly);
                }
            },
            Qt::QueuedConnection);
    });
}
