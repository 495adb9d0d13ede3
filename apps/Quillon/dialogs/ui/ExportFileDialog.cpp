// CExportFileDialog: the designer's own save dialog with the component name box 30 pixels under the
// file name, where a window hook keeps it as the dialog is resized.
#include "dialogs/ui/ExportFileDialog.h"

#include <algorithm>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include "appframe/FileDialog.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "dialogs/model/ExportFiles.h"
#include "dialogs/ui/FileDialogs.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kExportDialogClass = u"CExportFileDialog";
constexpr const char16_t* kExportHelpTopic = u"user\\prots\\export_prots.htm";

}  // namespace

bool CExportFileDialogSizeHack::HandleMessage(QEvent* event) {
    // The dialog's own handling first: its layout has placed the standard controls by then (Qt hands
    // a widget's event to its layout before any filter sees it).
    const bool handled = xxSubClassWnd::HandleMessage(event);
    const QEvent::Type type = event->type();
    if (type == QEvent::Resize || type == QEvent::LayoutRequest || type == QEvent::Show) {
        kestrel::guardedCatch(kExportDialogClass, u"CExportFileDialogSizeHack", [&] { m_dialog.OnLayoutPass(); });
    }
    return handled;
}

CExportFileDialog::CExportFileDialog(const kestrel::WideString& componentName, const QString& title,
                                     const QString& folder, const QString& filter, QWidget* parent)
    : QFileDialog(parent, title, folder, filter), m_componentName(componentName), m_sizeHack(*this) {
    setObjectName(QStringLiteral("CExportFileDialog"));
    setAcceptMode(QFileDialog::AcceptSave);
    setOption(QFileDialog::DontUseNativeDialog);
    setLabelText(QFileDialog::Accept, QStringLiteral("Export"));
    // The question about an existing file is the designer's own (accept).
    setOption(QFileDialog::DontConfirmOverwrite);
    // Every event of the dialog passes the hook, which keeps the name row in place.
    m_sizeHack.AttachToWindow(this);

    const bool component = title.indexOf(QLatin1String("Component")) > 0;
    m_nameLabel = new QLabel(component ? QStringLiteral("Component name:") : QStringLiteral("Protocol name:"), this);
    m_nameLabel->setObjectName(QStringLiteral("componentNameLabel"));
    m_nameBox = new QLineEdit(appframe::toQString(componentName), this);
    m_nameBox->setObjectName(QStringLiteral("componentName"));
    m_nameBox->setMaxLength(255);
    m_nameLabel->setBuddy(m_nameBox);
    QLineEdit* fileName = GetFileNameBox();
    if (fileName != nullptr) {
        m_nameBox->setFont(fileName->font());
        m_nameLabel->setFont(fileName->font());
        // Tab goes from the file name to the component name.
        setTabOrder(fileName, m_nameBox);
    }

    // The layout keeps room for what the hook adds: the labels' column wide enough for the name
    // label once the boxes have moved right, and one row more at the bottom, into which the type
    // row moves.
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        grid->setColumnMinimumWidth(0, std::max(0, m_nameLabel->sizeHint().width() - NameIndent));
        QMargins margins = grid->contentsMargins();
        margins.setBottom(margins.bottom() + NameRowOffset);
        grid->setContentsMargins(margins);
    }
    m_helpButton = AddFileDialogHelpButton(*this, kExportDialogClass, kExportHelpTopic);
}

QRect CExportFileDialog::MovedControl::laidOut() {
    // Where the layout put the control: where it stands, unless it still stands where the hook put
    // it (a pass of the dialog's events in which the layout placed nothing).
    if (widget->geometry() != placed) {
        layout = widget->geometry();
    }
    return layout;
}

void CExportFileDialog::MovedControl::place(const QRect& rect) {
    placed = rect;
    widget->setGeometry(rect);
}

void CExportFileDialog::OnLayoutPass() {
    if (!isVisible()) {
        return;  // the layout places nothing in a hidden dialog
    }
    if (m_fileName.widget == nullptr) {
        m_fileName.widget = GetFileNameBox();
        m_typeList.widget = findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        m_typeLabel.widget = findChild<QLabel*>(QStringLiteral("fileTypeLabel"));
    }
    if (m_fileName.widget == nullptr || m_typeList.widget == nullptr || m_typeLabel.widget == nullptr) {
        return;
    }
    // The file name box's left edge moves right by the indent; the type row moves down a row (the
    // list under the file name box, 60 pixels below it), and the name row takes the type row's place.
    const QRect file = m_fileName.laidOut().adjusted(NameIndent, 0, 0, 0);
    m_fileName.place(file);
    const QRect typeRect = m_typeList.laidOut();
    const QRect movedType(file.left(), file.top() + 2 * NameRowOffset, file.width(), typeRect.height());
    m_typeList.place(movedType);
    // The type label goes down with its list (by the row's offset when the rows are as high as the
    // boxes, less when the buttons beside them make the rows higher).
    const QRect labelRect = m_typeLabel.laidOut();
    m_typeLabel.place(labelRect.translated(0, movedType.top() - typeRect.top()));
    if (m_nameLeft < 0) {
        m_nameLeft = typeRect.left() + NameIndent;
    }
    // The label follows its box down (the layout moves the rows up and down as the dialog's height
    // changes), centred on it as the layout centres the standard labels.
    const int labelTop = file.top() + NameRowOffset + (file.height() - labelRect.height()) / 2;
    m_nameLabel->setGeometry(QRect(labelRect.left(), labelTop, labelRect.width() + NameIndent, labelRect.height()));
    m_nameBox->setGeometry(m_nameLeft, file.top() + NameRowOffset, file.width(), file.height());
    m_nameLabel->show();
    m_nameBox->show();
    m_nameBox->update();
}

void CExportFileDialog::OnHelp() { ShowFileDialogHelp(kExportDialogClass, kExportHelpTopic); }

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
