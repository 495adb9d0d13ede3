// CHtmlTabsHelper: the HTML pages among the window tabs.
#include "frame/ui/HtmlTabsHelper.h"

#include <QtWidgets/QMdiArea>

#include "frame/ui/WndTabs.h"
#include "core/ui/ProtocolDocument.h"
#include "appframe/ChildFrame.h"
#include "appframe/Document.h"
#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kClass = u"CHtmlTabsHelper";

appframe::Document* PageDocumentOf(const QWidget* window) {
    const auto* frame = qobject_cast<const appframe::ChildFrame*>(window);
    appframe::Document* document = frame == nullptr ? nullptr : frame->document();
    return document == nullptr || dynamic_cast<iProtocolDocument*>(document) != nullptr ? nullptr : document;
}

}  // namespace

CWndTabs* CHtmlTabsHelper::GetWndTabs() { return CWndTabs::Get(); }

const QWidget* CHtmlTabsHelper::FindPageWindow(const char16_t* name, int& index) {
    index = -1;
    CWndTabs* tabs = GetWndTabs();
    if (tabs == nullptr || name == nullptr || *name == 0) {
        return nullptr;
    }
    const kestrel::WideString wanted(name);
    const std::vector<CWndTabs::Tab>& all = tabs->GetTabs();
    for (std::size_t i = 0; i < all.size(); ++i) {
        appframe::Document* page = PageDocumentOf(all[i].window);
        if (page != nullptr && appframe::toWideString(page->title()).equalsNoCase(wanted)) {
            index = static_cast<int>(i);
            return all[i].window;
        }
    }
    return nullptr;
}

int CHtmlTabsHelper::GetHtmlPagePosition(const char16_t* name) {
    return kestrel::guarded(kClass, u"GetHtmlPagePosition", [&] {
        int index = -1;
        FindPageWindow(name, index);
        return index;
    });
}

appframe::Document* CHtmlTabsHelper::GetHtmlPage(const char16_t* name) {
    return kestrel::guarded(kClass, u"GetHtmlPage", [&] {
        int index = -1;
        return PageDocumentOf(FindPageWindow(name, index));
    });
}

bool CHtmlTabsHelper::IsHtmlPageDisplayed(const char16_t* name) {
    return kestrel::guarded(kClass, u"IsHtmlPageDisplayed", [&] { return GetHtmlPagePosition(name) >= 0; });
}

void CHtmlTabsHelper::SetHtmlPagePosition(const char16_t* name, int position, bool activate) {
    kestrel::guarded(kClass, u"SetHtmlPagePosition", [&] {
        CWndTabs* tabs = GetWndTabs();
        if (tabs == nullptr || position < 0 || position >= static_cast<int>(tabs->GetTabs().size())) {
            return;
        }
        int index = -1;
        const QWidget* window = FindPageWindow(name, index);
        if (window == nullptr) {
            return;
        }
        if (index != position) {
            tabs->MoveItem(index, position);
        }
        if (activate) {
            // The tabs keep their windows read-only; activating one is the helper's errand.
            auto* frame = const_cast<appframe::ChildFrame*>(qobject_cast<const appframe::ChildFrame*>(window));
            if (frame != nullptr && frame->mdiArea() != nullptr) {
                frame->mdiArea()->setActiveSubWindow(frame);
            }
            tabs->SelectWindowTab(window, window->windowTitle());
        }
    });
}
