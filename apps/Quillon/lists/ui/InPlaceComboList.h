// CInPlaceComboList, CInPlaceCombo_List, InPlaceComboOwner, InPlaceComboResult: the type-ahead
// combo editor of a list cell and its pop-up of suggestions.
#pragma once

#include <QtCore/QPointer>
#include <QtCore/QAbstractListModel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "lists/model/SearchableList.h"

class CListCtrlBase;
class CInPlaceComboList;

// A hosting list that wants to know which combo is open: it is told the editor, then null.
class InPlaceComboOwner {
public:
    virtual ~InPlaceComboOwner() = default;
    virtual void SetActiveCombo(CInPlaceComboList* combo) = 0;
};

// What the combo hands its list once it has ended; the receiver owns it.
struct InPlaceComboResult {
    int row = -1;
    int column = -1;
    int flags = 0;  // 4 when cancelled
    kestrel::WideString text;
    int nextRow = -1;
    int nextColumn = -1;
};

// The pop-up's rows straight from the hit list, so that a keystroke's refill is one model reset
// however many suggestions there are; with no hit the one row is the grey hint.
class CInPlaceComboRows : public QAbstractListModel {
    Q_OBJECT

public:
    explicit CInPlaceComboRows(CInPlaceComboList* editor, QObject* parent);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void Refill();
    void SetRowHeight(int height) { m_rowHeight = height; }
    void SetHintColour(const QColor& colour) { m_hintColour = colour; }

private:
    CInPlaceComboList* m_editor;
    int m_rowHeight = 16;
    QColor m_hintColour;
};

// The pop-up: a top-level list that never takes the focus, so typing stays in the edit.
class CInPlaceCombo_List : public QListView {
    Q_OBJECT

public:
    explicit CInPlaceCombo_List(CInPlaceComboList* editor, QWidget* ownerWindow);
    void RepopulateList();
    bool IsSuggestionRow() const;
    int count() const;
    QString RowText(int row) const;
    QRect RowRect(int row) const;
    Qt::ItemFlags RowFlags(int row) const;
    QColor RowForeground(int row) const;
    int GetSelectedIndex() const;
    // -1 for none; with no hits there is nothing to reach.
    int GetNextIndex(int current, bool down) const;
    void SelectItem(int index);
    void clearSelection() { QListView::clearSelection(); }
    // The hit of the selected row; with none, an empty text and the escape flag set.
    kestrel::WideString GetSelectedText();
    bool Escaped() const { return m_escape; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    CInPlaceComboList* m_editor;
    CInPlaceComboRows* m_rows;
    bool m_escape = false;
};

class CInPlaceComboList : public QLineEdit {
    Q_OBJECT

public:
    static constexpr int IDC_DROPDOWN = 10003;

    CInPlaceComboList(CListCtrlBase* list, int row, int column, const kestrel::Array<kestrel::WideString>& suggestions,
                      const kestrel::WideString& text, InPlaceComboOwner* owner);
    ~CInPlaceComboList() override;
    // Places the edit over its cell, opens the pop-up, takes the focus and selects the text.
    void Create();
    void RefineHitList();
    void RepositionList();
    void SetNextCell(int row, int column);
    // The dialog was cancelled: the coming result counts as cancelled.
    void SetCancelButton() { m_cancelButton = true; }
    kestrel::WideString GetHint() const;

    int Row() const { return m_row; }
    int Column() const { return m_column; }
    const CSearchableList& HitList() const { return m_hits; }
    CInPlaceCombo_List* DropDown() const { return m_dropDown; }

    // The pop-up's calls.
    void CommitFromDropDown();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void NavigateList(bool down);
    void FocusAndSelect(int start, int end);
    void CommitChange(bool fromDropDown);
    QRect CalculateEditorPosition() const;

    CListCtrlBase* m_list;
    int m_row;
    int m_column;
    CSearchableList m_hits;
    kestrel::WideString m_initialText;
    InPlaceComboOwner* m_owner;
    QPointer<CInPlaceCombo_List> m_dropDown;
    bool m_cancel = false;
    bool m_ready = false;
    bool m_cancelButton = false;
    bool m_navigating = false;
    bool m_committed = false;
    int m_nextRow = -1;
    int m_nextColumn = -1;
    friend class CInPlaceCombo_List;
};
