// CValidationOutputPane and CValidationOutputView: the Validation pane and its page.
#include "frame/ui/ValidationOutputPane.h"

#include <memory>

#include <QtCore/QElapsedTimer>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWidgets/QApplication>

#include "nodes/ui/LinkNode.h"
#include "frame/model/WyvNetPaneTable.h"
#include "frame/ui/MainFrame.h"
#include "core/ui/PaneMessages.h"
#include "nodes/ui/ProtocolNode.h"
#include "connection/model/ValidationResults.h"
#include "core/model/HtmlSanitizer.h"
#include "core/ui/ProtocolDocument.h"
#include "view/ui/WyvNetView.h"
#include "browser/ui/QNCefClient.h"
#include "webview/BrowserView.h"
#include "appframe/Application.h"
#include "appframe/Document.h"
#include "appframe/DocumentTemplate.h"
#include "appframe/UiDispatcher.h"
#include "kestrel/TextEscaping.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Writes validation results into the pane's page through script calls, and turns clicks on the
// page's links into marks in a protocol's diagram. Results come through DisplayResults, or through
// SetLinkNode from the root node of the selected node's top protocol; the view builds a report
// from them, writes it and keeps it in m_shown, so that a page that completes later is written
// again. A link goes from DoLink as a message to the pane, whose handler is registered in
// OnInitialUpdate, and OnDoLink resolves it against the pane's current node. That node must
// therefore be set before links of its report can work.
constexpr const char16_t* kValidationPaneClass = u"CValidationOutputPane";
constexpr const char16_t* kValidationViewClass = u"CValidationOutputView";
// One budget for a whole call of Lines, shared by its repeated questions to the page, not a limit
// for each of them.
constexpr int kValidationLinesWaitMs = 10000;

// Encodes a copy: the report's own strings stay plain, so a report kept in m_shown can be written
// a second time without being encoded twice.
kestrel::WideString pageText(const kestrel::WideString& text) {
    kestrel::WideString out(text.isEmpty() ? u"" : text.c_str());
    kestrel::util::HTMLValueEncode(out);
    return out;
}

// The report as the page shows it, read back in the form Lines gives.
constexpr const char* kLinesScript = R"((function() {
  var lines = [];
  if (!document.getElementById('AllTable')) { return 'not loaded'; }
  ['Message', 'ActionName', 'Warning'].forEach(function(id) {
    var e = document.getElementById(id);
    if (e && getComputedStyle(e).display != 'none' && e.innerText.trim() != '') { lines.push(e.innerText.trim()); }
  });
  var tables = document.querySelectorAll('#AllTable table');
  for (var t = 0; t < tables.length; t++) {
    var rows = tables[t].rows;
    for (var r = 0; r < rows.length; r++) {
      var cells = Array.from(rows[r].cells).map(function(c, i) {
        return c.innerText.trim() + (i == 1 && c.querySelector('a') ? '*' : '');
      });
      lines.push(cells.join(cells.length == 3 ? ' | ' : ' '));
    }
  }
  return lines.join('\n');
})())";

}  // namespace

// ---- CValidationOutputView

CValidationOutputView::CValidationOutputView(QWidget* parent) : CMessageHtmlView(parent) { SetLinksNeedUserGesture(true); }

bool CValidationOutputView::GetInitialResourceId(int& id) {
    id = kPageResource;
    return true;
}

// Forgets the kept report as well as emptying the page, so a caller that still needs m_shown must
// copy it first, as OnDocumentComplete does.
void CValidationOutputView::Clear() {
    kestrel::guarded(kValidationViewClass, u"Clear", [&] {
        m_shown.reset();
        CallJSScript(kestrel::WideString(u"win_clearItem"), kestrel::WideString(u"ActionName"));
        ClearTable();
        CallJSScript(kestrel::WideString(u"win_setDisplay"),
                     std::vector<kestrel::WideString>{kestrel::WideString(u"Warning"), kestrel::WideString(u"none")});
        // SetMessage also makes the "Message" element visible again, which an earlier Write had
        // hidden.
        SetMessage(MessageNotice::Plain, validationreport::kNoResults, nullptr);
    });
}

// The text is put in before the element is shown. Setting the display is needed each time, because
// Write hides the notice whenever a report takes its place.
void CValidationOutputView::SetMessage(int kind, const char16_t* text, const char16_t*) {
    kestrel::guarded(kValidationViewClass, u"SetMessage", [&] {
        CallJSScript(kestrel::WideString(u"win_setText"),
                     std::vector<kestrel::WideString>{kestrel::WideString(u"Message"), MessageNotice::Build(kind, text, nullptr)});
        CallJSScript(kestrel::WideString(u"win_setDisplay"),
                     std::vector<kestrel::WideString>{kestrel::WideString(u"Message"), kestrel::WideString(u"block")});
    });
}

void CValidationOutputView::HideMessage() {
    kestrel::guarded(kValidationViewClass, u"SetMessage", [&] {
        CallJSScript(kestrel::WideString(u"win_setDisplay"),
                     std::vector<kestrel::WideString>{kestrel::WideString(u"Message"), kestrel::WideString(u"none")});
    });
}

void CValidationOutputView::ClearTable() {
    kestrel::guarded(kValidationViewClass, u"ClearTable",
                     [&] { CallJSScript(kestrel::WideString(u"win_clearTable"), kestrel::WideString(u"AllTable")); });
}

void CValidationOutputView::AddRowToTable(const kestrel::WideString& text) {
    kestrel::guarded(kValidationViewClass, u"AddRowToTable", [&] {
        // The rows hold the server's messages and the protocol's names (escaped as they are
        // written): the page still takes them only through the sanitizer.
        CallJSScript(kestrel::WideString(u"win_addRowToTable"),
                     std::vector<kestrel::WideString>{kestrel::WideString(u"AllTable"), HtmlSanitizer::Clean(text)});
    });
}

void CValidationOutputView::Display(const CValidationResults& results) {
    kestrel::guarded(kValidationViewClass, u"Display", [&] {
        const validationreport::Report report = validationreport::Build(results);
        Write(report);
        // Kept whether or not the page has completed; this is what lets OnDocumentComplete show
        // results that came too early. Write itself leaves m_shown alone, so both of its callers
        // set it.
        m_shown = report;
    });
}

// Replaces what the page shows, in a fixed order: notice hidden, action and note set, old rows
// removed, new rows added. The note's text is set even when showNote is false; only its display
// decides whether it is seen.
void CValidationOutputView::Write(const validationreport::Report& report) {
    HideMessage();
    CallJSScript(kestrel::WideString(u"win_setText"),
                 std::vector<kestrel::WideString>{kestrel::WideString(u"ActionName"), pageText(report.action)});
    CallJSScript(kestrel::WideString(u"win_setText"),
                 std::vector<kestrel::WideString>{kestrel::WideString(u"Warning"), pageText(report.note)});
    CallJSScript(kestrel::WideString(u"win_setDisplay"),
                 std::vector<kestrel::WideString>{kestrel::WideString(u"Warning"),
                                                  kestrel::WideString(report.showNote ? u"block" : u"none")});
    // The loop below only adds rows, so without this the tables of the previous report would stay
    // in front of the new ones.
    ClearTable();
    // Each protocol's table is serialized whole and goes in as one row of "AllTable". A report on
    // two protocols makes two AddRowToTable calls, and the script of Lines finds them again as
    // tables nested in "AllTable".
    for (const validationreport::Table& table : report.tables) {
        AddRowToTable(validationreport::SerializeInfoToTableText(table));
    }
}

void CValidationOutputView::OnDocumentComplete(const kestrel::WideString& url) {
    kestrel::guardedCatch(kValidationViewClass, u"OnDocumentComplete", [&] {
        CMessageHtmlView::OnDocumentComplete(url);
        // Results that came before the page was ready are shown now; else the notice.
        const std::optional<validationreport::Report> shown = m_shown;
        // Resets m_shown, hence the copy above. Without that copy a report that arrived before the
        // page would be lost here.
        Clear();
        if (shown.has_value()) {
            Write(*shown);
            m_shown = shown;
        }
        // Set last, after the writes, because Lines takes it as the sign that an answer from the
        // page can be trusted to hold the report.
        m_written = true;
    });
}

// Only passes the link on: the pane knows the node and the diagrams, the view does not. True is
// returned even when there is no pane to send to.
bool CValidationOutputView::DoLink(const kestrel::WideString& link) {
    kestrel::guardedCatch(kValidationViewClass, u"DoLink", [&] {
        if (CHtmlPane* pane = GetPane()) {
            PaneMessages::Send(pane, CValidationOutputPane::LinkMessage{link});
        }
    });
    return true;
}

QStringList CValidationOutputView::Lines() {
    webview::BrowserView* view = GetClient() != nullptr ? GetClient()->GetBrowser() : nullptr;
    if (view == nullptr) {
        return {QStringLiteral("no page")};
    }
    // A page still loading is asked again until it has loaded. Whether it was written is taken
    // when it is asked: the events that wait for the answer may complete the page meanwhile, and
    // an answer from before its writes would read as an empty report.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kValidationLinesWaitMs) {
        const bool written = m_written;
        // Shared with the callback, which may still run after this function has given up waiting;
        // a reference to a local would then point to a dead stack frame.
        auto text = std::make_shared<std::optional<QString>>();
        view->page()->runJavaScript(QString::fromUtf8(kLinesScript), [text](const QVariant& value) { *text = value.toString(); });
        // The answer is delivered through this thread's event loop, so events must be processed
        // while waiting; blocking here would keep the answer from ever arriving.
        while (!text->has_value() && waited.elapsed() < kValidationLinesWaitMs) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        if (!text->has_value()) {
            break;
        }
        // Asks again in two cases: the page was not yet written when the question was put, or
        // "AllTable" does not exist yet. The short turn of the event loop gives the page a chance
        // to get on.
        if (!written || text->value() == QLatin1String("not loaded")) {
            QApplication::processEvents(QEventLoop::AllEvents, 100);
            continue;
        }
        // Splitting an empty string would give a list with one empty line, so an empty report is
        // returned as an empty list instead.
        return text->value().isEmpty() ? QStringList() : text->value().split(QLatin1Char('\n'));
    }
    return {QStringLiteral("no answer")};
}

// ---- CValidationOutputPane

CValidationOutputPane::CValidationOutputPane(kestrel::WideString helpTopic)
    : CHtmlPane(WyvNetPanes::Validation, [](QWidget* parent) { return new CValidationOutputView(parent); }, 0, std::move(helpTopic)) {
    setObjectName(QStringLiteral("CValidationOutputPane"));
}

// Null when the pane has no page window or one of another type; the callers test for it.
CValidationOutputView* CValidationOutputPane::GetView() const { return dynamic_cast<CValidationOutputView*>(GetHtmlWnd()); }

void CValidationOutputPane::OnInitialUpdate() {
    kestrel::guardedCatch(kValidationPaneClass, u"OnInitialUpdate", [this] {
        if (m_initialized) {
            return;
        }
        // Set before OnCreate, so that a call arriving during creation returns at the test above
        // instead of creating the page and registering the link handler twice.
        m_initialized = true;
        OnCreate();
        if (appframe::Application* application = appframe::Application::instance()) {
            application->dispatcher().onPost<LinkMessage>(this, [this](LinkMessage& message) {
                kestrel::guardedCatch(kValidationPaneClass, u"OnDoLink", [&] { OnDoLink(message.link); });
            });
        }
        // The frame may have had a node before this pane was created, so the pane fetches it
        // itself. With no frame it starts with a null node and the "no results" notice.
        SetLinkNode(CMainFrame::Of(*this) != nullptr ? CMainFrame::Of(*this)->GetLinkNode() : nullptr);
    });
}

CLinkNode* CValidationOutputPane::GetCurrentNode() const {
    return CLinkNode::IsLive(m_node, m_nodeSerial) ? m_node : nullptr;
}

// Without a view nothing changes, not even the node, yet true is returned. OnInitialUpdate asks
// the frame for its node once the page is there.
bool CValidationOutputPane::SetLinkNode(CLinkNode* node) {
    kestrel::guarded(kValidationPaneClass, u"SetLinkNode", [&] {
        CValidationOutputView* view = GetView();
        if (view == nullptr) {
            return;
        }
        // Done before looking for results, so a node whose protocol holds none leaves the notice
        // and not the report of the node before it.
        view->Clear();
        m_node = node;
        // Read now, while the node is known to exist; GetCurrentNode later compares pointer and
        // serial and gives null once the node has gone.
        m_nodeSerial = node != nullptr ? node->GetLiveSerial() : 0;
        // Results belong to the root of the top-level protocol, so selecting a component inside a
        // nested protocol still shows the report of the whole.
        CProtocolNode* top = GetTopProtocolNode(node);
        if (top != nullptr && top->GetValidationResults() != nullptr) {
            view->Display(*top->GetValidationResults());
        }
    });
    return true;
}

void CValidationOutputPane::SetVisible(bool show) {
    kestrel::guarded(kValidationPaneClass, u"SetVisible", [&] {
        CMainFrame* frame = CMainFrame::Of(*this);
        if (frame == nullptr) {
            return;
        }
        if (show) {
            frame->ShowPane(GetId(), true);
        } else {
            frame->HidePane(GetId());
        }
    });
}

// Leaves the pane's node as it is. Set the node first: links are resolved against it, and a later
// SetLinkNode would clear this report and show what the node's protocol holds.
void CValidationOutputPane::DisplayResults(const CValidationResults& results) {
    if (CValidationOutputView* view = GetView()) {
        view->Display(results);
    }
}

// Empties the page only; the current node and the memory of the highlighted diagram stay.
void CValidationOutputPane::ClearResults() {
    if (CValidationOutputView* view = GetView()) {
        view->Clear();
    }
}

CProtocolNode* CValidationOutputPane::GetTopProtocolNode(CLinkNode* node) {
    return kestrel::guarded(kValidationPaneClass, u"GetTopProtocolNode", [&]() -> CProtocolNode* {
        iProtocolDocument* top = node != nullptr ? node->GetTopLevelProtocolDoc() : nullptr;
        return top != nullptr ? top->GetRootNode() : nullptr;
    });
}

CWyvNetView* CValidationOutputPane::GetProtocolView(CProtocolNode* node) const {
    return kestrel::guarded(kValidationPaneClass, u"GetProtocolView", [&]() -> CWyvNetView* {
        CMainFrame* frame = CMainFrame::Of(*this);
        if (node == nullptr || frame == nullptr) {
            return nullptr;
        }
        const std::vector<appframe::DocumentTemplate*> templates = frame->GetDocumentTemplates();
        if (templates.empty() || templates.front() == nullptr) {
            return nullptr;
        }
        // Only the documents of the first template are searched, and a match needs the document's
        // own root node; any other node, such as a component inside the protocol, finds nothing.
        for (appframe::Document* document : templates.front()->documents()) {
            auto* doc = dynamic_cast<iProtocolDocument*>(document);
            if (doc != nullptr && doc->GetRootNode() == node) {
                return CWyvNetView::Of(doc);
            }
        }
        return nullptr;
    });
}

// Marks the component named by the link. Say "3:0" was shown in protocol A and the pane now holds
// a node of protocol B: a click on "5:1" first clears A's view, then marks B's. If B is not open,
// A is still cleared and nothing else is marked.
void CValidationOutputPane::OnDoLink(const kestrel::WideString& link) {
    kestrel::guarded(kValidationPaneClass, u"OnDoLink", [&] {
        CLinkNode* current = GetCurrentNode();
        if (link.isEmpty() || current == nullptr) {
            return;
        }
        CProtocolNode* target = GetTopProtocolNode(current);
        CWyvNetView* targetView = GetProtocolView(target);
        CProtocolNode* highlighted = CLinkNode::IsLive(m_highlighted, m_highlightedSerial) ? m_highlighted : nullptr;
        CWyvNetView* oldView = GetProtocolView(highlighted);
        // When both links lead to the same view no clearing request is sent; that view just gets
        // the new one.
        if (oldView != nullptr && oldView != targetView) {
            oldView->SetHookedNode(highlighted);
            CWyvNetView::ValidationErrorRequest clear;
            oldView->OnFindAndShowValidationError(&clear);
            m_highlighted = nullptr;
            m_highlightedSerial = 0;
        }
        if (targetView != nullptr) {
            targetView->SetHookedNode(target);
            CWyvNetView::ValidationErrorRequest show;
            show.show = true;
            show.runtimeId = link;
            targetView->OnFindAndShowValidationError(&show);
            m_highlighted = target;
            // target cannot be null here, because GetProtocolView gives no view for a null node.
            m_highlightedSerial = target->GetLiveSerial();
        }
    });
}
