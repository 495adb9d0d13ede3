// CSearchResultList: the flat view of an explorer pane: its search hits as rows with the columns
// "Name", "Location" (over several servers), "Author" and "Date", sorted by relevance or by a
// clicked column.
#pragma once

#include <functional>

#include <QtCore/QStringList>

#include "explorer/ui/SearchListBase.h"
#include "kestrel/BaseString.h"

class CSearchResultList : public CSearchListBase {
    Q_OBJECT

public:
    CSearchResultList(iSearchPane& pane, CSearchHitList& hits, QWidget* parent = nullptr);
    ~CSearchResultList() override;

    // Sizes the columns for the pane's width ("Name" half of it) and then as the user left them
    // under "<pane title>_ExpPane", which keeps them from now on.
    void Create(const QString& paneTitle, int width);
    void SaveColumnWidths() const;
    // The widths as the list computes them for a width.
    QList<int> DefaultColumnWidths(int width) const;
    // Once, unless the user's own widths came back: the columns share the width (-1: the list's
    // own) in the proportions they have, none narrower than its title (and the sort arrow).
    void AdjustColumnWidth(int width);

    bool RepopulateList(bool redraw) override;
    // Refills, shows the hit list's sort and highlights the hit (none for -1).
    void ResetResultList(int selectHitIndex, bool sortedByColumn);
    int GetColumnIndex(const QString& title) const { return m_columns.indexOf(title); }
    QStringList GetColumnTitles() const { return m_columns; }
    bool IsSortedByColumn() const { return m_sortedByColumn; }

    // What the list's keys, its double click and its label edit ask of the pane: Enter opens,
    // Delete deletes, F2 renames, Up and Down step through the hits (Shift extends), Right locates
    // the item in the tree. `mayEdit` refuses an edit (a read-only server); `renamed` carries out
    // a typed name and answers whether the row takes it.
    struct Hooks {
        std::function<void()> openSelected;
        std::function<void()> deleteSelected;
        std::function<void()> rename;
        std::function<void(bool down, bool extend)> step;
        std::function<void()> locate;
        std::function<void()> doubleClicked;
        std::function<bool()> mayEdit;
        std::function<bool(ComponentDefStruct& item, const QString& text)> renamed;
    };
    void SetHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    // Opens the name's editor on the row (the other columns are never edited).
    void EditLabel(int row);
    bool IsEditingLabel() const { return state() == QAbstractItemView::EditingState; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void commitData(QWidget* editor) override;
    // A shown list fits its columns to its width the first time it has one.
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool multiServer() const;
    void OnHeaderClicked(int column);

    QStringList m_columns;
    QString m_paneTitle;
    bool m_sortedByColumn = false;
    bool m_relevanceOrder = true;
    kestrel::WideString m_sortField;
    bool m_sortAscending = false;
    bool m_autoFitColumns = true;
    Hooks m_hooks;
};
