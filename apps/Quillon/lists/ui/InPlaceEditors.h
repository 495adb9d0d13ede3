// CInPlaceEdit, CInPlaceListBase, CInPlaceList, CCustomDrawInPlaceList, CInPlaceCheckList: the
// short-lived editors a list opens over or under one cell.
#pragma once

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "lists/model/InPlaceListRules.h"

class CListCtrlBase;

// Tab and Backtab presses go to the editor's own key handling instead of moving the focus.
bool IsEditorTab(const QEvent* event);


// Every editor takes the focus when it opens and ends when it loses it: it then hands the list one
// EndLabelEdit and goes away. Enter commits and Escape cancels (neither reaches a dialog's default
// or cancel button); Tab is passed to the list as a key press and does not end the edit by itself.
// Three quick clicks select the whole text, as a line edit does by itself.
class CInPlaceEdit : public QLineEdit {
    Q_OBJECT

public:
    CInPlaceEdit(CListCtrlBase* list, int row, int column, const kestrel::WideString& text);
    int Row() const { return m_row; }
    int Column() const { return m_column; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    CListCtrlBase* m_list;
    int m_row;
    int m_column;
    bool m_cancel = false;
    bool m_ended = false;
};

// The one-choice list's common protocol; the result is the selected entry, none is a cancel.
class CInPlaceListBase : public QListWidget {
    Q_OBJECT

public:
    CInPlaceListBase(CListCtrlBase* list, int row, int column, int editorId);
    int Row() const { return m_row; }
    int Column() const { return m_column; }
    // The selected entry's index and text, or -1 and an empty text.
    virtual int GetSelText(kestrel::WideString& text) const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // The end of the edit; the text edit and the check list have their own.
    virtual void EndEdit();
    void SendEnd(bool hasText, const kestrel::WideString& text, bool cancelled);

    CListCtrlBase* m_list;
    int m_row;
    int m_column;
    int m_editorId;
    bool m_cancel = false;
    bool m_ended = false;
};

class CInPlaceList : public CInPlaceListBase {
    Q_OBJECT

public:
    // The flags are the caller's: read now, rewritten from the selection when the edit ends (also
    // when it is cancelled).
    CInPlaceList(CListCtrlBase* list, int row, int column, const kestrel::Array<kestrel::WideString>& items,
                 SelectionFlags* flags, bool preselect, bool sort);
    const kestrel::Array<kestrel::WideString>& Items() const { return m_items; }

protected:
    void EndEdit() override;
    kestrel::Array<kestrel::WideString> m_items;
    SelectionFlags* m_flags;
};

// A one-choice list in the caller's colours.
class CCustomDrawInPlaceList : public CInPlaceList {
    Q_OBJECT

public:
    CCustomDrawInPlaceList(CListCtrlBase* list, int row, int column, const kestrel::Array<kestrel::WideString>& items,
                           SelectionFlags* flags, bool preselect, bool sort, const QColor& background,
                           const QColor& highlight);
    QColor Background() const { return m_background; }
    QColor Highlight() const { return m_highlight; }

private:
    QColor m_background;
    QColor m_highlight;
};

// Several choices: a click anywhere on a row toggles it, Ctrl+A sets every row to the opposite of
// the first; the result is the ticked items as one list text.
class CInPlaceCheckList : public CInPlaceListBase {
    Q_OBJECT

public:
    CInPlaceCheckList(CListCtrlBase* list, int row, int column, const kestrel::Array<kestrel::WideString>& items,
                      SelectionFlags* flags, bool sort);
    std::vector<bool> Ticked() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void EndEdit() override;

private:
    kestrel::Array<kestrel::WideString> m_items;
    SelectionFlags* m_flags;
};
