// CExportFileDialog: the designer's own save dialog with the component name box in the row under
// the file name, where it stays as the dialog is resized.
#include "dialogs/ui/ExportFileDialog.h"

#include <tuple>
#include <vector>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>

#include "appframe/FileDialog.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "dialogs/model/ExportFiles.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kExportDialogClass = u"CExportFileDialog";

// The row of the grid that holds the widget; -1 when it is not in the grid.
int rowOf(QGridLayout& grid, QWidget* widget) {
    const int index = widget != nullptr ? grid.indexOf(widget) : -1;
    if (index < 0) {
        return -1;
    }
    int row = 0;
    int column = 0;
    int rowSpan = 0;
    int columnSpan = 0;
    grid.getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    return row;
}

}  // namespace

CExportFileDialog::CExportFileDialog(const kestrel::WideString& componentName, const QString& title,
                                     const QString& folder, const QString& filter, QWidget* parent)
    : QFileDialog(parent, title, folder, filter), m_componentName(componentName) {
    setObjectName(QStringLiteral("CExportFileDialog"));
    setAcceptMode(QFileDialog::AcceptSave);
    setOption(QFileDialog::DontUseNativeDialog);
    setLabelText(QFileDialog::Accept, QStringLiteral("Export"));
    // The question about an existing file is the designer's own (accept).
    setOption(QFileDialog::DontConfirmOverwrite);

    const bool component = title.indexOf(QLatin1String("Component")) > 0;
    m_nameLabel = new QLabel(component ? QStringLiteral("Component name:") : QStringLiteral("Protocol name:"), this);
    m_nameLabel->setObjectName(QStringLiteral("componentNameLabel"));
    m_nameBox = new QLineEdit(appframe::toQString(componentName), this);
    m_nameBox->setObjectName(QStringLiteral("componentName"));
    m_nameBox->setMaxLength(255);
    m_nameLabel->setBuddy(m_nameBox);

    // The name row goes under the file name; the type row, and whatever followed, one row down.
    auto* grid = qobject_cast<QGridLayout*>(layout());
    QLineEdit* fileName = GetFileNameBox();
    const int nameRow = grid != nullptr ? rowOf(*grid, fileName) + 1 : 0;
    if (grid == nullptr || nameRow <= 0) {
        return;
    }
    std::vector<std::tuple<QLayoutItem*, int, int, int, int>> below;
    for (int i = grid->count() - 1; i >= 0; --i) {
        int row = 0;
        int column = 0;
        int rowSpan = 0;
        int columnSpan = 0;
        grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        if (row >= nameRow) {
            below.emplace_back(grid->takeAt(i), row, column, rowSpan, columnSpan);
        }
    }
    for (const auto& [item, row, column, rowSpan, columnSpan] : below) {
        grid->addItem(item, row + 1, column, rowSpan, columnSpan);
    }
    int row = 0;
    int column = 0;
    int rowSpan = 0;
    int columnSpan = 0;
    grid->getItemPosition(grid->indexOf(fileName), &row, &column, &rowSpan, &columnSpan);
    grid->addWidget(m_nameLabel, nameRow, 0);
    grid->addWidget(m_nameBox, nameRow, column, 1, columnSpan);
    // Tab goes from the file name to the component name.
    setTabOrder(fileName, m_nameBox);
}

QFileInfo CExportFileDialog::typedFile() const {
    QLineEdit* box = GetFileNameBox();
    QString text = box != nullptr ? box->text().trimmed() : QString();
    if (text.isEmpty()) {
        return QFileInfo();
    }
    if (!defaultSuffix().isEmpty() && QFileInfo(text).suffix().isEmpty()) {
        text += QLatin1Char('.') + defaultSuffix();
    }
    return QFileInfo(QDir(directory().absolutePath()), text);
}

QLineEdit* CExportFileDialog::GetFileNameBox() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

kestrel::WideString CExportFileDialog::GetPathName() const {
    const QStringList files = selectedFiles();
    return files.isEmpty() ? kestrel::WideString() : appframe::toWideString(files.front());
}

int CExportFileDialog::DoModal() {
    const QStringList chosen = appframe::FileDialog::exec(*this);
    if (chosen.isEmpty()) {
        return 2;
    }
    // A path the test answer gave without the dialog: the name box still holds the name.
    selectFile(chosen.front());
    m_componentName = appframe::toWideString(m_nameBox->text());
    return 1;
}

void CExportFileDialog::accept() {
    kestrel::WideString refusal;
    kestrel::guardedCatch(kExportDialogClass, u"OnFileNameOK", [&] {
        const kestrel::WideString name = appframe::toWideString(m_nameBox->text());
        refusal = ExportFiles::NameRefusal(name);
        if (refusal.isEmpty()) {
            m_componentName = name;
        }
    });
    if (!refusal.isEmpty()) {
        appframe::MessageBox(QString(), appframe::toQString(refusal), QMessageBox::Ok, appframe::MessageIcon::Warning)
            .exec(this);
        return;
    }
    const QFileInfo typed = typedFile();
    if (typed.exists() && !typed.isDir()) {
        const QString question = QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(typed.fileName());
        if (appframe::MessageBox(windowTitle(), question, QMessageBox::Yes | QMessageBox::No,
                                 appframe::MessageIcon::Warning)
                .exec(this)
                .button != QMessageBox::Yes) {
            return;
        }
    }
    QFileDialog::accept();
}
