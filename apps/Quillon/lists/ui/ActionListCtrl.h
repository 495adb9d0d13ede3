// CActionListCtrl: the editable list of named, typed values whose every cell is edited through a
// value editor that the list asks for by row and column, with a small record per row.
#pragma once

#include <memory>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Class.h"
#include "kestrel/Object.h"
#include "kestrel/Ptr.h"
#include "lists/model/FormatValueRules.h"
#include "lists/ui/ListCtrlBase.h"

class CQNServerConnection;
class CFormatEditor;
class CFormatEditorInPlaceList;
class CMultiValueEditor;
class CBooleanValueEditor;
class CFontValueEditor;
class CColorValueEditor;
class CLinkOptionsValueEditor;
class CNumberFormattingValueEditor;
class CUrlTypeEditor;
class CExpressionEditor;
class CStringEditor;
namespace kestrel {
struct iComponentInfo;
}

// A click edits the cell under it through its editor (the editor's button when the click fell on
// it); Tab and Shift+Tab move the edit through the cells, row by row, round the ends; every edit
// ends in OnEndLabelEdit, which sets the cell and tells the cell's editor. Subclasses create the
// columns and say which editor serves which cell (GetEditor).
class CActionListCtrl : public CListCtrlBase {
    Q_OBJECT

public:
    // The record of a row: its value editor, its stored value, texts its owner saved and whether
    // the value is an expression. Made by its class tag, "Veltrane.CActionListCtrl::ItemData".
    class ItemData : public kestrel::CountedObject {
        KESTREL_CLASS(ItemData, kestrel::kNoPool)

    public:
        CFormatEditor* editor = nullptr;
        kestrel::WideString value;  // null until first set
        kestrel::Array<kestrel::WideString> previousTexts;
        bool isValueExpression = false;
    };

    // The connection is held by the editors that use it (may be null: then the primary server's);
    // the component is the context of expressions, not owned (may be null).
    CActionListCtrl(CQNServerConnection* connection, kestrel::iComponentInfo* component, QWidget* parent = nullptr);
    ~CActionListCtrl() override;

    virtual int GetStrings(kestrel::Array<kestrel::WideString>& strings);
    virtual void SetStrings(const kestrel::Array<kestrel::WideString>& strings);
    virtual void Initialize(const kestrel::Array<kestrel::WideString>& source);
    // A fresh record for the row holding the editor: its value, texts and flag start afresh.
    virtual bool SetFormatEditor(int row, CFormatEditor* editor);
    // The editor of a cell, or null; the base fails with "No editor for column.".
    virtual CFormatEditor* GetEditor(int row, int column);
    virtual bool IsDisabled(int row, int column);
    virtual int GetSelectedRow() const;
    virtual void SetSelectedRow(int row);
    // Deletes the selected row and selects the row now at its index, else the first; nothing
    // without a selection.
    void RemoveSelectedRow();
    virtual bool BeginEdit(int row, int column, bool onButton, bool requireEditable);
    virtual void SetColumnWidths();
    virtual void DoHitTest(const QPoint& point);

    ItemData* GetItemDataObject(int row) const;
    const kestrel::WideString* SetRowValue(int row, const kestrel::WideString& text);
    const kestrel::WideString* GetRowValue(int row) const;
    const kestrel::WideString* GetRowValue(int row, int index) const;
    void SetPreviousText(int row, int index, const kestrel::WideString& text);
    void SetIsValueExpression(int row, bool flag);
    bool IsValueExpression(int row) const;
    int GetNumberOfColumns() const { return columnCount(); }

    // The expression dialog's save: the cell takes the single-line form of the text.
    void OnExpressionChangeApplied(int row, int column, const kestrel::WideString& text);

    void OnEndLabelEdit(const EndLabelEdit& edit) override;
    void OnEditorKey(int key, Qt::KeyboardModifiers modifiers) override;

    kestrel::iComponentInfo* GetComponent() const { return m_component; }
    int ActiveRow() const { return m_activeRow; }
    int ActiveColumn() const { return m_activeColumn; }
    CFormatEditor* ActiveEditor() const { return m_activeEditor; }
    void SetColumnTitles(const kestrel::Array<kestrel::WideString>& titles) { m_columnTitles = titles; }

    // The member editor of a kind (for the boolean editor, of its format type: 3, 4, 5 or 11).
    CFormatEditor& MemberEditor(formatvalues::EditorKind kind, int booleanCode);

    // The member editors.
    CBooleanValueEditor& BorderEditor() { return *m_border; }
    CBooleanValueEditor& BoldEditor() { return *m_bold; }
    CBooleanValueEditor& ItalicEditor() { return *m_italic; }
    CBooleanValueEditor& UnderlineEditor() { return *m_underline; }
    CFontValueEditor& FontEditor() { return *m_font; }
    CFormatEditorInPlaceList& FontSizeEditor() { return *m_fontSize; }
    CColorValueEditor& FontColorEditor() { return *m_fontColor; }
    CColorValueEditor& BackgroundColorEditor() { return *m_backgroundColor; }
    CColorValueEditor& BorderColorEditor() { return *m_borderColor; }
    CMultiValueEditor& BordersEditor() { return *m_borders; }
    CMultiValueEditor& EffectsEditor() { return *m_effects; }
    CFormatEditorInPlaceList& AlignmentEditor() { return *m_alignment; }
    CFormatEditorInPlaceList& VerticalAlignmentEditor() { return *m_verticalAlignment; }
    CLinkOptionsValueEditor& LinkOptionsEditor() { return *m_linkOptions; }
    CFormatEditorInPlaceList& BorderWidthEditor() { return *m_borderWidth; }
    CFormatEditorInPlaceList& BorderStyleEditor() { return *m_borderStyle; }
    CNumberFormattingValueEditor& NumberFormattingEditor() { return *m_numberFormatting; }
    CUrlTypeEditor& UrlEditor() { return *m_url; }
    CExpressionEditor& ExpressionEditor() { return *m_expression; }
    CStringEditor& StringEditor() { return *m_string; }

protected:
    CellLook GetCellLook(int row, int column) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Applies widths to the columns in order.
    void ApplyColumnWidths(const std::vector<int>& widths);
    // The rows afresh from texts taken that many at a time, a new row at every first cell; a last
    // incomplete group leaves the rest of its row empty.
    void SetRowTexts(const kestrel::Array<kestrel::WideString>& strings, int columns);
    // Every cell of the first that many columns, row by row, appended to the texts.
    void AppendRowTexts(kestrel::Array<kestrel::WideString>& strings, int columns) const;

    kestrel::Array<kestrel::WideString> m_columnTitles;

private:
    void endActiveEdit();

    kestrel::iComponentInfo* m_component;
    std::vector<kestrel::Ptr<ItemData>> m_records;
    std::unique_ptr<CBooleanValueEditor> m_border;
    std::unique_ptr<CBooleanValueEditor> m_bold;
    std::unique_ptr<CBooleanValueEditor> m_italic;
    std::unique_ptr<CBooleanValueEditor> m_underline;
    std::unique_ptr<CFontValueEditor> m_font;
    std::unique_ptr<CFormatEditorInPlaceList> m_fontSize;
    std::unique_ptr<CColorValueEditor> m_fontColor;
    std::unique_ptr<CColorValueEditor> m_backgroundColor;
    std::unique_ptr<CColorValueEditor> m_borderColor;
    std::unique_ptr<CMultiValueEditor> m_borders;
    std::unique_ptr<CMultiValueEditor> m_effects;
    std::unique_ptr<CFormatEditorInPlaceList> m_alignment;
    std::unique_ptr<CFormatEditorInPlaceList> m_verticalAlignment;
    std::unique_ptr<CLinkOptionsValueEditor> m_linkOptions;
    std::unique_ptr<CFormatEditorInPlaceList> m_borderWidth;
    std::unique_ptr<CFormatEditorInPlaceList> m_borderStyle;
    std::unique_ptr<CNumberFormattingValueEditor> m_numberFormatting;
    std::unique_ptr<CUrlTypeEditor> m_url;
    std::unique_ptr<CExpressionEditor> m_expression;
    std::unique_ptr<CStringEditor> m_string;
    CFormatEditor* m_activeEditor = nullptr;
    int m_activeRow = -1;
    int m_activeColumn = -1;
};
