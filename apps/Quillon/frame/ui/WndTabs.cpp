// CWndTabs: the main frame's window tab bar as the child frames report to it.
#include "frame/ui/WndTabs.h"

#include <algorithm>

#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

#include "nodes/ui/ProtocolNode.h"
#include "frame/model/TabToolTip.h"
#include "frame/ui/ChildFrame.h"
#include "frame/ui/HtmlTabsHelper.h"
#include "frame/ui/TaskBarCtrl.h"
#include "document/ui/WyvNetDoc.h"
#include "view/ui/WyvNetView.h"
#include "appframe/ChildFrame.h"
#include "appframe/Document.h"
#include "appframe/MdiArea.h"
#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// The bar is borrowed, not owned. Set writes this pointer together with the iWindowTabs
// registration, so both kinds of caller reach the same bar.
CWndTabs* g_wndTabs = nullptr;

// The frame around a widget (a view): the first child frame among its parents.
const QWidget* FrameOf(const QWidget* widget) {
    // The walk starts at the widget itself, so a child frame passed in is its own answer. A null
    // widget, or one with no child frame above it, gives null.
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (qobject_cast<const appframe::ChildFrame*>(w) != nullptr) {
            return w;
        }
    }
    return nullptr;
}

// The tooltip of a tab: the window's document title, or the protocol's path once it has one.
kestrel::WideString ToolTipOf(const QWidget* window, const QString& title) {
    return kestrel::guarded(u"CTaskBarCtrl", u"GetToolTipText", [&] {
        TabToolTip::Facts facts;
        facts.title = appframe::toWideString(title);
        const auto* frame = qobject_cast<const appframe::ChildFrame*>(window);
        appframe::Document* document = frame == nullptr ? nullptr : frame->document();
        // A document that has no title yet (its window is being made) leaves the window's.
        if (document != nullptr && !document->title().isEmpty()) {
            facts.title = appframe::toWideString(document->title());
        }
        // The cast yields null for a null document as well as for one of another kind, so such a
        // window's tooltip is composed from its title alone.
        if (auto* doc = dynamic_cast<CWyvNetDoc*>(document)) {
            facts.protocolDocument = true;
            facts.comparison = doc->IsDiffDocument();
            facts.savedSinceOpened = doc->IsSavedSinceOpen();
            if (CProtocolNode* root = doc->GetRootNode()) {
                facts.hasRoot = true;
                facts.path = root->GetComponentPath();
                facts.guid = root->GetGUID();
            }
        }
        return TabToolTip::Compose(facts);
    });
}

}  // namespace

// The sample is measured in the strip's font once the strip exists.
CWndTabs::CWndTabs()
    : m_model(CTaskBarModel::StyleFourButtons | CTaskBarModel::StyleAutoHideButtons | CTaskBarModel::StyleTooltips,
              [this](int n) {
                  // The choice is made at each call, not once at construction. Before Create, ten
                  // characters count as 7 * 10 = 70; afterwards the first ten units of the sample
                  // text are measured, so the sample has to hold at least n units.
                  return m_taskBar == nullptr ? 7 * n
                                              : m_taskBar->fontMetrics().horizontalAdvance(
                                                    QString::fromUtf16(CTaskBarModel::SampleText, n));
              }) {}

CWndTabs::~CWndTabs() {
    // Another bar may have been set since this one, and its registration must survive this
    // destructor.
    if (g_wndTabs == this) {
        Set(nullptr);
    }
}

void CWndTabs::Set(CWndTabs* tabs) {
    g_wndTabs = tabs;
    iWindowTabs::Set(tabs);
}

appframe::ChildFrame* CWndTabs::ChildFrameOf(appframe::Document* document) {
    // A null document, or one that is not a CWyvNetDoc, arrives at FrameOfDocument as null.
    return CChildFrame::FrameOfDocument(dynamic_cast<CWyvNetDoc*>(document));
}

int CWndTabs::GetHtmlPagePosition(const char16_t* name) { return CHtmlTabsHelper::GetHtmlPagePosition(name); }

appframe::Document* CWndTabs::GetHtmlPage(const char16_t* name) { return CHtmlTabsHelper::GetHtmlPage(name); }

void CWndTabs::SetHtmlPagePosition(const char16_t* name, int position, bool activate) {
    CHtmlTabsHelper::SetHtmlPagePosition(name, position, activate);
}

CWndTabs* CWndTabs::Get() { return g_wndTabs; }

CTaskBarCtrl* CWndTabs::Create(QWidget* parent, QMdiArea* area) {
    // The strip pointer is a plain one that nothing here resets, so the strip has to live as long
    // as Changed or the text measuring can still run.
    m_taskBar = new CTaskBarCtrl(*this, area, parent);
    m_area = area;
    if (area != nullptr) {
        area->setTabsMovable(false);
    }
    // Windows may have been filed in the model before the area was known, so its tabs are put in
    // order at once.
    OrderAreaTabs();
    return m_taskBar;
}

const QWidget* CWndTabs::GetSelected() const {
    const int selected = m_model.GetCurSel();
    return selected < 0 ? nullptr : static_cast<const QWidget*>(m_model.GetItem(selected).window);
}

// The pointer returned points into m_tabs, which Changed rebuilds, so it must not be kept across
// the next change of the tabs.
const CWndTabs::Tab* CWndTabs::FindTab(const QWidget* window) const {
    for (const Tab& tab : m_tabs) {
        if (tab.window == window) {
            return &tab;
        }
    }
    return nullptr;
}

// Each change to the model has to end here: GetTabs and FindTab read the copy in m_tabs, and
// neither the strip nor the area's own tabs are brought up to date by the model calls themselves.
void CWndTabs::Changed() {
    m_tabs.clear();
    for (int i = 0; i < m_model.GetItemCount(); ++i) {
        const CTaskBarModel::Item& item = m_model.GetItem(i);
        m_tabs.push_back(Tab{static_cast<const QWidget*>(item.window), appframe::toQString(item.text)});
    }
    if (m_taskBar != nullptr) {
        m_taskBar->update();
    }
    OrderAreaTabs();
}

// The area's tabs at the top in the strip's order: each tab's window with its members behind it.
void CWndTabs::OrderAreaTabs() {
    // The cast gives null when the area was not set, has been destroyed (the QPointer clears
    // itself) or is not an appframe::MdiArea. The area's order is then left alone.
    auto* area = qobject_cast<appframe::MdiArea*>(m_area.data());
    if (area == nullptr) {
        return;
    }
    const QList<QMdiSubWindow*> windows = area->subWindowList(QMdiArea::CreationOrder);
    std::vector<CTaskBarModel::Window> shown;
    for (const QMdiSubWindow* window : windows) {
        // The list runs parallel to windows, index for index. The cast to QWidget makes these
        // pointers comparable with those in the model, which were stored as QWidget pointers.
        shown.push_back(static_cast<const QWidget*>(window));
    }
    QList<QMdiSubWindow*> order;
    for (CTaskBarModel::Window window : m_model.WindowOrder(shown)) {
        // The place in shown is the place in windows: with A, B, C shown and the order C, A, B,
        // the indexes are 2, 0, 1. WindowOrder must return windows out of shown alone, since an
        // unknown one would give an index past the end.
        order.append(windows.at(static_cast<int>(std::find(shown.begin(), shown.end(), window) - shown.begin())));
    }
    area->setWindowOrder(order);
}

// The new tab goes to the end and becomes the selected one. The caller has to make sure that the
// window has no tab yet.
void CWndTabs::AddWindowTab(const QWidget* window, const QString& text) {
    const int index = m_model.InsertItem(m_model.GetItemCount(), appframe::toWideString(text), window);
    m_model.SetItemToolTip(index, ToolTipOf(window, text));
    m_model.SetCurSel(index, false);
    Changed();
}

void CWndTabs::onMDICreate(const QWidget* window, const QString& text) {
    // A window that already has a tab, or is a member of one, is not filed twice, so a repeated
    // notice does no harm.
    if (m_locked || window == nullptr || m_model.FindWindowOrMember(window) >= 0) {
        return;
    }
    AddWindowTab(window, text);
}

void CWndTabs::onMDIDestroy(const QWidget* window) {
    if (m_locked || window == nullptr) {
        return;
    }
    // The window is either a tab's own or a member behind one. The loop ends at the first match,
    // before the changed indexes could be used again.
    for (int i = 0; i < m_model.GetItemCount(); ++i) {
        if (m_model.GetItem(i).window == window) {
            m_model.DeleteItem(i);
            break;
        }
        if (m_model.RemoveMember(i, window)) {
            break;
        }
    }
    Changed();
    // The handler comes after Changed, because it may open a document whose frame reports back
    // here, and it then finds m_tabs matching the model.
    if (m_model.GetItemCount() == 0 && m_newProtocolWhenEmpty && m_emptyHandler) {
        m_emptyHandler();
    }
}

void CWndTabs::onMDIActivate(const QWidget* window, const QString& text) {
    if (m_locked || window == nullptr) {
        return;
    }
    // For a member window this is the index of the tab it is gathered under, so activating a
    // subprotocol selects its protocol's tab.
    const int index = m_model.FindWindowOrMember(window);
    if (index >= 0) {
        m_model.SetCurSel(index, false);
        Changed();
        return;
    }
    // An unknown window first gets a tab of its own; UpdateTabs then moves it under its protocol's
    // tab if it shows a subprotocol.
    onMDICreate(window, text);
    UpdateTabs();
}

void CWndTabs::onMDIUpdateFrameTitle(const QWidget* window, const QString& text) {
    if (m_locked || window == nullptr) {
        return;
    }
    kestrel::guardedCatch(u"CWndTabs", u"onMDIUpdateFrameTitle", [&] {
        // The lookup asks for the tab's own window, so a new title of a gathered subprotocol does
        // not replace its protocol's text.
        const int index = m_model.FindWindow(window);
        if (index >= 0) {
            m_model.SetItemText(index, CTaskBarModel::DisplayText(appframe::toWideString(text)));
            m_model.SetItemToolTip(index, ToolTipOf(window, text));
            Changed();
        }
    });
}

// The window whose tab a subprotocol window joins: the frame of its top-level protocol's view.
const QWidget* CWndTabs::GroupOwnerOf(const QWidget* window) const {
    const auto* frame = qobject_cast<const appframe::ChildFrame*>(window);
    auto* doc = frame == nullptr ? nullptr : dynamic_cast<CWyvNetDoc*>(frame->document());
    // Null means that the window keeps a tab of its own. This holds for every window that is not a
    // child frame with a loaded subprotocol document.
    if (doc == nullptr || !doc->IsSubprotocolDocument() || doc->GetRootNode() == nullptr) {
        return nullptr;
    }
    CWyvNetDoc* top = doc->GetRootNode()->GetTopLevelDocument();
    // A top-level document without a view has no frame to join, and a document that is its own top
    // must not be gathered under itself.
    if (top == nullptr || top == doc || top->GetView() == nullptr) {
        return nullptr;
    }
    return FrameOf(static_cast<const appframe::View*>(top->GetView()));
}

void CWndTabs::UpdateTabs() {
    if (m_locked) {
        return;
    }
    // Without a source this is null and matches no window below, because a window with an owner is
    // not null.
    const QWidget* active = m_activeWindow ? m_activeWindow() : nullptr;
    for (int i = 0; i < m_model.GetItemCount();) {
        const auto* window = static_cast<const QWidget*>(m_model.GetItem(i).window);
        const QWidget* owner = GroupOwnerOf(window);
        if (owner == nullptr) {
            // A window of its own: its text and tooltip as its title now reads (a save may have
            // given the protocol its path).
            if (window != nullptr) {
                m_model.SetItemText(i, CTaskBarModel::DisplayText(appframe::toWideString(window->windowTitle())));
                m_model.SetItemToolTip(i, ToolTipOf(window, window->windowTitle()));
            }
            ++i;
            continue;
        }
        for (int t = 0; t < m_model.GetItemCount(); ++t) {
            if (m_model.GetItem(t).window == owner) {
                m_model.AddMember(t, window);
                if (window == active) {
                    // The selection moves while t is still right: once the item at i is deleted,
                    // every tab behind it has an index one lower.
                    m_model.SetCurSel(t, false);
                }
            }
        }
        m_model.DeleteItem(i);
        // Indexes have shifted, so the scan starts over. It ends because each restart leaves one
        // tab fewer: with S and T belonging to P, the tabs P, S, Q, T become P, Q, T and then P,
        // Q.
        i = 0;
    }
    Changed();
}

void CWndTabs::RefileWindow(const QWidget* window, const QString& text) {
    if (m_locked || window == nullptr) {
        return;
    }
    const bool wanted = m_newProtocolWhenEmpty;
    // Taking away the last tab would otherwise run the empty handler and open a new protocol in
    // the middle of the move. The former setting is put back before the window is filed again.
    m_newProtocolWhenEmpty = false;
    onMDIDestroy(window);
    m_newProtocolWhenEmpty = wanted;
    onMDICreate(window, text);
    UpdateTabs();
}

void CWndTabs::SetWindowsAdjacent(const QWidget* first, const QWidget* second) {
    if (first == nullptr || second == nullptr) {
        return;
    }
    kestrel::guarded(u"CWndTabs", u"SetWindowsAdjacent", [&] {
        const int a = m_model.FindWindow(first);
        const int b = m_model.FindWindow(second);
        // Both windows need tabs of their own, and a pair already in order is left as it is. For
        // tabs A, X, Y, B the call moves index 3 to 1, giving A, B, X, Y.
        if (a >= 0 && b >= 0 && b != a + 1) {
            m_model.MoveItem(b, a + 1);
            UpdateTabs();
        }
    });
}

void CWndTabs::MoveItem(int from, int to) {
    m_model.MoveItem(from, to);
    Changed();
}
