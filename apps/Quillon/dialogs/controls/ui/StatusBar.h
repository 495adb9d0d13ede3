// xxStatusBar: the protocol window's status bar, which paints its panes itself (texts, bitmaps, a gradient progress bar).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtWidgets/QWidget>

#include "dialogs/controls/model/StatusPane.h"
#include "kestrel/BaseString.h"

class QTimer;
class xxGradientProgressCtrl;

// One pane: the model of its look and, for a progress pane, the bar it made as a child of its own
// status bar.
class xxStatusBarPane {
public:
    xxStatusBarPane(QWidget& bar, const StatusPaneColors& colors);
    ~xxStatusBarPane();
    xxStatusBarPane(const xxStatusBarPane&) = delete;
    // Copies the look; the target's progress bar goes, as a copy never carries one.
    xxStatusBarPane& operator=(const xxStatusBarPane& other);

    xxStatusBarPaneState& State() { return m_state; }
    const xxStatusBarPaneState& State() const { return m_state; }
    void SetTexts(const char16_t* enabled, const char16_t* disabled) { m_state.SetTexts(enabled, disabled); }
    void SetNumbers(int enabled, int disabled) { m_state.SetNumbers(enabled, disabled); }
    const kestrel::WideString& GetText(bool enabled) const { return m_state.GetText(enabled); }
    void SetTextColors(ColorValue enabled, std::int64_t disabled) { m_state.SetTextColors(enabled, disabled, m_colors); }
    void SetBkColors(ColorValue enabled, std::int64_t disabled) { m_state.SetBkColors(enabled, disabled, m_colors); }
    void SetFont(const char16_t* face, int pointTenths);
    // The progress kind makes the pane's progress bar (on its own bar), its absence destroys it.
    void SetFlags(std::uint32_t flags);
    xxGradientProgressCtrl* GetChildControl() const { return m_child; }
    const QFont& Font() const { return m_font; }

private:
    QWidget& m_bar;
    StatusPaneColors m_colors;
    xxStatusBarPaneState m_state;
    QFont m_font;
    xxGradientProgressCtrl* m_child = nullptr;
};

// Pane styles, as the indicators keep them.
enum StatusPaneStyle : std::uint32_t {
    SBPS_NOBORDERS = 0x100,
    SBPS_POPOUT = 0x200,
    SBPS_STRETCH = 0x800,
    SBPS_DISABLED = 0x4000000,
};

// Mouse input on the bar goes first to its owner (mouseMessage, with the point in the bar's
// coordinates). A 100 ms timer runs while some pane scrolls or tiles; every paint moves their
// offsets by one pixel.
class xxStatusBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int AnimationTimerId = 20000;
    static constexpr int AnimationInterval = 100;
    static constexpr int PaneGap = 2;

    explicit xxStatusBar(QWidget* parent = nullptr);
    ~xxStatusBar() override;

    // Becomes the owner's bottom bar with the indicators; pane 0 gets the style. False, after the
    // message "Unable to create Statusbar.", when it cannot.
    bool CreateBar(QWidget* owner, const std::vector<unsigned>& indicators, std::uint32_t firstPaneStyle);
    // New panes, all at their defaults (progress bars destroyed).
    virtual bool SetIndicators(const std::vector<unsigned>& indicators);
    int GetCount() const { return static_cast<int>(m_panes.size()); }

    // Throws kestrel::InvalidIndexException outside 0..count-1.
    xxStatusBarPane& GetPaneItem(int index);
    std::uint32_t SetPaneStyle(int index, std::uint32_t style);
    int SetPaneWidth(int index, int width);
    std::uint32_t GetPaneStyle(int index) const;
    int GetPaneWidth(int index) const;
    unsigned GetPaneID(int index) const;
    void SetPaneText(int index, const kestrel::WideString& text);
    kestrel::WideString GetPaneText(int index) const;
    QRect GetItemRect(int index) const;

    // The pane under the point, or -1. With a dialog for owner the point is in the owner's
    // coordinates, else in the bar's.
    int HitTestPane(QPoint point) const;
    void SavePane(int index);
    void RestorePane(int index);
    void MovePaneControl(int index, const QRect& rect);

    bool IsAnimating() const;
    QWidget* GetOwner() const { return m_owner; }

Q_SIGNALS:
    void mouseMessage(int eventType, int button, QPoint point);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Indicator {
        unsigned id = 0;
        std::uint32_t style = 0;
        int width = 0;
        kestrel::WideString text;
    };
    void checkIndex(int index) const;
    StatusPaneColors colors() const;
    void paintPane(QPainter& painter, int index);
    void paintText(QPainter& painter, xxStatusBarPane& pane, const QRect& rect, bool enabled, int index);
    void paintBitmap(QPainter& painter, xxStatusBarPane& pane, const QRect& rect, bool enabled);
    void paintGripper(QPainter& painter);
    void forward(QMouseEvent* event);

    std::vector<Indicator> m_indicators;
    std::vector<xxStatusBarPane*> m_panes;
    std::map<int, xxStatusBarPane*> m_saved;
    QTimer* m_timer;
    QWidget* m_owner = nullptr;
};
