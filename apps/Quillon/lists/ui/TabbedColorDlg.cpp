// CTabbedColorDlg: the two pages in their sheet, the colour and its text kept in step, and OK that
// waits for the Custom page's answer.
#include "lists/ui/TabbedColorDlg.h"

#include <QtGui/QColor>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabBar>

#include "definitions/ui/PropSheetResize.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "dialogs/ui/DialogAnchorLayout.h"
#include "lists/ui/NamedColorsPage.h"
#include "lists/ui/QNColors.h"
#include "shell/model/DialogUtils.h"
#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Keeps one colour in two forms, a COLORREF and a text, while two pages feed it. Both constructors
// build the controls first and then derive the missing form from the one they were given. A page
// answers through SetSelectedColor or SetSelectedNamedColor, which store one form and recompute
// the other. OK ends in closeWithOk, directly on the Standard page, but by way of SetSelectedColor
// when the Custom page still has to reply; m_closePending marks that wait.
constexpr const char16_t* kDialogClass = u"CTabbedColorDlg";
constexpr const char16_t* kPlacement = u"ColorDialog";
constexpr unsigned kTemplate = 844;

}  // namespace

CTabbedColorDlg::CTabbedColorDlg(CQNServerConnection* connection, const kestrel::WideString& colorText, QWidget* parent)
    : CQuillonBaseDlg(kTemplate, parent, StyleAppIcon), m_colorText(colorText) {
    build(connection);
    UpdateRGBColor();
}

CTabbedColorDlg::CTabbedColorDlg(CQNServerConnection* connection, COLORREF color, QWidget* parent)
    : CQuillonBaseDlg(kTemplate, parent, StyleAppIcon | StyleTemplateMinimum | StyleGripper | StyleNoErase),
      m_colorText(u""),
      m_color(color) {
    build(connection);
    UpdateStringColor();
}

CTabbedColorDlg::~CTabbedColorDlg() = default;

void CTabbedColorDlg::build(CQNServerConnection* connection) {
    setWindowTitle(QStringLiteral("Colors"));
    SetTemplateSize(276, 246);
    auto* place = new QLabel(this);
    // The hidden label only marks the sheet's place: OnInitDialog finds it by this id and copies
    // its geometry to the sheet.
    SetDialogItemId(place, IDC_SHEET_PLACE);
    place->setGeometry(DluRect(7, 7, 262, 212));
    place->hide();
    m_standard = new CQN_NamedColorsPage(*this);
    m_custom = new CQN_Colors(*this, connection);
    m_sheet = new CPropSheetResize(this);
    m_sheet->setObjectName(QStringLiteral("ColorSheet"));
    // The pages must be added in this order, because tab indexes are compared with StandardPage
    // (0) and CustomPage (1).
    m_sheet->AddPage(m_standard, QStringLiteral("Standard"));
    m_sheet->AddPage(m_custom, QStringLiteral("Custom"));
    m_sheet->setTabPosition(QTabWidget::South);
    AddButton(IDOK, QStringLiteral("OK"), DluRect(111, 225, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(165, 225, 50, 14));
    AddButton(IDHELP, QStringLiteral("Help"), DluRect(219, 225, 50, 14));
}

bool CTabbedColorDlg::OnInitDialog() {
    catchForWindow(kDialogClass, u"OnInitDialog", [&] {
        CQuillonBaseDlg::OnInitDialog();
        m_sheet->setGeometry(GetDlgItem(IDC_SHEET_PLACE)->geometry());
        AddAnchor(m_sheet, 4 | 8);
        for (int id : {IDOK, IDCANCEL, IDHELP}) {
            AddAnchor(id, 1 | 2);
        }
        const int first = CQN_NamedColors::IsNamedColor(m_color) ? StandardPage : CustomPage;
        m_sheet->setCurrentIndex(first);
        // Connected after the first tab is set, so that setting it sends nothing here; the direct
        // call below then activates the first page, even when its index was current already.
        connect(m_sheet, &QTabWidget::currentChanged, this, &CTabbedColorDlg::onPageActivated);
        onPageActivated(first);
        if (!m_title.isEmpty()) {
            setWindowTitle(appframe::toQString(m_title));
        }
        // Comes after the anchors are registered against the template layout, so a stored
        // placement meets controls that already have theirs.
        LoadWindowPos(kestrel::WideString(kPlacement));
    });
    return true;
}

void CTabbedColorDlg::onPageActivated(int index) {
    // m_activeIndex starts at -1, so the first activation passes this test; a repeated index
    // neither leaves nor enters a page again.
    if (index == m_activeIndex) {
        return;
    }
    if (CQN_PropertyPage* previous = m_sheet->GetPage(m_activeIndex)) {
        // The page being left is told while m_activeIndex still names it, before the new page
        // becomes active.
        previous->OnKillActive();
    }
    m_activeIndex = index;
    if (index == StandardPage) {
        m_standard->OnSetActive();
    } else if (index == CustomPage) {
        m_custom->OnSetActive();
    }
}

void CTabbedColorDlg::pressSheetOk() {
    if (CQN_PropertyPage* active = m_sheet->GetPage(m_activeIndex)) {
        active->OnKillActive();
    }
}

void CTabbedColorDlg::closeWithOk() {
    // Must run before the base class ends the dialog: leaving the Standard page is what brings its
    // choice into m_color and m_colorText.
    pressSheetOk();
    SaveWindowPos(kestrel::WideString(kPlacement));
    CQuillonBaseDlg::OnOK();
}

void CTabbedColorDlg::OnOK() {
    catchForWindow(kDialogClass, u"OnOk", [&] {
        if (m_activeIndex == CustomPage) {
            // Set before the request, so that an answer arriving during the call already finds the
            // wait marked. The dialog stays open until SetSelectedColor sees the flag.
            m_closePending = true;
            m_custom->RequestColorValue();
            return;
        }
        closeWithOk();
    });
}

void CTabbedColorDlg::OnCancel() {
    catchForWindow(kDialogClass, u"OnCancel", [&] {
        // An answer of the picker still on its way must not end the dialog a second time.
        m_closePending = false;
        SaveWindowPos(kestrel::WideString(kPlacement));
        CQuillonBaseDlg::OnCancel();
    });
}

void CTabbedColorDlg::SetSelectedColor(COLORREF color) {
    kestrel::guarded(kDialogClass, u"SetSelectedColor", [&] {
        m_color = color;
        // The text follows before any close, so both getters agree by the time the dialog ends.
        UpdateStringColor();
        if (m_closePending) {
            // Cleared before closing, so a further answer updates the colour without closing the
            // dialog again.
            m_closePending = false;
            closeWithOk();
        }
    });
}

void CTabbedColorDlg::SetSelectedNamedColor(const kestrel::WideString& name) {
    kestrel::guarded(kDialogClass, u"SetSelectedNamedColor", [&] {
        m_colorText = name;
        UpdateRGBColor();
    });
}

void CTabbedColorDlg::UpdateRGBColor() {
    kestrel::guardedCatch(kDialogClass, u"UpdateRGBColor", [&] {
        // A name found in the table leaves the text as given. Otherwise the trimmed text is stored
        // as well as parsed: " #FF0000 " becomes "#FF0000", with a COLORREF of 0x0000FF.
        if (CQN_NamedColors::ColorFromName(m_colorText.c_str(), m_color)) {
            return;
        }
        m_colorText.trimLeft();
        m_colorText.trimRight();
        m_color = DialogUtils::COLORREFFromHexString(m_colorText.c_str());
    });
}

void CTabbedColorDlg::UpdateStringColor() {
    kestrel::guardedCatch(kDialogClass, u"UpdateStringColor", [&] {
        kestrel::WideString name;
        // The unnamed entry (the button face) has no name to write: its colour is written instead.
        if (CQN_NamedColors::NameFromColor(m_color, name) && !name.isEmpty()) {
            m_colorText = name;
        } else {
            m_colorText = DialogUtils::HexStringFromCOLORREF(m_color);
        }
    });
}

QColor CTabbedColorDlg::ToQColor(COLORREF color) {
    // A COLORREF keeps red in its lowest byte: 0x00FF8040 gives red 64, green 128 and blue 255.
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}
