// CExplorerPane: the search row (the search box, the toggle between the tree and the flat list),
// the search as the user types, the tree's find and the flat view.
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "appframe/ImageList.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "core/model/RegistryKeys.h"
#include "explorer/model/ExplorerSearchRules.h"
#include "explorer/model/SearchHitList.h"
#include "explorer/ui/ExplorerPane.h"
#include "explorer/ui/SearchResultList.h"
#include "frame/ui/MainFrame.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqcore/Settings.h"

namespace {

constexpr const char16_t* kExplorerSearchClass = u"ExplorerPane";

// The profile value that says whether the pane starts in the flat view; the Network pane has none.
const char16_t* showListValueOf(int index) {
    switch (index) {
    case 1:
        return u"TabState1_ShowList";
    case 2:
        return u"TabState2_ShowList";
    case 3:
        return u"TabState3_ShowList";
    case 4:
        return nullptr;
    default:
        return u"TabState0_ShowList";
    }
}

bool startsInFlatView(int index) {
    const char16_t* value = showListValueOf(index);
    if (value == nullptr) {
        return false;
    }
    zqSettingValue stored;
    const kestrel::WideString key = CQNRegistryKeys::GetInstance().GetSectionKey(u"WorkSpaceTabs");
    return zqSettings::GetValue(key.c_str(), value, stored) && stored.number == 1;
}

ExplorerTreeNode* nodeOfHit(const HitListStruct* hit) {
    return hit == nullptr ? nullptr : CExplorerTreeModel::Node(hit->treeItem);
}

}  // namespace

void CExplorerPane::buildSearchRow() {
    m_hits = std::make_unique<CSearchHitList>(static_cast<iSearchPane&>(*this));
    m_search = new CExplorerSearchCombo(*this, *this, *m_hits, this);
    m_search->GetList().SetImages([images = m_images](const ComponentDefStruct& item) {
        const appframe::ImageList* list = images ? images() : nullptr;
        return list != nullptr ? list->GetIcon(item.imageIndex) : QIcon();
    });
    m_toggle = new QToolButton(this);
    m_toggle->setObjectName(QStringLiteral("ToggleFlatView%1").arg(ToggleId));
    m_toggle->setFixedSize(18, 18);
    m_toggle->setCheckable(true);
    m_toggle->setAutoRaise(true);
    m_toggle->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    m_toggle->setIconSize(QSize(16, 16));
    m_toggle->setToolTip(QStringLiteral("Show/hide flat view/hierarchical view"));
    m_toggle->setFocusPolicy(Qt::NoFocus);
    connect(m_toggle, &QToolButton::clicked, this, [this] {
        kestrel::guardedCatch(kExplorerSearchClass, u"OnToggleFlatView", [&] { OnToggleFlatView(); });
    });
    m_list = new CSearchResultList(*this, *m_hits, this);
    m_list->setObjectName(QStringLiteral("SearchResultList24005"));
    m_list->Create(appframe::toQString(m_tree->GetTabName()), width());
    m_list->hide();

    auto* row = new QHBoxLayout;
    row->setContentsMargins(1, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_toggle);
    row->addWidget(&m_search->GetEdit(), 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addLayout(row);
    layout->addWidget(m_ctrl, 1);
    layout->addWidget(m_list, 1);

    m_flatView = startsInFlatView(m_index);
    m_ctrl->setVisible(!m_flatView);
    m_list->setVisible(m_flatView);
    m_toggle->setChecked(m_flatView);
}

bool CExplorerPane::viewsExist() const { return m_search != nullptr && m_list != nullptr && m_toggle != nullptr; }

bool CExplorerPane::IsUpdateInterrupted() { return m_textChangeQueued || m_events.ExitNow(); }

// A burst of keys searches once, for the text the last key left: the handling waits until the keys
// already queued have reached the box.
void CExplorerPane::OnSearchTextChanged() {
    if (m_textChangeQueued) {
        return;
    }
    m_textChangeQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        m_textChangeQueued = false;
        if (m_search->IsResetting()) {
            return;
        }
        kestrel::guardedCatch(kExplorerSearchClass, u"OnChangeSearch", [&] { handleTextChange(true); });
    }, Qt::QueuedConnection);
}

void CExplorerPane::OnSearchFocused() {
    m_frame.SetLastActiveExplorerPane(GetId());
    handleTextChange(false);
    (m_flatView ? static_cast<QWidget*>(m_list) : m_ctrl)->update();
}

void CExplorerPane::handleTextChange(bool openListAllowed) {
    if (!viewsExist()) {
        return;
    }
    const kestrel::WideString text = m_search->GetText(true);
    if (!explorersearch::IsNewSearchString(text, m_searchText) ||
        !explorersearch::EnsureGoodSearchString(text, m_searchText)) {
        return;
    }
    // The tree's expansion before the first character is what an emptied box gives back.
    if (!m_flatView && m_prevFindText.isEmpty() && !m_searchText.isEmpty()) {
        m_tree->SaveState(m_savedState);
        m_prevFindText = m_searchText;
    }
    m_hits->GenerateHitList(m_searchText, false, nullptr);
    if (IsUpdateInterrupted()) {
        m_hits->ClearHitList();
        return;
    }
    const bool listMayOpen = !m_flatView && !m_searchText.isEmpty() && m_index != 4 &&
                             !m_search->GetFlag(CExplorerSearchCombo::NoList);
    if (listMayOpen && openListAllowed && m_hits->GetCount() > 0) {
        m_search->UpdateSearchCombo(true, true);
        return;
    }
    m_search->UpdateSearchCombo(false, m_hits->GetCount() > 0 || m_searchText.isEmpty());
    if (m_flatView) {
        m_list->ResetResultList(0, false);
        return;
    }
    // Typing with the mouse over the box searches the tree without asking; elsewhere the tree's
    // search may first have to load.
    const QPoint cursor = m_search->GetEdit().mapFromGlobal(QCursor::pos());
    if (!m_search->GetEdit().rect().contains(cursor) || ConfirmSearch(u"search")) {
        m_currentHit = nullptr;
        m_firstHit = nullptr;
        m_findForward = true;
        find(true);
    }
}

bool CExplorerPane::listSortInfo(HitListSortInfo& sort) const {
    if (!m_list->IsSortedByColumn()) {
        return false;
    }
    kestrel::WideString field;
    bool ascending = false;
    if (!m_hits->GetSortingInfo(field, ascending)) {
        return false;
    }
    sort.byRelevance = false;
    sort.fieldName = field;
    sort.ascending = ascending;
    return true;
}

void CExplorerPane::UpdateHitList(bool force, bool regenerate, bool withSort) {
    kestrel::guarded(kExplorerSearchClass, u"UpdateHitList", [&] {
        if (!viewsExist()) {
            return;
        }
        if ((m_index == 4 && m_tree->IsSearchable() != 0) || (m_search->IsResetting() && m_searchText.isEmpty())) {
            m_search->UpdateSearchCombo(false, true);
            return;
        }
        const kestrel::WideString text = m_search->GetText(true);
        const kestrel::WideString before = m_searchText;
        if (!explorersearch::IsNewSearchString(text, m_searchText) && !force) {
            return;
        }
        if (!explorersearch::EnsureGoodSearchString(text, m_searchText)) {
            return;
        }
        if ((before.isEmpty() && m_searchText.isEmpty() && !force) || IsUpdateInterrupted()) {
            return;
        }
        m_searchTextEmpty = m_searchText.isEmpty();
        HitListSortInfo sort;
        const bool sorted = (withSort || m_searchText.isEmpty()) && listSortInfo(sort);
        m_hits->GenerateHitList(m_searchText, regenerate, sorted ? &sort : nullptr);
        m_search->UpdateSearchCombo(false, m_searchText.isEmpty() || m_hits->GetCount() > 0);
    });
}

void CExplorerPane::DoListSearch(bool force, bool regenerate) {
    kestrel::guarded(kExplorerSearchClass, u"DoListSearch", [&] {
        UpdateHitList(force, regenerate, true);
        if (!m_list->RepopulateList(true)) {
            return;
        }
        if (m_list->topLevelItemCount() == 0) {
            m_search->UpdateSearchCombo(false, m_searchText.isEmpty());
        } else {
            m_search->UpdateSearchCombo(false, true);
            const int first = m_list->GetRows().NextHitRow(-1, true);
            if (first >= 0) {
                m_list->HighlightListItem(first, false, true);
            }
        }
        m_list->viewport()->update();
    });
}

void CExplorerPane::restoreSavedState() { m_tree->RestoreState(m_savedState); }

void CExplorerPane::revealNode(ExplorerTreeNode* node) { m_ctrl->SelectAndReveal(node); }

void CExplorerPane::find(bool forward) {
    kestrel::guardedCatch(kExplorerSearchClass, u"find", [&] {
        if (m_search->IsResetting()) {
            return;
        }
        m_tree->SetSelection({});
        kestrel::WideString search;
        if (!explorersearch::EnsureGoodSearchString(m_search->GetText(true), search)) {
            return;
        }
        if (m_tree->GetRoots().empty()) {
            m_search->UpdateSearchCombo(false, search.isEmpty());
            return;
        }
        if (search.isEmpty()) {
            if (m_lastShownHit != nullptr) {
                restoreSavedState();
            }
            m_lastShownHit = nullptr;
            m_prevFindText = u"";
            m_search->UpdateSearchCombo(false, true);
            return;
        }
        if (search.getLength() == 1 && m_prevFindText.isEmpty()) {
            m_tree->SaveState(m_savedState);
        }
        m_prevFindText = search;
        if (forward != m_findForward) {
            m_firstHit = m_currentHit;
        }
        m_findForward = forward;
        if (m_hits->GetCount() > 0) {
            m_currentHit = nodeOfHit(m_hits->GetHitListStructAt(0));
        } else {
            CSearchHelper helper(search, FindsEverywhere(), false, !IsSingleServerPane());
            m_currentHit = m_tree->findItem(helper, m_findForward, nullptr);
        }
        if (m_currentHit != nullptr) {
            m_search->UpdateSearchCombo(false, true);
            if (m_lastShownHit == nullptr || m_lastShownHit->parent != m_currentHit->parent) {
                restoreSavedState();
            }
            revealNode(m_currentHit);
            if (m_firstHit == nullptr) {
                m_firstHit = m_currentHit;
            }
            m_lastShownHit = m_currentHit;
        } else if (m_firstHit != nullptr) {
            restoreSavedState();
            m_currentHit = m_lastShownHit = m_firstHit;
            revealNode(m_firstHit);
        } else {
            m_search->UpdateSearchCombo(false, false);
        }
        m_findForward = true;
    });
}

void CExplorerPane::FindNextItem(bool down, bool extend) {
    kestrel::guarded(kExplorerSearchClass, u"FindNextItem", [&] {
        if (!viewsExist()) {
            return;
        }
        if (m_flatView) {
            down ? m_list->HighlightNextListItem(extend, true) : m_list->HighlightPrevListItem(extend, true);
            if (!m_search->HasFocus(1)) {
                m_list->setFocus(Qt::OtherFocusReason);
            }
            return;
        }
        if (m_search->IsListVisible()) {
            m_search->NavigateSearchCombo(down);
            return;
        }
        const kestrel::WideString text = m_search->GetText(true);
        if (text.isEmpty()) {
            if (ExplorerTreeNode* next = m_ctrl->NextVisible(down)) {
                revealNode(next);
                m_ctrl->setFocus(Qt::OtherFocusReason);
            }
            return;
        }
        if (explorersearch::IsNewSearchString(text, m_hits->GetSearchText())) {
            return;
        }
        ExplorerTreeNode* selected = m_ctrl->CaretNode();
        HitListStruct* hit = down ? m_hits->GetNextHit() : m_hits->GetPrevHit();
        if (hit != nullptr && nodeOfHit(hit) == selected) {
            hit = down ? m_hits->GetNextHit() : m_hits->GetPrevHit();
        }
        if (hit == nullptr && m_hits->GetCount() > 0) {
            hit = down ? m_hits->GetFirstHit() : m_hits->GetLastHit();
        }
        if (ExplorerTreeNode* node = nodeOfHit(hit)) {
            revealNode(node);
            m_lastShownHit = node;
        }
        if (!m_search->HasFocus(1)) {
            m_ctrl->setFocus(Qt::OtherFocusReason);
        }
    });
}

void CExplorerPane::EnsureFindListClosed() {
    kestrel::guarded(kExplorerSearchClass, u"EnsureFindListClosed", [&] {
        if (m_search != nullptr) {
            m_search->ShowList(false);
        }
    });
}

bool CExplorerPane::IsShowingSearchList() { return m_search != nullptr && m_search->IsListVisible(); }

void CExplorerPane::StartFind() {
    kestrel::guardedCatch(kExplorerSearchClass, u"StartFind", [&] {
        if (m_index == 4 && !ConfirmSearch(u"search")) {
            return;
        }
        m_search->SetFocus(0, -1);
    });
}

void CExplorerPane::ResetSearch() {
    m_search->Reset();
    m_searchText = u"";
    m_prevFindText = u"";
    m_findForward = true;
    m_currentHit = nullptr;
    m_firstHit = nullptr;
    m_lastShownHit = nullptr;
}

void CExplorerPane::OnHitScoreChanged(const ComponentDefStruct& item) {
    kestrel::guardedCatch(kExplorerSearchClass, u"OnHitScoreChanged", [&] {
        if (!m_flatView || m_searchText.isEmpty() || m_list->IsSortedByColumn()) {
            return;
        }
        ComponentDefStruct copy = item;
        const int index = m_hits->ReorderHitList(&copy);
        if (index >= 0) {
            m_list->ResetResultList(index, false);
        }
    });
}

bool CExplorerPane::ConfirmSearch(const char16_t* verb) {
    return kestrel::guarded(kExplorerSearchClass, u"ConfirmSearch", [&] {
        const int searchable = m_tree->IsSearchable();
        if (searchable == 0) {
            return true;
        }
        if (searchable == 1) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            struct Restore {
                ~Restore() { QApplication::restoreOverrideCursor(); }
            } restore;
            m_tree->LoadAllBranches();
            return true;
        }
        kestrel::WideString text;
        if (searchable == 4) {
            text.format(u"Unable to %ls data while connecting to additional protocol database(s) is in progress.", verb);
            appframe::MessageBox box(QString(), appframe::toQString(text), QMessageBox::Ok, appframe::MessageIcon::Information);
            box.exec(this);
            return false;
        }
        text.format(u"You are going to %ls data on multiple %ls. This may take a while.\n\nWould you like to proceed?", verb,
                    searchable == 2 ? u"servers" : u"users");
        appframe::MessageBox box(QString(), appframe::toQString(text), QMessageBox::Yes | QMessageBox::No,
                                 appframe::MessageIcon::Question);
        if (box.exec(this).button != QMessageBox::Yes) {
            return false;
        }
        if (!LoadSearchData()) {
            return false;
        }
        DoListSearch(true, true);
        return true;
    });
}

void CExplorerPane::OnToggleFlatView() {
    if (!m_flatView && !ConfirmSearch(u"view")) {
        return;
    }
    m_flatView = !m_flatView;
    m_search->ShowList(false);
    if (m_flatView) {
        ExplorerTreeNode* selected = m_tree->GetSelection().size() == 1 ? m_tree->GetSelection().front() : nullptr;
        HitListSortInfo sort;
        const bool sorted = listSortInfo(sort);
        m_hits->GenerateHitList(m_searchText, true, sorted ? &sort : nullptr);
        const int row = selected != nullptr ? std::max(0, m_hits->FindHitByTreeItem(selected)) : 0;
        m_list->ResetResultList(row, m_list->IsSortedByColumn());
        m_ctrl->hide();
        m_list->show();
    } else {
        ExplorerTreeNode* item = nullptr;
        const QList<QTreeWidgetItem*> rows = m_list->selectedItems();
        if (rows.size() == 1) {
            const int hit = m_list->ListIndexToHitIndex(m_list->indexOfTopLevelItem(rows.front()));
            if (hit >= 0 && hit < m_hits->GetCount()) {
                item = nodeOfHit(m_hits->GetHitListStructAt(hit));
            }
        }
        m_hits->GenerateHitList(m_searchText, true, nullptr);
        if (item != nullptr) {
            revealNode(item);
        }
        m_list->hide();
        m_ctrl->show();
    }
    m_search->SetFocus(0, -1);
    m_toggle->setChecked(m_flatView);
}

void CExplorerPane::MoveSearchToNextPane() {
    if (m_index == 4) {
        return;
    }
    const int next = explorersearch::NextSearchPaneId(GetId(), [this](int id) { return !m_frame.IsPaneClosed(id); });
    auto* target = dynamic_cast<CExplorerPane*>(m_frame.GetExplorerRouting().GetPaneById(next));
    if (target == nullptr || target == this) {
        return;
    }
    CSearchEdit& edit = m_search->GetEdit();
    const int start = edit.hasSelectedText() ? edit.selectionStart() : edit.cursorPosition();
    const int end = edit.hasSelectedText() ? edit.selectionEnd() : start;
    m_search->ShowList(false);
    {
        const QSignalBlocker quiet(&target->m_search->GetEdit());
        target->m_search->GetEdit().setText(appframe::toQString(m_search->GetText(true)));
    }
    m_frame.ShowPane(next, true);
    // The search runs before the box takes the focus, whose own handling never opens the list.
    target->handleTextChange(true);
    target->m_search->SetFocus(start, end);
}

void CExplorerPane::FocusView() { (m_flatView ? static_cast<QWidget*>(m_list) : m_ctrl)->setFocus(Qt::OtherFocusReason); }

bool CExplorerPane::TreeHasFocus() const { return m_ctrl->hasFocus(); }

void CExplorerPane::RevealHit(int hitIndex) {
    ExplorerTreeNode* node = nodeOfHit(m_hits->GetHitListStructAt(hitIndex));
    if (node == nullptr) {
        return;
    }
    revealNode(node);
    m_currentHit = m_lastShownHit = node;
    if (m_firstHit == nullptr) {
        m_firstHit = node;
    }
}

QStringList CExplorerPane::VisibleLines() const {
    QStringList lines;
    if (m_flatView) {
        for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
            lines << m_list->topLevelItem(row)->text(0);
        }
    } else {
        lines = m_ctrl->Lines();
    }
    if (m_search != nullptr && m_search->IsListVisible()) {
        QStringList hits;
        for (int row = 0; row < m_search->GetList().topLevelItemCount(); ++row) {
            hits << m_search->GetList().topLevelItem(row)->text(0);
        }
        lines.prepend(QStringLiteral("hits: ") + hits.join(QStringLiteral(", ")));
    }
    return lines;
}

void CExplorerPane::OnItemsChanging() {
    m_firstHit = m_lastShownHit = m_currentHit = nullptr;
    if (m_hits == nullptr) {
        return;
    }
    m_hits->ClearHitList();
    m_search->GetList().RemoveAllItems();
    m_search->ShowList(false);
    m_list->RemoveAllItems();
    if (m_flatView) {
        // The rebuilt tree's items fill the list again once the rebuild is over.
        QTimer::singleShot(0, this, [this] {
            kestrel::guardedCatch(kExplorerSearchClass, u"DoListSearch", [&] { DoListSearch(true, true); });
        });
    }
}
