// CUISearchDlg: the "Find in Protocol" dialog over the protocol search and its history.
#include "document/ui/UISearchDlg.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>

#include "document/ui/ProtocolSearchHelper.h"
#include "document/model/ProtocolSearchHistory.h"
#include "document/model/ProtocolSearchText.h"
#include "appframe/Text.h"

CUISearchDlg::CUISearchDlg(CWyvNetDoc* document, QWidget* parent)
    : CQuillonBaseDlg(622, parent, StyleAppIcon), m_document(document) {
    setWindowTitle(QStringLiteral("Find in Protocol"));
    SetTemplateSize(250, 100);
    auto* label = new QLabel(QStringLiteral("&Search Text:"), this);
    label->setGeometry(DluRect(7, 9, 44, 9));
    m_text = new xxComboBox(this, this);
    m_text->setGeometry(DluRect(52, 7, 132, 14));
    label->setBuddy(m_text);
    SetDialogItemId(m_text, IDC_SEARCH_TEXT);
    auto* group = new QGroupBox(QStringLiteral("Search In:"), this);
    group->setGeometry(DluRect(7, 26, 177, 68));
    m_componentNames = addField(IDC_COMPONENT_NAMES, QStringLiteral("Component Names"), 40);
    m_parameterNames = addField(IDC_PARAMETER_NAMES, QStringLiteral("Parameter Names"), 52);
    m_parameterValues = addField(IDC_PARAMETER_VALUES, QStringLiteral("Parameter Values"), 64);
    m_componentHelp = addField(IDC_COMPONENT_HELP, QStringLiteral("Component Help"), 76);
    AddButton(IDOK, QStringLiteral("&Find"), DluRect(190, 7, 53, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(190, 25, 53, 14));
    AddButton(IDHELP, QStringLiteral("&Help"), DluRect(190, 43, 53, 14));
}

kestrel::WideString CUISearchDlg::GetHelpTopic() const {
    return kestrel::WideString(u"user\\prots\\search_open_prots.htm");
}

QCheckBox* CUISearchDlg::addField(int id, const QString& text, int y) {
    auto* box = new QCheckBox(text, this);
    box->setGeometry(DluRect(14, y, 160, 10));
    SetDialogItemId(box, id);
    return box;
}

bool CUISearchDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    std::vector<kestrel::WideString> words;
    std::int32_t fields = docsearch::kDefaultFields;
    CProtocolSearchHelper::LoadSearchHistory(words, fields);
    for (const kestrel::WideString& word : words) {
        const QString text = appframe::toQString(word);
        if (m_text->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) {
            m_text->addItem(text);
        }
    }
    if (m_text->count() > 0) {
        m_text->setCurrentIndex(0);
    }
    m_componentNames->setChecked((fields & docsearch::FIELD_COMPONENT) != 0);
    m_parameterNames->setChecked((fields & docsearch::FIELD_PARAM_NAMES) != 0);
    m_parameterValues->setChecked((fields & docsearch::FIELD_PARAM_VALUES) != 0);
    m_componentHelp->setChecked((fields & docsearch::FIELD_HELP) != 0);
    m_text->setFocus();
    return true;
}

int CUISearchDlg::GetCheckedFields() const {
    return (m_componentNames->isChecked() ? docsearch::FIELD_COMPONENT : 0) |
           (m_parameterNames->isChecked() ? docsearch::FIELD_PARAM_NAMES : 0) |
           (m_parameterValues->isChecked() ? docsearch::FIELD_PARAM_VALUES : 0) |
           (m_componentHelp->isChecked() ? docsearch::FIELD_HELP : 0);
}

void CUISearchDlg::OnOK() {
    const kestrel::WideString text = docsearch::PrepareSearchText(appframe::toWideString(m_text->currentText()).c_str());
    if (text.isEmpty()) {
        return;
    }
    // The word moves to the top of the list, as it does in the history.
    const QString shown = appframe::toQString(text);
    const int existing = m_text->findText(shown, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (existing >= 0) {
        m_text->removeItem(existing);
    }
    m_text->insertItem(0, shown);
    m_text->setCurrentIndex(0);
    bool found = false;
    if (CProtocolSearchHelper::HighlightMatchingComponents(m_document, text.c_str(), GetCheckedFields(), found, true, false) &&
        found) {
        CQuillonBaseDlg::OnOK();
    }
}

void CUISearchDlg::OnCancel() {
    CProtocolSearchHistory::GetInstance().SetSearchFields(GetCheckedFields());
    CQuillonBaseDlg::OnCancel();
}

void CUISearchDlg::OnDeleteItem(const kestrel::WideString& text) {
    CProtocolSearchHistory::GetInstance().DeleteSearchWord(text.c_str());
}
