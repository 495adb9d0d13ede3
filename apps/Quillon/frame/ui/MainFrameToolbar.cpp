// CMainFrame: the main toolbar with its scale and cache-size combos and the protocol search box, the scale commands,
// the cache-size entry and the function keys that the parameter grids relay.
#include <QtGui/QImage>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include "core/model/CacheLimitUtils.h"
#include "frame/ui/MainFramePrivate.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "dialogs/controls/ui/EditHint.h"
#include "frame/ui/ToolBarSetTransparency.h"
#include "frame/model/ToolbarRules.h"
#include "core/model/UserPreferences.h"
#include "document/ui/WyvNetDoc.h"
#include "view/ui/WyvNetView.h"
#include "appframe/ChildFrame.h"
#include "appframe/CommandTable.h"
#include "appframe/CommandUpdate.h"
#include "appframe/MdiArea.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "document/model/DocumentRunRules.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

QString toolbarComboName(unsigned int id) { return QStringLiteral("ToolbarCombo%1").arg(id); }

}  // namespace

void CMainFrame::OnToolbarReset(unsigned int toolbarId) {
    if (toolbarId != toolbar::MainToolbarId) {
        return;
    }
    kestrel::guardedCatch(u"CMainFrame", u"OnToolbarReset", [this] {
        d->m_mainToolBar->clear();
        // Bitmap 779 holds the buttons' images and 780 their disabled forms, 16 pixels each, one
        // for every button (the controls' ones unused) in order.
        const QImage images(QStringLiteral(":/quillon/bitmaps/779.png"));
        const QImage disabledImages(QStringLiteral(":/quillon/bitmaps/780.png"));
        int image = -1;
        for (const unsigned int command : toolbar::MainToolbarButtons()) {
            if (command != 0) {
                ++image;
            }
            if (command == 0) {
                d->m_mainToolBar->addSeparator();
            } else if (command == toolbar::ScaleCombo) {
                std::vector<kestrel::WideString> items = toolbar::ScaleItems();
                CreateMFCControlComboBox(toolbar::ScaleCombo, items, toolbar::ScaleSelectedAtBuild, true);
            } else if (command == toolbar::CacheCombo) {
                int selected = 0;
                std::vector<kestrel::WideString> items =
                    toolbar::CacheItems(CQNUserPreferences::GetInstance().designModeCacheLimit, selected);
                CreateMFCControlComboBox(toolbar::CacheCombo, items, selected, true);
            } else if (command == toolbar::SearchBox) {
                auto* search = new CEditBoxButtonHint(d->m_commands->action(command)->toolTip(), toolbar::SearchBoxWidth,
                                                      d->m_mainToolBar);
                search->setObjectName(QStringLiteral("ProtocolSearch"));
                search->SetHint(appframe::toQString(toolbar::kSearchCue));
                connect(search, &grids::ControlEdit::textCommitted, this,
                        [this](const QString& text) { OnAppCatalogSearch(appframe::toWideString(text)); });
                d->m_mainToolBar->addAction(search);
                d->m_commands->bindControl(command, *search);
            } else {
                // The button is the command's action: its text and tooltip are the command's spec.
                QAction* action = d->m_commands->action(command);
                if ((image + 1) * 16 <= images.width()) {
                    action->setIcon(d->m_mainToolBar->KeyedIcon(images.copy(image * 16, 0, 16, 16),
                                                             disabledImages.copy(image * 16, 0, 16, 16)));
                }
                d->m_mainToolBar->addAction(action);
            }
        }
    });
}

QComboBox* CMainFrame::CreateMFCControlComboBox(unsigned int id, const std::vector<kestrel::WideString>& texts, int index,
                                                bool editable) {
    return kestrel::guarded(u"CMainFrame", u"CreateMFCControlComboBox", [&] {
        auto* combo = new QComboBox(d->m_mainToolBar);
        combo->setObjectName(toolbarComboName(id));
        combo->setEditable(editable);
        int widest = 0;
        for (const kestrel::WideString& text : texts) {
            const QString item = appframe::toQString(text);
            widest = std::max(widest, combo->fontMetrics().horizontalAdvance(item));
            combo->addItem(item);
        }
        combo->setFixedWidth(widest + 30);
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : 0);
        combo->setStatusTip(d->m_commands->action(id)->statusTip());
        // A pick from the list and Enter in the edit both send the command.
        connect(combo, QOverload<int>::of(&QComboBox::activated), this, [this, id] { d->m_commands->execute(id); });
        d->m_commands->bindControl(id, *d->m_mainToolBar->addWidget(combo));
        return combo;
    });
}

QComboBox* CMainFrame::GetToolbarCombo(unsigned int id) const {
    return d->m_mainToolBar == nullptr ? nullptr : d->m_mainToolBar->findChild<QComboBox*>(toolbarComboName(id));
}

CWyvNetView* CMainFrame::GetActiveProtocolView() const {
    auto* frame = qobject_cast<appframe::ChildFrame*>(d->m_mdiArea->currentSubWindow());
    return frame == nullptr ? nullptr : qobject_cast<CWyvNetView*>(frame->view());
}

CWyvNetDoc* CMainFrame::GetActiveProtocolDocument() const {
    CWyvNetView* view = GetActiveProtocolView();
    return view == nullptr ? nullptr : view->GetWyvNetDoc();
}

void CMainFrame::InstallToolbarCommands() {
    d->m_commands->onCommand(toolbar::ScaleCombo, [this] { OnScaleState(); });
    d->m_commands->onUpdate(toolbar::ScaleCombo, [this](appframe::CommandUpdate& update) { OnUpdateScaleState(update); });
    d->m_commands->onCommand(toolbar::CacheCombo, [this] { OnCacheLimitChanged(); });
    d->m_commands->onUpdate(toolbar::CacheCombo, [this](appframe::CommandUpdate& update) { OnUpdateCacheLimit(update); });
}

void CMainFrame::OnScaleState() {
    catchForWindow(u"CMainFrame", u"OnScaleState", [this] {
        QComboBox* combo = GetToolbarCombo(toolbar::ScaleCombo);
        CWyvNetView* view = GetActiveProtocolView();
        if (combo == nullptr || view == nullptr) {
            return;
        }
        const kestrel::WideString text = appframe::toWideString(combo->currentText());
        ChangeDisplayScale(view, combo, text.c_str());
        setFocus();
    });
}

void CMainFrame::OnUpdateScaleState(appframe::CommandUpdate& update) {
    kestrel::guardedCatch(u"CMainFrame", u"OnUpdateScaleState", [&] {
        QComboBox* combo = GetToolbarCombo(toolbar::ScaleCombo);
        if (combo == nullptr) {
            return;
        }
        if (combo->hasFocus() || (combo->lineEdit() != nullptr && combo->lineEdit()->hasFocus())) {
            combo->setEnabled(true);
            update.enable(true);
            return;
        }
        CWyvNetView* view = GetActiveProtocolView();
        const int scale = view == nullptr ? 100 : view->GetScale();
        combo->setEditText(QString::number(scale));
        combo->setEnabled(view != nullptr);
        update.enable(view != nullptr);
        const kestrel::WideString tooltip = toolbar::ScaleTooltip(view != nullptr, scale);
        combo->setToolTip(appframe::toQString(tooltip));
        d->m_tooltips.UpdateTooltip(toolbar::ScaleCombo, tooltip.c_str(), true);
    });
}

void CMainFrame::OnUpdateCacheLimit(appframe::CommandUpdate& update) {
    kestrel::guardedCatch(u"CMainFrame", u"OnUpdateCacheLimit", [&] {
        QComboBox* combo = GetToolbarCombo(toolbar::CacheCombo);
        if (combo == nullptr) {
            return;
        }
        const bool designMode = IsActiveProtocolInDesignMode();
        const bool editing = combo->hasFocus() || (combo->lineEdit() != nullptr && combo->lineEdit()->hasFocus());
        if (designMode && !editing) {
            kestrel::WideString limit;
            CCacheLimitUtils::cacheLimitNum(GetActiveProtocolDocument()->GetDMCacheLimit(), limit);
            if (!limit.isEmpty()) {
                combo->setEditText(appframe::toQString(limit));
            }
        }
        combo->setEnabled(designMode);
        update.enable(designMode);
        const kestrel::WideString tooltip =
            toolbar::CacheTooltip(designMode, appframe::toWideString(combo->currentText()));
        combo->setToolTip(appframe::toQString(tooltip));
        d->m_tooltips.UpdateTooltip(toolbar::CacheCombo, tooltip.c_str(), true);
    });
}

bool CMainFrame::OnCacheLimitChanged() {
    bool accepted = false;
    catchForWindow(u"CMainFrame", u"OnCacheLimitChanged", [&] {
        QComboBox* combo = GetToolbarCombo(toolbar::CacheCombo);
        if (combo == nullptr) {
            return;
        }
        const kestrel::WideString text = appframe::toWideString(combo->currentText());
        kestrel::WideString message;
        // The entry is checked before it is used: a text that is no limit changes nothing.
        if (!CCacheLimitUtils::ValidateCacheLimit(text.c_str(), message)) {
            appframe::MessageBox(QString(), appframe::toQString(message)).exec(this);
            return;
        }
        CWyvNetDoc* doc = GetActiveProtocolDocument();
        if (doc == nullptr) {
            return;
        }
        doc = doc->GetGoverningDocument();
        const int limit = CCacheLimitUtils::GetCacheLimitNumber(text.c_str());
        if (limit != doc->GetDMCacheLimit() && (doc->IsRunning() || doc->IsDiffDocument())) {
            appframe::MessageBox(QString(), QString::fromUtf16(docrun::kEditRunningProtocol)).exec(this);
            return;
        }
        StoreCacheLimit(doc, limit);
        accepted = true;
        setFocus();
    });
    return accepted;
}

void CMainFrame::SetAppCatalogSearch(std::function<void(const kestrel::WideString&)> search) {
    d->m_appCatalogSearch = std::move(search);
}

void CMainFrame::OnAppCatalogSearch(const kestrel::WideString& text) {
    catchForWindow(u"CMainFrame", u"OnAppCatalogSearch", [&] {
        if (toolbar::StartsSearch(text) && d->m_appCatalogSearch) {
            d->m_appCatalogSearch(text);
        }
    });
}

void CMainFrame::SetRelayHandlers(RelayHandlers handlers) { d->m_relayHandlers = std::move(handlers); }

int CMainFrame::OnRelayFunctionKeyActionMsg(int key) {
    int answer = 1;
    kestrel::guardedCatch(u"CMainFrame", u"OnRelayFunctionKeyActionMsg", [&] {
        CWyvNetDoc* doc = GetActiveProtocolDocument();
        if (doc == nullptr || doc->IsDiffDocument()) {
            return;
        }
        answer = 0;
        // Without the document's answer the protocol may not start.
        const std::int32_t canStart =
            d->m_relayHandlers.canStartRun ? d->m_relayHandlers.canStartRun(doc) : std::int32_t{docrun::START_NO_AUTO_RUN};
        const toolbar::RelayAction action = toolbar::RelayFunctionKey(key, canStart);
        if (action != toolbar::RelayAction::None && d->m_relayHandlers.perform) {
            d->m_relayHandlers.perform(doc, action);
        }
    });
    return answer;
}
