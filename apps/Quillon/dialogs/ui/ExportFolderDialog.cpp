// CExportFolderDialog: a folder chosen in the designer's own (non-native) file dialog.
#include "dialogs/ui/ExportFolderDialog.h"

#include <QtCore/QDir>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

#include "appframe/FileDialog.h"
#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"

namespace {
constexpr const char16_t* kFolderDialogClass = u"CExportFolderDialog";
}

CExportFolderDialog::CExportFolderDialog(QWidget* parent) : m_parent(parent) {}

void CExportFolderDialog::SetExportTypes(const kestrel::Array<kestrel::WideString>& types) {
    kestrel::guarded(kFolderDialogClass, u"SetExportTypes", [&] {
        m_types.clear();
        for (std::uint32_t i = 0; i < types.getSize(); ++i) {
            m_types.append(appframe::toQString(types[i]));
        }
    });
}

void CExportFolderDialog::AddTypeList(QFileDialog& dialog) {
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (grid == nullptr) {
        throw kestrel::Exception(u"Could not create folder browser.");
    }
    auto* label = new QLabel(QStringLiteral("Save As Type:"), &dialog);
    m_typeList = new QComboBox(&dialog);
    m_typeList->setObjectName(QStringLiteral("exportType"));
    m_typeList->addItems(m_types);
    m_typeList->setCurrentIndex(0);
    label->setBuddy(m_typeList);
    const int row = grid->rowCount();
    grid->addWidget(label, row, 0);
    grid->addWidget(m_typeList, row, 1, 1, grid->columnCount() - 1);
}

int CExportFolderDialog::DoModal() {
    return kestrel::guarded(kFolderDialogClass, u"DoModal", [&] {
        QFileDialog dialog(m_parent, appframe::toQString(m_title), QDir::currentPath());
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        m_typeList = nullptr;
        if (!m_types.isEmpty()) {
            AddTypeList(dialog);
        }
        const QStringList chosen = appframe::FileDialog::exec(dialog);
        m_typeIndex = m_typeList != nullptr && m_typeList->currentIndex() > 0 ? m_typeList->currentIndex() : 0;
        m_typeList = nullptr;
        if (chosen.isEmpty()) {
            return 2;
        }
        m_folder = appframe::toWideString(chosen.front());
        return 1;
    });
}
