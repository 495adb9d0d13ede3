// CDesignModeBanner: the coloured band across the top of a protocol diagram in design mode, with
// its text and the "Info" icon that opens the design-mode quick help.
#pragma once

#include <QtCore/QPoint>
#include <QtCore/QSize>

#include "view/model/DesignModeBannerRules.h"
#include "diagram/GoCoordinates.h"
#include "kestrel/BaseString.h"

class CWyvNetView;
class QPainter;

// The view draws the banner above the diagram instead of keeping it among the document's objects:
// then no save, undo snapshot, selection, layout or image extent ever meets it, and only the view
// that shows design mode holds it. Its rectangle is in document coordinates (y up), as the
// diagram's objects are. Used on the UI thread only.
class CDesignModeBanner {
public:
    // The band the view keeps its banner in: 68 units high, 25 units beyond each side.
    static constexpr int kLeft = -25;
    static constexpr int kHeight = 68;
    static constexpr int kExtraWidth = 50;

    explicit CDesignModeBanner(CWyvNetView* view);

    // Places the banner (document coordinates) and lays its children out again.
    void SetBoundingRect(const GoRect& bounds);
    const GoRect& GetBoundingRect() const { return m_bounds; }
    bool PtInObject(QPoint document) const;
    // The information icon, where a click asks for the quick help.
    GoRect GetIconRect() const { return toGoRect(m_layout.icon); }

    void SetComment(const char16_t* text);
    const kestrel::WideString& GetComment() const { return m_text; }
    // The background colour as 0x00BBGGRR.
    void SetBannerColor(unsigned color) { m_color = color; }
    unsigned GetBannerColor() const { return m_color; }
    void SetOverlayShown(bool shown);
    bool IsOverlayShown() const { return m_overlayShown; }
    // The string resource of the icon shown now (CDesignModeBannerRules' numbers).
    int GetInfoIcon() const { return m_icon; }
    void ChangeInfoIcon(int resource) { m_icon = resource; }

    // The pointer moved: the icon shows its hover form while the point is on it. True when the icon
    // changed.
    bool DoMouseMove(QPoint document);
    // A click: on the icon the quick help is asked for (true); elsewhere nothing (false).
    bool DoLButtonClick(QPoint document);
    // The fly-over text at the point; on the icon the icon takes its hover form.
    kestrel::WideString GetFlyOverHelp(QPoint document);
    // The extent of the text in the banner's font; below 100 % the font grows so that the text
    // keeps its size on screen.
    QSize GetTextMeasure() const;
    // The view's scale / 100; 1 without a view.
    double GetScaleFactor() const;
    // The children's places after the last layout.
    const BannerLayout& GetLayout() const { return m_layout; }

    // Draws the band, its text and the icon; the painter is in scene coordinates.
    void Draw(QPainter& painter) const;

private:
    void LayoutChildren();
    // The text's height: the label height, grown below 100 %.
    int textHeight() const;
    bool onIcon(QPoint document) const;
    static GoRect toGoRect(const BannerRect& rect);

    CWyvNetView* m_view;
    kestrel::WideString m_text;
    GoRect m_bounds;
    BannerLayout m_layout;
    unsigned m_color = CDesignModeBannerRules::kBannerColor;
    bool m_overlayShown = true;
    int m_icon = CDesignModeBannerRules::kInfoIcon;
};
