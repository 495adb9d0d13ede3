// CChooseTemplateDlg: the template chooser's controls over its model.
#include "shell/ui/ChooseTemplateDlg.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>

#include "browser/ui/HtmlDisplayCtrl.h"
#include "connection/model/ComponentDefStruct.h"
#include "appframe/Text.h"

CChooseTemplateDlg::CChooseTemplateDlg(CChooseTemplateModel::HelpFetch fetch, QWidget* parent)
    : CQuillonBaseDlg(IDD, parent, StyleAppIcon | StyleTemplateMinimum | StyleGripper | StyleNoErase),
      m_model(std::move(fetch)) {
    setWindowTitle(QStringLiteral("Create Protocol from Template"));
    SetTemplateSize(320, 190);
    auto* label = new QLabel(QStringLiteral("Path:"), this);
    label->setGeometry(DluRect(7, 9, 24, 9));
    m_path = new QLineEdit(this);
    m_path->setReadOnly(true);
    m_path->setGeometry(DluRect(32, 7, 258, 14));
    label->setBuddy(m_path);
    SetDialogItemId(m_path, IDC_PATH);
    m_up = new QPushButton(this);
    m_up->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    m_up->setToolTip(QStringLiteral("Up One Level"));
    m_up->setGeometry(DluRect(294, 7, 19, 14));
    m_up->setAutoDefault(false);
    SetDialogItemId(m_up, IDC_UP);
    m_list = new QListWidget(this);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setGeometry(DluRect(7, 26, 150, 137));
    SetDialogItemId(m_list, IDC_LIST);
    auto* helpPlace = new QLabel(this);
    helpPlace->setGeometry(DluRect(163, 26, 150, 137));
    SetDialogItemId(helpPlace, IDC_HELP_VIEW);
    AddButton(IDHELP, QStringLiteral("&Help"), DluRect(147, 169, 53, 14));
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(204, 169, 53, 14));
    AddButton(IDOK, QStringLiteral("C&reate"), DluRect(260, 169, 53, 14), true);
    connect(m_up, &QPushButton::clicked, this, [this] { OnGoUpLevel(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnDblClickList(); });
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        m_model.SetSelection(row);
        UpdateControls();
    });
}

bool CChooseTemplateDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    PopulateList();
    m_list->setFocus();
    m_helpView = new CHtmlDisplayCtrl(this);
    if (!m_helpView->OnInit(GetDlgItem(IDC_HELP_VIEW))) {
        m_helpView = nullptr;
    }
    AddAnchor(IDC_PATH, 4);
    AddAnchor(IDC_UP, 1);
    AddAnchor(IDC_LIST, 12);
    if (m_helpView != nullptr) {
        AddAnchor(m_helpView, 6);
    }
    AddAnchor(IDHELP, 3);
    AddAnchor(IDCANCEL, 3);
    AddAnchor(IDOK, 3);
    UpdateControls();
    return true;
}

void CChooseTemplateDlg::PopulateList() {
    const int selected = m_model.PopulateList();
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    for (int i = 0; i < m_model.GetRowCount(); ++i) {
        const ComponentDefStruct& item = m_model.GetRow(i);
        const QIcon icon = style()->standardIcon(item.isFolder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
        m_list->addItem(new QListWidgetItem(icon, appframe::toQString(item.name)));
    }
    m_list->setCurrentRow(selected);
    m_path->setText(appframe::toQString(m_model.GetPath()));
}

void CChooseTemplateDlg::UpdateControls() {
    m_selectedTemplate = m_model.GetSelectedTemplate();
    m_up->setEnabled(m_model.CanGoUp());
    UpdateTemplateHelp();
    if (QWidget* create = GetDlgItem(IDOK)) {
        create->setEnabled(m_model.CanCreate());
    }
    m_path->setText(appframe::toQString(m_model.GetPath()));
}

void CChooseTemplateDlg::UpdateTemplateHelp() {
    m_shownHelp = m_model.GetHelpText();
    if (m_helpView != nullptr) {
        m_helpView->UpdateTemplateHelp(m_shownHelp);
    }
}

void CChooseTemplateDlg::OnHtmlDocumentComplete(CHtmlCtrl&) { UpdateTemplateHelp(); }

void CChooseTemplateDlg::OnGoUpLevel() {
    if (m_model.GoUp()) {
        PopulateList();
        UpdateControls();
    }
    m_list->setFocus();
}

void CChooseTemplateDlg::OnDblClickList() {
    if (m_model.Activate()) {
        OnOK();
        return;
    }
    PopulateList();
    UpdateControls();
    m_list->setFocus();
}

void CChooseTemplateDlg::OnOK() {
    m_selectedTemplate = m_model.GetSelectedTemplate();
    CQuillonBaseDlg::OnOK();
}

kestrel::WideString CChooseTemplateDlg::GetHelpTopic() const {
    return kestrel::WideString(u"user\\prots\\create_protocol_from_template.htm");
}

bool CChooseTemplateDlg::GetHelpMinServerVersion(kestrel::WideString& version) const {
    version = u"8.9";
    return true;
}
