// CPropPageResults: the result files and exported properties of a protocol's web-service results.
#include "browser/ui/PropPageResults.h"

#include <cstdint>
#include <iterator>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "appframe/Text.h"
#include "definitions/model/InterfaceEditorRules.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "lists/ui/WebExportsListCtrl.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

// Builds the page's controls, fills them from the result specification m_spec and writes the
// user's edits back into it. OnInitDialog builds the controls, checks that the specification is
// loaded, shows it through DisplayDataInGUI and sets m_initialized last. ExtractDataFromGUI takes
// the reverse path and does nothing until that flag is set. Clicks on the tool buttons go through
// OnCommand to the list control, whose rows ExtractDataFromGUI collects.
constexpr const char16_t* kResultsPageClass = u"CPropPageResults";

struct ResultsButtonFace {
    int id;
    const char* face;
    const char* tip;
};
// The order here is both the order on screen and the slot in m_buttons, which has room for four,
// so a fifth entry needs a larger array there. The arrows and the minus sign are not ASCII, hence
// the fromUtf8 calls in buildControls.
constexpr ResultsButtonFace kResultsButtonFaces[] = {
    {CPropPageResults::kAddRow, "+", "Add"},
    {CPropPageResults::kRemoveRow, "\u2212", "Remove"},
    {CPropPageResults::kMoveUp, "\u2191", "Move Up"},
    {CPropPageResults::kMoveDown, "\u2193", "Move Down"},
};

// Returns the framed group for the page's own layout and hands back through inner the layout
// inside it. That layout already holds the explanation, so whatever the caller adds appears below
// the text.
QGroupBox* resultsGroup(QWidget* parent, const char* title, const char* text, QVBoxLayout*& inner) {
    auto* group = new QGroupBox(QString::fromUtf8(title), parent);
    inner = new QVBoxLayout(group);
    auto* label = new QLabel(QString::fromUtf8(text), group);
    label->setWordWrap(true);
    inner->addWidget(label);
    return group;
}

}  // namespace

CPropPageResults::CPropPageResults(CQNServerConnection* connection, kestrel::iComponentInfo* component, QWidget* parent)
    : CQN_PropertyPage(parent), m_connection(connection), m_component(component) {}

kestrel::WideString CPropPageResults::GetHelpTopic() const {
    return kestrel::WideString(u"user\\ui\\dialogs\\edit_dialog_results.htm");
}

QWidget* CPropPageResults::MainControl() const { return m_jobFolder; }

// Finds the button by its place in the table: kMoveUp, 1383, is entry 2 and so gives m_buttons[2].
// An unknown id gives null, and so does a known one before buildControls has filled the slots.
QToolButton* CPropPageResults::ToolButton(int id) const {
    for (std::size_t i = 0; i < std::size(kResultsButtonFaces); ++i) {
        if (kResultsButtonFaces[i].id == id) {
            return m_buttons[i];
        }
    }
    return nullptr;
}

void CPropPageResults::buildControls() {
    auto* layout = new QVBoxLayout(this);
    QVBoxLayout* files = nullptr;
    layout->addWidget(resultsGroup(this, "Result files", "The protocol results will include links to the following files.",
                                   files));
    m_jobFolder = new QCheckBox(QStringLiteral("Include all files in the job folder"), this);
    m_userFolder = new QCheckBox(QStringLiteral("Include files written to the user folder by this job"), this);
    m_jobFolder->setChecked(true);
    m_userFolder->setChecked(true);
    files->addWidget(m_jobFolder);
    files->addWidget(m_userFolder);
    files->addWidget(new QLabel(QStringLiteral("Other file paths: (? and * are supported)"), this));
    m_otherPaths = new QPlainTextEdit(this);
    m_otherPaths->setAccessibleName(QStringLiteral("Other file paths"));
    m_otherPaths->setLineWrapMode(QPlainTextEdit::NoWrap);
    files->addWidget(m_otherPaths);
    QVBoxLayout* properties = nullptr;
    // Stretch 1 here against 0 for the group above lets the property list take the spare height
    // when the page grows.
    layout->addWidget(resultsGroup(this, "Result properties",
                                   "The protocol results will include the following global data properties.", properties),
                      1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(1);
    for (std::size_t i = 0; i < std::size(kResultsButtonFaces); ++i) {
        auto* button = new QToolButton(this);
        button->setText(QString::fromUtf8(kResultsButtonFaces[i].face));
        button->setToolTip(QString::fromUtf8(kResultsButtonFaces[i].tip));
        button->setAccessibleName(QString::fromUtf8(kResultsButtonFaces[i].tip));
        button->setAutoRaise(true);
        button->setFixedSize(22, 22);
        const int id = kResultsButtonFaces[i].id;
        connect(button, &QToolButton::clicked, this, [this, id] { OnCommand(id); });
        m_buttons[i] = button;
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    properties->addLayout(buttons);
    m_list = new CWebExportsListCtrl(m_connection, m_component, this);
    m_list->setAccessibleName(QStringLiteral("Result properties"));
    properties->addWidget(m_list, 1);
}

void CPropPageResults::OnInitDialog() {
    catchForWindow(kResultsPageClass, u"OnInitDialog", [this] {
        // The controls come before the check, so a page without a loaded specification still has
        // its widgets, with both boxes ticked.
        buildControls();
        if (!m_spec.IsLoaded()) {
            throw kestrel::Exception(u"Results tab is not initialized correctly.");
        }
        DisplayDataInGUI();
        // Set last, so that a throw above keeps ExtractDataFromGUI from writing unfilled controls
        // over the specification.
        m_initialized = true;
    });
}

void CPropPageResults::DisplayDataInGUI() {
    kestrel::guarded(kResultsPageClass, u"DisplayDataInGUI", [this] {
        const std::int32_t flags = m_spec.GetResultFileFlags();
        m_jobFolder->setChecked((flags & CWSResultSpec::IncludeJobDirFiles) != 0);
        m_userFolder->setChecked((flags & CWSResultSpec::IncludeUserDirFiles) != 0);
        kestrel::WideString paths(u"");
        // Without items the box is set to empty text, which clears whatever an earlier call
        // showed.
        if (m_spec.GetNumResultFileItems() > 0) {
            m_spec.GetResultFileList(paths, u"\r\n");
        }
        // The box shows line feeds; what is typed back may hold either form.
        m_otherPaths->setPlainText(appframe::toQString(paths).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        m_list->Initialize(m_spec);
    });
}

void CPropPageResults::ExtractDataFromGUI() {
    kestrel::guarded(kResultsPageClass, u"ExtractDataFromGUI", [this] {
        // Until then the controls may be null or hold only their starting values.
        if (!m_initialized) {
            return;
        }
        m_list->GetStrings(m_spec);
        // Adding works like a bitwise or as long as the two constants are separate bits, since
        // each is added at most once. Two clear boxes give 0.
        const std::int32_t flags = (m_jobFolder->isChecked() ? CWSResultSpec::IncludeJobDirFiles : 0) +
                                   (m_userFolder->isChecked() ? CWSResultSpec::IncludeUserDirFiles : 0);
        m_spec.SetResultFileInfo(ifacerules::SplitResultPaths(appframe::toWideString(m_otherPaths->toPlainText())), flags);
    });
}

void CPropPageResults::OnCommand(int id) {
    catchForWindow(kResultsPageClass, u"OnCommand", [this, id] {
        // This method is public, so a command may come in before buildControls has made the list.
        if (m_list == nullptr) {
            return;
        }
        switch (id) {
        case kAddRow:
            m_list->OnAddRow();
            break;
        case kRemoveRow:
            m_list->RemoveSelectedRow();
            break;
        case kMoveUp:
            m_list->MoveCurrentSelectionUp();
            break;
        case kMoveDown:
            m_list->MoveCurrentSelectionDown();
            break;
        default:
            break;
        }
    });
}
