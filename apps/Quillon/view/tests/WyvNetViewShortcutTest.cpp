// Tests of a subprotocol node made a database shortcut again, offscreen against the stand-in.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include "document/tests/DocumentFixture.h"
#include "nodes/ui/ImportExportHelper.h"
#include "nodes/ui/ProtocolNode.h"
#include "connection/model/RemoteSoapHolder.h"
#include "view/ui/WyvNetView.h"
#include "Xylem/ComponentIdentity.h"
#include "appframe/CommandTable.h"
#include "appframe/Text.h"
#include "diagram/GoSelection.h"
#include "kestrel/iComponentInfo.h"
#include "Farwire2/LocatorSoap.h"
#include "appframeTestSupport/MessageBoxAnswers.h"
#include "kestrelCoreTestSupport/FileSizeLimit.h"

namespace DocumentTest {
namespace {

// Turns subprotocol nodes from copies into database shortcuts and back, and exports them, checking
// what state the node is left in. The constructor logs the fixture's connection on and registers a
// {STORED} protocol; a test then gives a new document its top protocol, places a node with copyIn
// and converts it, either by a direct call or through a command. The two maps in services answer
// the database lookups: the conversions here work from topLevel, while tests that need a
// protocol's content also fill byName. A node's component count tells the two states apart, 1 for
// a copy made by copyIn and 0 for a shortcut. Commands take their node from the view's hooked node
// or from its selection, so one of these must be set before execute.
class WyvNetViewShortcutTest : public DocumentFixture {
protected:
    WyvNetViewShortcutTest() {
        // The login goes ahead of LoadServerSettings on the same connection. The result is checked
        // with EXPECT because googletest's ASSERT macros return from the enclosing function and
        // cannot be used in a constructor, so a failed login is reported and the construction goes
        // on.
        const RemoteLocatorHolder locator(services.connection.get());
        kestrel::WideString session;
        kestrel::WideString error;
        EXPECT_TRUE(locator->Login(u"u", u"p", u"QNClient", u"20.1.0.2208", u"host", session, error));
        services.connection->LoadServerSettings();
        // The entry is a factory, so each lookup builds its own protocol and no two nodes share
        // one by accident. A test that assigns the same key replaces this entry for itself.
        services.topLevel[u"{STORED}"] = [] { return newProtocol(u"Stored", u"SubProtocolNode"); };
    }

    // A protocol window with one subprotocol copy of the GUID, holding one component.
    CProtocolNode* copyIn(CWyvNetDoc* doc, const char16_t* guid) {
        // This pointer is local and released on return, so the callers work with the node that
        // NewItem hands back and not with the protocol built here.
        auto sub = newProtocol(u"Copy", u"SubProtocolNode");
        setText(sub.get(), VLT_ComponentGUID, guid);
        // The temporary component goes away at the end of this statement, so the later counts of 1
        // rest on the protocol holding on to it.
        static_cast<kestrel::iProtocolInfo*>(sub->findAs(kestrel::iProtocolInfo::Tag()))
            ->addComponent(newComponent(u"Inside").get(), true);
        // The cast gives null both when NewItem returns nothing and when it returns a node of
        // another class.
        return dynamic_cast<CProtocolNode*>(doc->NewItem(sub.get(), QPoint(100, -100), false));
    }
    // The name of the document's last undo step.
    static std::string topStepOf(CWyvNetDoc* doc) {
        // GetTopCommand answers through its parameters. The document it reports is dropped here,
        // since the tests compare the step's name alone.
        kestrel::WideString step;
        CWyvNetDoc* stepDoc = nullptr;
        doc->GetTopCommand(step, false, stepDoc);
        return narrow(step);
    }

    // A member of the derived class is destroyed before the DocumentFixture base, so the table is
    // gone by the time the fixture takes down its own members.
    appframe::CommandTable commands;
};

// The node starts with everything a conversion has to undo: both copy flags set, one component
// inside and its own window open.
TEST_F(WyvNetViewShortcutTest, ACopyWithAnOpenWindowBecomesAShortcutAndItsWindowCloses) {
    CWyvNetDoc* doc = newDocument();
    ASSERT_TRUE(doc->SetProtocolNode(newProtocol(u"Top", VLT_ProtocolNode).get(), services.connection.get()));
    CProtocolNode* node = copyIn(doc, u"{STORED}");
    ASSERT_NE(node, nullptr);
    // The order matters: a plain copy ignores SetModified(true), so it must first be marked as a
    // link made into a copy. The other way round, the later check that the node is unmodified
    // would pass without proving anything.
    node->SetMadeLinkIntoCopy(true);
    node->SetModified(true);
    CWyvNetView* view = doc->GetView();
    // IconOpenNewProtocol takes no node and works on the hooked one.
    view->SetHookedNode(node);
    view->IconOpenNewProtocol(true);
    ASSERT_NE(node->GetOpenSubprotocolDocument(), nullptr);
    // Counted after the inside was opened, so its document is included: with just these two
    // windows it is 2 here and 1 after the conversion.
    const std::size_t open = protocols().documents().size();

    EXPECT_EQ(view->ConvertProtocolToShortcut(node, false), node);
    // Qt carries out deleteLater through a posted event, and no event loop runs in this test.
    // Sending those events by hand finishes pending deletions before the documents are counted.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(node->IsByRef());
    EXPECT_FALSE(node->MadeLinkIntoCopy());
    EXPECT_FALSE(node->IsModified());
    EXPECT_EQ(node->GetOwner(), nullptr);
    EXPECT_EQ(protocols().documents().size(), open - 1) << "the window of its inside is gone";
    EXPECT_EQ(node->GetProtocolInfo()->getComponents().getSize(), 0u) << "a shortcut keeps no content";
}

// The GUID {UNSAVED} is in neither lookup map, so the conversion finds nothing. It must answer
// null, show one message and leave the node's single component alone.
TEST_F(WyvNetViewShortcutTest, ACopyTheDatabaseLacksStaysACopyAndTheUserIsTold) {
    CWyvNetDoc* doc = newDocument();
    ASSERT_TRUE(doc->SetProtocolNode(newProtocol(u"Top", VLT_ProtocolNode).get(), services.connection.get()));
    CProtocolNode* node = copyIn(doc, u"{UNSAVED}");
    // The answer has to be scripted before the conversion, because nobody is there to press Ok in
    // the message box.
    appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok, false}});

    EXPECT_EQ(doc->GetView()->ConvertProtocolToShortcut(node, false), nullptr);
    EXPECT_FALSE(node->IsByRef());
    EXPECT_EQ(node->GetProtocolInfo()->getComponents().getSize(), 1u);
    EXPECT_EQ(answers.asked().size(), 1u);
    // A null node is answered with null. The boxes were counted one line earlier, so this call
    // makes no statement about messages.
    EXPECT_EQ(doc->GetView()->ConvertProtocolToShortcut(nullptr, false), nullptr);
}

// "Export..." of a subprotocol node: the file holds the name typed in the dialog and the database
// content of a shortcut; the node keeps its name and stays a shortcut; a cancel writes nothing.
TEST_F(WyvNetViewShortcutTest, AnExportedShortcutIsWrittenWithItsContentUnderTheTypedName) {
    // The stored component is called StoredInside while copyIn puts in one called Inside. The name
    // found in the exported file therefore tells whether the content came from the database or
    // from the old copy.
    services.byName[u"{STORED}"] = [] {
        auto stored = newProtocol(u"Stored", u"SubProtocolNode");
        setText(stored.get(), VLT_ComponentGUID, u"{STORED}");
        static_cast<kestrel::iProtocolInfo*>(stored->findAs(kestrel::iProtocolInfo::Tag()))
            ->addComponent(newComponent(u"StoredInside").get(), true);
        return stored;
    };
    CWyvNetDoc* doc = newDocument();
    ASSERT_TRUE(doc->SetProtocolNode(newProtocol(u"Top", VLT_ProtocolNode).get(), services.connection.get()));
    CProtocolNode* node = copyIn(doc, u"{STORED}");
    ASSERT_NE(node, nullptr);
    // This empties the node and gives it the database's name, which is why the file chooser below
    // is offered Stored and not Copy.
    node->MakeByRef(false, false, false);
    ASSERT_TRUE(node->IsByRef());
    CWyvNetView* view = doc->GetView();
    view->InstallCommands(commands);
    QTemporaryDir folder;
    const kestrel::WideString path = appframe::toWideString(folder.filePath(QStringLiteral("out.qnxml")));
    // The cancelled row has to come first: once the second row has written the file it stays in
    // the folder, and a cancel after that could not be seen to write nothing.
    struct Row {
        bool chosen;
        bool written;
    } rows[] = {{false, false}, {true, true}};
    for (const Row& row : rows) {
        int asked = 0;
        // SetFileChooser hands back the chooser it replaces. The new one refers to variables of
        // this loop round, so the old one must be put back before the round ends.
        const CImportExportHelper::FileChooser kept =
            CImportExportHelper::SetFileChooser([&](kestrel::WideString& chosenPath, kestrel::WideString& name, bool isComponent) {
                ++asked;
                EXPECT_FALSE(isComponent);
                EXPECT_EQ(narrow(name), "Stored") << "the database's name";
                // Path and name are filled in for the cancelled row as well, so the false answer
                // alone has to stop the export.
                chosenPath = path;
                name = u"Renamed";
                return row.chosen;
            });
        // The command lets the hooked node go, whether the export is cancelled or done, so the
        // node is hooked anew in each round.
        view->SetHookedNode(node);
        commands.execute(32941);
        CImportExportHelper::SetFileChooser(kept);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(QFile::exists(folder.filePath(QStringLiteral("out.qnxml"))), row.written) << row.chosen;
        EXPECT_EQ(view->GetHookedNode(), nullptr);
    }
    QFile file(folder.filePath(QStringLiteral("out.qnxml")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    EXPECT_TRUE(xml.contains("Renamed")) << xml.left(400).toStdString();
    EXPECT_TRUE(xml.contains("StoredInside")) << "the database content";
    EXPECT_EQ(narrow(node->GetName()), "Stored") << "the node keeps its name";
    EXPECT_TRUE(node->IsByRef()) << "and stays a shortcut";
    // The content fetched for the file must not stay behind in the node, which would otherwise be
    // a shortcut with components.
    EXPECT_EQ(node->GetProtocolInfo()->getComponents().getSize(), 0u);
}

// "Export..." over a file the user already has: a write that fails part-way (the disk full) leaves
// that file as it was and tells the user; a good export replaces it.
TEST_F(WyvNetViewShortcutTest, AnExportThatFailsPartWayLeavesTheUsersFileWhole) {
    CWyvNetDoc* doc = newDocument();
    ASSERT_TRUE(doc->SetProtocolNode(newProtocol(u"Top", VLT_ProtocolNode).get(), services.connection.get()));
    CProtocolNode* node = copyIn(doc, u"{STORED}");
    ASSERT_NE(node, nullptr);
    CWyvNetView* view = doc->GetView();
    view->InstallCommands(commands);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("kept.qnxml"));
    const QByteArray old("<the protocol the user exported last week/>");
    {
        // The inner scope closes the file, and with that flushes it, before the export and the
        // reads below open the same path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    // The file is opened afresh on each call, so the answer is what the path holds at that moment,
    // even if the export put another file there. A file that cannot be opened reads as
    // "(missing)", which matches neither expected content.
    const auto content = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    };
    // One chooser serves both exports below and is put back after the second.
    const CImportExportHelper::FileChooser kept =
        CImportExportHelper::SetFileChooser([&](kestrel::WideString& chosenPath, kestrel::WideString& name, bool) {
            chosenPath = appframe::toWideString(path);
            name = u"Renamed";
            return true;
        });
    {
        // The scripted answer and the size limit last for this block alone. The limit is declared
        // second and so lifted first, and the export after the block writes without it.
        appframe::test::MessageBoxAnswers told({{QMessageBox::Ok, false}});
        const kestrel::test::FileSizeLimit full(64);
        view->SetHookedNode(node);
        commands.execute(32941);
        // This must be an ASSERT, since the next line reads the first entry.
        ASSERT_EQ(told.asked().size(), 1u) << "the failure is shown";
        EXPECT_EQ(told.asked()[0].text, QStringLiteral("Unable to write to the file"));
    }
    EXPECT_TRUE(content() == old) << "the old file is whole; it holds " << content().size() << " bytes";
    // Listing the whole folder also catches a temporary file under another name, which comparing
    // the old file alone would miss.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.qnxml")})
        << "no half-written file beside it";
    EXPECT_EQ(view->GetHookedNode(), nullptr);

    // The failed export released the hooked node too, so the same node is hooked again for the
    // attempt that succeeds.
    view->SetHookedNode(node);
    commands.execute(32941);
    CImportExportHelper::SetFileChooser(kept);
    EXPECT_TRUE(content().contains("Renamed")) << "a good export replaces it: " << content().left(200).toStdString();
}

// The node menu's shortcut commands through the view's table, each one closed undo step.
TEST_F(WyvNetViewShortcutTest, ReplaceWithLatestVersionTurnsOnlyAnUnchangedCopyIntoItsShortcut) {
    CWyvNetDoc* doc = newDocument();
    ASSERT_TRUE(doc->SetProtocolNode(newProtocol(u"Top", VLT_ProtocolNode).get(), services.connection.get()));
    CWyvNetView* view = doc->GetView();
    view->InstallCommands(commands);
    const auto topStep = [&] { return topStepOf(doc); };
    const struct {
        const char* what;
        bool modified;
        bool becomesShortcut;
    } rows[] = {
        {"an unchanged copy becomes the database's shortcut", false, true},
        {"a changed copy stays as it is", true, false},
    };
    for (const auto& row : rows) {
        CProtocolNode* node = copyIn(doc, u"{STORED}");
        ASSERT_NE(node, nullptr) << row.what;
        // A database subprotocol's copy, changed by the user or not.
        node->SetMadeLinkIntoCopy(true);
        // Set after the link mark, since the flag does not stick on a plain copy. It is the one
        // difference between the two rows.
        node->SetModified(row.modified);
        // This command is given its node through the selection, unlike the export, which takes the
        // hooked node.
        view->GetSelection()->SelectObject(node);
        commands.execute(33766);
        EXPECT_EQ(node->IsByRef(), row.becomesShortcut) << row.what;
        EXPECT_EQ(node->GetProtocolInfo()->getComponents().getSize(), row.becomesShortcut ? 0u : 1u) << row.what;
        // The same step name is expected for the changed copy, although that node stays a copy.
        EXPECT_EQ(topStep(), "Upgrade Components") << row.what << ": the step is closed";
    }

    // A component takes its newest version in its place, with its pipes.
    services.byName[u"{NEWER}"] = [] { return newComponent(u"Newer"); };
    auto old = newComponent(u"Older");
    // The old component carries the GUID under which the newer one is registered, so looking up
    // its own GUID yields the replacement.
    setText(old.get(), VLT_ComponentGUID, u"{NEWER}");
    CLinkNode* older = doc->NewItem(old.get(), QPoint(400, -100), false);
    ASSERT_NE(older, nullptr);
    // The position is read before the command, which puts another node in place of this one; the
    // old pointer is not used afterwards.
    const QPoint place = older->GetSpotLocation(GoSpotTopLeft);
    view->GetSelection()->SelectObject(older);
    commands.execute(33766);
    // The new node is reached through the selection, which the command leaves on it. Any count
    // other than one gives null and stops at the next line.
    CLinkNode* newer = view->GetSelection()->GetCount() == 1 ? dynamic_cast<CLinkNode*>(view->GetSelection()->GetPrimarySelection()) : nullptr;
    ASSERT_NE(newer, nullptr) << "the one replaced node is selected";
    EXPECT_EQ(narrow(kestrel::WideString(newer->GetComponentInfo()->getName())), "Newer");
    // manhattanLength adds the two distances: a shift of 10 across and 15 down gives 25 and
    // passes, while 20 and 10 give 30 and fail.
    EXPECT_LE((newer->GetSpotLocation(GoSpotTopLeft) - place).manhattanLength(), 25) << "in its place, on the grid";
}

// One node goes from copy to shortcut and back to copy, then a second node with an unknown GUID
// fails to become a shortcut.
TEST_F(WyvNetViewShortcutTest, AShortcutBecomesACopyAndACopyItsShortcutAgainOrTheUserIsTold) {
    CWyvNetDoc* doc = newDocument();
    ASSERT_TRUE(doc->SetProtocolNode(newProtocol(u"Top", VLT_ProtocolNode).get(), services.connection.get()));
    CWyvNetView* view = doc->GetView();
    view->InstallCommands(commands);
    const auto topStep = [&] { return topStepOf(doc); };
    const auto stored = [] {
        auto protocol = newProtocol(u"Stored", u"SubProtocolNode");
        setText(protocol.get(), VLT_ComponentGUID, u"{STORED}");
        static_cast<kestrel::iProtocolInfo*>(protocol->findAs(kestrel::iProtocolInfo::Tag()))
            ->addComponent(newComponent(u"Inside").get(), true);
        return protocol;
    };
    // Both maps get the same factory, so making the shortcut and fetching its content find the
    // same protocol, built anew for each lookup.
    services.byName[u"{STORED}"] = stored;
    services.topLevel[u"{STORED}"] = stored;
    CProtocolNode* node = copyIn(doc, u"{STORED}");
    ASSERT_NE(node, nullptr);
    view->SetHookedNode(node);
    commands.execute(32879);
    EXPECT_TRUE(node->IsByRef()) << "Revert to Shortcut";
    EXPECT_EQ(topStep(), "Create Shortcut");
    EXPECT_EQ(view->GetHookedNode(), nullptr);

    // The first command released the node, so it is hooked again. The shortcut it left is the
    // starting point of this one.
    view->SetHookedNode(node);
    commands.execute(32878);
    EXPECT_FALSE(node->IsByRef()) << "Replace Shortcut with Copy";
    // The shortcut held no components, so this one must have been fetched again.
    EXPECT_EQ(node->GetProtocolInfo()->getComponents().getSize(), 1u) << "the inside fetched from the database";
    EXPECT_FALSE(node->IsModified());
    EXPECT_FALSE(node->MadeLinkIntoCopy());
    EXPECT_EQ(topStep(), "Replace Shortcut With Copy") << "the step is closed, so linked shortcuts follow";

    CProtocolNode* unsaved = copyIn(doc, u"{UNSAVED}");
    // The answers are set up after the two successful commands, so the single message counted
    // below belongs to the failing one.
    appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok, false}});
    view->SetHookedNode(unsaved);
    commands.execute(32879);
    EXPECT_FALSE(unsaved->IsByRef());
    ASSERT_EQ(answers.asked().size(), 1u) << "the user is told that the database lacks it";
}

// Two database shortcuts of one stored protocol become one local group: the first gets a new
// definition from the database, the second shares it; one undo step.
TEST_F(WyvNetViewShortcutTest, TwoSelectedShortcutsOfOneProtocolBecomeOneLocalGroup) {
    // This entry has no component while the one in byName has one, so the count of 1 at the end
    // shows which lookup gave the content.
    services.topLevel[u"{STORED}"] = [] {
        auto stored = newProtocol(u"Stored", u"SubProtocolNode");
        setText(stored.get(), VLT_ComponentGUID, u"{STORED}");
        return stored;
    };
    services.byName[u"{STORED}"] = [] {
        auto stored = newProtocol(u"Stored", u"SubProtocolNode");
        setText(stored.get(), VLT_ComponentGUID, u"{STORED}");
        static_cast<kestrel::iProtocolInfo*>(stored->findAs(kestrel::iProtocolInfo::Tag()))
            ->addComponent(newComponent(u"Inside").get(), true);
        return stored;
    };
    CWyvNetDoc* doc = newDocument();
    ASSERT_TRUE(doc->SetProtocolNode(newProtocol(u"Top", VLT_ProtocolNode).get(), services.connection.get()));
    CWyvNetView* view = doc->GetView();
    for (int i = 0; i < 2; ++i) {
        CProtocolNode* copy = copyIn(doc, u"{STORED}");
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(view->ConvertProtocolToShortcut(copy, false), nullptr);
    }
    kestrel::Array<CLinkNode*> nodes;
    doc->GetLinkNodes(nodes);
    ASSERT_EQ(nodes.getSize(), 2u);
    // SelectObject starts the selection and ExtendSelection adds to it, so the two calls cannot
    // change places.
    view->GetSelection()->SelectObject(nodes[0]);
    view->GetSelection()->ExtendSelection(nodes[1]);
    view->GetViewCommands().execute(33939);

    // The node pointers collected before the command are out of date after the redraw, so the
    // array is filled again. It holds 2 entries and not 4, because the call does not append.
    doc->GetLinkNodes(nodes);  // the protocol is drawn again
    ASSERT_EQ(nodes.getSize(), 2u);
    auto* first = dynamic_cast<CProtocolNode*>(nodes[0]);
    auto* second = dynamic_cast<CProtocolNode*>(nodes[1]);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->IsInternalShortcut());
    EXPECT_TRUE(second->IsInternalShortcut());
    EXPECT_FALSE(first->IsByRef());
    EXPECT_EQ(first->GetGUID(), second->GetGUID());
    EXPECT_NE(first->GetGUID(), kestrel::WideString(u"{STORED}")) << "a group of its own";
    EXPECT_EQ(first->GetProtocolInfo()->getComponents().getSize(), 1u) << "the content came from the database";
    // Both nodes answer with the same component list, the sign that the second shares the first
    // one's definition and has none of its own.
    EXPECT_EQ(first->GetProtocolInfo()->getComponentList(), second->GetProtocolInfo()->getComponentList());
    kestrel::WideString step;
    CWyvNetDoc* stepDocument = nullptr;
    doc->GetTopCommand(step, false, stepDocument);
    EXPECT_EQ(step, kestrel::WideString(u"Make Local Shortcut"));
    EXPECT_TRUE(doc->isModified());
}

// A database protocol that holds, inside, a shortcut to itself cannot be shared inside one protocol:
// the shortcut stays a database shortcut and the conversion answers false.
TEST_F(WyvNetViewShortcutTest, AShortcutWhoseProtocolHoldsAShortcutToItselfStaysADatabaseShortcut) {
    services.byName[u"{LOOP}"] = [] {
        auto stored = newProtocol(u"Loop", u"SubProtocolNode");
        setText(stored.get(), VLT_ComponentGUID, u"{LOOP}");
        auto inner = newProtocol(u"Again", u"SubProtocolNode");
        setText(inner.get(), VLT_ComponentGUID, u"{LOOP}");
        // The inner node has the GUID of the protocol around it, and this mark makes it a shortcut
        // to that protocol. Without it the inner node would be an ordinary copy and there would be
        // no loop.
        kestrel::SetByReference(inner.get(), true, false);
        static_cast<kestrel::iProtocolInfo*>(stored->findAs(kestrel::iProtocolInfo::Tag()))->addComponent(inner.get(), true);
        return stored;
    };
    // This entry leaves the inner node out, and the ordinary conversion to a database shortcut
    // below succeeds. The loop is met when the content is needed for a local group.
    services.topLevel[u"{LOOP}"] = [] {
        auto stored = newProtocol(u"Loop", u"SubProtocolNode");
        setText(stored.get(), VLT_ComponentGUID, u"{LOOP}");
        return stored;
    };
    CWyvNetDoc* doc = newDocument();
    ASSERT_TRUE(doc->SetProtocolNode(newProtocol(u"Top", VLT_ProtocolNode).get(), services.connection.get()));
    CProtocolNode* copy = copyIn(doc, u"{LOOP}");
    ASSERT_NE(copy, nullptr);
    auto* shortcut = dynamic_cast<CProtocolNode*>(doc->GetView()->ConvertProtocolToShortcut(copy, false));
    ASSERT_NE(shortcut, nullptr);
    ASSERT_TRUE(shortcut->IsByRef());

    EXPECT_FALSE(shortcut->MakeShortcutInternalShortcut(nullptr));
    EXPECT_TRUE(shortcut->IsByRef());
    EXPECT_FALSE(shortcut->IsInternalShortcut());
    // The unchanged GUID shows that the refused conversion did not stop halfway with a new group
    // already assigned.
    EXPECT_EQ(shortcut->GetGUID(), kestrel::WideString(u"{LOOP}"));
}

// One plain subprotocol selected becomes a local shortcut named "Local Shortcut" with a new GUID.
TEST_F(WyvNetViewShortcutTest, OneSelectedSubprotocolBecomesALocalShortcut) {
    CWyvNetDoc* doc = newDocument();
    ASSERT_TRUE(doc->SetProtocolNode(newProtocol(u"Top", VLT_ProtocolNode).get(), services.connection.get()));
    auto sub = newProtocol(u"SubProtocol", u"SubProtocolNode");
    setText(sub.get(), VLT_ComponentGUID, VLT_SubprotocolGUID);
    auto* node = dynamic_cast<CProtocolNode*>(doc->NewItem(sub.get(), QPoint(100, -100), false));
    ASSERT_NE(node, nullptr);
    doc->GetView()->GetSelection()->SelectObject(node);
    doc->GetView()->GetViewCommands().execute(33939);
    // The nodes are collected from the document again after the command, and the pointer from
    // before it is not used any more.
    kestrel::Array<CLinkNode*> nodes;
    doc->GetLinkNodes(nodes);
    ASSERT_EQ(nodes.getSize(), 1u);
    auto* made = dynamic_cast<CProtocolNode*>(nodes[0]);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsInternalShortcut());
    EXPECT_EQ(made->GetName(), kestrel::WideString(u"Local Shortcut"));
    EXPECT_NE(made->GetGUID(), kestrel::WideString(VLT_SubprotocolGUID));
}

}  // namespace
}  // namespace DocumentTest
