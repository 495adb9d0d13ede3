// CDesignModeBanner: placing, measuring, hovering and drawing the design-mode banner.
#include "view/ui/DesignModeBanner.h"

#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>

#include "appframe/ColorRef.h"
#include "view/ui/WyvNetView.h"
#include "appframe/Text.h"
#include "diagram/GoText.h"

namespace {

// The height of the banner's text in document units, as the node labels'.
constexpr int kBannerTextHeight = 18;

// Measuring and drawing both take their font from here, so the width that GetTextMeasure reports
// fits the text that Draw paints. The size is set in pixels, which are scene units under the
// painter, and not in points, which would vary with the device.
QFont bannerFont(int pixelHeight) {
    QFont font(CGoText::DefaultFaceName());
    font.setPixelSize(pixelHeight);
    font.setWeight(QFont::Normal);
    return font;
}

// Document y runs up and scene y runs down, so only the top-left corner is converted; width and
// height carry over unchanged.
QRectF sceneRect(const GoRect& rect) {
    return QRectF(diagram::toScene(rect.topLeft()), QSizeF(rect.width(), rect.height()));
}

}  // namespace

// The first SetBoundingRect already measures the text and lays out the children, so the view and
// the text must be set in the initializer list before it. The banner starts 50 units wide from x =
// -25, with its top at y = 0, until the view places it. The view may be null: the scale then
// counts as 100 percent.
CDesignModeBanner::CDesignModeBanner(CWyvNetView* view)
    : m_view(view), m_text(CDesignModeBannerRules::kBannerText) {
    SetBoundingRect(GoRect::fromTopLeft(QPoint(kLeft, 0), QSize(kExtraWidth, kHeight)));
}

GoRect CDesignModeBanner::toGoRect(const BannerRect& rect) {
    return GoRect::fromTopLeft(QPoint(rect.x, rect.y), QSize(rect.width, rect.height));
}

// The layout may enlarge the rectangle given here, so GetBoundingRect can return more than was
// passed in.
void CDesignModeBanner::SetBoundingRect(const GoRect& bounds) {
    m_bounds = bounds;
    LayoutChildren();
}

// With y up, top is the larger value and bottom the smaller. Points exactly on an edge count as
// inside.
bool CDesignModeBanner::PtInObject(QPoint document) const {
    return document.x() >= m_bounds.left && document.x() <= m_bounds.right && document.y() <= m_bounds.top &&
           document.y() >= m_bounds.bottom;
}

// Null is taken as an empty text. The layout depends on the text's width, so it must run again
// after each change.
void CDesignModeBanner::SetComment(const char16_t* text) {
    m_text = text != nullptr ? text : u"";
    LayoutChildren();
}

void CDesignModeBanner::SetOverlayShown(bool shown) {
    if (shown != m_overlayShown) {
        m_overlayShown = shown;
        LayoutChildren();
    }
}

double CDesignModeBanner::GetScaleFactor() const { return m_view != nullptr ? m_view->GetScale() / 100.0 : 1.0; }

int CDesignModeBanner::textHeight() const {
    return CDesignModeBannerRules::MeasuringFontHeight(kBannerTextHeight, m_view != nullptr ? m_view->GetScale() : 100);
}

// The height comes from the font and not from the characters, so an empty text still measures one
// line high with no width.
QSize CDesignModeBanner::GetTextMeasure() const {
    const QFontMetrics metrics(bannerFont(textHeight()));
    const QString text = appframe::toQString(m_text);
    return QSize(metrics.horizontalAdvance(text), metrics.height());
}

// The text is measured first because the rules place the children by its size. A banner that had
// to grow is written back to m_bounds, which keeps hit tests and drawing in step with the
// children. A later, shorter text starts from the grown bounds; only SetBoundingRect puts a
// smaller rectangle in.
void CDesignModeBanner::LayoutChildren() {
    const QSize text = GetTextMeasure();
    const BannerRect banner{m_bounds.left, m_bounds.top, m_bounds.width(), m_bounds.height()};
    m_layout = CDesignModeBannerRules::LayoutChildren(banner, text.width(), text.height(), m_overlayShown);
    if (m_layout.grew) {
        m_bounds = toGoRect(m_layout.banner);
    }
}

bool CDesignModeBanner::onIcon(QPoint document) const {
    const GoRect icon = toGoRect(m_layout.icon);
    return document.x() >= icon.left && document.x() <= icon.right && document.y() <= icon.top &&
           document.y() >= icon.bottom;
}

// The icon number is compared before and after, so moving about within the icon, or wholly outside
// it, returns false and only a real change returns true.
bool CDesignModeBanner::DoMouseMove(QPoint document) {
    const int before = m_icon;
    ChangeInfoIcon(CDesignModeBannerRules::IconForPointer(onIcon(document)));
    return m_icon != before;
}

bool CDesignModeBanner::DoLButtonClick(QPoint document) { return onIcon(document); }

// Asking for help on the icon also switches it to the hover form. Off the icon nothing is reset
// here; DoMouseMove does that.
kestrel::WideString CDesignModeBanner::GetFlyOverHelp(QPoint document) {
    const bool icon = onIcon(document);
    if (icon) {
        ChangeInfoIcon(CDesignModeBannerRules::kInfoIconHover);
    }
    return kestrel::WideString(CDesignModeBannerRules::FlyOverHelp(icon));
}

void CDesignModeBanner::Draw(QPainter& painter) const {
    painter.save();
    // The band stops 3 units short of its right and bottom edges, so that the canvas shows a seam.
    QRectF band = sceneRect(m_bounds);
    band.adjust(0, 0, -3, -3);
    painter.fillRect(band, appframe::FromColorRef(m_color));
    if (m_overlayShown) {
        // The overlay image is a light sheen over the upper half of the band.
        const QRectF overlay = sceneRect(toGoRect(m_layout.overlay));
        QLinearGradient sheen(overlay.topLeft(), overlay.bottomLeft());
        sheen.setColorAt(0.0, QColor(255, 255, 255, 110));
        sheen.setColorAt(0.5, QColor(255, 255, 255, 0));
        // Clipping the sheen to the shortened band keeps the 3-unit seam free of it.
        painter.fillRect(overlay.intersected(band), sheen);
    }
    painter.setPen(Qt::black);
    painter.setFont(bannerFont(textHeight()));
    painter.drawText(sceneRect(toGoRect(m_layout.text)), Qt::AlignLeft | Qt::AlignVCenter, appframe::toQString(m_text));

    // The "Info" icon: a round blue mark with an "i", lighter under the pointer.
    const QRectF icon = sceneRect(toGoRect(m_layout.icon)).adjusted(2, 2, -2, -2);
    const bool hover = m_icon == CDesignModeBannerRules::kInfoIconHover;
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(255, 255, 255), 1.5));
    painter.setBrush(hover ? QColor(70, 140, 230) : QColor(30, 90, 180));
    painter.drawEllipse(icon);
    // The "i" takes 70 percent of the inset circle, cut to whole pixels: an icon 20 units high
    // leaves a circle of 16, and 11.2 becomes 11.
    QFont mark = bannerFont(static_cast<int>(icon.height() * 0.7));
    mark.setBold(true);
    painter.setFont(mark);
    painter.setPen(Qt::white);
    painter.drawText(icon, Qt::AlignCenter, QStringLiteral("i"));
    painter.restore();
}
