// The refusal dialog as the user sees it: its sentence, its buttons for one item and for several,
// and "OK to All" silencing the rest of an operation.
#include <QtCore/QTimer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

#include "explorer/model/ExplorerUtils.h"
#include "explorer/tests/ExplorerConnections.h"
#include "explorer/ui/ExplorerDialogPrompter.h"
#include "explorer/ui/OpFailureInfoDlg.h"

namespace {

QStringList visibleButtons(const QWidget& dialog) {
    QStringList texts;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->isVisible()) {
            texts.append(button->text());
        }
    }
    texts.sort();
    return texts;
}

ComponentDefStruct ownedByBob() {
    ComponentDefStruct item;
    item.name = u"Demo";
    item.isProtocol = true;
    item.owner = u"bob";
    item.connection = explorertest::Connection(u"ann");
    return item;
}

TEST(OpFailureDialog, OneItemShowsItsSentenceAndOneOkButton) {
    const struct {
        bool several;
        QStringList buttons;
        const char* pressed;
        bool applyToAll;
    } cases[] = {
        {false, {"&Help", "&OK"}, "&OK", false},
        {true, {"&Help", "&OK", "OK to &All"}, "OK to &All", true},
        {true, {"&Help", "&OK", "OK to &All"}, "&OK", false},
    };
    for (const auto& c : cases) {
        COpFailureInfoDlg dialog(kestrel::WideString(u"DELETE"), DeleteExclusiveOwner, ownedByBob(), c.several);
        QStringList shown;
        QString sentence;
        QTimer::singleShot(0, &dialog, [&] {
            shown = visibleButtons(dialog);
            sentence = static_cast<QLabel*>(dialog.GetDlgItem(COpFailureInfoDlg::IDC_MESSAGE))->text();
            for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
                if (button->isVisible() && button->text() == QString::fromLatin1(c.pressed)) {
                    button->click();
                    return;
                }
            }
        });
        EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK) << c.pressed;
        EXPECT_EQ(shown, c.buttons);
        EXPECT_EQ(sentence.toStdString(),
                  "The protocol Demo can not be deleted because it is exclusively owned by user bob.");
        EXPECT_EQ(dialog.GetApplyToAll(), c.applyToAll) << c.pressed;
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Operation Information");
    }
}

TEST(OpFailureDialog, OkToAllSilencesTheOperationsFurtherRefusals) {
    CExplorerDialogPrompter prompter;
    const ComponentDefStruct item = ownedByBob();
    int shownDialogs = 0;
    bool show = true;
    for (int i = 0; i < 3; ++i) {
        QTimer::singleShot(0, [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<COpFailureInfoDlg*>(top); dialog != nullptr && dialog->isVisible()) {
                    ++shownDialogs;
                    static_cast<QPushButton*>(dialog->GetDlgItem(COpFailureInfoDlg::IDC_OK_TO_ALL))->click();
                }
            }
        });
        CExplorerUtils::InformOpFailure(kestrel::WideString(u"Move"), MovePrivateVersions, item, true, show, prompter);
    }
    EXPECT_EQ(shownDialogs, 1);
    EXPECT_FALSE(show);
}

}  // namespace
