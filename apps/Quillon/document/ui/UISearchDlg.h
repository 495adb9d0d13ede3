// CUISearchDlg: "Find in Protocol": the text to find, with the words searched before, and which
// parts of each component are searched.
#pragma once

#include "dialogs/controls/HistoryComboBox.h"
#include "dialogs/ui/QuillonBaseDlg.h"

class CWyvNetDoc;
class QCheckBox;

// Find runs the search on the document and closes the dialog once something was found; Cancel
// keeps the fields checked for the next search. Delete on an entry of the list forgets that word.
class CUISearchDlg : public CQuillonBaseDlg, private xxComboBoxCallback {
    Q_OBJECT

public:
    static constexpr int IDC_SEARCH_TEXT = 1822;
    static constexpr int IDC_COMPONENT_NAMES = 1426;
    static constexpr int IDC_COMPONENT_HELP = 1427;
    static constexpr int IDC_PARAMETER_VALUES = 1428;
    static constexpr int IDC_PARAMETER_NAMES = 1660;

    CUISearchDlg(CWyvNetDoc* document, QWidget* parent = nullptr);

    void OnOK() override;
    void OnCancel() override;
    // The field set of the checked boxes.
    int GetCheckedFields() const;
    kestrel::WideString GetHelpTopic() const override;

protected:
    bool OnInitDialog() override;

private:
    QCheckBox* addField(int id, const QString& text, int y);
    void OnDeleteItem(const kestrel::WideString& text) override;

    CWyvNetDoc* m_document;
    xxComboBox* m_text;
    QCheckBox* m_componentNames;
    QCheckBox* m_parameterNames;
    QCheckBox* m_parameterValues;
    QCheckBox* m_componentHelp;
};
