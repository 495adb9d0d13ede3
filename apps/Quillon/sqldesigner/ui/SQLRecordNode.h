// CRecordNode and its parts: the picture of one table, view or procedure on the SQL designer's
// table diagram, built from diagram kit objects: a framed box with a title band, a row per column
// with a check box, a port at each side of every real column, and a scroll bar when rows do not fit.
#pragma once

#include <QtCore/QPoint>
#include <QtCore/QTimer>

#include "diagram/GoArea.h"
#include "diagram/GoBitmap.h"
#include "diagram/GoLink.h"
#include "diagram/GoPort.h"
#include "diagram/GoRectangle.h"
#include "diagram/GoText.h"
#include "kestrel/Array.h"
#include "sqldesigner/model/SQLStatementRecords.h"

class iSQLDesignerHost;
class CRecordNode;
class CRecordField;

// The path of one of the diagram's pictures (":/quillon/bitmaps/<id>.png").
QString sqlDiagramPicture(int resourceId);

// The check box of a row: the empty box (710) or the ticked one (711).
class CRecordCheckBox : public CGoBitmap {
public:
    CRecordCheckBox();
    bool IsChecked() const { return m_checked; }
    void SetCheck(bool checked);
    bool Toggle();

protected:
    CGoObject* CreateEmpty() const override { return new CRecordCheckBox(); }

private:
    bool m_checked = false;
};

// A port at the left or right of a column row; joins are drawn from it.
class CRecordPort : public CGoPort {
public:
    explicit CRecordPort(CRecordField* row);
    CRecordField* GetRow() const { return m_row; }
    CGoObject* Copy() const override { return nullptr; }

private:
    CRecordField* m_row;
};

// A join between two column rows.
class CRecordLink : public CGoLink {
public:
    CRecordLink();
    CRecordLink(CGoPort* from, CGoPort* to);
    CGoObject* Copy() const override { return nullptr; }

private:
    void applyLook();
};

// One row: the title (row 0) or one column record.
class CRecordField : public CGoText {
public:
    CRecordField(CRecordNode* node, int rowIndex, const kestrel::WideString& name, const QString& text, int weight);

    // Colours, flags, the check box and the ports of the row; added to the node.
    void Initialize(bool hasParameterKind);
    // Places the row, its box and ports in the frame; true when the row is hidden.
    bool Layout();
    void PositionPorts();
    // The row's name and its shown text alike (the title's).
    void SetText(const kestrel::WideString& text);
    bool IsScrolledOut() const;

    int GetRowIndex() const { return m_rowIndex; }
    const kestrel::WideString& GetName() const { return m_name; }
    CRecordCheckBox* GetCheckBox() const { return m_checkBox; }
    CRecordPort* GetLeftPort() const { return m_leftPort; }
    CRecordPort* GetRightPort() const { return m_rightPort; }
    CGoObject* Copy() const override { return nullptr; }

private:
    CRecordPort* m_leftPort = nullptr;
    CRecordPort* m_rightPort = nullptr;
    CRecordCheckBox* m_checkBox = nullptr;
    CRecordNode* m_node;
    int m_rowIndex;
    kestrel::WideString m_name;
};

// The frame: the drawn box, and where clicks land.
class CRecordNodeRect : public CGoRectangle {
public:
    explicit CRecordNodeRect(CRecordNode* node, const GoRect& bounds);
    CRecordNode* GetNode() const { return m_node; }
    bool DoLButtonClick(int flags, QPoint document, CGoView* view) override;
    // The tip of the column row under the point (document units): the catalogue's description of
    // the column, and the row's rectangle; false for the title, "*", "[All]" and a column without
    // a description.
    bool GetRowTip(QPoint document, QString& text, GoRect& rowRect) const;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    CGoObject* Copy() const override { return nullptr; }

private:
    CRecordNode* m_node;
};

// The scroll bar at the frame's right: a click on a button scrolls one row on release; held, one
// more after 500 ms and then one every 20 ms.
class CRecordScrollBar : public CGoRectangle {
public:
    enum Part { UpButton = 1, DownButton = 2, NoPart = 6 };
    enum State { Normal = 1, Pressed = 2 };
    static constexpr int kFirstRepeatMs = 500;
    static constexpr int kRepeatMs = 20;

    explicit CRecordScrollBar(CRecordNode* node);

    bool DoLButtonDown(int flags, QPoint document, CGoView* view) override;
    bool DoLButtonUp(int flags, QPoint document, CGoView* view) override;
    bool DoLButtonDblClk(int flags, QPoint document, CGoView* view) override;
    // The repeat timer ran out: one step while the button is held, then the short repeat.
    void DoTimer();
    // The pointer left or came back over the bar while the button is held.
    void DoButtonDownLeave() { m_state = Normal; }
    void DoButtonDownEnter() { m_state = Pressed; }

    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }
    int GetPressedPart() const { return m_part; }
    // The interval of the pending repeat, 0 when none.
    int PendingRepeatMs() const { return m_timer.isActive() ? m_timer.interval() : 0; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    CGoObject* Copy() const override { return nullptr; }

private:
    void step();

    CRecordNode* m_node;
    QTimer m_timer;
    int m_state = Normal;
    int m_part = NoPart;
};

class CRecordNode : public CGoArea {
public:
    explicit CRecordNode(iSQLDesignerHost* owner);

    // Builds the node with its frame's top-left corner at the position.
    void Initialize(QPoint topLeft, int tableIndex, const kestrel::Array<SQLColumnDef>& columns,
                    const kestrel::Array<SQLForeignKey>& foreignKeys);
    void Layout();
    void ScrollUp();
    void ScrollDown();
    int GetScrollOffset() const { return m_scrollOffset; }
    int GetRowTop(int rowIndex) const;

    CRecordField* FindField(const kestrel::WideString& column) const;
    CRecordField* FindFieldByIndex(int rowIndex) const;
    // A click on the row under the frame: the box and the statement follow.
    void ClickRow(int rowIndex);
    void SetChecks(bool starTicked, bool allTicked, bool allClicked);
    void ReCheckColumns();

    // The context menu's entries: whether "Set Table Alias..." is offered (not for a procedure),
    // and a "Join to table" entry per foreign-key record of the catalogue's table.
    bool OffersAlias() const;
    std::vector<std::pair<int, QString>> JoinEntries() const;
    // Asks for the alias and sets it in the statement; refusals are shown and change nothing.
    void SetAlias();
    // Adds the table that the entry's foreign key reaches, as a click on it in the schema tree
    // would; false for an entry the table has no key for.
    bool OpenForeignKey(int entry);

    const kestrel::WideString& GetName() const { return m_name; }
    // The statement model's index of the node's table, -1 when it has none.
    int GetTableIndex() const;
    const kestrel::Array<SQLForeignKey>& GetForeignKeys() const { return m_foreignKeys; }
    CRecordNodeRect* GetFrame() const { return m_frame; }
    CRecordScrollBar* GetScrollBar() const { return m_scrollBar; }
    int GetRowCount() const { return m_rowCount; }
    int GetVisibleRows() const { return m_visibleRows; }
    int GetPreferredWidth() const { return m_preferredWidth; }
    iSQLDesignerHost* GetOwner() const { return m_owner; }
    bool InGraphicalMode() const;

    // Resized by a handle, the frame follows: no narrower than its widest row, no lower than its
    // title band; rows that no longer fit scroll.
    void DoResize(CGoView* view, const GoRect& start, int spot, QPoint handle, int event) override;

    // Clicks on the node's rows land on its frame; the right button opens its context menu.
    bool DoLButtonClick(int flags, QPoint document, CGoView* view) override;
    bool DoRButtonUp(int flags, QPoint document, CGoView* view) override;
    CGoObject* Copy() const override { return nullptr; }

private:
    friend class CRecordField;
    void widenFrame(int width);
    void layoutRows();
    const SQLTableDef* catalogueTable() const;

    kestrel::Array<SQLForeignKey> m_foreignKeys;
    kestrel::WideString m_name;
    iSQLDesignerHost* m_owner;
    int m_rowCount = 0;
    CRecordNodeRect* m_frame = nullptr;
    CRecordScrollBar* m_scrollBar = nullptr;
    int m_preferredWidth = 0;
    int m_scrollOffset = 0;
    int m_visibleRows = 0;
    std::vector<CRecordField*> m_rows;
    GoRect m_resizeFrameStart;
    QPoint m_resizeHandleOffset;  // the frame's spot less the node's, at the press
};
