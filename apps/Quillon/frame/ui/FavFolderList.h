// CFavFolderList: the borderless list that drops down under a favourites folder's button.
#pragma once

#include <functional>
#include <vector>

#include <QtWidgets/QListWidget>

#include "frame/model/ComponentReference.h"

class QNFavorites;

// What the rename dialog is asked: its caption, the old name, its prompt, and the names it refuses.
struct FavNameRequest {
    kestrel::WideString caption;
    kestrel::WideString oldName;
    kestrel::WideString prompt;
    bool mustDiffer = true;
    std::vector<kestrel::WideString> avoid;
};
// Asks for a name; false when cancelled.
using FavNameAsker = std::function<bool(const FavNameRequest& request, kestrel::WideString& newName)>;

// Who started a drag of a favourite: a top-level index and, for a drag out of the folder list,
// the entry's row; both -1 when no drag runs. Owned by the toolbar, read and set by the list.
struct FavDragSource {
    int index = -1;
    int child = -1;
    bool dragging = false;
};

// Shows a private copy of one folder; deletions and renames are written through to the store
// (which the toolbar saves). Picking an entry (click or Enter) asks the owner to open it.
class CFavFolderList : public QListWidget {
    Q_OBJECT

public:
    static constexpr const char16_t* EmptyText = u"Empty";
    // Tool ids of rows: row r is r x 1024 + 1.
    static int ToolIdOfRow(int row) { return row * 1024 + 1; }
    static int RowOfToolId(int id) { return id == 0 ? -1 : (id - 1) / 1024; }

    using OpenHandler = std::function<void(int folderIndex, int row)>;

    CFavFolderList(QNFavorites& store, FavDragSource& drag, QWidget* owner);

    void SetOpenHandler(OpenHandler handler) { m_open = std::move(handler); }
    void SetNameAsker(FavNameAsker asker) { m_askName = std::move(asker); }

    // Fills the list with a copy of the folder and places it under the button (screen rectangle).
    void Reset(const ComponentReference& folder, int folderIndex, const QRect& buttonRect, bool selectFirst);
    int GetFolderIndex() const { return m_folderIndex; }
    const ComponentReference& GetFolder() const { return m_folder; }
    bool HasChildren() const { return m_folder.GetStoredChildCount() > 0; }
    bool PtInList(const QPoint& screenPoint) const;
    // The row before which a drop at the point would insert, or -1.
    int GetRowIndexInList(QPoint point, bool screen) const;
    void SetInsertionIndicator(int row);
    int GetInsertionIndex() const { return m_insertionIndex; }
    void NavigateList(bool down);
    void DeleteFavListItem();
    void OnFavBarRename();
    int GetRowHeight() const { return m_rowHeight; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void PopulateList(bool selectFirst);
    QRect CalcListSize(QRect rect);
    void resizeToRows();
    void openRow(int row);
    void startDrag(int row);
    int selectedRow() const;

    QNFavorites& m_store;
    FavDragSource& m_drag;
    QWidget* m_owner;
    ComponentReference m_folder;
    int m_folderIndex = -1;
    int m_rowHeight = 0;
    int m_insertionIndex = -1;
    QString m_longestText;
    QPoint m_pressPoint;
    int m_pressRow = -1;
    OpenHandler m_open;
    FavNameAsker m_askName;
};
