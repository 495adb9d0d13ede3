// CValidationOutputPane and CValidationOutputView: the Validation pane and its list.
#include "frame/ui/ValidationOutputPane.h"

#include <QtGui/QBrush>
#include <QtGui/QFont>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "nodes/ui/LinkNode.h"
#include "frame/ui/MainFrame.h"
#include "nodes/ui/ProtocolNode.h"
#include "frame/model/ValidationReport.h"
#include "connection/model/ValidationResults.h"
#include "document/ui/WyvNetDoc.h"
#include "view/ui/WyvNetView.h"
#include "appframe/Document.h"
#include "appframe/DocumentTemplate.h"
#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kValidationPaneClass = u"CValidationOutputPane";
constexpr const char16_t* kValidationViewClass = u"CValidationOutputView";

QColor reportColour(validationreport::Colour colour) {
    switch (colour) {
        case validationreport::Colour::Red:
            return QColor(255, 0, 0);
        case validationreport::Colour::Orange:
            return QColor(255, 165, 0);
        case validationreport::Colour::Green:
            return QColor(0, 128, 0);
        default:
            return QColor(0, 0, 0);
    }
}

QLabel* reportLabel(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

// ---- CValidationOutputView

CValidationOutputView::CValidationOutputView(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_message = reportLabel("Message", this);
    m_action = reportLabel("ActionName", this);
    m_warning = reportLabel("Warning", this);
    m_table = new QTreeWidget(this);
    m_table->setObjectName(QStringLiteral("AllTable"));
    m_table->setColumnCount(3);
    m_table->setHeaderLabels({QStringLiteral("Severity"), QStringLiteral("Component"), QStringLiteral("Message")});
    m_table->header()->setStretchLastSection(true);
    m_table->setRootIsDecorated(true);
    m_table->setExpandsOnDoubleClick(false);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_message);
    layout->addWidget(m_action);
    layout->addWidget(m_warning);
    layout->addWidget(m_table, 1);
    m_warning->hide();
    // A double click activates the row, as Enter does.
    connect(m_table, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item, int) { OnDoubleClick(item); });
    Clear();
}

void CValidationOutputView::Clear() {
    kestrel::guarded(kValidationViewClass, u"Clear", [&] {
        m_action->clear();
        m_table->clear();
        m_warning->hide();
        SetMessage(validationreport::kNoResults);
    });
}

void CValidationOutputView::SetMessage(const char16_t* text) {
    m_message->setText(appframe::toQString(text));
    m_message->show();
}

void CValidationOutputView::HideMessage() { m_message->hide(); }

void CValidationOutputView::Display(const CValidationResults& results) {
    kestrel::guarded(kValidationViewClass, u"Display", [&] {
        HideMessage();
        const validationreport::Report report = validationreport::Build(results);
        m_action->setText(appframe::toQString(report.action));
        m_warning->setText(appframe::toQString(report.note));
        m_warning->setVisible(report.showNote);
        m_table->clear();
        for (const validationreport::Table& table : report.tables) {
            auto* top = new QTreeWidgetItem(m_table);
            top->setText(SeverityColumn, QStringLiteral("Name:"));
            top->setText(ComponentColumn, appframe::toQString(table.name));
            for (const validationreport::Message& message : table.messages) {
                auto* row = new QTreeWidgetItem(top);
                row->setText(SeverityColumn, appframe::toQString(message.severity));
                row->setForeground(SeverityColumn, QBrush(reportColour(message.colour)));
                row->setText(ComponentColumn, appframe::toQString(message.label));
                row->setText(MessageColumn, appframe::toQString(message.text));
                row->setForeground(MessageColumn, QBrush(reportColour(message.colour)));
                if (!message.link.isEmpty()) {
                    row->setData(ComponentColumn, LinkRole, appframe::toQString(message.link));
                    QFont font = row->font(ComponentColumn);
                    font.setUnderline(true);
                    row->setFont(ComponentColumn, font);
                    row->setForeground(ComponentColumn, m_table->palette().link());
                }
            }
            auto* verdict = new QTreeWidgetItem(top);
            verdict->setText(SeverityColumn, QStringLiteral("Result:"));
            verdict->setText(ComponentColumn, appframe::toQString(table.verdict));
            verdict->setForeground(ComponentColumn, QBrush(reportColour(table.verdictColour)));
            top->setExpanded(true);
        }
        m_table->resizeColumnToContents(SeverityColumn);
        m_table->resizeColumnToContents(ComponentColumn);
    });
}

void CValidationOutputView::OnDoubleClick(QTreeWidgetItem* item) {
    kestrel::guardedCatch(kValidationViewClass, u"DoLink", [&] {
        const QString link = item != nullptr ? item->data(ComponentColumn, LinkRole).toString() : QString();
        if (!link.isEmpty() && m_onLink) {
            m_onLink(appframe::toWideString(link));
        }
    });
}

QStringList CValidationOutputView::Lines() const {
    QStringList lines;
    for (const QLabel* label : {m_message, m_action, m_warning}) {
        if (!label->isHidden() && !label->text().isEmpty()) {
            lines << label->text();
        }
    }
    for (int i = 0; i < m_table->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* top = m_table->topLevelItem(i);
        lines << top->text(SeverityColumn) + QLatin1Char(' ') + top->text(ComponentColumn);
        for (int j = 0; j < top->childCount(); ++j) {
            const QTreeWidgetItem* row = top->child(j);
            if (j + 1 == top->childCount()) {
                lines << row->text(SeverityColumn) + QLatin1Char(' ') + row->text(ComponentColumn);
                continue;
            }
            const bool link = !row->data(ComponentColumn, LinkRole).toString().isEmpty();
            lines << row->text(SeverityColumn) + QStringLiteral(" | ") + row->text(ComponentColumn) +
                         (link ? QStringLiteral("*") : QString()) + QStringLiteral(" | ") + row->text(MessageColumn);
        }
    }
    return lines;
}

// ---- CValidationOutputPane

CValidationOutputPane::CValidationOutputPane(kestrel::WideString helpTopic)
    : iWyvNetCaptionPane(35504, 0, std::move(helpTopic)) {
    setObjectName(QStringLiteral("CValidationOutputPane"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new CValidationOutputView(this);
    layout->addWidget(m_view);
    m_view->SetLinkHandler([this](const kestrel::WideString& link) {
        kestrel::guardedCatch(kValidationPaneClass, u"OnDoLink", [&] { OnDoLink(link); });
    });
}

void CValidationOutputPane::OnInitialUpdate() {
    kestrel::guardedCatch(kValidationPaneClass, u"OnInitialUpdate", [this] {
        if (m_initialized) {
            return;
        }
        m_initialized = true;
        SetLinkNode(GetMainFrame() != nullptr ? GetMainFrame()->GetLinkNode() : nullptr);
    });
}

CLinkNode* CValidationOutputPane::GetCurrentNode() const {
    return CLinkNode::IsLive(m_node, m_nodeSerial) ? m_node : nullptr;
}

bool CValidationOutputPane::SetLinkNode(CLinkNode* node) {
    kestrel::guarded(kValidationPaneClass, u"SetLinkNode", [&] {
        m_view->Clear();
        m_node = node;
        m_nodeSerial = node != nullptr ? node->GetLiveSerial() : 0;
        CProtocolNode* top = GetTopProtocolNode(node);
        if (top != nullptr && top->GetValidationResults() != nullptr) {
            m_view->Display(*top->GetValidationResults());
        }
    });
    return true;
}

void CValidationOutputPane::SetVisible(bool show) {
    kestrel::guarded(kValidationPaneClass, u"SetVisible", [&] {
        CMainFrame* frame = GetMainFrame();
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

void CValidationOutputPane::DisplayResults(const CValidationResults& results) { m_view->Display(results); }

void CValidationOutputPane::ClearResults() { m_view->Clear(); }

CProtocolNode* CValidationOutputPane::GetTopProtocolNode(CLinkNode* node) {
    return kestrel::guarded(kValidationPaneClass, u"GetTopProtocolNode", [&]() -> CProtocolNode* {
        CWyvNetDoc* top = node != nullptr ? node->GetTopLevelDocument() : nullptr;
        return top != nullptr ? top->GetRootNode() : nullptr;
    });
}

CWyvNetView* CValidationOutputPane::GetProtocolView(CProtocolNode* node) const {
    return kestrel::guarded(kValidationPaneClass, u"GetProtocolView", [&]() -> CWyvNetView* {
        CMainFrame* frame = GetMainFrame();
        if (node == nullptr || frame == nullptr) {
            return nullptr;
        }
        const std::vector<appframe::DocumentTemplate*> templates = frame->GetDocumentTemplates();
        if (templates.empty() || templates.front() == nullptr) {
            return nullptr;
        }
        for (appframe::Document* document : templates.front()->documents()) {
            auto* doc = dynamic_cast<CWyvNetDoc*>(document);
            if (doc != nullptr && doc->GetRootNode() == node) {
                return doc->GetView();
            }
        }
        return nullptr;
    });
}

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
            m_highlightedSerial = target->GetLiveSerial();
        }
    });
}
