// xxHotStatusBar: the main window's status bar with per-pane tooltips, icons, hot panes and click commands; xxStatusBarCmdUI, its panes' updater.
#pragma once

#include <vector>

#include <QtCore/QString>
#include <QtWidgets/QStatusBar>

#include "dialogs/controls/model/HotStatusPanes.h"
#include "appframe/CommandUpdate.h"
#include "appframe/StatusBarPanes.h"

class QTimer;
namespace appframe {
class CommandTable;
class IdlePass;
}  // namespace appframe

// The panes stand on the framework's status-bar panes, one per indicator id. A click on a pane runs
// the command of the pane's id, a right click the pane's right-click command when it has one, in
// the command table given. The panes are brought up to date through the command table's update
// handlers with an xxStatusBarCmdUI, which a handler recognises by its type.
class xxHotStatusBar : public QStatusBar {
    Q_OBJECT

public:
    static constexpr int TooltipDelay = 1000;  // milliseconds
    static constexpr int TooltipWidth = 300;   // pixels

    explicit xxHotStatusBar(QWidget* parent = nullptr);
    ~xxHotStatusBar() override;

    // One pane per id (width 80); tooltips and right-click ids run beside the ids (missing or empty:
    // none).
    bool SetIndicators(const std::vector<unsigned>& ids, const std::vector<QString>& tooltips,
                       const std::vector<unsigned>& rightClickIds);
    int GetCount() const { return static_cast<int>(m_ids.size()); }
    unsigned GetPaneID(int index) const;
    // The pane's right-click command, 0 when it has none.
    unsigned GetRightClickID(int index) const;
    QRect GetItemRect(int index) const;
    int PaneAt(QPoint point) const;

    void SetCommandTable(appframe::CommandTable* commands) { m_commands = commands; }
    // Brings every pane up to date through its update handler; the idle pass runs it once given.
    void OnUpdateCmdUI();
    void UpdateOnIdle(appframe::IdlePass& idle);

    // A message in the first pane ("Successfully exported ..."), which goes MessageMs after it came
    // or at the user's next press of a key or a mouse button, whichever is first, so that it never
    // stands beside later, unrelated work. An empty text clears the pane at once.
    static constexpr int MessageMs = 5000;
    void ShowMessage(const QString& text);

    // ---- What the updater sets, also open to the main window.
    void SetPaneText(int index, const QString& text);
    QString GetPaneText(int index) const;
    void SetPaneEnabled(int index, bool on);
    bool IsPaneEnabled(int index) const;
    void SetPaneCheck(int index, bool on);
    // An icon by resource id from the program's built-in icons; the id shown already loads nothing.
    // Throws kestrel::InvalidIndexException beyond the panes.
    void SetPaneIcon(int index, unsigned resourceId);
    unsigned GetPaneIconId(int index) const;
    int IconLoads() const { return m_iconLoads; }
    void SetPaneTooltip(int index, const QString& text, const QString& title);
    QString GetPaneTooltip(int index) const;
    void SetPaneWidth(int index, int width);
    int GetPaneWidth(int index) const;
    HotStatusPanes& Records() { return m_records; }
    int HotPane() const { return m_records.HotPane(); }
    // How often a pane's text was set on the framework's pane.
    int TextSets() const { return m_textSets; }
    // Shows a record's colours (hot or not).
    void ApplyRecordColors(int index);

protected:
    bool event(QEvent* event) override;
    // While a message shows: the user's next press ends it.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QLabel* label(int index) const;
    void checkIndex(int index) const;
    void clearHot();
    void showTooltip();
    void endMessage();

    appframe::StatusBarPanes m_panes;
    std::vector<unsigned> m_ids;
    std::vector<QString> m_tooltips;
    std::vector<unsigned> m_rightClickIds;
    std::vector<unsigned> m_iconIds;
    std::vector<QLabel*> m_icons;
    HotStatusPanes m_records;
    appframe::CommandTable* m_commands = nullptr;
    QTimer* m_tooltipTimer;
    QTimer* m_messageTimer;
    QString m_message;  // the message the first pane shows; empty: none
    bool m_watchingInput = false;
    int m_tooltipPane = -1;
    int m_iconLoads = 0;
    int m_textSets = 0;
};

// The updater of one pane: what an update handler sets acts on the pane, not on a menu item. A
// handler asks for this type (dynamic_cast) before it uses the operations added here.
class xxStatusBarCmdUI : public appframe::CommandUpdate {
public:
    xxStatusBarCmdUI(appframe::CommandId id, QAction& action, xxHotStatusBar& bar, int index, int count);

    int Index() const { return m_index; }
    int IndexMax() const { return m_count; }
    xxHotStatusBar& Bar() const { return m_bar; }

    void enable(bool on = true) override;
    void setCheck(bool on = true) override;
    void setText(const QString& text) override;
    void setToolTip(const QString& text) override { SetTooltip(text, QString()); }

    void SetTooltip(const QString& text, const QString& title);
    void SetWidth(int width);
    void SetIcon(unsigned resourceId);
    void SetHot(bool hot, ColorValue color);
    void SetBackgroundColor(std::int64_t color);
    void SetTextColor(ColorValue color);

private:
    xxHotStatusBar& m_bar;
    int m_index;
    int m_count;
};
