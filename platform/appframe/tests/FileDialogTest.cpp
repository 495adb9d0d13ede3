// A file dialog answered without its modal loop, and left to run when the answerer has no answer;
// the texts of Qt's own dialog shown whole.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemDelegate>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTreeView>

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

// The detail view shows a file's size, type and date whole ("17.0 KiB", never "17....KiB"), and the
// dialog holds a long folder path (the test run's own temporary folder and one more) in its look-in list.
TEST(FileDialog, TheDetailViewShowsSizesAndTypesWhole) {
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/a-long-folder-name-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("Orders of the last quarter.xml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(17 * 1024 + 20, 'x'));
    file.close();
    QFileDialog dialog(nullptr, QStringLiteral("Export"), folder.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.resize(400, 300);  // too narrow for the texts, as a dialog opens before it is fitted
    appframe::FileDialog::fitToTexts(dialog);
    dialog.show();
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(details, nullptr);
    QModelIndex row;
    for (int wait = 0; wait < 100 && !row.isValid(); ++wait) {
        QTest::qWait(20);
        const QModelIndex root = details->rootIndex();
        row = details->model()->rowCount(root) > 0 ? details->model()->index(0, 0, root) : QModelIndex();
    }
    ASSERT_TRUE(row.isValid()) << "the folder's file is listed";
    QCoreApplication::processEvents();
    for (int column = 1; column < details->header()->count(); ++column) {
        const QModelIndex cell = row.siblingAtColumn(column);
        QStyleOptionViewItem option;
        option.initFrom(details);
        EXPECT_LE(details->itemDelegateForIndex(cell)->sizeHint(option, cell).width(), details->columnWidth(column))
            << cell.data().toString().toStdString();
    }
    auto* lookIn = dialog.findChild<QComboBox*>(QStringLiteral("lookInCombo"));
    ASSERT_NE(lookIn, nullptr);
    EXPECT_GT(lookIn->width(), lookIn->fontMetrics().horizontalAdvance(folder.path()) + 20);
}

}  // namespace
