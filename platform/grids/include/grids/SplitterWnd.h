// grids::SplitterWnd: the toolkit's splitter window on QSplitter: a grid of 1×2 or 2×1 panes with
// ideal and minimum sizes, panes exchanged without being destroyed, a row that can be hidden, bar
// drags held inside a limit, and commands of the panes passed up to the window that holds it.
#pragma once

#include <vector>

#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtWidgets/QSplitter>

namespace grids {

class SplitterTrackingHandle;

// A window that takes commands sent by the panes inside it (menu items, buttons).
class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    // True when the command was handled.
    virtual bool OnPaneCommand(int command) = 0;
};

// Sends the command to the nearest ancestor of `from` (not `from` itself) that is a CommandTarget;
// false when there is none or it did not handle the command.
bool sendPaneCommand(QWidget* from, int command);

class SplitterWnd : public QSplitter, public CommandTarget {
    Q_OBJECT

public:
    // rows × columns: 1 × 2 puts the panes side by side, 2 × 1 one above the other.
    SplitterWnd(int rows, int columns, QWidget* parent = nullptr);
    ~SplitterWnd() override;

    int GetRowCount() const { return m_rows; }
    int GetColumnCount() const { return m_columns; }

    // The pane at (row, column); SetPane takes ownership.
    void SetPane(int row, int column, QWidget* pane);
    QWidget* GetPane(int row, int column) const;
    // Whether the window is one of the panes, and where.
    bool IsChildPane(const QWidget* window, int* row, int* column) const;

    // Ideal and minimum sizes of the columns (widths) and rows (heights); RecalcLayout applies the
    // ideal ones. The current size is what the pane has now.
    void SetColumnInfo(int column, int ideal, int minimum);
    void GetColumnInfo(int column, int& current, int& minimum) const;
    void SetRowInfo(int row, int ideal, int minimum);
    void GetRowInfo(int row, int& current, int& minimum) const;
    void RecalcLayout();

    // Puts the view in the place of the pane at (row, column) and answers the pane taken out. That
    // one is hidden and kept alive: the caller may put it back later; the splitter deletes it with
    // itself if it is still out then.
    QWidget* ReplaceView(int row, int column, QWidget* view);

    // Hides a row's pane (the other takes the whole splitter) and shows it again.
    void HideRow(int row);
    void ShowRow();
    int GetHiddenRowIndex() const { return m_hiddenRow; }

    // The splitter's inside, in its own coordinates.
    QRect InsideRect() const { return rect(); }

    // Commands this splitter does not handle go to the window that holds it.
    bool OnPaneCommand(int command) override;

protected:
    virtual bool HandleCommand(int /*command*/) { return false; }
    // A bar drag starts: the limit is taken from TrackingLimit; it ends with StopTracking.
    virtual void StartTracking();
    virtual void StopTracking(bool accept);
    // Where the bar may go during a drag, in the splitter's coordinates; the inside by default.
    virtual QRect TrackingLimit() const { return InsideRect(); }

    QSplitterHandle* createHandle() override;

private:
    int indexOf(int row, int column) const;
    void holdInsideLimit(int position, int index);
    void applySize(int first);

    int m_rows;
    int m_columns;
    std::vector<int> m_ideal{0, 0};
    std::vector<int> m_minimum{0, 0};
    int m_hiddenRow = -1;
    bool m_tracking = false;
    QRect m_limit;
    std::vector<QPointer<QWidget>> m_takenOut;
    friend class SplitterTrackingHandle;
};

}  // namespace grids
