// A file dialog answered without its modal loop, and left to run when the answerer has no answer.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtWidgets/QFileDialog>

#include "appframe/FileDialog.h"

namespace {

struct AnswererBack {
    appframe::FileDialog::Answerer kept;
    ~AnswererBack() { appframe::FileDialog::setAnswerer(std::move(kept)); }
};

TEST(FileDialog, AnAnswerIsTakenWholeAndNoAnswerLetsTheDialogRun) {
    QString seenTitle;
    AnswererBack back{appframe::FileDialog::setAnswerer([&](const QFileDialog& dialog) -> std::optional<QStringList> {
        seenTitle = dialog.windowTitle();
        if (dialog.acceptMode() == QFileDialog::AcceptSave) {
            return QStringList{QStringLiteral("/folder/with spaces/picture.png")};
        }
        return std::nullopt;
    })};
    QFileDialog save(nullptr, QStringLiteral("Export"));
    save.setAcceptMode(QFileDialog::AcceptSave);
    EXPECT_EQ(appframe::FileDialog::exec(save), QStringList{QStringLiteral("/folder/with spaces/picture.png")});
    EXPECT_EQ(seenTitle, QStringLiteral("Export")) << "the answerer sees the caller's dialog";
    EXPECT_FALSE(save.isVisible()) << "no dialog was shown";

    // Without an answer the dialog runs; cancelled, it answers no file.
    QFileDialog open(nullptr, QStringLiteral("Open"));
    open.setOption(QFileDialog::DontUseNativeDialog);
    QTimer::singleShot(0, &open, &QDialog::reject);
    EXPECT_TRUE(appframe::FileDialog::exec(open).isEmpty());
    EXPECT_EQ(seenTitle, QStringLiteral("Open"));
}

}  // namespace
