// Tests of the recovery question and of a crashed session's protocols recovered into documents,
// offscreen.
#include <filesystem>
#include <fstream>

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "AutoRecoverDlg.h"
#include "ClientStateDocuments.h"
#include "DialogDriver.h"
#include "DocumentFixture.h"
#include "ClientState.h"

namespace DocumentTest {
namespace {

QString textOf(QDialog& dialog, int id) {
    return static_cast<QLabel*>(static_cast<CQuillonBaseDlg&>(dialog).GetDlgItem(id))->text();
}

TEST(AutoRecoverDlg, TextsFollowTheCountAndTheCloseBoxCountsAsNo) {
    struct Case {
        int count;
        const char* first;
        const char* second;
    } cases[] = {
        {1, "You have one unsaved protocol from a previous client session that was forced to unexpectedly quit. ",
         "If you choose to recover this protocol, it will open in the current client session, so you can save it.\n\n"
         "Would you like to recover this unsaved protocol?"},
        {3, "You have three unsaved protocols from a previous client session that was forced to unexpectedly quit. ",
         "If you choose to recover these protocols, they will open in the current client session, so you can save "
         "them.\n\nWould you like to recover these unsaved protocols?"},
        {12, "You have 12 unsaved protocols from a previous client session that was forced to unexpectedly quit. ",
         nullptr},
    };
    for (const Case& c : cases) {
        CAutoRecoverDlg dialog(c.count);
        dialogtest::whenModal([&](QDialog& shown) {
            EXPECT_EQ(shown.windowTitle(), "Protocol Recovery");
            EXPECT_EQ(textOf(shown, CAutoRecoverDlg::IDC_FIRST_TEXT).toStdString(), c.first);
            if (c.second != nullptr) {
                EXPECT_EQ(textOf(shown, CAutoRecoverDlg::IDC_SECOND_TEXT).toStdString(), c.second);
            }
            if (c.count == 3) {
                dialogtest::saveShot(shown, "AutoRecoverDlg");
            }
            shown.close();  // the close box
        });
        EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDCANCEL) << c.count;
    }
    CAutoRecoverDlg yes(2);
    dialogtest::whenModal([](QDialog& shown) {
        dialogtest::click(static_cast<CQuillonBaseDlg&>(shown).GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    EXPECT_EQ(yes.DoModal(), CQuillonBaseDlg::IDOK);
}

using ProtocolRecovery = DocumentFixture;

// A crashed session's auto-saved protocol, written as the autosave writes it, answered Yes in the
// dialog, reopens modified under its database path and is auto-saved into this session.
TEST_F(ProtocolRecovery, ACrashedSessionsProtocolReopensModifiedUnderItsDatabasePath) {
    namespace fs = std::filesystem;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const fs::path root = fs::path(folder.path().toStdString()) / "recovery";
    CWyvNetDoc* source = openFile("Demo.qnxml");
    ASSERT_NE(source, nullptr);
    CQNProtocolState state;
    ASSERT_TRUE(CQNClientStateUtils::ConstructProtocolState(source, state));
    state.databasePath = u"Protocols\\Demo";
    state.flag = CQNClientStateUtils::FlagModified;
    state.version = 4;
    const kestrel::WideString crashed = appframe::toWideString(
        QString::fromStdString((root / "sessions" / "session.3" / "autosave").string()));
    CQNClientStateUtils::WriteOutProtocolState(crashed, state, true);

    QNClientState::Settings settings;
    settings.root = appframe::toWideString(QString::fromStdString(root.string()));
    settings.autoSaveMinutes = [] { return 0; };
    auto clientState = std::make_unique<QNClientState>(settings);
    CWyvNetDoc* recovered = nullptr;
    CRecoveryHost host([this, &recovered](const kestrel::WideString& path) {
        recovered = dynamic_cast<CWyvNetDoc*>(
            protocols().OpenDocumentFile(appframe::OpenRequest::localFile(appframe::toQString(path)), true));
        return recovered;
    });
    clientState->SetHost(&host);
    clientState->CreateSessionDirectory();
    dialogtest::whenModal([](QDialog& shown) {
        EXPECT_EQ(textOf(shown, CAutoRecoverDlg::IDC_FIRST_TEXT).left(16), "You have one uns");
        dialogtest::click(static_cast<CQuillonBaseDlg&>(shown).GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    kestrel::WideString messages;
    EXPECT_EQ(clientState->Reconstruct(false, messages), 1);
    EXPECT_TRUE(messages.isEmpty()) << narrow(messages);
    ASSERT_NE(recovered, nullptr);
    EXPECT_EQ(narrow(recovered->GetTitle()), "Protocols\\Demo");
    EXPECT_TRUE(recovered->isModified());
    EXPECT_EQ(recovered->GetSourceVersion(), 4);
    EXPECT_NE(node(recovered, u"Filter"), nullptr);
    EXPECT_FALSE(fs::exists(root / "sessions" / "session.3"));
    clientState->GetSession().SetRemovalMode(2);
    clientState.reset();
    const std::string saved = narrow(CQNClientStateUtils::StateFileName(recovered->GetStateID()));
    EXPECT_TRUE(fs::exists(root / "sessions" / "session.0" / "autosave" / (saved + ".xml"))) << saved;
}

}  // namespace
}  // namespace DocumentTest
