// The editor views of the other script languages and of XML: each its lexer, keywords and colours;
// all but XML with call tips, completion lists and automatic indentation.
#pragma once

#include <QtCore/QPointer>

#include "editors/ui/IntelliTree.h"
#include "editors/ui/ScintillaView.h"

// Perl: "->" lists an object's members, "(" shows a call tip (the first argument highlighted
// unless the function is a built-in one), F5 the functions, F6 the globals.
class CPerlView : public CScintillaView {
    Q_OBJECT

public:
    using CScintillaView::CScintillaView;
    void InitializeEditor(bool greyBackground) override;
    void GetStyleTable(ScintillaStyleTable& table) override;

protected:
    void OnCharAdded(int character) override;
    void OnUpdateUI() override { HighlightBraces(); }
    bool HandleKey(QKeyEvent& event) override;
    bool TakesKey(const QKeyEvent& event) const override;
};

// Python: "." lists an object's members, "(" shows a call tip, indentation after a ":" outside a
// comment, blanks for tabs.
class CPythonView : public CScintillaView {
    Q_OBJECT

public:
    using CScintillaView::CScintillaView;
    void InitializeEditor(bool greyBackground) override;
    void GetStyleTable(ScintillaStyleTable& table) override;

protected:
    void OnCharAdded(int character) override;
    void OnUpdateUI() override { HighlightBraces(); }
    bool HandleKey(QKeyEvent& event) override;
    bool TakesKey(const QKeyEvent& event) const override;
};

// JavaScript: the member chain before "." or "(" gives the list or the call tip; F5 the functions.
class CJavaScriptView : public CScintillaView {
    Q_OBJECT

public:
    using CScintillaView::CScintillaView;
    void InitializeEditor(bool greyBackground) override;
    void GetStyleTable(ScintillaStyleTable& table) override;

protected:
    void OnCharAdded(int character) override;
    void OnUpdateUI() override { HighlightBraces(); }
    bool HandleKey(QKeyEvent& event) override;
    bool TakesKey(const QKeyEvent& event) const override;
};

// VBScript: "." after Data, Parameters or Globals lists the property members, after Component the
// component's; "(" and "=" show the definition; the function keys of the KestrelScript view.
class CVBScriptView : public CScintillaView {
    Q_OBJECT

public:
    using CScintillaView::CScintillaView;
    ~CVBScriptView() override;
    void InitializeEditor(bool greyBackground) override;
    void GetStyleTable(ScintillaStyleTable& table) override;
    CIntelliTree* GetIntelliTree() const { return m_tree; }

protected:
    void OnCharAdded(int character) override;
    void OnUpdateUI() override { HighlightBraces(); }
    bool HandleKey(QKeyEvent& event) override;
    bool TakesKey(const QKeyEvent& event) const override;

private:
    QPointer<CIntelliTree> m_tree;
};

// XML: coloured, without typing aids; the view's own editing menu.
class CXMLView : public CScintillaView {
    Q_OBJECT

public:
    using CScintillaView::CScintillaView;
    void InitializeEditor(bool greyBackground) override;
    void GetStyleTable(ScintillaStyleTable& table) override;
};

// The view for a text parameter's type name (A-Z folded): Perl, Python, JavaScript, XML, else
// plain text.
CScintillaView* CreateViewForType(const kestrel::WideString& typeName, QWidget* parent);
