// CParamHelpPane and CPropertiesHelpView: the Help pane and its page.
#include "frame/ui/ParamHelpPane.h"

#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>


#include "core/ui/ApplicationServices.h"
#include "browser/model/ComponentHelpUtils.h"
#include "core/model/HtmlSanitizer.h"
#include "nodes/ui/LinkNode.h"
#include "frame/ui/MainFrame.h"
#include "nodes/ui/ProtocolNode.h"
#include "view/ui/WyvNetView.h"
#include "core/ui/PaneMessages.h"
#include "grids/ui/PropertyGridItems.h"
#include "connection/model/ComponentClasses.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "browser/ui/WyvNetHtmlDoc.h"
#include "appframe/Application.h"
#include "appframe/OwnedWorker.h"
#include "appframe/CommandTable.h"
#include "appframe/Text.h"
#include "appframe/UiDispatcher.h"
#include "kestrel/Constants.h"
#include "kestrel/TextEscaping.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kParamHelpPaneClass = u"CParamHelpPane";
constexpr const char16_t* kParamHelpViewClass = u"CPropertiesHelpView";

// A date parameter's help shows the date as its grid row does.
kestrel::WideString longDateText(const char16_t* stored) {
    return appframe::toWideString(CPropertyGridDateItem::FormatLongDate(appframe::toQString(stored)));
}

}  // namespace

// ---- CPropertiesHelpView

CPropertiesHelpView::CPropertiesHelpView(QWidget* parent) : CHtmlPaneWnd(parent) {
    m_helpText.reserve(4096);
    m_helpText = u"";
    SetLinksNeedUserGesture(true);
}

bool CPropertiesHelpView::GetInitialResourceId(int& id) {
    id = kPageResource;
    return true;
}

void CPropertiesHelpView::WriteBufferToWindow() {
    // A page that is not ready keeps what it shows; the text is written again once it has loaded.
    // Help is written by component authors and the page has the designer's bridge: nothing in it
    // may run.
    kestrel::guardedCatch(kParamHelpViewClass, u"WriteBufferToWindow", [this] {
        CallJSScript(kestrel::WideString(u"win_setText"), HtmlSanitizer::Clean(m_helpText));
    });
}

void CPropertiesHelpView::LoadParameterHelp(const char16_t* serverRoot, const kestrel::iProperty* property, bool component) {
    kestrel::guarded(kParamHelpViewClass, u"LoadParameterHelp", [&] {
        m_helpText = u"";
        if (property != nullptr) {
            if (component) {
                CComponentHelpUtils::FormatComponentHelpDisplay(serverRoot, property, m_helpText);
            } else {
                CComponentHelpUtils::FormatParameterHelpDisplay(serverRoot, property, m_helpText, &longDateText);
            }
        }
        WriteBufferToWindow();
    });
}

void CPropertiesHelpView::LoadComponentHelp(const char16_t* serverRoot, const kestrel::iProperty* property) {
    kestrel::guarded(kParamHelpViewClass, u"LoadComponentHelp", [&] {
        if (property != nullptr) {
            LoadParameterHelp(serverRoot, property, true);
            return;
        }
        ClearHelp();
    });
}

void CPropertiesHelpView::LoadHtmlHelp(const CWyvNetHtmlViewBase* view) {
    kestrel::guarded(kParamHelpViewClass, u"LoadParameterHelp", [&] {
        ClearHelp();
        if (view != nullptr && !view->GetPageHelp().isEmpty()) {
            m_helpText = view->GetPageHelp();
            WriteBufferToWindow();
        }
    });
}

void CPropertiesHelpView::ShowHelpText(const kestrel::WideString& html) {
    m_helpText = html;
    WriteBufferToWindow();
}

void CPropertiesHelpView::ClearHelp() {
    m_helpText = u"";
    WriteBufferToWindow();
}

void CPropertiesHelpView::OnDocumentComplete(const kestrel::WideString& url) {
    CHtmlPaneWnd::OnDocumentComplete(url);
    WriteBufferToWindow();
}

bool CPropertiesHelpView::OnEditHelp() {
    bool answered = false;
    kestrel::guardedCatch(kParamHelpViewClass, u"OnEditHelp", [&] {
        auto* pane = dynamic_cast<CParamHelpPane*>(GetPane());
        CMainFrame* frame = pane != nullptr ? CMainFrame::Of(*pane) : nullptr;
        CWyvNetView* view = frame != nullptr ? frame->GetActiveProtocolView() : nullptr;
        if (view == nullptr) {
            return;
        }
        // The view opens the component definition editor on the help node's "Help Text" page.
        view->SetHookedNode(pane->GetHelpNode());
        view->InterfaceBuilder(2, kestrel::WideString(u""));
        answered = true;
    });
    return answered;
}

void CPropertiesHelpView::OnBeforeContextMenu(QMenu& menu) {
    CHtmlPaneWnd::OnBeforeContextMenu(menu);
    // The base ends with its print entry, which this page does not offer.
    QList<QAction*> actions = menu.actions();
    while (!actions.isEmpty() && (actions.last()->isSeparator() || actions.last()->text() == QStringLiteral("Print..."))) {
        menu.removeAction(actions.takeLast());
    }
    auto* pane = dynamic_cast<CParamHelpPane*>(GetPane());
    CLinkNode* node = pane != nullptr ? pane->GetHelpNode() : nullptr;
    auto* protocol = dynamic_cast<CProtocolNode*>(node);
    if (node == nullptr || (protocol != nullptr && !protocol->EnsurePackageUpToDate(protocol->GetServerConnection(), true))) {
        return;
    }
    if (!menu.isEmpty()) {
        menu.addSeparator();
    }
    menu.addAction(QStringLiteral("Edit Help Text..."), this, [this] { OnEditHelp(); });
}

bool CPropertiesHelpView::DoLink(const kestrel::WideString& link) {
    return kestrel::guarded(kParamHelpViewClass, u"DoLink", [&] {
        if (link == u"LinkAction::DoEdit") {
            OnEditHelp();
            return true;
        }
        iApplicationServices::Get().OpenComponentLink(link.c_str());
        return true;
    });
}

// ---- CParamHelpPane

CParamHelpPane::CParamHelpPane(int id, kestrel::WideString helpTopic)
    : CHtmlPane(id, [](QWidget* parent) { return new CPropertiesHelpView(parent); }, 0, std::move(helpTopic)) {}

CPropertiesHelpView* CParamHelpPane::GetView() const { return dynamic_cast<CPropertiesHelpView*>(GetHtmlWnd()); }

void CParamHelpPane::OnInitialUpdate() {
    kestrel::guarded(kParamHelpPaneClass, u"OnInitialUpdate", [this] {
        if (m_initialized) {
            return;
        }
        m_initialized = true;
        OnCreate();
        if (appframe::Application* application = appframe::Application::instance()) {
            application->dispatcher().onPost<PaneMessages::ParameterHelp>(
                this, [this](PaneMessages::ParameterHelp& help) {
                    kestrel::guardedCatch(kParamHelpPaneClass, u"LoadParameterHelp", [&] { LoadParameterHelp(help.property, help.node); });
                });
            application->dispatcher().onPost<PaneMessages::HtmlPageHelp>(this, [this](PaneMessages::HtmlPageHelp& help) {
                kestrel::guardedCatch(kParamHelpPaneClass, u"LoadComponentHelp",
                                      [&] { LoadHtmlHelp(dynamic_cast<const CWyvNetHtmlViewBase*>(help.view)); });
            });
        }
        SetLinkNode(CMainFrame::Of(*this) != nullptr ? CMainFrame::Of(*this)->GetLinkNode() : nullptr);
    });
}

void CParamHelpPane::Reset() {
    m_kind = HelpKind::Nothing;
    SetNode(nullptr);
    m_explorerServer = kestrel::Ptr<CQNServerConnection>();
    m_explorerPath = u"";
}

namespace {

CParamHelpPane::ExplorerHelpSource& explorerHelpSource() {
    static CParamHelpPane::ExplorerHelpSource source;
    return source;
}

}  // namespace

void CParamHelpPane::SetExplorerHelpSource(ExplorerHelpSource source) { explorerHelpSource() = std::move(source); }

void CParamHelpPane::LoadExplorerHelp(CQNServerConnection* server, const kestrel::WideString& path) {
    kestrel::guardedCatch(u"CParamHelpPane::LoadExplorerHelp", u"LoadExplorerHelp", [&] {
        if (GetView() == nullptr) {
            return;
        }
        if (m_kind == HelpKind::ExplorerItem && m_explorerServer.get() == server && m_explorerPath.equalsNoCase(path)) {
            return;
        }
        Reset();
        m_kind = HelpKind::ExplorerItem;
        m_explorerServer = kestrel::Ptr<CQNServerConnection>(server);
        m_explorerPath = path;
        const std::uint64_t request = ++m_explorerRequest;
        ClearWorkerThreads();
        const ExplorerHelpSource source = explorerHelpSource();
        if (!source || server == nullptr || path.isEmpty()) {
            return;
        }
        auto worker = std::make_unique<appframe::OwnedWorker>();
        const kestrel::Ptr<CQNServerConnection> keep(server);
        QPointer<CParamHelpPane> pane(this);
        worker->start([pane, source, keep, path, request](std::stop_token stop) {
            kestrel::WideString html;
            bool found = false;
            kestrel::guardedCatch(u"CParamHelpPane", u"RetrieveHelp", [&] { found = source(keep.get(), path, html); });
            if (!found || stop.stop_requested()) {
                return;
            }
            // The answer counts only while the pane still waits for this very request.
            QMetaObject::invokeMethod(pane, [pane, request, html] {
                if (pane != nullptr && pane->m_kind == HelpKind::ExplorerItem && pane->m_explorerRequest == request) {
                    if (CPropertiesHelpView* view = pane->GetView()) {
                        view->ShowHelpText(html);
                    }
                }
            }, Qt::QueuedConnection);
        });
        m_helpWorkers.push_back(std::move(worker));
    });
}

void CParamHelpPane::ClearWorkerThreads() {
    std::erase_if(m_helpWorkers, [](const std::unique_ptr<appframe::OwnedWorker>& worker) { return !worker->isRunning(); });
}

CParamHelpPane::~CParamHelpPane() {
    for (const std::unique_ptr<appframe::OwnedWorker>& worker : m_helpWorkers) {
        worker->requestStop();
    }
    m_helpWorkers.clear();
}

void CParamHelpPane::SetNode(CLinkNode* node) {
    m_node = node;
    m_nodeSerial = node != nullptr ? node->GetLiveSerial() : 0;
}

CLinkNode* CParamHelpPane::LiveNode() const { return CLinkNode::IsLive(m_node, m_nodeSerial) ? m_node : nullptr; }

bool CParamHelpPane::SetLinkNode(CLinkNode* node) {
    kestrel::guarded(kParamHelpPaneClass, u"SetLinkNode", [&] {
        if (node != LiveNode()) {
            Reset();
            SetNode(node);
            m_kind = HelpKind::Component;
            if (node != nullptr) {
                InternalLoadComponentHelp();
            } else {
                ClearHelp();
            }
        } else if (node != nullptr) {
            if (m_kind != HelpKind::Component && m_kind != HelpKind::ExplorerItem) {
                m_kind = HelpKind::Component;
                InternalLoadComponentHelp();
            }
        } else {
            ClearHelp();
        }
    });
    return true;
}

void CParamHelpPane::LoadParameterHelp(const kestrel::iProperty* property, CLinkNode* node) {
    kestrel::guarded(kParamHelpPaneClass, u"LoadParameterHelp", [&] {
        Reset();
        m_kind = HelpKind::Parameter;
        SetNode(node);
        if (CPropertiesHelpView* view = GetView()) {
            view->LoadParameterHelp(ServerRoot().c_str(), property, false);
        }
    });
}

void CParamHelpPane::LoadHtmlHelp(const CWyvNetHtmlViewBase* view) {
    kestrel::guarded(kParamHelpPaneClass, u"LoadComponentHelp", [&] {
        Reset();
        m_kind = HelpKind::HtmlPage;
        if (CPropertiesHelpView* help = GetView()) {
            help->LoadHtmlHelp(view);
        }
    });
}

void CParamHelpPane::ClearHelp() {
    Reset();
    if (CPropertiesHelpView* view = GetView()) {
        view->ClearHelp();
    }
}

void CParamHelpPane::InternalLoadComponentHelp() {
    kestrel::guarded(kParamHelpPaneClass, u"InternalLoadComponentHelp", [&] {
        CPropertiesHelpView* view = GetView();
        if (view == nullptr) {
            return;
        }
        CLinkNode* node = LiveNode();
        kestrel::iPropertyCollection* parameters = node != nullptr ? node->GetParameters() : nullptr;
        view->LoadComponentHelp(ServerRoot().c_str(), parameters != nullptr ? parameters->find(VLT_ComponentHelp) : nullptr);
        // A component the server cannot run says so above whatever help it carries.
        if (node != nullptr && node->IsOfUnknownClass()) {
            kestrel::WideString notice = CComponentClasses::UnknownClassText(node->GetBuilderClassName().c_str());
            kestrel::util::HTMLValueEncode(notice);
            kestrel::WideString page(u"<p><b>");
            page += notice;
            page += u".</b> The component and its parameters are kept as they were read.</p>";
            page += view->GetHelpText();
            view->ShowHelpText(page);
        }
    });
}

kestrel::WideString CParamHelpPane::ServerRoot() const {
    if (CLinkNode* node = LiveNode(); node != nullptr && node->GetServerConnection() != nullptr) {
        return node->GetServerConnection()->GetRootAddress();
    }
    CQNServerList& list = CQNServerList::GetInstance();
    if (list.GetCount() == 0) {
        return kestrel::WideString(u"");
    }
    return list.GetServerConnection(0)->GetRootAddress();
}
