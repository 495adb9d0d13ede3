// Tests of the diagram view, offscreen: scale, drawing with references, subprotocol states and
// badges against the stand-in, subprotocol windows and their navigation, copy titles, menus and
// the hooked node.
#include <atomic>

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPlainTextEdit>

#include "core/model/UserPreferences.h"
#include "document/model/ClientState.h"
#include "nodes/ui/DiagramLinks.h"
#include "nodes/ui/DiagramMenus.h"
#include "document/model/DocumentErrorRules.h"
#include "document/tests/DocumentFixture.h"
#include "jobs/model/FlowStatusData.h"
#include "dialogs/ui/ModelessShowErrors.h"
#include "nodes/ui/NodeMenuTrimmers.h"
#include "connection/model/RemoteSoapHolder.h"
#include "shell/tests/ServerDataFixture.h"
#include "view/model/ViewRules.h"
#include "connection/model/WyvNetUtils.h"
#include "Farwire2/LocatorSoap.h"
#include "appframe/Application.h"
#include "appframe/ChildFrame.h"
#include "appframe/CommandTable.h"
#include "appframe/Text.h"
#include "appframeTestSupport/MessageBoxAnswers.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/Value.h"

namespace DocumentTest {
namespace {

// Exercises the diagram view by building small protocols in memory, showing them and reading the
// outcome from the view, the nodes and the open documents. The free helpers set parameters and add
// members with chosen local ids; showProtocol hands the result to a new document and draws it, and
// byId finds the drawn node again by that id. Ids joined by colons, such as 4:7, lead through
// nested subprotocols, and following such a path opens their windows. Lookups are answered by the
// factories in services and by the server's scenario, over the connection that the fixture's
// constructor logs on. Preferences, the installed client state and the duplicate asker are shared
// by the whole process, so the tests that change them put them back.
void setBool(kestrel::iComponentInfo* c, const char16_t* name, bool value) {
    // find answers null for a parameter the component does not have yet, so it is created with its
    // type first. A later call with the same name just replaces the value.
    if (c->getParameterValues()->find(name) == nullptr) {
        c->setParameter(name, VLT_BoolType, 0, u"", u"");
    }
    c->getParameterValues()->find(name)->setValue(kestrel::BooleanValue(value));
}

// Works like setBool, with the integer type and value; the tests use it for the scale and revision
// parameters.
void setInteger(kestrel::iComponentInfo* c, const char16_t* name, int value) {
    if (c->getParameterValues()->find(name) == nullptr) {
        c->setParameter(name, VLT_LongType, 0, u"", u"");
    }
    c->getParameterValues()->find(name)->setValue(kestrel::IntegerValue(value));
}

// A member with a local id and a GUID, added to a protocol.
kestrel::iComponentInfo* addMember(kestrel::iComponentInfo* protocol, kestrel::Ptr<kestrel::iComponentInfo> member,
                                   int id, const char16_t* guid = nullptr) {
    // The id is set before the member joins the protocol. It is the number that pipes, error
    // locations and byId use for this member.
    member->setLocalID(id);
    if (guid != nullptr) {
        setText(member.get(), VLT_ComponentGUID, guid);
    }
    protocolOf(protocol)->addComponent(member.get(), false);
    // The member parameter is released on return, so the raw pointer handed out stays good for as
    // long as the protocol holds the member. Callers use it to set more parameters or to nest
    // further members.
    return member.get();
}

// The offscreen fixture with a logged-on connection, so that the database and the server's data
// objects can be asked.
class WyvNetViewTest : public DocumentFixture {
protected:
    // The login is checked with EXPECT, as ASSERT cannot be used in a constructor; a failed login
    // is reported and the test body still runs.
    WyvNetViewTest() {
        const RemoteLocatorHolder locator(services.connection.get());
        kestrel::WideString session;
        kestrel::WideString error;
        EXPECT_TRUE(locator->Login(u"u", u"p", u"QNClient", u"20.1.0.2208", u"host", session, error));
        services.connection->LoadServerSettings();
    }

    // A document showing a protocol made in memory.
    CWyvNetDoc* showProtocol(kestrel::Ptr<kestrel::iComponentInfo> protocol) {
        CWyvNetDoc* doc = newDocument();
        // The document needs its protocol and connection before the view can draw. References are
        // looked up during the drawing, so a test can read the reference errors as soon as this
        // helper returns.
        EXPECT_TRUE(doc->SetProtocolNode(protocol.get(), services.connection.get()));
        doc->GetView()->DrawProtocol(true, false);
        return doc;
    }
    void deprecate(const std::string& oldGuid, const std::string& newGuid) {
        // The scenario is changed under the server's own state lock. Each call replaces the whole
        // DeprecatedGuids table, so one pair of old and new GUID is in force at a time.
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        services.server.scenario().database.dataObjects["DeprecatedGuids"] = shelltest::arrayList({{oldGuid, {newGuid}}});
    }
    static CLinkNode* byId(CWyvNetDoc* doc, int id) { return CWyvNetUtils::FindNodeInDocByID(doc, id); }
    static std::size_t linksOf(CWyvNetDoc* doc) {
        std::size_t links = 0;
        // GetNextObjectAtTop moves the position on and returns null at the end, which stops the
        // loop. Nodes fail the cast to CLink and add 0, so the sum is the number of drawn pipes.
        GoPosition pos = doc->GetFirstObjectPos();
        while (CGoObject* object = doc->GetNextObjectAtTop(pos)) {
            links += dynamic_cast<CLink*>(object) != nullptr ? 1 : 0;
        }
        return links;
    }

    appframe::CommandTable commands;
};

// Covers the limits of the scale, its saved parameter and the step commands, all on one view.
TEST_F(WyvNetViewTest, TheScaleIsClampedSteppedAndSaved) {
    CWyvNetDoc* doc = newDocument();
    CWyvNetView* view = doc->GetView();
    struct Row {
        // The first two rows lie outside the range and land on its ends, 5 on 10 and 250 on 200,
        // while 120 passes through unchanged.
        int asked;
        int shown;
    } rows[] = {{5, 10}, {250, 200}, {120, 120}};
    for (const Row& row : rows) {
        view->SetScale(row.asked, CWyvNetView::ScaleFactor);
        EXPECT_EQ(view->GetScale(), row.shown);
        EXPECT_EQ(doc->GetRootNode()->GetScale(), row.shown);
        const kestrel::iProperty* saved = doc->GetRootNode()->GetParameters()->find(VLT_ProtocolScale2);
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(saved->getValue().getInteger(), row.shown) << "the scale lands in ProtocolScale2";
    }
    // The rows above leave the scale at 120, so it is set to 100 before each step; one step up
    // then gives 110 and one step down 90.
    view->SetScale(100, CWyvNetView::ScaleFactor);
    view->AdjustScaleStepwise(CViewRules::ScaleUpCommand);
    EXPECT_EQ(view->GetScale(), 110);
    view->SetScale(100, CWyvNetView::ScaleFactor);
    view->AdjustScaleStepwise(CViewRules::ScaleDownCommand);
    EXPECT_EQ(view->GetScale(), 90);
    // Runs from the 90 left by the step down, so that the reset has something to change.
    view->AdjustScaleStepwise(CViewRules::ScaleResetCommand);
    EXPECT_EQ(view->GetScale(), 100);
}

TEST_F(WyvNetViewTest, AnOldScaleOfAStoredProtocolIsMovedWhenItIsOpened) {
    auto protocol = newProtocol(u"Old", VLT_ProtocolNode);
    // The old parameter holds 2, which the opening turns into a scale of 50 in the new parameter.
    setInteger(protocol.get(), VLT_ProtocolScale, 2);
    CWyvNetDoc* doc = showProtocol(protocol);
    EXPECT_EQ(doc->GetView()->GetScale(), 50);
    // The old parameter must be gone and not merely copied, so a second opening finds no old value
    // to convert.
    EXPECT_EQ(protocol->getParameterValues()->find(VLT_ProtocolScale), nullptr);
    EXPECT_EQ(protocol->getParameterValues()->find(VLT_ProtocolScale2)->getValue().getInteger(), 50);
}

TEST_F(WyvNetViewTest, EmptyProtocolsAndPipesToMissingComponentsDrawQuietly) {
    CWyvNetDoc* empty = showProtocol(newProtocol(u"Empty", VLT_ProtocolNode));
    EXPECT_TRUE(empty->IsEmptyDocument());
    EXPECT_EQ(empty->GetView()->GetReferenceErrorIds().getSize(), 0u);

    auto protocol = newProtocol(u"Pipes", VLT_ProtocolNode);
    addMember(protocol.get(), newComponent(u"A"), 0);
    addMember(protocol.get(), newComponent(u"B"), 1);
    protocolOf(protocol.get())->connectComponents(0, 1, 1);
    // No member has the id 9, so this pipe has a start and no end. The pipe from 0 to 1 is drawn
    // as usual, which makes the expected count 1.
    protocolOf(protocol.get())->connectComponents(0, 9, 1);
    CWyvNetDoc* doc = showProtocol(protocol);
    EXPECT_EQ(linksOf(doc), 1u) << "the pipe to the missing component is not drawn";
    // A pipe that leads nowhere is passed over and does not count as a reference error, unlike a
    // shortcut that cannot be found.
    EXPECT_EQ(doc->GetView()->GetReferenceErrorIds().getSize(), 0u);
}

// Follows one broken shortcut through five situations: the first drawing, a redraw with the errors
// window open, a redraw with it closed after a failed run, and two searches without a connection.
TEST_F(WyvNetViewTest, AShortcutTheDatabaseLacksIsListedAndShown) {
    auto protocol = newProtocol(u"Refs", VLT_ProtocolNode);
    kestrel::iComponentInfo* shortcut = addMember(protocol.get(), newProtocol(u"Gone", u"SubProtocolNode"), 3, u"{GONE}");
    // The mark makes the member a database shortcut. Its GUID is registered nowhere, so the
    // drawing cannot resolve it and lists its local id, 3, as text.
    setBool(shortcut, VLT_ByReference, true);
    // The errors live in the run statistics of the document's runner, which needs the application.
    appframe::Application application(QStringList{QStringLiteral("test")});
    CWyvNetDoc* doc = showProtocol(protocol);
    const CWyvNetView* view = doc->GetView();
    ASSERT_EQ(view->GetReferenceErrorIds().getSize(), 1u);
    EXPECT_EQ(wide(view->GetReferenceErrorIds()[0]), u"3");
    kestrel::WideString expected;
    expected.format(VLT_InvalidRefMessage, u"Gone");
    EXPECT_EQ(wide(view->GetReferenceErrorMessages()[0]), wide(expected));
    // Shown as the protocol's errors: the errors window lists the message and it belongs to the node.
    CModelessShowErrors* errors = doc->GetErrorsWindow();
    ASSERT_NE(errors, nullptr);
    auto* last = qobject_cast<QPlainTextEdit*>(errors->GetDlgItem(CModelessShowErrors::IDC_LAST_ERROR));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->toPlainText(), QString::fromUtf16(expected.c_str()));
    CLinkNode* node = byId(doc, 3);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(doc->NodeHasError(node));

    // Drawn again with the window open: the message is not listed twice and the window stays.
    CFlowStatusData::Texts messages;
    CFlowStatusData::Texts locations;
    // This redraw finds the same broken shortcut again, so a list that simply grew would hold 2
    // entries.
    doc->ClearAndRedrawProtocol(true, nullptr, true, false, false);
    doc->GetStatusData().GetErrors(messages, locations);
    EXPECT_EQ(locations.getSize(), 1u);
    EXPECT_EQ(doc->GetErrorsWindow(), errors);
    // Drawn with the window closed: the last run's errors stay, the reference joins them.
    doc->HideErrors();
    ASSERT_EQ(doc->GetErrorsWindow(), nullptr);
    // Both arrays still hold the texts read above and are emptied first. Messages and locations
    // belong together by index, so they are cleared and filled in step.
    messages.resize(0);
    locations.resize(0);
    messages.add(kestrel::WideString(u"run failed"));
    locations.add(kestrel::WideString(u"0"));
    doc->GetStatusData().SetErrors(messages, locations);
    doc->ClearAndRedrawProtocol(true, nullptr, true, false, false);
    doc->GetStatusData().GetErrors(messages, locations);
    // The run's error keeps index 0 and the reference error is added behind it at index 1, giving
    // 2 entries.
    ASSERT_EQ(locations.getSize(), 2u);
    EXPECT_EQ(wide(messages[0]), u"run failed");
    EXPECT_EQ(wide(locations[1]), u"3");
    EXPECT_NE(doc->GetErrorsWindow(), nullptr);

    // Looked for again without a server to find it on: found and scrolled to, stored only when asked.
    doc->SetDocServerConnection(nullptr, false);
    // The stored errors are emptied, so whatever is read afterwards was put there by
    // FindRefErrors.
    doc->GetStatusData().SetErrors(CFlowStatusData::Texts(), CFlowStatusData::Texts());
    // The answer true means that a broken reference was found. With false passed in, nothing is
    // stored, as the empty list and AreReferenceErrorsStored confirm.
    EXPECT_TRUE(doc->FindRefErrors(false));
    doc->GetStatusData().GetErrors(messages, locations);
    EXPECT_EQ(messages.getSize(), 0u);
    EXPECT_FALSE(doc->AreReferenceErrorsStored());
    EXPECT_TRUE(doc->FindRefErrors(true));
    doc->GetStatusData().GetErrors(messages, locations);
    ASSERT_EQ(locations.getSize(), 1u);
    EXPECT_EQ(wide(locations[0]), u"3");
    EXPECT_EQ(wide(messages[0]), wide(DocumentErrorRules::InvalidReferenceMessage(u"Gone")));
    EXPECT_TRUE(doc->AreReferenceErrorsStored());
}

// The member is added as an ordinary copy, without the shortcut mark. The retired GUID alone makes
// the drawing turn it into a shortcut to {NEW}.
TEST_F(WyvNetViewTest, ARetiredGuidIsDrawnAsAShortcutToItsSuccessor) {
    deprecate("{OLD}", std::string("{NEW}"));
    services.topLevel[u"{NEW}"] = [] { return newProtocol(u"Successor", u"SubProtocolNode"); };
    auto protocol = newProtocol(u"Retired", VLT_ProtocolNode);
    addMember(protocol.get(), newProtocol(u"Old one", u"SubProtocolNode"), 2, u"{OLD}");
    CWyvNetDoc* doc = showProtocol(protocol);
    auto* node = dynamic_cast<CProtocolNode*>(byId(doc, 2));
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->IsByRef());
    // The name comes from the database's protocol and replaces the member's own, Old one.
    EXPECT_EQ(wide(node->GetName()), u"Successor");
    EXPECT_EQ(doc->GetView()->GetReferenceErrorIds().getSize(), 0u);
}

TEST_F(WyvNetViewTest, OnlyRevisionsUpTo790BecomeNodes) {
    auto protocol = newProtocol(u"Revisions", VLT_ProtocolNode);
    // The two members sit on either side of the limit, 790 being the last revision that is
    // accepted and 791 the first that is not.
    setInteger(addMember(protocol.get(), newProtocol(u"Current", u"SubProtocolNode"), 0), VLT_ComponentRevision, 790);
    setInteger(addMember(protocol.get(), newProtocol(u"Newer", u"SubProtocolNode"), 1), VLT_ComponentRevision, 791);
    CWyvNetDoc* doc = showProtocol(protocol);
    EXPECT_NE(byId(doc, 0), nullptr) << "790 draws";
    // While a protocol is drawn the newer member is left out and the rest still appears. Building
    // a node from it directly, as below, throws.
    EXPECT_EQ(byId(doc, 1), nullptr) << "791 is of a newer format";

    auto newer = newProtocol(u"Newer", VLT_ProtocolNode);
    setInteger(newer.get(), VLT_ComponentRevision, 791);
    try {
        CProtocolNode node(services.connection.get(), newer.get(), true, true);
        // Reached if the constructor does not throw; without this line the test would then pass
        // unnoticed.
        ADD_FAILURE() << "a newer format must not become a node";
    } catch (kestrel::Exception& e) {
        // The message is searched and not compared whole, because the block may carry further
        // lines of the exception.
        const QString message = QString::fromUtf16(e.getErrorMessageBlock(u"\n"));
        EXPECT_TRUE(message.contains(QStringLiteral(
            "Protocol revision (791) indicates an incompatible format exported from a newer version of the product.")))
            << message.toStdString();
    }
}

// Member 0 is a copy whose GUID the database lacks, and member 1 is a shortcut whose GUID leads to
// a plain component. Both must end as copies.
TEST_F(WyvNetViewTest, SubprotocolStatesAgainstTheDatabase) {
    auto protocol = newProtocol(u"States", VLT_ProtocolNode);
    addMember(protocol.get(), newProtocol(u"Unknown", u"SubProtocolNode"), 0, u"{UNKNOWN}");
    kestrel::iComponentInfo* plain = addMember(protocol.get(), newProtocol(u"Plain", u"SubProtocolNode"), 1, u"{PLAIN}");
    setBool(plain, VLT_ByReference, true);
    // The entry goes into byName and not into topLevel: the GUID is known to the database but
    // names no top-level protocol.
    services.byName[u"{PLAIN}"] = [] { return newComponent(u"Plain component"); };
    // The shortcut whose entry is no top-level protocol is listed while drawing as the protocol's
    // errors; then the failed link gives its message.
    appframe::Application application(QStringList{QStringLiteral("test")});
    CWyvNetDoc* doc = newDocument();
    // The steps of showProtocol are written out here, so that the message box answer can be set up
    // between loading and drawing.
    ASSERT_TRUE(doc->SetProtocolNode(protocol.get(), services.connection.get()));
    appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok, false}});
    doc->GetView()->DrawProtocol(true, false);
    // The one error is the marked shortcut. The copy with the unknown GUID refers to nothing and
    // is not counted.
    EXPECT_EQ(doc->GetView()->GetReferenceErrorIds().getSize(), 1u);
    EXPECT_NE(doc->GetErrorsWindow(), nullptr);

    auto* unknown = dynamic_cast<CProtocolNode*>(byId(doc, 0));
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->MakeByRef(true, true, false), nullptr);
    EXPECT_FALSE(unknown->IsByRef()) << "the node is left as it was";
    // The answers were in place before the drawing, so a count of 1 also shows that drawing asked
    // the user nothing.
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked().back().text.toStdString(),
              "Unable to make this subprotocol a link.  Unable to find the component in the Database.  You need to save "
              "this sub-protocol in the Database first.");

    auto* entry = dynamic_cast<CProtocolNode*>(byId(doc, 1));
    ASSERT_NE(entry, nullptr);
    // The mark is set anew on the drawn node's own component, to give ResolveByRefNess a shortcut
    // to turn back into a copy.
    setBool(entry->GetComponentInfo(), VLT_ByReference, true);
    EXPECT_FALSE(entry->ResolveByRefNess());
    EXPECT_FALSE(entry->IsByRef()) << "a plain component in the database makes the node a copy";
}

TEST_F(WyvNetViewTest, BadgesFollowTheCopyOfALink) {
    CWyvNetDoc* doc = newDocument();
    auto* node = dynamic_cast<CProtocolNode*>(doc->NewItem(newProtocol(u"Linked", u"SubProtocolNode").get(), QPoint(0, 0), false));
    ASSERT_NE(node, nullptr);
    kestrel::WideString name;
    int id = 0;
    // Done before the link mark on purpose: the flag has no effect until the node counts as a link
    // made into a copy.
    node->SetModified(true);
    EXPECT_FALSE(node->IsModified()) << "a plain copy is never modified";
    node->SetMadeLinkIntoCopy(true);
    // From here the badge moves from state to state: byref for an unchanged copy of a link,
    // saveprotocol once it is modified, and the hl picture when it is highlighted as well. The
    // modified state wins over the link mark, which is still set.
    node->GetBitmapNameAndId(name, id);
    EXPECT_EQ(wide(name), u"byref.bmp");
    EXPECT_EQ(id, 598);
    node->SetModified(true);
    node->GetBitmapNameAndId(name, id);
    EXPECT_EQ(wide(name), u"saveprotocol.bmp");
    EXPECT_EQ(id, 727);
    node->SetSubprotocolHighlight(true);
    node->GetBitmapNameAndId(name, id);
    EXPECT_EQ(wide(name), u"saveprotocolhl.bmp");
    EXPECT_EQ(id, 728);
    EXPECT_FALSE(node->CanSaveAsCopy());
}

// The badge is painted over the icon's lower left as the node is drawn; a node the user may not
// open keeps the badge it had, and gets none when it had none.
TEST_F(WyvNetViewTest, TheBadgeIsPaintedOverTheIconAndFollowsOnlyANodeTheUserMayOpen) {
    // The area is shown because this test grabs what the view paints.
    area.show();
    CWyvNetDoc* doc = newDocument();
    CWyvNetView* view = doc->GetView();
    auto* node = dynamic_cast<CProtocolNode*>(doc->NewItem(newProtocol(u"Linked", u"SubProtocolNode").get(), QPoint(100, -100), false));
    auto* locked = dynamic_cast<CProtocolNode*>(doc->NewItem(newProtocol(u"Locked", u"SubProtocolNode").get(), QPoint(400, -100), false));
    ASSERT_NE(node, nullptr);
    ASSERT_NE(locked, nullptr);
    services.connection->SetUserName(u"u");
    // The option restricts the node to its author, and the registrant set below differs from the
    // user name u, so this user may not open it.
    SetProtocolOptions(locked, true);
    setText(locked->GetComponentInfo(), VLT_Registrant, u"someone else");
    node->SetMadeLinkIntoCopy(true);
    // The badge is brought up to date while the node is painted. Marking the viewport for update,
    // running the pending events and grabbing it makes sure of a painting before any badge is
    // read.
    const auto drawn = [&] {
        view->canvas().viewport()->update();
        QApplication::processEvents();
        return view->canvas().viewport()->grab().toImage();
    };
    const QImage shown = drawn();
    EXPECT_EQ(wide(node->GetBadgeName()), u"byref.bmp");
    EXPECT_EQ(node->GetBadgeId(), 598);
    EXPECT_EQ(wide(locked->GetBadgeName()), u"") << "none for a node the user may not open";
    // The two icons are the same picture: only the one with a badge differs where the badge goes,
    // 10 in from the icon's left and 36 to 49 above its bottom.
    const auto badgeArea = [&](const CProtocolNode* of) {
        const GoRect icon = of->GetIcon()->GetBoundingRect();
        // Document y grows upwards, so adding 49 to the bottom gives the top edge of the square.
        // It is 13 high and therefore reaches down to 36 above the bottom, the range named above.
        const QPoint topLeft = view->DocToClient(QPoint(icon.left + 10, icon.bottom + 49));
        return shown.copy(QRect(topLeft, QSize(13, 13)));
    };
    EXPECT_NE(badgeArea(node), badgeArea(locked));
    // A picture is written when the environment variable names a folder; otherwise getenv gives
    // null and the test leaves no file.
    if (const char* folder = std::getenv("QUILLON_SCREENSHOT_FOLDER")) {
        shown.save(QString::fromUtf8(folder) + "/subprotocol-badge.png", "PNG");
    }

    // The flag by itself leaves the painted badge as it is, so the node is drawn again before its
    // name is read.
    node->SetModified(true);
    drawn();
    EXPECT_EQ(wide(node->GetBadgeName()), u"saveprotocol.bmp");
    EXPECT_EQ(node->GetBadgeId(), 727);
    SetProtocolOptions(node, true);
    setText(node->GetComponentInfo(), VLT_Registrant, u"someone else");
    // Without the access restriction this would bring back byref.bmp. The badge that stays shows
    // that a node closed to the user is not updated.
    node->SetModified(false);
    drawn();
    EXPECT_EQ(wide(node->GetBadgeName()), u"saveprotocol.bmp") << "kept while the user may not open it";
}

TEST_F(WyvNetViewTest, ProtocolOptionsAndOwnerAccess) {
    auto sub = newProtocol(u"Owned", u"SubProtocolNode");
    CWyvNetDoc* doc = newDocument();
    auto* node = dynamic_cast<CProtocolNode*>(doc->NewItem(sub.get(), QPoint(0, 0), false));
    ASSERT_NE(node, nullptr);
    SetProtocolOptions(node, true);
    EXPECT_TRUE(node->IsOwnerAccessOnly());
    services.connection->SetUserName(u"u");
    kestrel::iComponentInfo* own = node->GetComponentInfo();
    setText(own, VLT_Registrant, u"U");
    // The user is u and the registrant U, so a comparison by exact case would refuse the author.
    EXPECT_TRUE(node->EnsurePackageUpToDate(services.connection.get(), true)) << "the author differs only in case";
    setText(own, VLT_Registrant, u"someone else");
    EXPECT_FALSE(node->EnsurePackageUpToDate(services.connection.get(), true));
    // The registrant stays someone else from here on, so the access granted at the end comes from
    // the lifted option alone.
    SetProtocolOptions(node, false);
    kestrel::Array<kestrel::WideString> options;
    own->getParameterValues()->find(VLT_ProtocolOptions)->getValue().getArray(options);
    kestrel::WideString joined(u"");
    for (std::uint32_t i = 0; i < options.getSize(); ++i) {
        // Joining the options gives one text to compare, in which an option left in the list would
        // show up.
        joined += options[i];
    }
    EXPECT_EQ(wide(joined), u"") << "the whole list goes";
    EXPECT_TRUE(node->EnsurePackageUpToDate(services.connection.get(), true));
}

// A protocol whose node 4 is a subprotocol holding the subprotocol 7, which holds the component 5.
kestrel::Ptr<kestrel::iComponentInfo> nestedProtocol() {
    auto protocol = newProtocol(u"Nested", VLT_ProtocolNode);
    // The pointer returned for the outer subprotocol is used at once as the protocol for the inner
    // one, and that one for the component, so the nesting grows from the top down and the path to
    // the component reads 4:7:5.
    kestrel::iComponentInfo* outer = addMember(protocol.get(), newProtocol(u"Outer", u"SubProtocolNode"), 4);
    kestrel::iComponentInfo* inner = addMember(outer, newProtocol(u"Inner", u"SubProtocolNode"), 7);
    addMember(inner, newComponent(u"Deep"), 5);
    addMember(protocol.get(), newComponent(u"Beside"), 1);
    return protocol;
}

TEST_F(WyvNetViewTest, SubprotocolPathsOpenTheirChain) {
    CWyvNetDoc* doc = showProtocol(nestedProtocol());
    CWyvNetView* view = doc->GetView();
    // The path is taken from left to right: 4 is looked up in this document, its window is opened,
    // and 7 is then looked up in there. The answer is the last document reached.
    CWyvNetDoc* inner = view->FindAndOpenSubprotocol(u"4:7", false);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(wide(inner->GetTitle()), u"Inner");
    auto* outer = dynamic_cast<CProtocolNode*>(byId(doc, 4));
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(outer->GetOpenSubprotocolDocument(), nullptr);
    EXPECT_EQ(wide(outer->GetOpenSubprotocolDocument()->GetTitle()), u"Outer");
    EXPECT_EQ(view->FindAndOpenSubprotocol(u"9:7", false), nullptr) << "an unknown first id";
    // Id 9 does not exist inside node 4, so the walk ends with the document it had reached. An
    // unknown first id gives null instead, because nothing had been opened by then.
    EXPECT_EQ(view->FindAndOpenSubprotocol(u"4:9", false), outer->GetOpenSubprotocolDocument())
        << "an unknown later id is passed over";
    EXPECT_EQ(view->FindAndOpenSubprotocol(u"", false), nullptr);
}

// A subprotocol window that closes brings the nearest shown window of the protocols above it to the
// front, not whichever window the area activated before.
TEST_F(WyvNetViewTest, ClosingASubprotocolWindowActivatesTheNearestShownAncestor) {
    area.show();
    CWyvNetDoc* doc = showProtocol(nestedProtocol());
    CWyvNetDoc* inner = doc->GetView()->FindAndOpenSubprotocol(u"4:7", false);
    ASSERT_NE(inner, nullptr);
    auto* outerNode = dynamic_cast<CProtocolNode*>(byId(doc, 4));
    CWyvNetDoc* outer = outerNode->GetOpenSubprotocolDocument();
    ASSERT_NE(outer, nullptr);
    // A view's parent widget is its child frame. The cast gives null for any other parent, which
    // the ASSERT below would catch.
    auto frameOf = [](CWyvNetDoc* d) { return qobject_cast<appframe::ChildFrame*>(d->GetView()->parentWidget()); };
    CWyvNetDoc* other = newDocument();  // in front when the window closes
    ASSERT_TRUE(frameOf(inner) && frameOf(outer) && frameOf(doc) && frameOf(other));

    // In the first row the outer window is visible and must come to the front. In the second it is
    // hidden, so the next one up, the top level, is expected.
    struct Row {
        const char* what;
        bool outerHidden;
    } rows[] = {{"the window of the protocol around it", false}, {"past a hidden window, the top level", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The first round closes the inner window, so the second needs it opened again; it is
        // looked up afresh in both.
        CWyvNetDoc* closing = doc->GetView()->FindAndOpenSubprotocol(u"4:7", false);
        ASSERT_NE(closing, nullptr);
        frameOf(outer)->setHidden(row.outerHidden);
        // An unrelated window is put in front first. If the area just went back to its previously
        // active window, this one would appear and the check would fail.
        area.setActiveSubWindow(frameOf(other));
        ASSERT_TRUE(frameOf(closing)->close());
        // Pending events are run before the active frame is read, so that an activation queued by
        // the close has taken effect.
        QCoreApplication::processEvents();
        EXPECT_EQ(area.activeFrame(), row.outerHidden ? frameOf(doc) : frameOf(outer));
    }
}

// "Show Deepest Error" from the top through two subprotocols down to the failed node three levels
// down: each level's window opens, and the walk ends on the node.
TEST_F(WyvNetViewTest, TheDeepestErrorThreeLevelsDownOpensEachWindowAndEndsOnTheNode) {
    // The run statistics live with the run side of a document, which an application holds.
    appframe::Application application(QStringList{QStringLiteral("test")});
    QMainWindow mainWindow;
    application.setMainWindow(&mainWindow);
    auto protocol = newProtocol(u"Deep", VLT_ProtocolNode);
    // The ids 3, 1 and 2 of the nested members make up the path used in the error's location.
    kestrel::iComponentInfo* first = addMember(protocol.get(), newProtocol(u"First", u"SubProtocolNode"), 3);
    kestrel::iComponentInfo* second = addMember(first, newProtocol(u"Second", u"SubProtocolNode"), 1);
    addMember(second, newComponent(u"Failed"), 2);
    CWyvNetDoc* doc = showProtocol(protocol);
    CFlowStatusData::Texts messages;
    CFlowStatusData::Texts locations;
    // The job's id, then the failed node's run-time id.
    messages.add(kestrel::WideString(u"Failed failed"));
    // The location starts with the job's id, followed by the path of local ids. SetJob below gets
    // the same id, and the node's own run-time id, checked later, is the path without it.
    locations.add(kestrel::WideString(u"{6A1F0C2E-3B4D-4E5F-8A9B-0C1D2E3F4A5B}:3:1:2"));
    doc->GetStatusData().SetJob(u"{6A1F0C2E-3B4D-4E5F-8A9B-0C1D2E3F4A5B}", u"");
    doc->GetStatusData().SetErrors(messages, locations);
    auto* one = dynamic_cast<CProtocolNode*>(byId(doc, 3));
    ASSERT_NE(one, nullptr);
    // The walk starts from the hooked node, the first subprotocol on the path.
    doc->GetView()->SetHookedNode(one);
    doc->GetView()->OnFindAndShowDeepestError();
    CWyvNetDoc* firstDoc = one->GetOpenSubprotocolDocument();
    ASSERT_NE(firstDoc, nullptr) << "the first level's window";
    // The second subprotocol is looked up in the document that the walk opened for the first, as
    // local ids count within their own protocol.
    auto* two = dynamic_cast<CProtocolNode*>(byId(firstDoc, 1));
    ASSERT_NE(two, nullptr);
    CWyvNetDoc* secondDoc = two->GetOpenSubprotocolDocument();
    ASSERT_NE(secondDoc, nullptr) << "the second level's window";
    CLinkNode* failed = byId(secondDoc, 2);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(narrow(failed->GetRuntimeID()), "3:1:2");
    EXPECT_TRUE(doc->IsDeepestErrorNode(failed)) << "the walk ended on the failed node";
    EXPECT_EQ(secondDoc->GetView()->GetHookedNode(), nullptr) << "and let it go";
}

TEST_F(WyvNetViewTest, AValidationErrorIsWalkedToItsNode) {
    auto protocol = newProtocol(u"Errors", VLT_ProtocolNode);
    kestrel::iComponentInfo* sub = addMember(protocol.get(), newProtocol(u"Three", u"SubProtocolNode"), 3);
    addMember(sub, newComponent(u"Five"), 5);
    CWyvNetDoc* doc = showProtocol(protocol);
    CWyvNetView* view = doc->GetView();
    auto* three = dynamic_cast<CProtocolNode*>(byId(doc, 3));
    ASSERT_NE(three, nullptr);
    // The search stays in the given document. For 3:5 it answers node 3, the subprotocol that
    // holds the failed component, and not the component itself.
    EXPECT_EQ(CWyvNetView::FindErrorNode(doc, u"3:5"), three) << "the error lies inside node 3";
    view->SetHookedNode(three);
    // Goes on from the hooked node: its window is opened, and node 5 in there is selected and
    // highlighted.
    view->FindAndShowValidationError(u"3:5", true);
    CWyvNetDoc* inside = three->GetOpenSubprotocolDocument();
    ASSERT_NE(inside, nullptr);
    CLinkNode* five = byId(inside, 5);
    ASSERT_NE(five, nullptr);
    EXPECT_TRUE(inside->GetView()->GetSelection()->IsInSelection(five));
    EXPECT_EQ(five->GetHighlight(), 1);
    // Started at the top document, the clearing also reaches the node inside the open subprotocol
    // window.
    CWyvNetView::ClearHighlightsRecursive(doc);
    EXPECT_EQ(five->GetHighlight(), 0);
}

// The validation output's request (message 32869): refused without a hooked subprotocol node;
// show false only clears; show walks to the error.
TEST_F(WyvNetViewTest, AValidationErrorRequestIsAnsweredAndWalkedToItsNode) {
    auto protocol = newProtocol(u"Errors", VLT_ProtocolNode);
    kestrel::iComponentInfo* sub = addMember(protocol.get(), newProtocol(u"Three", u"SubProtocolNode"), 3);
    addMember(sub, newComponent(u"Five"), 5);
    addMember(protocol.get(), newComponent(u"Plain"), 4);
    CWyvNetDoc* doc = showProtocol(protocol);
    CWyvNetView* view = doc->GetView();
    auto* three = dynamic_cast<CProtocolNode*>(byId(doc, 3));
    ASSERT_NE(three, nullptr);
    CWyvNetView::ValidationErrorRequest request;
    // The show member is left alone and has its default, false, until it is set further down.
    request.runtimeId = u"3:5";
    // The handler answers 1 for a request it refuses and 0 for one it accepts. No request at all
    // counts as refused.
    EXPECT_EQ(view->OnFindAndShowValidationError(nullptr), 1);
    EXPECT_EQ(view->OnFindAndShowValidationError(&request), 1) << "no hooked node";
    view->SetHookedNode(byId(doc, 4));
    EXPECT_EQ(view->OnFindAndShowValidationError(&request), 1) << "not a subprotocol node";
    view->SetHookedNode(three);
    EXPECT_EQ(view->OnFindAndShowValidationError(&request), 0);
    EXPECT_EQ(three->GetOpenSubprotocolDocument(), nullptr) << "show false opens nothing";
    request.show = true;
    // The node is hooked again, so the second request does not depend on whether the first one let
    // it go.
    view->SetHookedNode(three);
    EXPECT_EQ(view->OnFindAndShowValidationError(&request), 0);
    CWyvNetDoc* inside = three->GetOpenSubprotocolDocument();
    ASSERT_NE(inside, nullptr);
    CLinkNode* five = byId(inside, 5);
    ASSERT_NE(five, nullptr);
    EXPECT_TRUE(inside->GetView()->GetSelection()->IsInSelection(five));
}

TEST_F(WyvNetViewTest, HelpTopicsOfTheSelection) {
    CWyvNetDoc* doc = showProtocol(nestedProtocol());
    CWyvNetView* view = doc->GetView();
    // Both variables start with values that are never a valid answer here, so a call that left
    // them untouched would fail the checks.
    int kind = -1;
    kestrel::WideString topic(u"x");
    view->GetHelpTypeAndTopic(kind, topic);
    EXPECT_EQ(kind, 0) << "nothing selected";
    EXPECT_EQ(wide(topic), u"");
    CLinkNode* beside = byId(doc, 1);
    CLinkNode* outer = byId(doc, 4);
    setText(beside->GetComponentInfo(), VLT_ComponentGUID, u"{BESIDE}");
    // The GUID was changed in the component after the node had been drawn, so the node is
    // refreshed before its topic is asked for.
    beside->RefreshComponentInfoInternal(false, false, false);
    view->GetSelection()->SelectObject(beside);
    view->GetHelpTypeAndTopic(kind, topic);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(wide(topic), u"{BESIDE}");
    // With a second node selected there is no single topic, and the kind falls back to 0, as with
    // nothing selected.
    view->GetSelection()->ExtendSelection(outer);
    view->GetHelpTypeAndTopic(kind, topic);
    EXPECT_EQ(kind, 0) << "several selected";
    view->GetSelection()->SelectObject(outer);
    // The local shortcut mark decides the topic here: the kind becomes 2 and the fixed page for
    // local shortcuts is named in place of a GUID.
    setBool(outer->GetComponentInfo(), VLT_ByLocalReference, true);
    view->GetHelpTypeAndTopic(kind, topic);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(wide(topic), u"user\\subprots\\local_shortcut.htm");
}

TEST_F(WyvNetViewTest, TheHookedNodeReadsAsNoneOnceDeleted) {
    CWyvNetDoc* doc = showProtocol(nestedProtocol());
    CWyvNetView* view = doc->GetView();
    CLinkNode* beside = byId(doc, 1);
    ASSERT_NE(beside, nullptr);
    view->SetHookedNode(beside);
    EXPECT_EQ(view->GetHookedNode(), beside);
    // The pointer held by the test is invalid from here on. The view has to notice the deletion by
    // itself and answer null, and the open command that follows must cope with having no node.
    doc->DeleteObject(beside);
    EXPECT_EQ(view->GetHookedNode(), nullptr);
    view->IconOpenNewProtocol(true);  // nothing to open: no crash
}

TEST_F(WyvNetViewTest, DoubleOpeningADatabaseProtocolAsksForTheCopy) {
    services.byName[u"/Protocols/Merge"] = [] { return newProtocol(u"Merge", VLT_ProtocolNode); };
    CWyvNetDoc* first = CWyvNetView::OpenProtocol(protocols(), &area, services.connection.get(), u"/Protocols/Merge", 3);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(wide(first->GetTitle()), u"/Protocols/Merge");
    EXPECT_EQ(first->GetSourceVersion(), 3);
    const std::size_t open = protocols().documents().size();

    // The asker decides what happens when a protocol is already open: true means use the open
    // copy, so OpenProtocol returns null. The previous asker is kept and put back at the end,
    // because it is shared by all views.
    auto kept = CWyvNetView::SetDuplicateProtocolAsker([](const kestrel::WideString&) { return true; });
    EXPECT_EQ(CWyvNetView::OpenProtocol(protocols(), &area, services.connection.get(), u"/Protocols/Merge", 3), nullptr);
    EXPECT_EQ(protocols().documents().size(), open) << "Use Open Copy makes no document";

    CWyvNetView::SetDuplicateProtocolAsker([](const kestrel::WideString&) { return false; });
    CWyvNetDoc* copy = CWyvNetView::OpenProtocol(protocols(), &area, services.connection.get(), u"/Protocols/Merge", 3);
    ASSERT_NE(copy, nullptr);
    // The number goes in front of the protocol's name and the folder stays as it is. Copy 1
    // remains open, so the next request gets Copy 2.
    EXPECT_EQ(wide(copy->GetTitle()), u"/Protocols/Copy 1 of Merge");
    CWyvNetDoc* again = CWyvNetView::OpenProtocol(protocols(), &area, services.connection.get(), u"/Protocols/Merge", 3);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(wide(again->GetTitle()), u"/Protocols/Copy 2 of Merge");
    // No open document has this title, so it comes back without a number.
    EXPECT_EQ(wide(first->GetView()->GetCopyTitle(u"Elsewhere")), u"Elsewhere");
    CWyvNetView::SetDuplicateProtocolAsker(kept);
}

TEST_F(WyvNetViewTest, MenusOfTwoSelectedNodesAndOfAnEmptySubprotocol) {
    auto protocol = newProtocol(u"Menus", VLT_ProtocolNode);
    addMember(protocol.get(), newComponent(u"A"), 0);
    addMember(protocol.get(), newComponent(u"B"), 1);
    protocolOf(protocol.get())->connectComponents(0, 1, 1);
    CWyvNetDoc* doc = showProtocol(protocol);

    QMenu built;
    DiagramMenus::Build(commands, built, DiagramMenus::ComponentMenu);
    // Build puts the popup under the menu's first action, so the trimmers are given that submenu
    // and not the outer menu.
    QMenu* menu = built.actions().front()->menu();
    ASSERT_NE(menu, nullptr);
    CLinkNode* a = byId(doc, 0);
    // The count of 2 selected nodes is what removes the items here. The last argument is the
    // node's current mode, shown as the checked item under Disable.
    CNodeMenuTrimmers::UpdateEnableAndDisableMenu(a, menu, commands, 2, 1);
    CNodeMenuTrimmers::UpdateRunPipelineMenu(a, menu, commands, 2);
    CNodeMenuTrimmers::UpdateSelectSubMenu(a, menu, commands, 2);
    QMenu* disable = DiagramMenus::FindPopup(menu, u"Disable");
    ASSERT_NE(disable, nullptr);
    EXPECT_EQ(DiagramMenus::FindCommand(disable, commands, 33908), nullptr) << "no Pipeline under Disable";
    EXPECT_TRUE(DiagramMenus::FindCommand(disable, commands, 32934)->isChecked()) << "pass data is the mode";
    EXPECT_EQ(DiagramMenus::FindPopup(menu, u"Run"), nullptr);
    EXPECT_EQ(DiagramMenus::FindPopup(menu, u"Select"), nullptr);

    auto holder = newProtocol(u"Holder", VLT_ProtocolNode);
    addMember(holder.get(), newProtocol(u"Empty", u"SubProtocolNode"), 2);
    CWyvNetDoc* sub = showProtocol(holder)->GetView()->FindAndOpenSubprotocol(u"2", false);
    ASSERT_NE(sub, nullptr);
    // The canvas menu checks below depend on the subprotocol having no members, so this is made
    // certain first.
    ASSERT_TRUE(sub->IsEmptyDocument());
    QMenu canvas;
    DiagramMenus::Build(commands, canvas, DiagramMenus::CanvasMenu);
    ASSERT_TRUE(sub->GetView()->PrepareContextMenu(&canvas, commands, QPoint(0, 0)));
    // These commands must be gone from the canvas menu of an empty subprotocol, together with the
    // Select popup.
    for (const appframe::CommandId gone : {33980u, 32818u, 32791u}) {
        EXPECT_EQ(DiagramMenus::FindCommand(&canvas, commands, gone), nullptr) << gone;
    }
    EXPECT_EQ(DiagramMenus::FindPopup(&canvas, u"Select"), nullptr);
    EXPECT_NE(DiagramMenus::FindCommand(&canvas, commands, 32817), nullptr) << "a subprotocol brings its parent up";
}

// Disable > Pipeline is offered for the node right-clicked alone (or with nothing selected) when it
// has pipes; a node without pipes or several selected nodes do not offer it.
TEST_F(WyvNetViewTest, DisablePipelineFollowsTheSelectionAndThePipes) {
    auto protocol = newProtocol(u"Menus", VLT_ProtocolNode);
    addMember(protocol.get(), newComponent(u"A"), 0);
    addMember(protocol.get(), newComponent(u"B"), 1);
    addMember(protocol.get(), newComponent(u"Alone"), 2);
    protocolOf(protocol.get())->connectComponents(0, 1, 1);
    CWyvNetDoc* doc = showProtocol(protocol);
    struct Case {
        int node;
        int selected;
        bool offered;
    };
    // The rows combine the two conditions: nodes 0 and 1 share a pipe and node 2 has none. With 0
    // or 1 selected a node with a pipe gets the item, whichever end it is; with 2 selected, or
    // without a pipe, it is left out.
    const Case cases[] = {{0, 0, true},  {0, 1, true},  {0, 2, false}, {1, 1, true},
                          {2, 0, false}, {2, 1, false}, {2, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "node " << c.node << ", " << c.selected << " selected");
        // Trimming removes items for good, so each case starts from a newly built menu.
        QMenu built;
        DiagramMenus::Build(commands, built, DiagramMenus::ComponentMenu);
        QMenu* menu = built.actions().front()->menu();
        ASSERT_NE(menu, nullptr);
        CNodeMenuTrimmers::UpdateEnableAndDisableMenu(byId(doc, c.node), menu, commands, c.selected, 0);
        QMenu* disable = DiagramMenus::FindPopup(menu, u"Disable");
        ASSERT_NE(disable, nullptr);
        EXPECT_EQ(DiagramMenus::FindCommand(disable, commands, 33908) != nullptr, c.offered);
        EXPECT_NE(DiagramMenus::FindCommand(disable, commands, 32934), nullptr) << "the node itself can always be disabled";
    }
}

// A protocol's view runs the auto-save timer by itself: its ticks write the recovery copy of the
// protocol into the session's folder once the interval has passed, with no save forced.
TEST_F(WyvNetViewTest, TheViewsTimerWritesTheRecoveryCopy) {
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::atomic<std::int64_t> clock{1000000};
    QNClientState::Settings settings;
    settings.root = appframe::toWideString(folder.filePath(QStringLiteral("recovery")));
    settings.autoSaveMinutes = [] { return 1; };
    // Starting at 1000000, the first reading gives 1000060 and the next 1000120. Two readings in a
    // row are thus always a full interval apart, and the test need not wait a real minute.
    settings.clock = [&clock] { return clock += 60; };  // each reading a minute after the last
    settings.pollMilliseconds = 20;
    // Declared before the guard below, so the guard's destructor uninstalls the state while it
    // still exists.
    QNClientState state(settings);
    state.CreateSessionDirectory();
    QNClientState::Install(&state);
    CQNUserPreferences& preferences = CQNUserPreferences::GetInstance();
    // The destructor runs on each way out, an early return from a failed ASSERT included, so the
    // preference and the installed state do not carry over into other tests. The old interval is
    // copied before the next statement changes it.
    const struct Back {
        CQNUserPreferences& preferences;
        int minutes;
        ~Back() {
            preferences.autoSaveMinutes = minutes;
            QNClientState::Install(nullptr);
        }
    } back{preferences, preferences.autoSaveMinutes};
    // Must be set before the protocol is shown, since the view starts its timer when the window is
    // opened.
    preferences.autoSaveMinutes = 1;

    auto protocol = newProtocol(u"Kept", VLT_ProtocolNode);
    addMember(protocol.get(), newComponent(u"Reader"), 0);
    CWyvNetDoc* doc = showProtocol(protocol);
    bool ticking = false;
    for (const QTimer* timer : doc->GetView()->findChildren<QTimer*>()) {
        // The timer has to be running and to have the interval for one minute, so another timer of
        // the view with a different interval does not count.
        ticking = ticking || (timer->isActive() && timer->interval() == CViewRules::AutoSaveTimerInterval(1));
    }
    EXPECT_TRUE(ticking) << "the view started its auto-save timer";

    kestrel::Array<kestrel::WideString> copies;
    // qWaitFor runs the event loop, which lets the view's timer tick, and returns as soon as the
    // condition holds or after 10 seconds. The list is emptied on each try, so a count of 1 means
    // one file present at that moment.
    const bool written = QTest::qWaitFor(
        [&] {
            copies.resize(0);
            state.GetSession().FindProtocolFiles(QNClientState::Session::KindAutoSave, copies);
            return copies.getSize() == 1;
        },
        10000);
    ASSERT_TRUE(written) << "no recovery copy was written";
    EXPECT_TRUE(appframe::toQString(copies[0]).contains(QStringLiteral("Kept"))) << appframe::toQString(copies[0]).toStdString();
}

// The auto-save timer follows the interval set in Options from the next edit of the window's
// protocol: started for a window opened while auto-save was off, retimed, and stopped again.
TEST_F(WyvNetViewTest, TheAutoSaveTimerFollowsTheIntervalFromTheNextEdit) {
    CQNUserPreferences& preferences = CQNUserPreferences::GetInstance();
    const struct Back {
        CQNUserPreferences& preferences;
        int minutes;
        ~Back() { preferences.autoSaveMinutes = minutes; }
    } back{preferences, preferences.autoSaveMinutes};
    // Auto-save is off before the window opens, so the view begins without a running timer and the
    // first row must start one.
    preferences.autoSaveMinutes = 0;
    auto protocol = newProtocol(u"Timed", VLT_ProtocolNode);
    addMember(protocol.get(), newComponent(u"Reader"), 0);
    CWyvNetDoc* doc = showProtocol(protocol);
    // Finds the timer by its object name and answers its interval, or 0 when it is absent or
    // stopped. One number thus covers both whether it runs and how often.
    const auto ticking = [doc] {
        int interval = 0;
        for (const QTimer* timer : doc->GetView()->findChildren<QTimer*>(QStringLiteral("AutoSaveTimer"))) {
            interval = timer->isActive() ? timer->interval() : interval;
        }
        return interval;
    };
    EXPECT_EQ(ticking(), 0) << "no timer while auto-save is off";
    // The rows build on each other: from off to 1 minute, then to 9, then off again. Their order
    // must stay, as each expects the interval before the edit to differ from its own.
    const struct {
        int minutes;
        int interval;
        const char* proves;
    } rows[] = {
        {1, CViewRules::AutoSaveTimerInterval(1), "switched on: started at the next edit"},
        {9, CViewRules::AutoSaveTimerInterval(9), "another interval: retimed"},
        {0, 0, "switched off: stopped"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.proves);
        preferences.autoSaveMinutes = row.minutes;
        EXPECT_NE(ticking(), row.interval) << "nothing changes before the edit";
        // Marking the document modified stands for the user's edit, the moment at which the view
        // reads the preference again.
        doc->SetModifiedFlag(true);
        EXPECT_EQ(ticking(), row.interval);
    }
}

TEST_F(WyvNetViewTest, TheSubprotocolMenuOfTwoSelectedNodesLosesItsSingleNodeItems) {
    CWyvNetDoc* doc = showProtocol(nestedProtocol());
    auto* outer = dynamic_cast<CProtocolNode*>(byId(doc, 4));
    ASSERT_NE(outer, nullptr);
    QMenu built;
    DiagramMenus::Build(commands, built, DiagramMenus::SubprotocolMenu);
    QMenu* menu = built.actions().front()->menu();
    // The last argument is the number of selected nodes; 2 takes out the commands listed below,
    // which apply to one node.
    outer->PrepareContextMenu(menu, commands, doc->GetView(), 2);
    for (const appframe::CommandId gone : {32774u, 32903u, 33759u, 32941u, 32878u, 32879u, 33979u, 33719u, 33879u, 33560u,
                                           33564u}) {
        EXPECT_EQ(DiagramMenus::FindCommand(menu, commands, gone), nullptr) << gone;
    }
    ASSERT_FALSE(menu->actions().isEmpty());
    // When the items at the head of the menu go, the separator after them has to go too, or the
    // menu would open with a line.
    EXPECT_FALSE(menu->actions().front()->isSeparator());

    // A second menu is built, because the first has already lost its items.
    QMenu single;
    DiagramMenus::Build(commands, single, DiagramMenus::SubprotocolMenu);
    QMenu* one = single.actions().front()->menu();
    outer->PrepareContextMenu(one, commands, doc->GetView(), 1);
    ASSERT_NE(one->defaultAction(), nullptr);
    EXPECT_EQ(one->defaultAction()->text().toStdString(), "Open Subprotocol\tDblClick");
    // Outside the explorer a subprotocol has no later version and no original to save over.
    for (const appframe::CommandId gone : {33766u, 33759u, 33979u}) {
        EXPECT_EQ(DiagramMenus::FindCommand(one, commands, gone), nullptr) << gone;
    }
    EXPECT_NE(DiagramMenus::FindCommand(one, commands, 32937), nullptr) << "it can be saved as a new one";
}

}  // namespace
}  // namespace DocumentTest

namespace DocumentTest {
namespace {

// A subprotocol window's canvas menu brings the window of its protocol to the front; the Show
// Process Time items switch the display of the whole protocol, the one shown checked.
TEST_F(WyvNetViewTest, TheCanvasMenuBringsTheParentToTopAndSwitchesTheProcessTimes) {
    auto holder = newProtocol(u"Holder", VLT_ProtocolNode);
    auto inner = newProtocol(u"Inner", u"SubProtocolNode");
    // The component goes into the inner protocol before that joins the holder, and the
    // subprotocol's window therefore opens with content.
    addMember(inner.get(), newComponent(u"A"), 0);
    addMember(holder.get(), inner, 2);
    CWyvNetDoc* top = showProtocol(holder);
    CWyvNetDoc* sub = top->GetView()->FindAndOpenSubprotocol(u"2", false);
    ASSERT_NE(sub, nullptr);
    QCoreApplication::processEvents();
    ASSERT_NE(area.activeSubWindow(), nullptr);
    // Opening the subprotocol left its window active. It is remembered here, so that the command
    // can be seen to bring another one forward.
    QMdiSubWindow* subWindow = area.activeSubWindow();

    appframe::CommandTable& subCommands = sub->GetView()->GetViewCommands();
    ASSERT_TRUE(subCommands.execute(32817));
    QCoreApplication::processEvents();
    EXPECT_NE(area.activeSubWindow(), subWindow) << "the protocol's own window is in front";
    // The command is still found and carried out in a top-level window, so execute answers true
    // although there is no parent to show.
    ASSERT_TRUE(top->GetView()->GetViewCommands().execute(32817));
    EXPECT_EQ(top->GetView()->GetWyvNetDoc(), top) << "a top-level window has no parent: nothing happens";

    // Mode 0 comes last, after 2, so that it too is tested as a change.
    for (const auto& [id, mode] : {std::pair{33913u, 1}, std::pair{33920u, 2}, std::pair{33919u, 0}}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(subCommands.execute(id));
        EXPECT_EQ(sub->GetProcessTimeDisplay(), mode);
        // The command ran in the subprotocol's window, yet the top-level document answers with the
        // same mode, so all windows of one protocol agree.
        EXPECT_EQ(top->GetProcessTimeDisplay(), mode) << "stored in the top-level protocol";
        // The check mark is refreshed by update and not by execute, so update runs before the
        // action is read.
        subCommands.update(id);
        EXPECT_TRUE(subCommands.findAction(id)->isChecked());
    }
}

}  // namespace
}  // namespace DocumentTest
