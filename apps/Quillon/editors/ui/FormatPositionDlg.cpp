// CFormatPositionDlg: the pages in a sheet, the style box that applies one style to them all, and
// the values collected on OK.
#include "editors/ui/FormatPositionDlg.h"

#include <QtGui/QResizeEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

#include "appframe/Text.h"
#include "connection/model/ServerConnection.h"
#include "core/model/QNVisualStyle.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "dialogs/ui/DialogAnchorLayout.h"
#include "definitions/ui/PropSheetResize.h"
#include "editors/ui/FormatGridPage.h"
#include "editors/ui/PositionDlg.h"
#include "kestrel/Stylesheet.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

// Opens a tabbed sheet with a format page, a position page or both, and lets one style box drive
// them together. The constructor looks up the stylesheet, builds the controls and creates the
// pages the flags ask for; OnInitDialog then puts them in the sheet, fills the style box and picks
// the opening style. Later choices reach the pages through setPagesStyle. On OK, CanClose has the
// pages collect their values, and the getters then hand them to the caller. A page that was not
// asked for stays null, so the methods test for it.
constexpr const char16_t* kFormatPositionDlg = u"CFormatPositionDlg";
// Loaded in OnInitDialog and saved on both OK and Cancel, so these places must use the same name.
constexpr const char16_t* kFormatPositionPlacement = u"FormatPositionDialogPosition";
// Must match the "None" entry that OnInitDialog puts first in the style box, since the opening
// style is searched for there by its text.
constexpr const char16_t* kNoStyle = u"None";

// Ignores case and reads null as empty, so "none" matches "None" and a null text matches an empty
// one.
bool samePositionText(const kestrel::WideString& a, const kestrel::WideString& b) {
    return kestrel::compareNoCase(a.isNull() ? u"" : a.c_str(), b.isNull() ? u"" : b.c_str()) == 0;
}

// The stylesheet protocol of that name on the server; invalid when it cannot be found.
kestrel::Ptr<kestrel::Stylesheet> stylesheetOf(CQNServerConnection* connection, const kestrel::WideString& name) {
    // Made before the guarded block, so that a null connection, an empty name or a failed lookup
    // still returns an object; callers ask isValid instead of testing for null.
    kestrel::Ptr<kestrel::Stylesheet> sheet(kestrel::Stylesheet::newInstance());
    kestrel::guardedCatch(kFormatPositionDlg, u"CFormatPositionDlg", [&] {
        if (connection == nullptr || name.isEmpty()) {
            return;
        }
        kestrel::Ptr<kestrel::iComponentInfo> info;
        connection->findComponentInfo(name.c_str(), info, 0);
        if (info.get() != nullptr) {
            if (auto* protocol = static_cast<kestrel::iProtocolInfo*>(info->findAs(kestrel::iProtocolInfo::Tag()))) {
                sheet->initialize(protocol);
            }
        }
    });
    return sheet;
}

}  // namespace

// The sheet and the style list come later, in OnInitDialog, but the pages exist from here on,
// which lets MarkScatterPlot reach the format page before the dialog opens. The pages get the
// stylesheet as a raw pointer; m_stylesheet holds it.
CFormatPositionDlg::CFormatPositionDlg(int firstPage, int pages, CQNServerConnection* connection,
                                       const Texts& formatValue, const Texts& positionValue,
                                       const kestrel::WideString& formatName, const kestrel::WideString& positionName,
                                       const kestrel::WideString& title, kestrel::iComponentInfo* component,
                                       const kestrel::WideString& componentGuid,
                                       const kestrel::WideString& stylesheetName, QWidget* parent)
    : CQuillonBaseDlg(1650, parent, StyleAppIcon | StyleTemplateMinimum | StyleGripper | StyleNoErase),
      m_firstPage(firstPage),
      m_pages(pages),
      m_positionValue(positionValue),
      m_title(title),
      m_stylesheetName(stylesheetName),
      m_stylesheet(stylesheetOf(connection, stylesheetName)) {
    // The position page's fields and the server's page beside them need more room than the format
    // page alone.
    const int wider = (pages & kPositionPage) != 0 ? 70 : 0;
    // With the position page the template grows from 330 x 260 to 400 x 320 units, and the same
    // two offsets move or stretch the controls: OK goes from (163, 240) to (233, 300). A control
    // added here has to use them too.
    const int taller = (pages & kPositionPage) != 0 ? 60 : 0;
    SetTemplateSize(330 + wider, 260 + taller);
    m_sheetPlace = new QWidget(this);
    m_sheetPlace->setGeometry(DluRect(7, 7, 316 + wider, 170 + taller));
    // Stays hidden and only marks a place: it carries the anchored id, and placeSheet copies its
    // geometry to the real sheet.
    m_sheetPlace->hide();
    SetDialogItemId(m_sheetPlace, IDC_SHEET);
    auto* group = new QGroupBox(QStringLiteral("Styles"), this);
    group->setGeometry(DluRect(7, 180 + taller, 316 + wider, 55));
    SetDialogItemId(group, 2029);
    m_helpText = new QPlainTextEdit(this);
    m_helpText->setReadOnly(true);
    m_helpText->setBackgroundRole(QPalette::Button);
    m_helpText->setGeometry(DluRect(12, 190 + taller, 306 + wider, 20));
    SetDialogItemId(m_helpText, IDC_HELP_TEXT);
    auto* sheetLabel = new QLabel(QStringLiteral("Current stylesheet:"), this);
    sheetLabel->setGeometry(DluRect(12, 216 + taller, 64, 12));
    SetDialogItemId(sheetLabel, 2028);
    m_stylesheetBox = new QLineEdit(this);
    m_stylesheetBox->setReadOnly(true);
    m_stylesheetBox->setAccessibleName(QStringLiteral("Current stylesheet"));
    m_stylesheetBox->setGeometry(DluRect(78, 215 + taller, 110 + wider, 13));
    SetDialogItemId(m_stylesheetBox, IDC_STYLESHEET);
    auto* styleLabel = new QLabel(QStringLiteral("Style: "), this);
    styleLabel->setGeometry(DluRect(196 + wider, 216 + taller, 24, 12));
    SetDialogItemId(styleLabel, 1084);
    m_styleBox = new QComboBox(this);
    m_styleBox->setAccessibleName(QStringLiteral("Style"));
    m_styleBox->setGeometry(DluRect(222 + wider, 215 + taller, 96, 13));
    SetDialogItemId(m_styleBox, IDC_STYLE);
    AddButton(IDOK, QStringLiteral("OK"), DluRect(163 + wider, 240 + taller, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(218 + wider, 240 + taller, 50, 14));
    AddButton(IDHELP, QStringLiteral("Help"), DluRect(273 + wider, 240 + taller, 50, 14));
    // The pages value is a set of bits: 1 gives the format page, 2 the position page, 3 both.
    if ((m_pages & kFormatPage) != 0) {
        m_formatPage = new CFormatGridPage(connection, formatValue, formatName, component, componentGuid,
                                           m_stylesheet.get());
    }
    if ((m_pages & kPositionPage) != 0) {
        m_positionPage = new CPositionDlg(connection, positionValue, positionName, componentGuid, m_stylesheet.get());
    }
}

// Defined here, where Stylesheet is a complete type; the header only forward declares it.
CFormatPositionDlg::~CFormatPositionDlg() = default;

// Call before the dialog opens, since the mark has to be set before the page is shown. Without a
// format page nothing happens.
void CFormatPositionDlg::MarkScatterPlot() {
    if (m_formatPage != nullptr) {
        m_formatPage->MarkScatterPlot();
    }
}

bool CFormatPositionDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    catchForWindow(kFormatPositionDlg, u"OnInitDialog", [&] {
        setWindowTitle(appframe::toQString(m_title));
        m_helpText->setPlainText(QStringLiteral(
            "To apply format and position options defined by a style, select the style from the list.\n"
            "Changes to the style affect both Format and Position parameters."));
        m_sheet = new CPropSheetResize(this);
        if (m_formatPage != nullptr) {
            m_sheet->AddPage(m_formatPage, QStringLiteral("Format"));
        }
        if (m_positionPage != nullptr) {
            m_sheet->AddPage(m_positionPage, QStringLiteral("Position"));
        }
        m_sheet->setTabPosition(QTabWidget::South);
        // Format is tab 0 when present and Position is the last tab, so with both pages and
        // m_firstPage 2 the index is 2 - 1 = 1. With a single page both branches give 0, even when
        // m_firstPage names the other one.
        m_sheet->setCurrentIndex(m_firstPage == kFormatPage ? 0 : m_sheet->count() - 1);
        placeSheet();
        m_sheet->show();

        // Without a valid stylesheet the list holds "None" alone, plus the element's own style if
        // it names one.
        const bool valid = m_stylesheet->isValid();
        m_stylesheetBox->setText(valid ? appframe::toQString(m_stylesheetName) : QStringLiteral("<stylesheet missing>"));
        m_styleBox->addItem(QStringLiteral("None"));
        kestrel::Array<kestrel::WideString> styles;
        if (valid && m_stylesheet->getStyles(styles)) {
            for (std::uint32_t i = 0; i < styles.getSize(); ++i) {
                m_styleBox->addItem(appframe::toQString(styles[i]));
            }
        }
        const kestrel::WideString style = openingStyle();
        const QString wanted = appframe::toQString(style);
        // MatchFixedString ignores case, so "title" finds "Title". A style the stylesheet lacks is
        // appended, which keeps the element's present style selectable, and its index is
        // remembered for the error colour.
        int index = m_styleBox->findText(wanted, Qt::MatchFixedString);
        if (index < 0) {
            m_styleBox->addItem(wanted);
            index = m_styleBox->count() - 1;
            m_addedStyleIndex = index;
        }
        m_styleBox->setCurrentIndex(index);
        // With "None" the pages are left as they are; otherwise both are given the style, even the
        // one that named another or none.
        if (!samePositionText(style, kestrel::WideString(kNoStyle))) {
            setPagesStyle(style);
        }
        // Connected only after the opening index is set, or setting it would already run
        // OnSelchangeStyle.
        connect(m_styleBox, &QComboBox::currentIndexChanged, this, [this] { OnSelchangeStyle(); });
        showStyleColours();

        AddAnchor(IDC_HELP_TEXT, 4);
        AddAnchor(IDOK, 3);
        AddAnchor(IDCANCEL, 3);
        AddAnchor(IDHELP, 3);
        AddAnchor(IDC_SHEET, 12);
        AddAnchor(IDC_HELP_TEXT, 2);
        AddAnchor(2028, 2);
        AddAnchor(1084, 3);
        AddAnchor(IDC_STYLE, 3);
        AddAnchor(IDC_STYLESHEET, 6);
        AddAnchor(2029, 6);
        LoadWindowPos(kestrel::WideString(kFormatPositionPlacement));
    });
    return true;
}

// The first page's style wins; the other page's is used when the first names none.
kestrel::WideString CFormatPositionDlg::openingStyle() const {
    // Both start as "None", which stays for a page that does not exist.
    kestrel::WideString first(kNoStyle);
    kestrel::WideString other(kNoStyle);
    const bool formatFirst = m_firstPage == kFormatPage || m_positionPage == nullptr;
    const auto styleOf = [this](bool format, kestrel::WideString& out) {
        if (format && m_formatPage != nullptr) {
            m_formatPage->GetCurrentStyle(out);
        } else if (!format && m_positionPage != nullptr) {
            m_positionPage->GetCurrentStyle(out);
        }
    };
    styleOf(formatFirst, first);
    styleOf(!formatFirst, other);
    // "None" and "Title" give "Title"; "Title" and "Heading" give "Title". When m_firstPage names
    // a format page that does not exist, first is still "None" here and the position page's style
    // is taken.
    if (!samePositionText(first, other) && samePositionText(first, kestrel::WideString(kNoStyle))) {
        first = other;
    }
    return first;
}

void CFormatPositionDlg::setPagesStyle(const kestrel::WideString& style) {
    if (m_formatPage != nullptr) {
        m_formatPage->SetStyle(style);
    }
    if (m_positionPage != nullptr) {
        m_positionPage->SetStyle(style);
    }
}

// The sheet is null until OnInitDialog, and a resize can arrive before that.
void CFormatPositionDlg::placeSheet() {
    if (m_sheet != nullptr) {
        m_sheet->setGeometry(m_sheetPlace->geometry());
    }
}

void CFormatPositionDlg::resizeEvent(QResizeEvent* event) {
    // The base class handles the new size first; the sheet then copies the placeholder's geometry.
    CQuillonBaseDlg::resizeEvent(event);
    placeSheet();
}

void CFormatPositionDlg::OnSelchangeStyle() {
    catchForWindow(kFormatPositionDlg, u"OnSelchangeStyle", [&] {
        // Entry 0 is "None" and goes to the pages as an empty string, not as the word; later
        // entries go by their text, the appended one included.
        const int index = m_styleBox->currentIndex();
        const kestrel::WideString style =
            index > 0 ? appframe::toWideString(m_styleBox->itemText(index)) : kestrel::WideString(u"");
        setPagesStyle(style);
        showStyleColours();
    });
}

// The stylesheet's name while it is missing, and a style the stylesheet does not offer, in the
// error colour.
void CFormatPositionDlg::showStyleColours() {
    const QNColor error = QNVisualStyle::Get().errorColor;
    const QColor red(QNRed(error), QNGreen(error), QNBlue(error));
    QPalette sheetPalette = m_stylesheetBox->palette();
    sheetPalette.setColor(QPalette::Text, m_stylesheet->isValid() ? palette().color(QPalette::Text) : red);
    m_stylesheetBox->setPalette(sheetPalette);
    QPalette stylePalette = m_styleBox->palette();
    // The added index stays -1 when the opening style was found in the list, and then no entry is
    // shown in red.
    const bool added = m_addedStyleIndex >= 0 && m_styleBox->currentIndex() == m_addedStyleIndex;
    // The normal colours come from the dialog's palette, as the box's own may still hold the red
    // of an earlier selection.
    stylePalette.setColor(QPalette::ButtonText, added ? red : palette().color(QPalette::ButtonText));
    stylePalette.setColor(QPalette::Text, added ? red : palette().color(QPalette::Text));
    m_styleBox->setPalette(stylePalette);
}

// The format page is asked first; when it returns false, the position page is not asked and the
// dialog stays open.
bool CFormatPositionDlg::CanClose() {
    return kestrel::guarded(kFormatPositionDlg, u"ProcessDialogData", [&] {
        // Saved ahead of the pages' answers, so the placement is kept even when one of them
        // refuses.
        SaveWindowPos(kestrel::WideString(kFormatPositionPlacement));
        if (m_formatPage != nullptr && !m_formatPage->ProcessDialogData()) {
            return false;
        }
        if (m_positionPage != nullptr && !m_positionPage->ProcessDialogData()) {
            return false;
        }
        // Set only once the pages have accepted. It tells whether a style is selected, not whether
        // the user changed it: the opening style counts too.
        m_styleChosen = m_styleBox->currentIndex() > 0;
        return true;
    });
}

void CFormatPositionDlg::OnCancel() {
    SaveWindowPos(kestrel::WideString(kFormatPositionPlacement));
    CQuillonBaseDlg::OnCancel();
}

// Shows the help of the tab in front; with no sheet or no active page it does nothing.
void CFormatPositionDlg::DoHelp() {
    CQN_PropertyPage* page = m_sheet != nullptr ? m_sheet->GetActivePage() : nullptr;
    if (page != nullptr) {
        CQuillonBaseDlg::DoHelp(page->GetHelpType(), page->GetHelpTopic());
    }
}

// Without a format page, kind 1 leaves out as the caller passed it. Without a position page, the
// value given to the constructor comes back unchanged.
void CFormatPositionDlg::GetStrings(int kind, Texts& out) const {
    if (kind == kFormatPage) {
        if (m_formatPage != nullptr) {
            m_formatPage->GetStrings(out);
        }
        return;
    }
    if (m_positionPage != nullptr) {
        m_positionPage->GetStrings(out);
    } else {
        out = m_positionValue;
    }
}

kestrel::WideString CFormatPositionDlg::GetLinkOptionsParameter() const {
    return m_formatPage != nullptr ? m_formatPage->GetLinkOptionsParameter() : kestrel::WideString(u"");
}

// The same -1 that the format page's index starts with, so callers test one value whether or not
// that page exists.
int CFormatPositionDlg::GetLinkOptionsValueIndex() const {
    return m_formatPage != nullptr ? m_formatPage->GetLinkOptionsValueIndex() : -1;
}
