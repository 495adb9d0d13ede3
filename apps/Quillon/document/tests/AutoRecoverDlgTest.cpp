// Tests of the recovery question and of a crashed session's protocols recovered into documents,
// offscreen.
#include <filesystem>
#include <fstream>

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "document/ui/AutoRecoverDlg.h"
#include "document/ui/ClientStateDocuments.h"
#include "dialogs/tests/DialogDriver.h"
#include "document/tests/DocumentFixture.h"
#include "document/model/ClientState.h"
#include "Xylem/XMLReaderFunctions.h"
#include "kestrel/iComponentInfo.h"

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

namespace fs = std::filesystem;

// A crashed session's folder in a temporary recovery root, and this session's state over the root:
// what the next start reconstructs from it.
class ProtocolRecovery : public DocumentFixture {
protected:
    ProtocolRecovery() : root(fs::path(folder.path().toStdString()) / "recovery") {}

    // Writes the state as the autosave writes it into the crashed session's folder.
    void writeCrashed(const CQNProtocolState& state) {
        const kestrel::WideString crashed = appframe::toWideString(
            QString::fromStdString((root / "sessions" / "session.3" / "autosave").string()));
        CQNClientStateUtils::WriteOutProtocolState(crashed, state, true);
    }
    // The client state of this session, its folder made, which reconstructs what the crashed one left
    // with Yes answered in the dialog; the one document recovered, or null.
    CWyvNetDoc* recoverWithYes() {
        QNClientState::Settings settings;
        settings.root = appframe::toWideString(QString::fromStdString(root.string()));
        settings.autoSaveMinutes = [] { return 0; };
        clientState = std::make_unique<QNClientState>(settings);
        recovered = nullptr;
        host = std::make_unique<CRecoveryHost>([this](const kestrel::WideString& path) {
            recovered = dynamic_cast<CWyvNetDoc*>(
                protocols().OpenDocumentFile(appframe::OpenRequest::localFile(appframe::toQString(path)), true));
            return recovered;
        });
        clientState->SetHost(host.get());
        clientState->CreateSessionDirectory();
        dialogtest::whenModal([](QDialog& shown) {
            EXPECT_EQ(textOf(shown, CAutoRecoverDlg::IDC_FIRST_TEXT).left(16), "You have one uns");
            dialogtest::click(static_cast<CQuillonBaseDlg&>(shown).GetDlgItem(CQuillonBaseDlg::IDOK));
        });
        kestrel::WideString messages;
        EXPECT_EQ(clientState->Reconstruct(false, messages), 1);
        EXPECT_TRUE(messages.isEmpty()) << narrow(messages);
        return recovered;
    }

    QTemporaryDir folder;
    fs::path root;
    std::unique_ptr<CRecoveryHost> host;
    std::unique_ptr<QNClientState> clientState;
    CWyvNetDoc* recovered = nullptr;
};

// A crashed session's auto-saved protocol, written as the autosave writes it, answered Yes in the
// dialog, reopens modified under its database path and is auto-saved into this session.
TEST_F(ProtocolRecovery, ACrashedSessionsProtocolReopensModifiedUnderItsDatabasePath) {
    ASSERT_TRUE(folder.isValid());
    CWyvNetDoc* source = openFile("Demo.qnxml");
    ASSERT_NE(source, nullptr);
    CQNProtocolState state;
    ASSERT_TRUE(CQNClientStateUtils::ConstructProtocolState(source, state));
    state.databasePath = u"Protocols\\Demo";
    state.flag = CQNClientStateUtils::FlagModified;
    state.version = 4;
    writeCrashed(state);
    ASSERT_NE(recoverWithYes(), nullptr);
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

// A protocol opened from the database by its path (as the command line opens it, before the
// explorer knows it), edited and maybe switched to design mode: its state says where it lives and
// which version it came from, and the document recovered from it comes back under that path and on
// that version, modified, and in design mode when it was.
TEST_F(ProtocolRecovery, ADatabaseProtocolComesBackUnderItsPathOnItsVersionInItsWorkingMode) {
    struct Case {
        const char* what;
        bool designMode;  // the source document's working mode
        int builtFlag;    // the state's flag as built: bit 1 modified, bit 2 design mode
        int writtenFlag;  // the flag the stats file says, -1: as built
    } cases[] = {
        {"normal mode", false, CQNClientStateUtils::FlagModified, -1},
        {"design mode", true, CQNClientStateUtils::FlagModified | CQNClientStateUtils::FlagDesignMode, -1},
        // The protocol's own text says normal mode: the switch follows the stats.
        {"design mode in the stats alone", false, CQNClientStateUtils::FlagModified,
         CQNClientStateUtils::FlagModified | CQNClientStateUtils::FlagDesignMode},
    };
    // The database's protocol: Demo's content, at version 3 and with a GUID of its own.
    services.byName[u"Protocols/Stored"] = [this] {
        kestrel::ObjPtr<kestrel::CXMLReaderFunctions> reader(kestrel::CXMLReaderFunctions::newInstance());
        // References are resolved through the server, as the database's reader does.
        reader->SetReferenceResolutionHandling(254, services.connection.get());
        kestrel::Ptr<kestrel::CountedObject> object;
        const kestrel::WideString path = appframe::toWideString(QString::fromStdString(fixturePath("Demo.qnxml")));
        EXPECT_TRUE(reader->ReadXMLFromFile(path.c_str(), object, false));
        kestrel::Ptr<kestrel::iComponentInfo> protocol(
            static_cast<kestrel::iComponentInfo*>(object->findAs(kestrel::iComponentInfo::Tag())));
        protocol->setName(u"Stored");
        setText(protocol.get(), VLT_ComponentGUID, u"{D0000000-0000-0000-0000-00000000000A}");
        static_cast<kestrel::iProtocolInfo*>(protocol->findAs(kestrel::iProtocolInfo::Tag()))->setVersion(3);
        return protocol;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir caseFolder;
        root = fs::path(caseFolder.path().toStdString()) / "recovery";
        auto* source = dynamic_cast<CWyvNetDoc*>(
            protocols().OpenDocumentFile(appframe::OpenRequest::databasePath(QStringLiteral("Protocols/Stored")), true));
        ASSERT_NE(source, nullptr);
        ASSERT_NE(node(source, u"Filter"), nullptr);
        source->SetModifiedFlag(true);
        if (c.designMode) {
            source->ChangeWorkingMode(1, false, false);
        }
        CQNProtocolState state;
        ASSERT_TRUE(CQNClientStateUtils::ConstructProtocolState(source, state));
        EXPECT_EQ(narrow(state.databasePath), "Protocols/Stored");
        EXPECT_EQ(state.version, 3);
        EXPECT_EQ(state.flag, c.builtFlag);
        if (c.writtenFlag >= 0) {
            state.flag = c.writtenFlag;
        }
        writeCrashed(state);

        ASSERT_NE(recoverWithYes(), nullptr);
        const int said = c.writtenFlag >= 0 ? c.writtenFlag : c.builtFlag;
        const bool designMode = (said & CQNClientStateUtils::FlagDesignMode) != 0;
        EXPECT_EQ(narrow(recovered->GetTitle()), "Protocols/Stored");
        EXPECT_EQ(recovered->GetSourceVersion(), 3);
        EXPECT_EQ(recovered->GetRootNode()->GetProtocolInfo()->getVersion(), 3u);
        EXPECT_TRUE(recovered->isModified());
        EXPECT_EQ(recovered->IsInDesignMode(), designMode);
        EXPECT_EQ(node(recovered, u"Filter")->GetCheckpointState().IsDesignModeCache(), designMode)
            << "a node with an output keeps its data in design mode";
        clientState->GetSession().SetRemovalMode(2);
        clientState.reset();
    }
}

}  // namespace
}  // namespace DocumentTest
