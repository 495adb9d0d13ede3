// CTabbedColorDlg: the colour and its text kept in step with the picker.
#include "lists/ui/TabbedColorDlg.h"

#include <vector>

#include <QtWidgets/QLabel>

#include "dialogs/ui/ClientErrorReport.h"
#include "shell/model/DialogUtils.h"
#include "appframe/Text.h"
#include "grids/ColorPicker.h"

namespace {

QColor qcolorOf(COLORREF color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

COLORREF colorRefOf(const QColor& color) {
    return MakeColorRef(static_cast<std::uint8_t>(color.red()), static_cast<std::uint8_t>(color.green()),
                        static_cast<std::uint8_t>(color.blue()));
}

}  // namespace

CTabbedColorDlg::CTabbedColorDlg(CQNServerConnection*, const kestrel::WideString& colorText, QWidget* parent)
    : CQuillonBaseDlg(844, parent, StyleAppIcon), m_colorText(colorText) {
    setWindowTitle(QStringLiteral("Colors"));
    SetTemplateSize(180, 64);
    m_picker = new grids::ColorPicker(this);
    m_picker->setGeometry(DluRect(7, 7, 40, 20));
    SetDialogItemId(m_picker, IDC_PICKER);
    m_text = new QLabel(this);
    m_text->setGeometry(DluRect(53, 7, 120, 20));
    std::vector<QColor> palette;
    CQN_NamedColors::SetupColors();
    for (int i = 1; i < CQN_NamedColors::GetCount(); ++i) {
        palette.push_back(qcolorOf(CQN_NamedColors::GetColor(i)));
    }
    m_picker->setPaletteColors(palette);
    connect(m_picker, &grids::ColorPicker::colorChanged, this, [this](const QColor& color) {
        m_color = colorRefOf(color);
        UpdateStringColor();
        showColor();
    });
    AddButton(IDOK, QStringLiteral("OK"), DluRect(69, 43, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(123, 43, 50, 14));
    UpdateRGBColor();
}

bool CTabbedColorDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    if (!m_title.isEmpty()) {
        setWindowTitle(appframe::toQString(m_title));
    }
    showColor();
    return true;
}

void CTabbedColorDlg::UpdateRGBColor() {
    if (CQN_NamedColors::ColorFromName(m_colorText.c_str(), m_color)) {
        return;
    }
    m_colorText.trimLeft();
    m_colorText.trimRight();
    m_color = DialogUtils::COLORREFFromHexString(m_colorText.c_str());
}

void CTabbedColorDlg::UpdateStringColor() {
    if (!CQN_NamedColors::NameFromColor(m_color, m_colorText)) {
        m_colorText = DialogUtils::HexStringFromCOLORREF(m_color);
    }
}

void CTabbedColorDlg::showColor() {
    m_picker->setColor(qcolorOf(m_color));
    m_text->setText(appframe::toQString(m_colorText));
}
