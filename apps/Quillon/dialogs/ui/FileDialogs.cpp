// The designer's open, image and import file dialogs and the Help button they share with the export dialog.
#include "dialogs/ui/FileDialogs.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPushButton>

#include "appframe/FileDialog.h"
#include "appframe/FileDialogFilter.h"
#include "appframe/Text.h"
#include "core/ui/FileDialogFolder.h"
#include "dialogs/ui/QuillonBaseDlg.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// The help of a file dialog is a page inside the help system, as every dialog's is.
constexpr int kHelpKind = 2;

// "*.xml", ".xml" and "xml" all mean the extension "xml".
QString bareExtension(QString extension) {
    while (extension.startsWith(QLatin1Char('*')) || extension.startsWith(QLatin1Char('.'))) {
        extension.remove(0, 1);
    }
    return extension;
}

}  // namespace

void ShowFileDialogHelp(const char16_t* dialogClass, const char16_t* topic) {
    kestrel::guardedCatch(dialogClass, u"OnHelp", [&] { CQuillonBaseDlg::ShowHelpTopic(kHelpKind, kestrel::WideString(topic)); });
}

QPushButton* AddFileDialogHelpButton(QFileDialog& dialog, const char16_t* dialogClass, const char16_t* topic) {
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (buttons == nullptr) {
        return nullptr;
    }
    QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
    help->setObjectName(QStringLiteral("helpButton"));
    QObject::connect(buttons, &QDialogButtonBox::helpRequested, &dialog,
                     [dialogClass, topic] { ShowFileDialogHelp(dialogClass, topic); });
    return help;
}

CHelpFileDialog::CHelpFileDialog(const char16_t* dialogClass, const char16_t* topic, bool openFileDialog,
                                 const QString& defaultExtension, const QString& fileName, unsigned flags,
                                 const QString& filter, QWidget* parent)
    : QFileDialog(parent), m_class(dialogClass), m_topic(topic) {
    setObjectName(appframe::toQString(kestrel::WideString(dialogClass)));
    // Qt's own widgets: the desktop's dialog has no room for the designer's Help button.
    setOption(QFileDialog::DontUseNativeDialog);
    setWindowTitle(openFileDialog ? QStringLiteral("Open") : QStringLiteral("Save As"));
    setDirectory(filedialogfolder::StartFolder());
    if (openFileDialog) {
        setAcceptMode(QFileDialog::AcceptOpen);
        setFileMode((flags & OFN_ALLOWMULTISELECT) != 0 ? QFileDialog::ExistingFiles
                    : (flags & OFN_FILEMUSTEXIST) != 0  ? QFileDialog::ExistingFile
                                                        : QFileDialog::AnyFile);
    } else {
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        setOption(QFileDialog::DontConfirmOverwrite, (flags & OFN_OVERWRITEPROMPT) == 0);
    }
    if (!filter.isEmpty()) {
        setNameFilters(appframe::qtNameFilters(filter));
    }
    setDefaultSuffix(bareExtension(defaultExtension));
    if (!fileName.isEmpty()) {
        selectFile(fileName);
    }
    if ((flags & OFN_SHOWHELP) != 0) {
        m_helpButton = AddFileDialogHelpButton(*this, m_class, m_topic);
    }
}

int CHelpFileDialog::DoModal() {
    m_chosen = appframe::FileDialog::exec(*this);
    return m_chosen.isEmpty() ? 2 : 1;
}

kestrel::WideString CHelpFileDialog::GetPathName() const {
    return m_chosen.isEmpty() ? kestrel::WideString() : appframe::toWideString(m_chosen.front());
}

void CHelpFileDialog::OnHelp() { ShowFileDialogHelp(m_class, m_topic); }

COpenFileDialog::COpenFileDialog(bool openFileDialog, const QString& defaultExtension, const QString& fileName,
                                 unsigned flags, const QString& filter, QWidget* parent)
    : CHelpFileDialog(u"COpenFileDialog", HelpTopic, openFileDialog, defaultExtension, fileName, flags, filter, parent) {}

CImageFileDialog::CImageFileDialog(bool openFileDialog, const QString& defaultExtension, const QString& fileName,
                                   unsigned flags, const QString& filter, QWidget* parent)
    : CHelpFileDialog(u"CImageFileDialog", HelpTopic, openFileDialog, defaultExtension, fileName, flags, filter, parent) {}

CImportFileDialog::CImportFileDialog(bool openFileDialog, const QString& defaultExtension, const QString& fileName,
                                     unsigned flags, const QString& filter, QWidget* parent)
    : CHelpFileDialog(u"CImportFileDialog", HelpTopic, openFileDialog, defaultExtension, fileName, flags, filter, parent) {}
