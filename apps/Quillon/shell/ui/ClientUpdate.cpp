// CClientUpdate: the client update's dialogs.
#include "shell/ui/ClientUpdate.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "shell/model/ClientUpdateRules.h"
#include "core/model/RegistryKeys.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kClass = u"CClientUpdate";
// The dialog's results above QDialog's own (0 rejected, 1 accepted).
constexpr int kFirstAnswer = 10;

void showNotAvailable() {
    appframe::MessageBox(QString(), appframe::toQString(ClientUpdateRules::NotAvailableText), QMessageBox::Ok,
                         appframe::MessageIcon::Information)
        .exec();
}

}  // namespace

bool CClientUpdate::AskIfInstallNew(int code, const char16_t* clientVersion, const char16_t* serverVersion,
                                    const char16_t* extraText, bool anotherServer) {
    return kestrel::guarded(kClass, u"AskIfInstallNew", [&] {
        if (!ClientUpdateRules::IsIncompatibilityCode(code)) {
            return false;
        }
        appframe::MessageBox box(QString(),
                                 appframe::toQString(ClientUpdateRules::InstallNewText(code, clientVersion, serverVersion,
                                                                                       extraText, anotherServer)),
                                 QMessageBox::Ok | QMessageBox::Cancel, appframe::MessageIcon::Error);
        box.setButtonText(QMessageBox::Ok, "Download");
        box.setButtonText(QMessageBox::Cancel, "Cancel");
        return box.exec().button == QMessageBox::Ok;
    });
}

bool CClientUpdate::InformIncompatible(int code, const char16_t* clientVersion, const char16_t* serverVersion) {
    return kestrel::guarded(kClass, u"InformIncompatible", [&] {
        if (ClientUpdateRules::IsIncompatibilityCode(code)) {
            appframe::MessageBox(QString(),
                                 appframe::toQString(ClientUpdateRules::IncompatibleText(code, clientVersion, serverVersion)),
                                 QMessageBox::Ok, appframe::MessageIcon::Error)
                .exec();
        }
        return false;
    });
}

bool CClientUpdate::AskIfUpdateClient(const char16_t* currentVersion, const char16_t* availableVersion,
                                      const char16_t* extraText) {
    return kestrel::guarded(kClass, u"AskIfUpdateClient", [&] {
        const CQNRegistryKeys& keys = CQNRegistryKeys::GetInstance();
        if (ClientUpdateRules::IsVersionIgnored(keys, availableVersion)) {
            return false;
        }
        const UpdateAnswer answer =
            RunUpdateDialog(ClientUpdateRules::UpdateClientText(currentVersion, availableVersion, extraText));
        if (answer == Ignore) {
            ClientUpdateRules::IgnoreVersion(keys, availableVersion);
        }
        return answer == Yes;
    });
}

void CClientUpdate::DoClientInstall(const char16_t*, const char16_t*, const char16_t*) {
    kestrel::guarded(kClass, u"DoClientInstall", [] { showNotAvailable(); });
}

void CClientUpdate::DoReinstall(const char16_t* installerLocation, const char16_t* locatorEndpoint) {
    DoClientInstall(installerLocation, locatorEndpoint, nullptr);
}

bool CClientUpdate::LaunchInstalledClient(const char16_t*) {
    showNotAvailable();
    return false;
}

CClientUpdate::UpdateAnswer CClientUpdate::RunUpdateDialog(const kestrel::WideString& text, QWidget* parent) {
    QDialog dialog(parent);
    dialog.setWindowTitle(" Quillon Client Update");
    auto* layout = new QVBoxLayout(&dialog);
    auto* edit = new QPlainTextEdit(appframe::toQString(text), &dialog);
    edit->setObjectName("1083");
    edit->setReadOnly(true);
    layout->addWidget(edit);
    auto* buttons = new QHBoxLayout;
    auto* ignore = new QPushButton("Ignore", &dialog);
    auto* yes = new QPushButton("Yes", &dialog);
    auto* no = new QPushButton("No", &dialog);
    yes->setDefault(true);
    buttons->addWidget(ignore);
    buttons->addStretch();
    buttons->addWidget(yes);
    buttons->addWidget(no);
    layout->addLayout(buttons);
    QObject::connect(yes, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(kFirstAnswer + Yes); });
    QObject::connect(no, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(kFirstAnswer + No); });
    QObject::connect(ignore, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(kFirstAnswer + Ignore); });
    dialog.resize(480, 280);
    // Closing the dialog (Escape, the title bar) is "No".
    const int result = dialog.exec() - kFirstAnswer;
    return result == Yes || result == Ignore ? static_cast<UpdateAnswer>(result) : No;
}
