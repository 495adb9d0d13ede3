// CFavToolB: the favourites toolbar, one button per top-level favourite, with its folder lists,
// drops, drags out, context menu and tooltips.
#pragma once

#include <functional>
#include <vector>

#include <QtCore/QEvent>
#include <QtWidgets/QToolBar>

#include "connection/model/ComponentDefStruct.h"
#include "frame/ui/FavFolderList.h"

class QNFavorites;
class QToolButton;

// Button i stands for favourite i of the store and answers the command 33055 + i; folders are
// check buttons, pressed while their list is shown. The store is changed at once by every edit and
// saved when the main window closes.
class CFavToolB : public QToolBar {
    Q_OBJECT

public:
    static constexpr unsigned int FirstCommand = 33055;
    static constexpr unsigned int LastCommand = 33106;
    // 51 favourites at most: indices 0 to 50.
    static constexpr int MaxFavorites = 51;
    static constexpr const char16_t* NotFoundMessage = u"Cannot find this component on the primary server.";
    static constexpr const char16_t* RebarToolTip = u"Add shortcuts to your favorite protocols and components";

    explicit CFavToolB(QNFavorites& store, QWidget* parent = nullptr);
    ~CFavToolB() override;

    // What a button press runs (the main window's command gate); empty: DoButton at once.
    void SetButtonCommand(std::function<void(unsigned int id)> command) { m_buttonCommand = std::move(command); }
    // Opens an available favourite's record (the explorer's open action).
    void SetOpener(std::function<void(const ComponentDefStruct&)> opener) { m_opener = std::move(opener); }
    void SetNameAsker(FavNameAsker asker);

    void FillBar();
    // Outside load mode the favourite is first put into the store (index -1: at the end).
    void InsertButton(const ComponentReference& favorite, int index, bool loading);
    void DeleteButton(int index);
    void RenameButton(int index, const kestrel::WideString& name);
    kestrel::WideString GetButtonText(int index) const;
    // The image index the button shows (-1 for an index without a button).
    int GetButtonImage(int index) const;
    int GetButtonCount() const { return static_cast<int>(m_buttons.size()); }
    QToolButton* GetButton(int index) const;
    unsigned int GetButtonCommand(int index) const;

    void DoButton(int index);
    // Opens favourite `index`, or entry `entry` of that folder; 1 when the store has no such favourite.
    int OnOpenFavorite(int index, int entry);
    void ShowFolderList(bool show, bool endHover);
    void ResetFolderList(int index, bool selectFirst);
    CFavFolderList& GetFolderList() { return *m_folderList; }
    bool IsHoverOpen() const { return m_hoverOpen; }

    bool IsValidFavIndex(int index) const;
    int GetAppendPosition() const;
    bool IsFavoriteFolder(int index) const;
    bool IsMostUsedFolder(int index) const;
    // The index of the button under a point of the bar, or -1.
    int ButtonAt(const QPoint& client) const;
    bool PtInButton(const QPoint& client, int index, int shrink) const;
    bool PtInToolBar(const QPoint& screen) const;
    bool PtInFolderList(const QPoint& screen) const;
    bool GetDropInsertionPoint(const QPoint& client, int& index, bool& asNewItem, bool wantEntry, int& entry) const;
    void DropFavorite(const ComponentDefStruct& record, int index, bool asNewItem, int entry);
    bool GetDropSourceInfo(const ComponentDefStruct& record, int index, bool asNewItem, int& sourceIndex, int& sourceEntry);
    FavDragSource& GetDragSource() { return m_drag; }

    // The context menu's entries at a point of the bar (none on "Most Used") and its commands.
    std::vector<QString> ContextMenuItems(const QPoint& client) const;
    void SetContextPoint(const QPoint& client) { m_contextPoint = client; }
    void OnDelete();
    void OnRename();
    void CreateNewFavFolder();

    // Each button's image follows the store's image of its favourite (after a save).
    void Update();
    void SaveFavorites();
    void ResizeBand();
    // Closes the folder list on a key, a move or a press outside the bar and the list.
    void RespondToWM(QEvent::Type type, const QPoint& screen);
    void ShowLimitMessage(bool longForm);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QToolButton* addButton(const ComponentReference& favorite, int position);
    void renumberFrom(int position);
    void syncChecks();
    void pressed(QAction* action);
    void showContextMenu(const QPoint& client, const QPoint& screen);
    void onMouseMove(const QPoint& client, Qt::MouseButtons buttons);
    void startDrag(int index);
    bool dropPlace(const QMimeData& dropped, const QPoint& client, ComponentDefStruct& record, int& index,
                   bool& asNewItem, int& entry, Qt::DropAction& action) const;
    bool askName(const FavNameRequest& request, kestrel::WideString& newName);

    QNFavorites& m_store;
    std::vector<QAction*> m_buttons;
    CFavFolderList* m_folderList = nullptr;
    FavDragSource m_drag;
    QPoint m_contextPoint;
    QPoint m_pressPoint;
    bool m_hoverOpen = false;
    bool m_filtering = false;
    std::function<void(unsigned int)> m_buttonCommand;
    std::function<void(const ComponentDefStruct&)> m_opener;
    FavNameAsker m_askName;
};
