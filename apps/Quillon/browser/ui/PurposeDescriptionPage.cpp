// CPurposeDescriptionPage: the help text page's editors, preview and stand-alone OK and Cancel.
#include "browser/ui/PurposeDescriptionPage.h"

#include <QtCore/QEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "browser/ui/HelpPreview.h"
#include "connection/model/ServerConnection.h"
#include "core/model/UIText.h"
#include "editor/EditorView.h"
#include "editors/ui/ViewHTML.h"
#include "kestrel/Constants.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrel/ParameterReferences.h"

namespace {

// Edits a summary and an HTML description and shows both in a preview. The texts enter through the
// constructor or the two Initialize methods, wait in m_summary and m_description until
// OnInitDialog puts them in the editors, and return to those members through updateTexts. In a
// sheet the getters call updateTexts themselves; stand-alone only OnOK does, so cancelled edits
// are not handed out. RefreshPreview reads the editors directly and leaves the kept texts alone.
const char16_t* const kPurposeClass = u"CPurposeDescriptionPage";

QLabel* prompt(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Takes the base view type, so the summary editor and the HTML editor get the same plain look.
void plainView(CScintillaView& view) {
    view.InitializeEditor(false);
    view.SetWordWrap(true);
    view.ShowFolding(false);
    view.ShowLineNumbers(false);
}

}  // namespace

CPurposeDescriptionPage::CPurposeDescriptionPage(CQNServerConnection* connection, const kestrel::WideString& summary,
                                                 const kestrel::WideString& description)
    : m_connection(connection) {
    InitializePurpose(summary);
    InitializeDescription(description);
}

kestrel::WideString CPurposeDescriptionPage::GetHelpTopic() const {
    return kestrel::WideString(u"user\\ui\\dialogs\\edit_dialog_help.htm");
}

// Sets only the member, with null turned into empty text. The editors are filled once, in
// OnInitDialog, so a call after that is not shown, and the next updateTexts overwrites it.
void CPurposeDescriptionPage::InitializePurpose(const kestrel::WideString& text) {
    m_summary = text.isNull() ? kestrel::WideString(u"") : text;
    UIText::StandardizeForUI(m_summary);
}

void CPurposeDescriptionPage::InitializeDescription(const kestrel::WideString& text) {
    m_description = text.isNull() ? kestrel::WideString(u"") : text;
    UIText::StandardizeForUI(m_description);
}

void CPurposeDescriptionPage::OnInitDialog() {
    kestrel::guardedCatch(kPurposeClass, u"OnInitDialog", [this] {
        auto* grid = new QGridLayout(this);
        auto heading = [this](const QString& text) {
            auto* label = new QLabel(text, this);
            label->setFont(HeadingFont());
            return label;
        };
        grid->addWidget(heading(QStringLiteral("Summary:")), 0, 0);
        grid->addWidget(prompt(this, QStringLiteral(" Enter summary for fly-over (tooltip) help.")), 0, 1);
        m_summaryEditor = new CScintillaView(this);
        plainView(*m_summaryEditor);
        m_summaryEditor->setMinimumHeight(48);
        m_summaryEditor->setAccessibleName(QStringLiteral("Summary:"));
        grid->addWidget(m_summaryEditor, 1, 0, 1, 2);
        grid->addWidget(heading(QStringLiteral("Description:")), 2, 0);
        grid->addWidget(prompt(this, QStringLiteral("Enter text to provide details about how component or protocol "
                                                    "works (anyone using it views this reference information in the "
                                                    "help window).")),
                        2, 1);
        m_tabs = new QTabWidget(this);
        // Made without a parent, as is the preview below; addTab puts each under the tab widget,
        // which then owns it.
        m_descriptionEditor = new CViewHTML;
        m_descriptionEditor->SetHelpReferenceKind(CViewHTML::ComponentHelp);
        plainView(*m_descriptionEditor);
        m_tabs->addTab(m_descriptionEditor, QStringLiteral("HTML"));
        m_preview = new CHelpPreview;
        m_preview->SetServerConnection(m_connection);
        m_preview->Create();
        m_tabs->addTab(m_preview, QStringLiteral("Preview"));
        grid->addWidget(m_tabs, 3, 0, 1, 2);
        grid->setRowStretch(3, 1);
        grid->addWidget(heading(QStringLiteral("Tip:")), 4, 0);
        grid->addWidget(prompt(this, QStringLiteral("You can add links to other components and protocols as well as "
                                                    "links to your intranet or to the Web.  You can also link to "
                                                    "files such as Excel spreadsheets and reports.  Right-click to "
                                                    "create a link.")),
                        4, 1);
        // The texts go in before the event filter and the tab signal are connected, so filling the
        // editors refreshes no preview.
        m_summaryEditor->SetText(m_summary);
        m_descriptionEditor->SetText(m_description);
        // The summary's loss of focus refreshes a shown preview; the editor's own notice stays unsent.
        m_summaryEditor->Control().installEventFilter(this);
        connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
            // Index 1 is "Preview" because it was added second; a new tab in front of it would
            // change this number and the one in eventFilter.
            if (index == 1) {
                RefreshPreview(1);
            }
        });
        if (IsStandAlone()) {
            auto* buttons = new QHBoxLayout;
            buttons->addStretch(1);
            // The first entry spells out the pair type, and the list takes its element type from
            // it; the two plain braces after it rely on that.
            for (const auto& [text, handler] :
                 {std::pair<QString, void (CPurposeDescriptionPage::*)()>{QStringLiteral("OK"), &CPurposeDescriptionPage::OnOK},
                  {QStringLiteral("Cancel"), &CPurposeDescriptionPage::OnCancel},
                  {QStringLiteral("Help"), &CPurposeDescriptionPage::DoHelp}}) {
                auto* button = new QPushButton(text, this);
                connect(button, &QPushButton::clicked, this, handler);
                buttons->addWidget(button);
            }
            grid->addLayout(buttons, 5, 0, 1, 2);
            setMinimumSize(520, 420);
            m_summaryEditor->setFocus(Qt::OtherFocusReason);
            m_summaryEditor->SetCaretPosition(static_cast<int>(m_summary.getLength()));
        }
    });
}

// Watches the editor's inner control, where the filter was installed. The event is always passed
// on to the base class, so the control still handles its own loss of focus.
bool CPurposeDescriptionPage::eventFilter(QObject* watched, QEvent* event) {
    if (m_summaryEditor != nullptr && watched == static_cast<QObject*>(&m_summaryEditor->Control()) && event->type() == QEvent::FocusOut) {
        RefreshPreview(1);
    }
    return CDualModePropertyPage::eventFilter(watched, event);
}

void CPurposeDescriptionPage::RefreshPreview(int tab) {
    kestrel::guardedCatch(kPurposeClass, u"RefreshPreview", [&] {
        // Tests the tabs for null because this method is public and may run before OnInitDialog.
        // With another tab in front, the references are not resolved for nothing.
        if (m_tabs == nullptr || m_tabs->currentIndex() != tab) {
            return;
        }
        // Read from the editors, so the preview shows what is typed now, even before OK.
        const kestrel::WideString summary = m_summaryEditor->GetText();
        const kestrel::WideString description = m_descriptionEditor->GetText();
        kestrel::Array<kestrel::WideString> texts;
        texts.add(description);
        kestrel::Array<kestrel::WideString> results;
        kestrel::util::resolveParameterValuesReferences(m_connection, VLT_ComponentHelp, texts, results);
        // If resolving gives no result, the description is shown as typed. The summary is not
        // resolved in either case.
        m_preview->SetHelp(summary, results.getSize() != 0 ? results[0] : description);
    });
}

void CPurposeDescriptionPage::updateTexts() {
    // One test covers both editors, as OnInitDialog makes them together. Before that, the texts
    // given at the start remain.
    if (m_summaryEditor != nullptr) {
        m_summary = m_summaryEditor->GetText();
        m_description = m_descriptionEditor->GetText();
    }
}

kestrel::WideString CPurposeDescriptionPage::GetPurpose() {
    if (!IsStandAlone()) {
        updateTexts();
    }
    // The conversion works on a copy, so m_summary keeps its editing form and a second call does
    // not convert it twice.
    kestrel::WideString text(m_summary);
    UIText::StandardizeForSystem(text);
    return text;
}

kestrel::WideString CPurposeDescriptionPage::GetDescription() {
    // In a sheet this brings both texts up to date, so the two getters may be called in either
    // order.
    if (!IsStandAlone()) {
        updateTexts();
    }
    kestrel::WideString text(m_description);
    UIText::StandardizeForSystem(text);
    return text;
}

void CPurposeDescriptionPage::OnOK() {
    // The texts and m_accepted are settled before the dialog ends, so they are ready for a caller
    // that reads them as soon as it has.
    updateTexts();
    m_accepted = true;
    EndStandAlone(IDOK);
}

void CPurposeDescriptionPage::OnCancel() {
    // The editors are not read here, so the getters go on giving the texts kept before the edits.
    m_accepted = false;
    EndStandAlone(IDCANCEL);
}
