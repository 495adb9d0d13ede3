// CSQLTreeView: the SQL designer's schema tree, from which tables are clicked onto the diagram,
// dragged as text, or typed into the SQL text, and which keeps its expanded state.
#pragma once

#include <memory>

#include <QtWidgets/QTreeWidget>

#include "kestrel/BaseString.h"
#include "sqldesigner/model/SQLStatementRecords.h"

class QMenu;
class iSQLDesignerHost;
class CSQLTableView;

// Items carry their data (sqltree: n an entity with its columns loaded, -n one not loaded yet with
// a placeholder child, 0 the rest) in Qt::UserRole.
class CSQLTreeView : public QTreeWidget {
public:
    explicit CSQLTreeView(QWidget* parent = nullptr);

    void SetOwner(iSQLDesignerHost* owner) { m_owner = owner; }
    void SetDiagram(CSQLTableView* diagram) { m_diagram = diagram; }

    static int ItemData(const QTreeWidgetItem* item);
    static void SetItemData(QTreeWidgetItem* item, int data);

    // Loads the item's columns when needed and, asked to add in a graphical mode, adds its entity
    // to the diagram (silently refused by the one-procedure rule or when the statement has it).
    void SelectEntity(QTreeWidgetItem* item, bool add);
    QTreeWidgetItem* FindItemByTableIndex(int tableIndex) const;
    QTreeWidgetItem* FindItemByPath(const kestrel::WideString& path) const;
    kestrel::WideString GetItemPath(QTreeWidgetItem* item) const;
    void SaveTreeState(SQLTreeState& state) const;
    QTreeWidgetItem* RestoreTreeState(const SQLTreeState& state);

    // Where a point lies on an item's row.
    enum class HitPart { Nowhere, ExpandButton, Icon, Label, RightOfLabel };
    HitPart HitTest(QPoint viewportPoint, QTreeWidgetItem** item) const;
    // The tip over an entity's or a column's icon or label: the catalogue's description of the
    // column, or the entity's remarks; empty elsewhere (folders and owners have none).
    QString ToolTipAt(QPoint viewportPoint) const;

    // What a drag of the item carries: plain text, the entity's name or name "." column; null for
    // a folder, an owner or the hint (no drag).
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    static constexpr int kRefreshTablesCommand = 33768;
    // The context menu: "Refresh Tables", whose command goes up to the dialog that holds the tree.
    std::unique_ptr<QMenu> BuildContextMenu();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    QStringList mimeTypes() const override;
    void startDrag(Qt::DropActions supportedActions) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    bool inGraphicalMode() const;
    void loadColumns(QTreeWidgetItem* item);
    kestrel::WideString tableName(int tableIndex) const;

    iSQLDesignerHost* m_owner = nullptr;
    CSQLTableView* m_diagram = nullptr;
};
