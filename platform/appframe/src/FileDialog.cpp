// appframe::FileDialog: a file dialog run modally, or answered without a modal loop.
#include "appframe/FileDialog.h"

#include <QtWidgets/QFileDialog>

namespace appframe {

namespace {

FileDialog::Answerer& answererOfDialogs() {
    static FileDialog::Answerer answerer;
    return answerer;
}

}  // namespace

QStringList FileDialog::exec(QFileDialog& dialog) {
    // A copy: the answerer may set another one while it runs.
    const Answerer answerer = answererOfDialogs();
    if (answerer) {
        if (std::optional<QStringList> chosen = answerer(dialog)) {
            return *chosen;
        }
    }
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    return dialog.selectedFiles();
}

FileDialog::Answerer FileDialog::setAnswerer(Answerer answerer) {
    Answerer previous = std::move(answererOfDialogs());
    answererOfDialogs() = std::move(answerer);
    return previous;
}

}  // namespace appframe
