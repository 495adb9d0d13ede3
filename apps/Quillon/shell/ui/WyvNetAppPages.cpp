// CWyvNetApp: the welcome page and protocol search commands and the new empty protocol.
#include "shell/ui/WyvNetAppPrivate.h"

#include <functional>

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>

#include "browser/ui/AppCatalogPageView.h"
#include "shell/model/AppCommandRules.h"
#include "browser/ui/HtmlPageHelper.h"
#include "frame/ui/HtmlTabsHelper.h"
#include "frame/ui/MainFrame.h"
#include "core/model/UserPreferences.h"
#include "frame/ui/WndTabs.h"
#include "document/ui/WyvNetDoc.h"
#include "shell/ui/WyvNetDocTemplate.h"
#include "appframe/CommandTable.h"
#include "appframe/CommandUpdate.h"
#include "appframe/MenuTable.h"
#include "kestrelCore/CatchProtocol.h"

namespace {
constexpr const char16_t* kClass = u"CWyvNetApp";
}  // namespace

void CWyvNetApp::InstallPageCommands(appframe::CommandTable& commands) {
    CHtmlPageHelper::SetDocTemplates(d->m_templates.get());
    using namespace appcommands;
    commands.onCommand(kWelcomePage, [this] { OnWelcomePage(); });
    commands.onUpdate(kWelcomePage, [this](appframe::CommandUpdate& update) {
        update.enable(true);
        // A failure leaves the command enabled and unchecked.
        bool shown = false;
        kestrel::guardedCatch(kClass, u"OnUpdateWelcomePage",
                              [&] { shown = d->m_mainFrame != nullptr && CHtmlPageHelper::IsWelcomePageDisplayed(); });
        update.setCheck(shown);
    });
    commands.onCommand(kFileNew, [this] { OnFileNew(); });
    InstallAppCatalog(commands);
}

void CWyvNetApp::InstallAppCatalog(appframe::CommandTable& commands) {
    static CAppCatalogPages pages;
    CAppCatalogHelper::SetPages(&pages);
    // The catalog's status is asked on the helper's worker; its answer is applied on this thread.
    CAppCatalogHelper::SetUiPoster([](std::function<void()> task) {
        if (QCoreApplication* app = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
        }
    });
    commands.onCommand(appcommands::kAppCatalog, [this] { OnAppCatalog(); });
    if (d->m_mainFrame != nullptr) {
        d->m_mainFrame->SetAppCatalogSearch(
            [](const kestrel::WideString& text) { CAppCatalogHelper::GetInstance().RunAppCatalogSearch(text); });
    }
}

void CWyvNetApp::PreNotifyPanes(std::int32_t kind) {
    if (d->m_mainFrame != nullptr) {
        d->m_mainFrame->PreNotifyPanes(kind);
    }
}

void CWyvNetApp::UpdatePanes(std::int32_t kind) {
    if (d->m_mainFrame != nullptr) {
        d->m_mainFrame->UpdatePanes(kind, 0);
    }
}

// The log-on user of the primary server changed (mode 1): the documents keep their server.
void CWyvNetApp::SanitizeOpenDocs(CQNServerConnection* connection) {
    if (d->m_mainFrame != nullptr) {
        d->m_mainFrame->SanitizeOpenDocs(1, connection);
    }
}

void CWyvNetApp::OnAppCatalog() {
    kestrel::guarded(kClass, u"OnAppCatalog", [] { CAppCatalogHelper::GetInstance().ShowAppCatalog(); });
}

void CWyvNetApp::OnWelcomePage() {
    kestrel::guarded(kClass, u"OnWelcomePage", [] { CHtmlPageHelper::ToggleWelcomePage(); });
}

void CWyvNetApp::OnFileNew() {
    if (d->m_templates == nullptr) {
        return;
    }
    appframe::DocumentTemplate* protocols = d->m_templates->GetWyvNetDocTemplate(CWyvNetDocTemplateFactory::ProtocolTemplateId);
    protocols->OpenDocumentFile(appframe::OpenRequest(), true);
    if (CQNUserPreferences::GetInstance().defaultToDesignMode && d->m_mainFrame != nullptr) {
        if (CWyvNetDoc* active = d->m_mainFrame->GetActiveProtocolDocument()) {
            active->ChangeWorkingMode(1, false, false);
        }
    }
    if (CWndTabs* tabs = CHtmlTabsHelper::GetWndTabs()) {
        tabs->UpdateTabs();
    }
}
