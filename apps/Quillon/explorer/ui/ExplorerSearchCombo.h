// CExplorerSearchCombo: the search box of an explorer pane: the edit (CSearchEdit) and the
// drop-down list of hits (CSearchListBox) that floats below it without ever taking activation. The
// box handles the keys and the colours; the pane searches.
#pragma once

#include <vector>

#include <QtCore/QObject>
#include <QtWidgets/QLineEdit>

#include "explorer/ui/SearchListBase.h"
#include "kestrel/BaseString.h"

class CExplorerSearchCombo;

// What the box asks of its pane.
class iExplorerSearchOwner {
public:
    virtual ~iExplorerSearchOwner() = default;
    virtual bool IsFlatView() const = 0;
    // The edit's text changed (typed or set).
    virtual void OnSearchTextChanged() = 0;
    // The edit took the focus: the pane's search-text handling without opening the list.
    virtual void OnSearchFocused() = 0;
    // Tab: the search text goes to the next explorer pane.
    virtual void MoveSearchToNextPane() = 0;
    // The shown view (the tree, or the flat list) takes the focus.
    virtual void FocusView() = 0;
    // The shown view opens its selected item.
    virtual void OpenSelectedItem() = 0;
    // The tree selects and reveals the hit of the index, with its help (-1: nothing).
    virtual void RevealHit(int hitIndex) = 0;
    // Up and Down while the list is hidden.
    virtual void FindNextItem(bool down, bool extend) = 0;
    // Whether the tree (not the flat list) has the keyboard focus.
    virtual bool TreeHasFocus() const = 0;
};

class CSearchEdit : public QLineEdit {
    Q_OBJECT

public:
    static constexpr int Id = 33605;
    CSearchEdit(CExplorerSearchCombo& combo, QWidget* parent);

    // Black on white when found, white on RGB(255, 127, 80) when not.
    void Update(bool found);
    bool ShowsFound() const { return m_found; }
    bool IsCursorAtEndOfString() const { return !hasSelectedText() && cursorPosition() == text().size(); }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Whether the key was the box's.
    bool handleKey(QKeyEvent* event);
    void CommitSearch(bool enter);
    void NavigateSearch(bool down);

    CExplorerSearchCombo& m_combo;
    bool m_found = true;
};

class CSearchListBox : public CSearchListBase {
    Q_OBJECT

public:
    static constexpr int Id = 33607;
    CSearchListBox(CExplorerSearchCombo& combo, iSearchPane& pane, CSearchHitList& hits, QWidget* owner);

    // One row per hit with its name and image; the first selectable row selected.
    bool RepopulateList(bool redraw) override;
    int GetSelectedRow() const;
    // The hit index of the selected row, -1 for none.
    int GetSelectedItemIndexInHitList() const;
    // From the row, stepping up (or down) past rows that cannot be selected; may end outside.
    int GetValidSelectCandidate(int row, bool upward) const;
    int GetWidestTextWidth() const { return m_widest; }
    // The item images (none before they exist).
    void SetImages(std::function<QIcon(const ComponentDefStruct&)> images) { m_images = std::move(images); }

protected:
    bool event(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int widestOf(std::vector<QString>& names) const;

    CExplorerSearchCombo& m_combo;
    int m_widest = 0;
    std::function<QIcon(const ComponentDefStruct&)> m_images;
};

class CExplorerSearchCombo : public QObject {
    Q_OBJECT

public:
    static constexpr int KeepSelection = 1;
    static constexpr int NoList = 2;
    static constexpr int ListRows = 12;

    // The edit is a child of the pane; the list a tool window owned by it.
    CExplorerSearchCombo(iExplorerSearchOwner& owner, iSearchPane& pane, CSearchHitList& hits, QWidget* paneWidget);
    ~CExplorerSearchCombo() override;

    CSearchEdit& GetEdit() { return *m_edit; }
    CSearchListBox& GetList() { return *m_list; }
    iExplorerSearchOwner& GetOwner() { return m_owner; }
    int GetRowHeight() const { return m_rowHeight; }

    // Shows (filled) or hides the list, colours the edit and gives it the focus.
    void UpdateSearchCombo(bool showList, bool found);
    // Empties the box; meanwhile its focus handling and the pane's search ignore it.
    void Reset();
    bool IsResetting() const { return m_resetting; }
    // Where the list goes: below the edit, as wide as its widest text needs, no lower than the
    // main window's client area.
    QRect GetFindListLocation() const;
    // Focus into the edit with the range selected (start < 0: the selection left alone).
    void SetFocus(int start, int end);
    kestrel::WideString GetText(bool trimLeft) const;
    // 1 the edit, 2 the list, else either.
    bool HasFocus(int which) const;
    bool IsListVisible() const;
    void ShowList(bool show);
    // Up or Down while the list shows: the selection moves; past either end it goes back to the edit.
    void NavigateSearchCombo(bool down);
    // Down from the last row or up from row 0 goes back to the edit; else the target row.
    bool FindNavigateItem(bool down, int& selected, int& target) const;
    void BackToEdit();
    // The list closes and the tree shows the hit of its selected row; with commit and no selected
    // row, the first hit. The hit index shown, -1 for none.
    int LeaveListForTree(bool commit);

    void SetFlags(int flags) { m_flags |= flags; }
    void ClearFlags(int flags) { m_flags &= ~flags; }
    bool GetFlag(int which) const {
        return which == KeepSelection || which == NoList ? (m_flags & which) != 0 : m_flags != 0;
    }

private:
    iExplorerSearchOwner& m_owner;
    CSearchEdit* m_edit;
    CSearchListBox* m_list;
    int m_flags = 0;
    bool m_resetting = false;
    int m_rowHeight = 14;
};
