// The test hook's record of a dialog: the class and title, then the visible labelled inputs in
// reading order, a password never written; and the record and picture kept in the hook's folder.
#include "shell/ui/TestHookDialogRecord.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSpinBox>
#include <gtest/gtest.h>

#include "grids/PropertyGrid.h"
#include "grids/PropertyGridItem.h"

namespace testhookrecordtest {
namespace {

// A dialog laid out by hand as a dialog template places its controls: a label left of each input.
// Of no class of its own, so its record names QDialog.
class SampleDialog : public QDialog {
public:
    SampleDialog() {
        setWindowTitle(QStringLiteral("Sample Settings"));
        resize(400, 360);
        place(new QLabel(QStringLiteral("&User name:"), this), 10, 10);
        user = new QLineEdit(QStringLiteral("ada"), this);
        user->setGeometry(120, 8, 200, 24);
        place(new QLabel(QStringLiteral("Password:"), this), 10, 40);
        password = new QLineEdit(QStringLiteral("s3cret"), this);
        password->setEchoMode(QLineEdit::Password);
        password->setGeometry(120, 38, 200, 24);
        auto* serverLabel = new QLabel(QStringLiteral("Ser&ver"), this);
        place(serverLabel, 10, 70);
        server = new QComboBox(this);
        server->setEditable(true);
        server->addItem(QStringLiteral("srv.example:9943"));
        server->setGeometry(120, 68, 200, 24);
        serverLabel->setBuddy(server);
        place(new QLabel(QStringLiteral("Retries:"), this), 10, 100);
        retries = new QSpinBox(this);
        retries->setValue(3);
        retries->setGeometry(120, 98, 80, 24);
        remember = new QCheckBox(QStringLiteral("&Remember me"), this);
        remember->setChecked(true);
        remember->setGeometry(10, 130, 200, 24);
        place(new QLabel(QStringLiteral("Notes:"), this), 10, 160);
        notes = new QPlainTextEdit(QStringLiteral("one\ntwo"), this);
        notes->setGeometry(120, 160, 200, 50);
        // A fact shown beside its label, which the user can select.
        place(new QLabel(QStringLiteral("Build:"), this), 10, 330);
        auto* build = new QLabel(QStringLiteral("2208"), this);
        build->setTextInteractionFlags(Qt::TextSelectableByMouse);
        build->setGeometry(120, 332, 100, 20);
        // A text without a label on the dialog, named for those who cannot see it.
        notice = new QPlainTextEdit(QStringLiteral("It is open"), this);
        notice->setAccessibleName(QStringLiteral("Notice"));
        notice->setReadOnly(true);
        notice->setGeometry(10, 290, 300, 30);
        // Neither an unlabelled input nor a hidden one is written.
        (new QLineEdit(QStringLiteral("stray"), this))->setGeometry(330, 260, 60, 24);
        place(new QLabel(QStringLiteral("Hidden:"), this), 10, 220);
        hidden = new QLineEdit(QStringLiteral("unseen"), this);
        hidden->setGeometry(120, 220, 100, 24);
        hidden->hide();
    }

    QLineEdit* user;
    QLineEdit* password;
    QComboBox* server;
    QSpinBox* retries;
    QCheckBox* remember;
    QPlainTextEdit* notes;
    QLineEdit* hidden;
    QPlainTextEdit* notice;

private:
    static void place(QLabel* label, int x, int y) { label->setGeometry(x, y + 2, 100, 20); }
};

TEST(TestHookDialogRecord, TheRecordListsTheLabelledInputsInReadingOrderWithoutThePassword) {
    SampleDialog dialog;
    const QString expected = QStringLiteral(
        "QDialog: Sample Settings\n"
        "User name=ada\n"
        "Password=(hidden)\n"
        "Server=srv.example:9943\n"
        "Retries=3\n"
        "Remember me=checked\n"
        "Notes=one\\ntwo\n"
        "Notice=It is open\n"
        "Build=2208");
    const QString record = testhook::DialogRecord(dialog);
    EXPECT_EQ(record.toStdString(), expected.toStdString());
    EXPECT_FALSE(record.contains(QStringLiteral("s3cret")));

    // What the user changes is what the next record says.
    dialog.remember->setChecked(false);
    dialog.user->setText(QStringLiteral("grace"));
    const QString again = testhook::DialogRecord(dialog);
    EXPECT_TRUE(again.contains(QStringLiteral("\nUser name=grace\n")));
    EXPECT_TRUE(again.contains(QStringLiteral("\nRemember me=unchecked\n")));
}

TEST(TestHookDialogRecord, AListOfCheckBoxesGivesItsTickedEntriesAndAGridItsRows) {
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Lists"));
    dialog.resize(400, 300);
    auto* ticks = new QListWidget(&dialog);
    ticks->setAccessibleName(QStringLiteral("Values"));
    ticks->setGeometry(10, 10, 150, 100);
    for (const char* text : {"A", "B", "C"}) {
        auto* item = new QListWidgetItem(QString::fromLatin1(text), ticks);
        item->setCheckState(text[0] == 'B' ? Qt::Unchecked : Qt::Checked);
    }
    auto* plain = new QListWidget(&dialog);
    plain->setAccessibleName(QStringLiteral("Plain"));
    plain->setGeometry(200, 10, 150, 100);
    plain->addItem(QStringLiteral("not an input"));
    auto* grid = new grids::PropertyGrid(&dialog);
    grid->setAccessibleName(QStringLiteral("Groups"));
    grid->setGeometry(10, 150, 300, 120);
    grids::PropertyGridItem* category = grid->addCategory(QStringLiteral("Standard"));
    for (const char* caption : {"Row 1", "Row 2"}) {
        category->addChildItem(std::make_unique<grids::PropertyGridItem>(QString::fromLatin1(caption)));
    }
    EXPECT_EQ(testhook::DialogRecord(dialog).toStdString(), "QDialog: Lists\nValues=A,C\nGroups=Row 1,Row 2");
}

TEST(TestHookDialogRecord, KeepingADialogAppendsItsRecordAndSavesItsPicture) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    SampleDialog dialog;
    testhook::KeepDialog(QDir(folder.path()), dialog);
    testhook::KeepDialog(QDir(folder.path()), dialog);
    QFile records(QDir(folder.path()).filePath(QStringLiteral("dialogs.txt")));
    ASSERT_TRUE(records.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(records.readAll());
    EXPECT_EQ(text.count(QStringLiteral("QDialog: Sample Settings\n")), 2) << "each kept dialog appended";
    EXPECT_TRUE(text.endsWith(QStringLiteral("Build=2208\n--\n")));
    const QImage picture(QDir(folder.path()).filePath(QStringLiteral("dialog-QDialog.png")));
    EXPECT_EQ(picture.size(), dialog.size());
}

}  // namespace
}  // namespace testhookrecordtest
