// CSQLTableDoc and CSQLTableView: the SQL designer's table diagram, a diagram document of table
// nodes and the grid view over it in which tables are placed, ticked, joined and dropped.
#pragma once

#include <QtCore/QMap>
#include <QtCore/QPoint>
#include <QtCore/QString>

#include "diagram/GoDocument.h"
#include "diagram/GoGridView.h"
#include "kestrel/BaseString.h"

class QObject;
class iSQLDesignerHost;
class CRecordNode;
class CRecordLink;
class CRecordPort;
class CSQLTreeView;

// The diagram is never stored: the dialog keeps the tables' positions (SaveTablePositions).
class CSQLTableDoc : public CGoDocument {};

class CSQLTableView : public CGoGridView {
public:
    explicit CSQLTableView(QWidget* parent = nullptr);

    void SetOwner(iSQLDesignerHost* owner) { m_owner = owner; }
    // The schema tree through which a node's "Join to table" entries add tables.
    void SetSchemaTree(CSQLTreeView* tree) { m_tree = tree; }
    CSQLTreeView* GetSchemaTree() const { return m_tree; }

    // The node whose context menu opened last, and its commands; nothing without one.
    void SetContextNode(CRecordNode* node) { m_contextNode = node; }
    void OnSetTableAlias();
    void OnJoinToTable(int command);

    // Builds, places and shows the node of a table the statement has just taken in; null after a
    // failure. Unless suppressed, the foreign-key joins to tables on the diagram enter the statement.
    CRecordNode* AddTable(int tableIndex, bool suppressJoins);
    // The one-procedure rule, before a table is offered to the statement: false with the message
    // set when it is refused; a table beside a procedure is warned about, then offered.
    bool VerifyAddTable(int tableIndex, kestrel::WideString& message);
    // Ticks a column of a node on the diagram only.
    void DoCheck(const kestrel::WideString& table, const kestrel::WideString& column);
    // Draws a join on the diagram only.
    void AddJoinLink(const kestrel::WideString& firstTable, const kestrel::WideString& firstColumn,
                     const kestrel::WideString& secondTable, const kestrel::WideString& secondColumn);
    void UpdateForeignKeys(CRecordNode* node, bool leaveStatement);
    virtual CRecordLink* MakeLink(CGoPort* a, CGoPort* b, bool leaveStatement);

    CRecordNode* FindRecordNode(const kestrel::WideString& table) const;
    int GetTableCount() const;
    int GetFirstTableIndex() const;
    // Every node's top-left corner under its catalogue name, the map emptied first.
    void SaveTablePositions(QMap<QString, QPoint>& positions) const;
    // Deletes the selected tables and joins, from the statement too.
    void OnDeleteKey();

    bool ValidLink(CGoPort* from, CGoPort* to) override;
    CGoLink* NewLink(CGoPort* from, CGoPort* to) override;
    int StartNewLink(CGoPort* port, QPoint document) override;
    bool OnKeyDown(int key, int repeat, int flags) override;
    Qt::DropAction OnDragEnter(const QMimeData& data, Qt::KeyboardModifiers keys, QPoint client) override;
    Qt::DropAction OnDragOver(const QMimeData& data, Qt::KeyboardModifiers keys, QPoint client) override;
    void OnDragLeave() override;
    bool OnDrop(const QMimeData& data, Qt::DropAction effect, QPoint client) override;
    // The tip of a table's column row: its description from the catalogue, kept while the pointer
    // stays on that row.
    int OnToolHitTest(QPoint client, QString& text, QRect& area) override;

protected:
    // The rubber band that follows the mouse looks like a finished join.
    CGoLink* NewTempLink() override;

private:
    bool inGraphicalMode() const;
    std::vector<CRecordNode*> nodes() const;
    std::vector<CRecordLink*> links() const;

    iSQLDesignerHost* m_owner = nullptr;
    CSQLTreeView* m_tree = nullptr;
    CRecordNode* m_contextNode = nullptr;
    QObject* m_focusWatch = nullptr;  // clears the selection when the view loses the focus
    Qt::DropAction m_dropEffect = Qt::IgnoreAction;
};
