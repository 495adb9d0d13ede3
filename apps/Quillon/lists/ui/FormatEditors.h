// CFormatEditor and its family: the value editors of the action list's cells. An editor has no
// window of its own; it edits with the list's in-place controls or a modal dialog and answers the
// list's questions about its cell.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"
#include "lists/model/FormatValueRules.h"

class CActionListCtrl;
class CQNServerConnection;
class QWidget;
namespace kestrel {
struct iComponentInfo;
}

// The dialogs of higher areas the editors open, installed at start-up. Without them the
// expression button opens the in-place edit box and the browse button of a server path nothing.
struct FormatEditorDialogs {
    // The expression dialog over the text, titled; apply takes every save while it is open.
    // True with the final text after a save.
    std::function<bool(QWidget* parent, const kestrel::WideString& title, const kestrel::WideString& text,
                       kestrel::iComponentInfo* component, const std::function<void(const kestrel::WideString&)>& apply,
                       kestrel::WideString& result)>
        expression;
    // The server file dialog choosing sources, from the start path with the current parts.
    std::function<bool(QWidget* parent, CQNServerConnection* connection, const std::u16string& start,
                       const std::vector<std::u16string>& current, std::vector<std::u16string>& chosen)>
        sources;
};
void SetFormatEditorDialogs(FormatEditorDialogs dialogs);
const FormatEditorDialogs& GetFormatEditorDialogs();

class CFormatEditor {
public:
    using Texts = kestrel::Array<kestrel::WideString>;

    CFormatEditor(CActionListCtrl& list, formatvalues::EditorKind kind, int booleanCode = 3);
    virtual ~CFormatEditor();

    virtual kestrel::WideString GetDefaultValue();
    virtual void SetInternalText(int row, int column, const kestrel::WideString& text);
    virtual kestrel::WideString GetInternalText(int row, int column);
    virtual void OnEndEdit(const kestrel::WideString& text, int row);
    virtual bool IsEditable(int row, int column);
    virtual bool IsDrawnDisabled(int row, int column);
    virtual int GetEditStyle(int row, int column);
    virtual kestrel::WideString GetValueAsExpression(int row, int column);
    virtual bool DrawsColorSwatch() { return false; }
    virtual void SetValidItems(const kestrel::WideString& text);
    virtual int GetFormatType() { return m_spec.formatType; }
    virtual bool Edit(int row, int column, bool onButton) = 0;

    // Hands a dialog's result to the list as the end of the cell's edit; an empty text ends it
    // without a change.
    void NotifyEndEdit(int row, int column, const kestrel::WideString& text);
    formatvalues::EditorKind Kind() const { return m_kind; }

protected:
    CActionListCtrl& m_list;
    formatvalues::EditorKind m_kind;
    formatvalues::EditorSpec m_spec;
};

// Chooses one of its items from the list's drop-down; the choices are fixed the first time they
// are made ready. Font sizes, border widths and attribute names also take typed text.
class CFormatEditorInPlaceList : public CFormatEditor {
public:
    CFormatEditorInPlaceList(CActionListCtrl& list, formatvalues::EditorKind kind, int booleanCode = 3);
    void SetValidItems(const kestrel::WideString& text) override;
    bool Edit(int row, int column, bool onButton) override;
    // The choices as the cell offers them.
    const Texts& Items();
    const SelectionFlags& Marks() const { return m_marks; }

protected:
    virtual void GetItems(Texts& items);
    void EnsureItemsInitialized();
    bool TakesTypedText() const;

    Texts m_items;
    SelectionFlags m_marks;
    Texts m_validItems;
};

class CBooleanValueEditor : public CFormatEditorInPlaceList {
public:
    CBooleanValueEditor(CActionListCtrl& list, int code)
        : CFormatEditorInPlaceList(list, formatvalues::EditorKind::Boolean, code) {}
};

// The data types of a web-service result, one list for the process.
class CDataTypeValueEditor : public CFormatEditorInPlaceList {
public:
    explicit CDataTypeValueEditor(CActionListCtrl& list)
        : CFormatEditorInPlaceList(list, formatvalues::EditorKind::DataType) {}
};

// The font names of the process: the built-in ones and the server's "Fonts" data object, read once.
class CFontValueEditor : public CFormatEditorInPlaceList {
public:
    explicit CFontValueEditor(CActionListCtrl& list)
        : CFormatEditorInPlaceList(list, formatvalues::EditorKind::Font) {}
    // The process's font list; built on the first call, a failed read is not repeated.
    static Texts FontList();
    // Tests only: the next call builds the list again.
    static void ForgetFontList();

protected:
    void GetItems(Texts& items) override;
};

// Checks several of its items at once in the list's check list.
class CMultiValueEditor : public CFormatEditorInPlaceList {
public:
    CMultiValueEditor(CActionListCtrl& list, formatvalues::EditorKind kind);
    void SetValidItems(const kestrel::WideString& text) override;
    kestrel::WideString GetDefaultValue() override;
    bool Edit(int row, int column, bool onButton) override;

private:
    kestrel::WideString m_default{u""};
};

// The three colour variants (font, background, border) open the tabbed colour dialog.
class CColorValueEditor : public CFormatEditor {
public:
    CColorValueEditor(CActionListCtrl& list, CQNServerConnection* connection, formatvalues::EditorKind kind);
    ~CColorValueEditor() override;
    bool DrawsColorSwatch() override { return true; }
    bool Edit(int row, int column, bool onButton) override;

private:
    kestrel::Ptr<CQNServerConnection> m_connection;
};

// Keeps the value in the row's record and shows its display text in the cell.
class CDisplayTextEditor : public CFormatEditor {
public:
    using CFormatEditor::CFormatEditor;
    void SetInternalText(int row, int column, const kestrel::WideString& text) override;
    kestrel::WideString GetInternalText(int row, int column) override;
    bool Edit(int row, int column, bool onButton) override;

protected:
    virtual kestrel::WideString DisplayText(const kestrel::WideString& value) = 0;
    // The dialog over the value; true with the result after OK.
    virtual bool RunDialog(const kestrel::WideString& value, kestrel::WideString& result) = 0;
};

class CLinkOptionsValueEditor : public CDisplayTextEditor {
public:
    explicit CLinkOptionsValueEditor(CActionListCtrl& list)
        : CDisplayTextEditor(list, formatvalues::EditorKind::LinkOptions) {}

protected:
    kestrel::WideString DisplayText(const kestrel::WideString& value) override;
    bool RunDialog(const kestrel::WideString& value, kestrel::WideString& result) override;
};

class CNumberFormattingValueEditor : public CDisplayTextEditor {
public:
    explicit CNumberFormattingValueEditor(CActionListCtrl& list)
        : CDisplayTextEditor(list, formatvalues::EditorKind::NumberFormatting) {}

protected:
    kestrel::WideString DisplayText(const kestrel::WideString& value) override;
    bool RunDialog(const kestrel::WideString& value, kestrel::WideString& result) override;
};

// A server path: the server file dialog on the button, typed otherwise; it writes its cell itself.
class CUrlTypeEditor : public CFormatEditor {
public:
    CUrlTypeEditor(CActionListCtrl& list, CQNServerConnection* connection);
    ~CUrlTypeEditor() override;
    bool Edit(int row, int column, bool onButton) override;

private:
    kestrel::Ptr<CQNServerConnection> m_connection;
};

// KestrelScript text: the expression dialog on the button or for several lines, typed otherwise.
class CExpressionEditor : public CFormatEditor {
public:
    explicit CExpressionEditor(CActionListCtrl& list) : CFormatEditor(list, formatvalues::EditorKind::Expression) {}
    void SetTitle(const kestrel::WideString& title) { m_title = title; }
    const kestrel::WideString& Title() const { return m_title; }
    bool Edit(int row, int column, bool onButton) override;

private:
    kestrel::WideString m_title{u""};
};

class CStringEditor : public CFormatEditor {
public:
    explicit CStringEditor(CActionListCtrl& list) : CFormatEditor(list, formatvalues::EditorKind::String) {}
    bool Edit(int row, int column, bool onButton) override;
};

// An HTML attribute's name; "Other..." starts a typed name, an event handler name a value.
class CHTMLAttributeNameEditor : public CFormatEditorInPlaceList {
public:
    explicit CHTMLAttributeNameEditor(CActionListCtrl& list)
        : CFormatEditorInPlaceList(list, formatvalues::EditorKind::HtmlAttributeName) {}
    void OnEndEdit(const kestrel::WideString& name, int row) override;
};
