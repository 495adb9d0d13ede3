// CHTMLAttributesListCtrl and CHTMLAttributesDlg: the HTML attributes of a report element, as
// (name, value) rows whose names offer the common attributes and whose values are expressions.
#pragma once

#include <memory>

#include "dialogs/ui/QuillonBaseDlg.h"
#include "lists/ui/FormatEditors.h"
#include "lists/ui/TwoColumnActionList.h"

class QPlainTextEdit;
class QPushButton;

class CHTMLAttributesListCtrl : public CTwoColumnActionList {
    Q_OBJECT

public:
    CHTMLAttributesListCtrl(CQNServerConnection* connection, kestrel::iComponentInfo* component,
                            QWidget* parent = nullptr);

    int GetStrings(kestrel::Array<kestrel::WideString>& strings) override;
    // Fails with "Unknown HTML Attributes version: %ls" for another version; the list is empty then.
    void SetStrings(const kestrel::Array<kestrel::WideString>& value) override;
    void Initialize(const kestrel::Array<kestrel::WideString>& value) override;
    // An empty row whose name list drops down.
    void OnAddRow() { AddRowAndEdit(kestrel::WideString(u""), kestrel::WideString(u"")); }

protected:
    // The name column offers the common attribute names; values are expressions.
    CFormatEditor& ColumnEditor(int column) override;

private:
    CHTMLAttributeNameEditor m_nameEditor;
};

class CHTMLAttributesDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDC_DESCRIPTION = 1177;
    static constexpr int IDC_LIST = 1375;
    static constexpr int IDC_ADD = 1931;
    static constexpr int IDC_REMOVE = 1932;
    static constexpr int IDC_UP = 1933;
    static constexpr int IDC_DOWN = 1934;

    CHTMLAttributesDlg(CQNServerConnection* connection, const kestrel::Array<kestrel::WideString>& attributes,
                       const kestrel::WideString& title, kestrel::iComponentInfo* component, QWidget* parent = nullptr);

    // After OK the new value.
    void GetAttributes(kestrel::Array<kestrel::WideString>& out) const { out = m_attributes; }
    static kestrel::WideString GetDisplayValue(const kestrel::Array<kestrel::WideString>& value);
    CHTMLAttributesListCtrl* List() const { return m_list; }

    void OnOK() override;
    void OnCancel() override;
    using CQuillonBaseDlg::DoHelp;
    void DoHelp() override;

protected:
    bool OnInitDialog() override;

private:
    void OnRemove();
    void UpdateButtons();

    kestrel::Array<kestrel::WideString> m_attributes;
    kestrel::WideString m_title;
    CHTMLAttributesListCtrl* m_list;
    QPlainTextEdit* m_description;
    QPushButton* m_remove;
    QPushButton* m_up;
    QPushButton* m_down;
};
