// CFormatGridPage: the format list, its buttons and the preview kept together; the list's rows
// come from the value without its marker and style row, and go back with the current marker.
#include "editors/ui/FormatGridPage.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "dialogs/model/LinkOptionsMapping.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "dialogs/ui/DialogAnchorLayout.h"
#include "editors/ui/HtmlFormatPreview.h"
#include "grids/model/FormatGridConversion.h"
#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrel/Stylesheet.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "lists/model/FormatListRules.h"
#include "lists/model/FormatValueRules.h"
#include "lists/ui/FormatListCtrl.h"
#include "lists/ui/FormatTypeEditor.h"

namespace {

// Edits the list of formats of a reporting element, with a preview beside it. m_formatValue holds
// the value: the constructor strips its position block, OnInitDialog fills the list from it, and
// ProcessDialogData writes the list back, so the getters see edits only after that call. Widgets
// exist only from OnInitDialog on; a style set earlier waits in m_pendingStyle, and
// MarkScatterPlot has to come before it. Button clicks and list signals meet in updateButtons,
// which derives every button's state from the list.
constexpr const char16_t* kFormatPage = u"CFormatGridDlg";

// m_defaults is filled and searched through this key, so names that differ only in ASCII case
// meet. A null name gives the empty key.
std::u16string foldedKey(const kestrel::WideString& name) {
    std::u16string key(name.isNull() ? u"" : name.c_str());
    for (char16_t& c : key) {
        c = kestrel::foldAscii(c);
    }
    return key;
}

const QString kPageHelp = QStringLiteral(
    "Define formats for the reporting element:\n"
    "\u2022 To add options or override current style options, click Add Format.\n"
    "\u2022 To specify when to apply formatting, add an expression to Condition.\n"
    "\u2022 Note that if multiple conditions for a given format option are matched the highest entry in the list "
    "takes precedence.\n"
    "\u2022 To enter a format value as an expression, select the format and click Convert Value to Expression.");

}  // namespace

// No widget is made here, so m_list and m_info stay null until OnInitDialog and the methods
// callable earlier test them. The component may be null; the mapping then starts from null
// parameter values.
CFormatGridPage::CFormatGridPage(CQNServerConnection* connection, const Texts& formatValue,
                                 const kestrel::WideString& parameterName, kestrel::iComponentInfo* component,
                                 const kestrel::WideString& componentGuid, kestrel::Stylesheet* stylesheet,
                                 QWidget* parent)
    : CQN_PropertyPage(parent),
      m_connection(connection),
      m_formatValue(CFormatGridDlg::WithoutPositionBlock(formatValue)),
      m_parameterName(parameterName),
      m_component(component),
      m_componentGuid(componentGuid),
      m_stylesheet(stylesheet),
      m_mapping(std::make_unique<CLinkOptionsMapping>(component != nullptr ? component->getParameterValues() : nullptr)) {
    setWindowTitle(QStringLiteral("Format"));
}

// Defined where LinkOptionsMapping.h is included, because the unique_ptr m_mapping needs the
// complete type to delete it.
CFormatGridPage::~CFormatGridPage() = default;

kestrel::WideString CFormatGridPage::GetHelpTopic() const { return kestrel::WideString(u"user\\report\\format_dialog.htm"); }

// Null until OnInitDialog has made the list.
QWidget* CFormatGridPage::MainControl() const { return m_list; }

QToolButton* CFormatGridPage::addButton(int id, const QString& tip, const QString& glyph) {
    auto* button = new QToolButton(this);
    button->setText(glyph);
    button->setToolTip(tip);
    // The button's text is only a glyph, so the tip doubles as the name a screen reader speaks.
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    SetDialogItemId(button, id);
    return button;
}

void CFormatGridPage::OnInitDialog() {
    // An exception in here ends the setup early. m_rowsShown is then still false, and
    // ProcessDialogData relies on that.
    catchForWindow(kFormatPage, u"OnInitDialog", [&] {
        auto* layout = new QGridLayout(this);
        auto* previewLabel = new QLabel(QStringLiteral("Preview:"), this);
        auto* placeholder = new QLabel(this);
        placeholder->setMinimumSize(160, 70);
        SetDialogItemId(placeholder, IDC_PREVIEW);
        m_info = new QLabel(this);
        m_info->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
        m_info->setToolTip(QStringLiteral("The preview does not include formats defined using expressions and conditions"));
        m_info->hide();
        SetDialogItemId(m_info, IDC_INFO);
        m_helpText = new QPlainTextEdit(this);
        m_helpText->setReadOnly(true);
        m_helpText->setPlainText(kPageHelp);
        m_helpText->setMaximumHeight(110);
        SetDialogItemId(m_helpText, IDC_HELP_TEXT);

        auto* buttons = new QHBoxLayout;
        const struct {
            int id;
            const char* tip;
            const char* glyph;
        } commands[] = {{IDC_ADD, "Add Format", "+"},        {IDC_REMOVE, "Remove Format", "\u2212"},
                        {IDC_REMOVE_ALL, "Remove All Formats", "\u00D7"}, {IDC_UP, "Move Format Up", "\u2191"},
                        {IDC_DOWN, "Move Format Down", "\u2193"}, {IDC_CONVERT, "Convert Value to Expression", "f(x)"}};
        for (const auto& command : commands) {
            buttons->addWidget(addButton(command.id, QString::fromUtf8(command.tip), QString::fromUtf8(command.glyph)));
        }
        buttons->addStretch(1);
        // Checkable because its pressed look shows whether the selected row's value is an
        // expression; updateButtons sets it.
        qobject_cast<QToolButton*>(GetDlgItemOf(IDC_CONVERT))->setCheckable(true);

        m_list = new CFormatListCtrl(m_connection, m_component, m_parameterName, m_componentGuid, m_stylesheet, this);
        SetDialogItemId(m_list, IDC_FORMAT_LIST);
        // Both settings of the type editor are made before Initialize puts any rows into the list.
        if (m_scatterPlot) {
            m_list->TypeEditor().SetShowDotColor();
        }
        m_list->TypeEditor().SetShowLinkOptions(m_mapping->IsLinkOptionsFormatAllowed());

        auto* previewColumn = new QVBoxLayout;
        previewColumn->addWidget(previewLabel);
        auto* previewRow = new QHBoxLayout;
        previewRow->addWidget(placeholder, 1);
        previewRow->addWidget(m_info, 0, Qt::AlignTop);
        previewColumn->addLayout(previewRow);
        layout->addLayout(previewColumn, 0, 0);
        layout->addWidget(m_helpText, 0, 1);
        layout->addLayout(buttons, 1, 0, 1, 2);
        layout->addWidget(m_list, 2, 0, 1, 2);
        layout->setRowStretch(2, 1);
        layout->setColumnStretch(1, 1);

        // Read before the preview and the rows exist, so that GetDefaultFormat can answer from the
        // first request on.
        readDefaults();
        m_preview = new CHtmlFormatPreview(this);
        m_preview->CreateFromDlgControl(placeholder, this);
        m_preview->setMinimumSize(200, 70);
        // Index 0 puts the preview to the left of the information icon, where the placeholder
        // stood.
        previewRow->insertWidget(0, m_preview, 1);

        m_list->Initialize(CFormatGridDlg::ShownRows(m_formatValue));
        // A style given before the list existed is applied now, after the rows are in.
        if (m_styleSet) {
            m_list->SetStyle(m_pendingStyle);
        }
        // Reached only if filling the list and setting the style did not throw.
        m_rowsShown = true;

        connect(qobject_cast<QToolButton*>(GetDlgItemOf(IDC_ADD)), &QToolButton::clicked, this, [this] { m_list->AddNewRow(); });
        // The selected row is looked up at the moment of the click, not when the connection is
        // made.
        connect(qobject_cast<QToolButton*>(GetDlgItemOf(IDC_REMOVE)), &QToolButton::clicked, this,
                [this] { m_list->OnDeleteRow(m_list->GetSelectedRow()); });
        connect(qobject_cast<QToolButton*>(GetDlgItemOf(IDC_REMOVE_ALL)), &QToolButton::clicked, this,
                [this] { m_list->ResetToDefaults(); });
        connect(qobject_cast<QToolButton*>(GetDlgItemOf(IDC_UP)), &QToolButton::clicked, this,
                [this] { m_list->MoveCurrentSelectionUp(); });
        connect(qobject_cast<QToolButton*>(GetDlgItemOf(IDC_DOWN)), &QToolButton::clicked, this,
                [this] { m_list->MoveCurrentSelectionDown(); });
        connect(qobject_cast<QToolButton*>(GetDlgItemOf(IDC_CONVERT)), &QToolButton::clicked, this,
                [this] { m_list->ToggleIsValueExpression(); });
        // Qt calls slots in the order they were connected, so this one runs after the command
        // itself and sees its result. For Convert it also overrides the check mark that the click
        // toggled: the list decides, not the button.
        for (int id : {IDC_ADD, IDC_REMOVE, IDC_REMOVE_ALL, IDC_UP, IDC_DOWN, IDC_CONVERT}) {
            connect(qobject_cast<QToolButton*>(GetDlgItemOf(id)), &QToolButton::clicked, this, [this] { updateButtons(); });
        }
        // These signals catch changes that come from the list itself rather than from a button.
        // They are connected after Initialize, so filling the rows does not trigger them; the call
        // below sets the first state.
        connect(m_list, &QTableWidget::itemSelectionChanged, this, [this] { updateButtons(); });
        connect(m_list->model(), &QAbstractItemModel::rowsInserted, this, [this] { updateButtons(); });
        connect(m_list->model(), &QAbstractItemModel::rowsRemoved, this, [this] { updateButtons(); });
        updateButtons();
    });
}

QWidget* CFormatGridPage::GetDlgItemOf(int id) const { return FindDialogItem(this, id); }

void CFormatGridPage::updateButtons() {
    kestrel::guardedCatch(kFormatPage, u"OnUpdateDelete", [&] {
        const int selected = m_list->GetSelectedRow();
        const int rows = m_list->GetItemCount();
        // Rows that come from the style are shown but cannot be removed, moved or converted. With
        // no selection the index is negative and the row is not own either.
        const bool own = selected >= 0 && !m_list->IsStyleRow(selected);
        GetDlgItemOf(IDC_REMOVE)->setEnabled(own);
        GetDlgItemOf(IDC_REMOVE_ALL)->setEnabled(m_list->GetOwnRowCount() > 0);
        GetDlgItemOf(IDC_UP)->setEnabled(own && selected > 0);
        // An own row must not move below a style row. With own rows 0 to 2 and a style row 3, Down
        // is on for row 1 and off for row 2. The row count is tested first, so IsStyleRow is not
        // asked about a row past the end.
        GetDlgItemOf(IDC_DOWN)->setEnabled(own && selected + 1 < rows && !m_list->IsStyleRow(selected + 1));
        auto* convert = qobject_cast<QToolButton*>(GetDlgItemOf(IDC_CONVERT));
        convert->setEnabled(own);
        // With no own row selected the mark is cleared and the list is not asked about the index.
        convert->setChecked(own && m_list->IsValueExpression(selected));
    });
}

void CFormatGridPage::readDefaults() {
    // Cleared before anything can return, so a missing or invalid stylesheet leaves no defaults at
    // all instead of old ones.
    m_defaults.clear();
    kestrel::guardedCatch(kFormatPage, u"OnInitDialog", [&] {
        if (m_stylesheet == nullptr || !m_stylesheet->isValid()) {
            return;
        }
        const Texts rows = formatlist::StyleFormatTexts(m_stylesheet->getStylePropertyValue(u"Defaults", VLT_Format));
        for (const formatlist::FormatTriple& triple : formatlist::ReadTriples(rows)) {
            m_defaults[foldedKey(triple.name)] = triple.value;
        }
    });
}

// Looks only in the stylesheet's defaults, not in the edited rows. An unknown type and a type
// without a default both give an empty string, not a null one.
kestrel::WideString CFormatGridPage::GetDefaultFormat(int formatType) {
    return kestrel::guarded(kFormatPage, u"GetDefaultFormat", [&] {
        const char16_t* name = formatvalues::GetFormatTypeName(formatType);
        if (name == nullptr) {
            return kestrel::WideString(u"");
        }
        const auto found = m_defaults.find(foldedKey(kestrel::WideString(name)));
        return found != m_defaults.end() ? found->second : kestrel::WideString(u"");
    });
}

void CFormatGridPage::SetFormatPreviewValid(bool valid) {
    kestrel::guarded(kFormatPage, u"SetFormatPreviewValid", [&] {
        // Stored even before the page has widgets; the icon appears when the preview leaves
        // something out, as its tip explains.
        m_previewComplete = valid;
        if (m_info != nullptr) {
            m_info->setVisible(!valid);
        }
    });
}

// The list gets the preview only when its document has loaded, since earlier there is no finished
// page to put formats into. The page has one browser, so the argument is not needed.
void CFormatGridPage::OnHtmlDocumentComplete(CHtmlCtrl&) {
    kestrel::guardedCatch(kFormatPage, u"OnDocumentComplete", [&] {
        if (m_list != nullptr) {
            m_list->SetFormatPreview(m_preview);
        }
    });
}

bool CFormatGridPage::ProcessDialogData() {
    return kestrel::guarded(kFormatPage, u"ProcessDialogData", [&] {
        // A list whose rows could not be shown would write them away: the value stays as it came.
        if (HasWindow() && m_list != nullptr && m_rowsShown) {
            // Collected in a separate value with the current marker first, then assigned. If
            // GetStrings throws, m_formatValue keeps its former content.
            Texts value;
            value.add(kestrel::WideString(CFormatGridDlg::kCurrentMarker));
            m_list->GetStrings(value);
            m_formatValue = value;
        }
        // Has to follow the assignment, because the index it finds refers to positions in the new
        // m_formatValue. It also runs for a page that was never shown.
        processLinkOptions();
        return true;
    });
}

void CFormatGridPage::processLinkOptions() {
    kestrel::guarded(kFormatPage, u"ProcessLinkOptions", [&] {
        const kestrel::WideString& mapped = m_mapping->FormatParameter();
        // The parameter names are compared without regard to case, and a null name counts as
        // empty. When they differ, the index is -1 and the value is not searched.
        const bool same = kestrel::compareNoCase(m_parameterName.isNull() ? u"" : m_parameterName.c_str(),
                                                 mapped.isNull() ? u"" : mapped.c_str()) == 0;
        m_linkOptionsIndex = same ? FindLinkOptionsValueIndex(m_formatValue) : -1;
    });
}

kestrel::WideString CFormatGridPage::GetLinkOptionsParameter() const { return m_mapping->LinkOptionsParameter(); }

// Reads m_formatValue, not the list, so a style chosen in the list appears here after
// ProcessDialogData.
void CFormatGridPage::GetCurrentStyle(kestrel::WideString& style) const {
    kestrel::guarded(kFormatPage, u"GetCurrentStyle", [&] { CFormatGridDlg::GetCurrentStyle(m_formatValue, style); });
}

void CFormatGridPage::SetStyle(const kestrel::WideString& style) {
    kestrel::guarded(kFormatPage, u"SetStyle", [&] {
        // Kept in any case, and passed on at once if the list already exists. m_styleSet tells a
        // style set to an empty string from none set, so OnInitDialog applies the former too.
        m_pendingStyle = style;
        m_styleSet = true;
        if (m_list != nullptr) {
            m_list->SetStyle(style);
        }
    });
}

// Only sets the flag that OnInitDialog reads when it makes the list; a later call does not change
// an existing list.
void CFormatGridPage::MarkScatterPlot() { m_scatterPlot = true; }
