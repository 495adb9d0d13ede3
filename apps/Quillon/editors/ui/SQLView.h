// CSQLView: the SQL designer's text pane: the editor view set up for SQL, with completion of the
// columns after a "." and of the tables on Ctrl+Space or F4, and the page tabs along its bottom.
#pragma once

#include "editors/ui/ScintillaView.h"
#include "grids/SplitterWnd.h"
#include "kestrel/Array.h"
#include "sqldesigner/ui/SQLTabButtons.h"
#include "sqldesigner/ui/SQLTextPane.h"

class CSQLView : public CScintillaView, public CSQLViewTabs, public iSQLTextPane, public grids::CommandTarget {
    Q_OBJECT

public:
    explicit CSQLView(QWidget* parent = nullptr);
    ~CSQLView() override;

    // iSQLTextPane
    QWidget* Widget() override { return this; }
    void SetOwner(iSQLDesignerHost* owner) override;
    void InitializeLexer(bool readOnly) override;
    void SetGraphicalMode(bool graphical) override;
    bool IsGraphicalMode() const override { return m_graphical; }
    void SetReadOnly(bool readOnly) override;
    void InsertTextAndSelect(const kestrel::WideString& text) override;
    // The statement with CR LF line ends, as the statement model writes it and as the view shows
    // it (the editor's own text form has LF ends).
    kestrel::WideString GetSQLText() const override;
    void SetSQLText(const kestrel::WideString& text) override { SetText(text); }
    CSQLViewTabs& Tabs() override { return *this; }
    CSQLTextNotice& TextNotice() override { return m_notice; }

    void GetStyleTable(ScintillaStyleTable& table) override;
    // The page tabs' commands go to the dialog.
    bool OnPaneCommand(int command) override;

    // Where the caret stands (SQLTextScan's locations).
    int getCurrentLocation() const;

protected:
    void OnCharAdded(int character) override;
    bool TakesKey(const QKeyEvent& event) const override;
    bool HandleKey(QKeyEvent& event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnCompletionSelected(const QString& item, int offset);
    void OnTextChanged();
    // The table or alias before the "." just typed, and that table's columns.
    bool GetCurrentTableColumns(std::u16string& word, std::vector<std::u16string>& columns);
    std::u16string lineBeforeOffset(int offset) const;
    // The list for the word of typedLength UTF-16 units before the caret.
    void showList(int typedLength, const std::u16string& list);
    void markTabs();
    void applyLook(bool graphical);

    iSQLDesignerHost* m_owner = nullptr;
    bool m_graphical = false;
    CSQLTextNotice m_notice;
};
