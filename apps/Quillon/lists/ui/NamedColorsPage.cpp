// CQN_NamedColorsPage: the swatches of the named colours, their drawing, selection and tooltips.
#include "lists/ui/NamedColorsPage.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QEnterEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolTip>

#include "dialogs/ui/ClientErrorReport.h"
#include "dialogs/ui/DialogAnchorLayout.h"
#include "lists/ui/TabbedColorDlg.h"
#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Shows the named colours as a grid of swatch buttons and keeps one selected id in the page.
// Activating the page looks up the dialog's current colour and selects the match, a click moves
// the selection, and leaving the page hands the selected name back to the dialog. A swatch holds
// no selected state of its own: it asks its parent page while painting, so whoever changes the id
// must also call update() on the old and the new swatch.
constexpr const char16_t* kPageClass = u"CQN_NamedColors";
constexpr int kSwatchesPerRow = 16;
constexpr int kTooltipDelayMs = 50;
constexpr int kTooltipShownMs = 30000;

}  // namespace

CColorSwatch::CColorSwatch(int id, QWidget* parent) : QAbstractButton(parent), m_id(id) {
    SetDialogItemId(this, id);
    setObjectName(QStringLiteral("id_%1").arg(id));
    setFocusPolicy(Qt::NoFocus);
}

// Works only while the page is the direct parent; under another parent the cast gives null and the
// swatch paints as unselected.
bool CColorSwatch::IsSelectedSwatch() const {
    const auto* page = qobject_cast<const CQN_NamedColorsPage*>(parentWidget());
    return page != nullptr && page->GetSelectedId() == m_id;
}

void CColorSwatch::paintEvent(QPaintEvent*) {
    kestrel::guardedCatch(kPageClass, u"OnDrawItem", [&] {
        QPainter painter(this);
        const QRect whole = rect();
        // The layers are painted from the outside in. A selected swatch is filled black to its
        // edge, so a black border two pixels wide remains around the colour. An unselected one
        // starts one pixel in, which leaves a one-pixel grey line and an outermost ring that is
        // not painted here.
        if (IsSelectedSwatch()) {
            painter.fillRect(whole, QColor(0, 0, 0));
        } else {
            painter.fillRect(whole.adjusted(1, 1, -1, -1), QColor(0xA9, 0xA9, 0xA9));
        }
        const COLORREF color = CQN_NamedColors::GetColor(CQN_NamedColors::IdToIndex(m_id));
        painter.fillRect(whole.adjusted(2, 2, -2, -2), CTabbedColorDlg::ToQColor(color));
    });
}

void CColorSwatch::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    QPointer<CColorSwatch> self(this);
    // The timer has the swatch as its context, so it does not fire once the swatch is destroyed.
    // The pointer is tested again at expiry, so merely crossing a swatch in under 50 ms shows no
    // tooltip.
    QTimer::singleShot(kTooltipDelayMs, this, [self] {
        if (self != nullptr && self->underMouse()) {
            QToolTip::showText(QCursor::pos(), self->toolTip(), self, QRect(), kTooltipShownMs);
        }
    });
}

bool CColorSwatch::event(QEvent* event) {
    // The tooltip is shown on arrival; the style's later request would show it twice.
    if (event->type() == QEvent::ToolTip) {
        return true;
    }
    return QAbstractButton::event(event);
}

CQN_NamedColorsPage::CQN_NamedColorsPage(CTabbedColorDlg& owner) : CQN_PropertyPage(nullptr), m_owner(owner) {
    setObjectName(QStringLiteral("CQN_NamedColors"));
}

void CQN_NamedColorsPage::OnInitDialog() {
    catchForWindow(kPageClass, u"OnInitDialog", [&] {
        CQN_NamedColors::SetupColors();
        auto* basic = new QLabel(QStringLiteral("Basic colors:"), this);
        basic->setGeometry(m_owner.DluRect(7, 4, 120, 8));
        auto* additional = new QLabel(QStringLiteral("Additional colors:"), this);
        additional->setGeometry(m_owner.DluRect(7, 30, 120, 8));
        // Ids are created in ascending order because GetSwatch finds a button by its offset in
        // m_swatches: id 1520 must be element 20.
        for (int id = FirstSwatch; id <= LastSwatch; ++id) {
            const int index = id - FirstSwatch;
            const int row = index / kSwatchesPerRow;
            const int column = index % kSwatchesPerRow;
            // The first row stands apart to leave room for the second caption at 30; later rows
            // follow at a pitch of 13. Id 1520 has index 20, so row 1, column 4, left 63 and top
            // 40. The last row, 8, starts at 131 and ends at 142, just above the name frame at
            // 146.
            const int top = row == 0 ? 14 : 40 + (row - 1) * 13;
            auto* swatch = new CColorSwatch(id, this);
            swatch->setGeometry(m_owner.DluRect(7 + column * 14, top, 12, 11));
            swatch->setToolTip(appframe::toQString(CQN_NamedColors::GetName(CQN_NamedColors::IdToIndex(id))));
            connect(swatch, &QAbstractButton::clicked, this, [this, id] {
                catchForWindow(kPageClass, u"OnButtonClick", [&] { OnButtonClick(id); });
            });
            m_swatches.push_back(swatch);
        }
        auto* frame = new QGroupBox(this);
        frame->setGeometry(m_owner.DluRect(7, 146, 222, 22));
        auto* caption = new QLabel(QStringLiteral("Color name:"), frame);
        caption->setGeometry(m_owner.DluRect(6, 8, 44, 8));
        m_colorName = new QLabel(frame);
        m_colorName->setGeometry(m_owner.DluRect(52, 8, 160, 8));
        SetDialogItemId(m_colorName, IDC_COLOR_NAME);
        UpdateColorName();
    });
}

// Returns null for an id outside the grid, such as the 1499 that stands for no selection, and for
// every id before the swatches are built. Callers rely on this to skip the repaint.
CColorSwatch* CQN_NamedColorsPage::GetSwatch(int id) const {
    if (id < FirstSwatch || id > LastSwatch || m_swatches.empty()) {
        return nullptr;
    }
    return m_swatches[static_cast<std::size_t>(id - FirstSwatch)];
}

void CQN_NamedColorsPage::OnSetActive() {
    kestrel::guarded(kPageClass, u"OnSetActive", [&] {
        EnsureCreated();
        const int index = CQN_NamedColors::FindByColor(m_owner.GetSelectedColor());
        const int previous = m_selectedId;
        // A negative index means the dialog's colour has no name here; it is mapped to entry 0,
        // the unselected state, so no swatch is framed black.
        m_selectedId = CQN_NamedColors::IndexToId(index < 0 ? 0 : index);
        for (int id : {previous, m_selectedId}) {
            if (CColorSwatch* swatch = GetSwatch(id)) {
                swatch->update();
            }
        }
        UpdateColorName();
    });
}

bool CQN_NamedColorsPage::OnKillActive() {
    return kestrel::guarded(kPageClass, u"OnKillActive", [&] {
        // This constant is the unselected id 1499, not the page's own FirstSwatch, 1500. With
        // nothing selected the dialog keeps its colour, so visiting the page does not replace a
        // colour that has no name.
        if (m_selectedId != CQN_NamedColors::FirstSwatchId) {
            m_owner.SetSelectedNamedColor(
                kestrel::WideString(CQN_NamedColors::GetName(CQN_NamedColors::IdToIndex(m_selectedId))));
        }
        return CQN_PropertyPage::OnKillActive();
    });
}

void CQN_NamedColorsPage::OnButtonClick(int id) {
    // The old swatch may be updated before the id changes because update() only schedules a paint;
    // by the time it runs, m_selectedId already holds the new id.
    if (CColorSwatch* swatch = GetSwatch(m_selectedId)) {
        swatch->update();
    }
    m_selectedId = id;
    if (CColorSwatch* swatch = GetSwatch(id)) {
        swatch->update();
    }
    UpdateColorName();
}

void CQN_NamedColorsPage::UpdateColorName() {
    kestrel::guarded(kPageClass, u"UpdateColorName", [&] {
        // The label exists only after OnInitDialog has run; until then the call does nothing.
        if (m_colorName != nullptr) {
            m_colorName->setText(
                appframe::toQString(CQN_NamedColors::GetName(CQN_NamedColors::IdToIndex(m_selectedId))));
        }
    });
}
