// xxWinListDlg: the windows' titles, in the given order.
#include "dialogs/ui/WinListDlg.h"

#include <QtWidgets/QListWidget>

#include "dialogs/ui/ClientErrorReport.h"

xxWinListDlg::xxWinListDlg(std::vector<QWidget*> windows, QWidget* parent)
    : CQuillonBaseDlg(184, parent, StyleAppIcon | StyleTemplateMinimum | StyleGripper | StyleNoErase),
      m_windows(std::move(windows)) {
    setWindowTitle(QStringLiteral("Windows list"));
    SetTemplateSize(230, 120);
    m_list = new QListWidget(this);
    m_list->setGeometry(DluRect(7, 7, 158, 106));
    SetDialogItemId(m_list, IDC_LIST);
    m_list->setAccessibleName(QStringLiteral("Windows"));
    AddButton(IDOK, QStringLiteral("OK"), DluRect(172, 7, 51, 14), true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(172, 25, 51, 14));
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
}

bool xxWinListDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    catchForWindow(u"xxWinListDlg", u"OnInitDialog", [&] {
        for (std::size_t i = 0; i < m_windows.size(); ++i) {
            auto* item = new QListWidgetItem(m_windows[i] != nullptr ? m_windows[i]->windowTitle() : QString(), m_list);
            item->setData(Qt::UserRole, static_cast<qulonglong>(i));
        }
        if (m_list->count() > 0) {
            m_list->setCurrentRow(0);
        }
        m_list->setFocus();
        AddAnchor(IDC_LIST, 12);
        AddAnchor(IDOK, 1);
        AddAnchor(IDCANCEL, 1);
    });
    return true;
}

void xxWinListDlg::OnOK() {
    const QListWidgetItem* selected = m_list->currentItem();
    if (selected != nullptr) {
        const auto index = static_cast<std::size_t>(selected->data(Qt::UserRole).toULongLong());
        m_chosen = index < m_windows.size() ? m_windows[index] : nullptr;
    }
    EndDialog(IDOK);
}
