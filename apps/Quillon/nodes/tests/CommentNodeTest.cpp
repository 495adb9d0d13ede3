// Sticky notes on nodes, offscreen: read from and written to the node's stored list, laid out, moved
// with their node, handed from node to node, and the view's note commands with their undo steps.
#include <QtCore/QPoint>
#include <QtCore/QSize>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGraphicsTextItem>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lists/model/NamedColors.h"
#include "lists/ui/NamedColorsPage.h"
#include "lists/ui/TabbedColorDlg.h"
#include "nodes/ui/CommentNode.h"
#include "dialogs/tests/DialogDriver.h"
#include "document/tests/DocumentFixture.h"
#include "jobs/model/FlowStatusData.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/tests/NodeTestSupport.h"
#include "document/ui/ProtocolHistory.h"
#include "nodes/ui/ProtocolNode.h"
#include "core/model/UserPreferences.h"
#include "document/ui/WyvNetDoc.h"
#include "connection/model/WyvNetUtils.h"
#include "view/ui/WyvNetView.h"
#include "Xylem/ProtocolInfo.h"
#include "appframe/CommandTable.h"
#include "appframeTestSupport/MessageBoxAnswers.h"
#include "diagram/GoBitmap.h"
#include "diagram/GoDocument.h"
#include "diagram/GoSelection.h"
#include "diagram/GoText.h"
#include "zqcore/MemoryByteStream.h"

namespace {

// A component node in a plain diagram document, with the notes list the refresh declares.
struct NoteFixture {
    explicit NoteFixture(std::vector<std::u16string> stored = {}) : component(nodetest::component(u"Noted")) {
        nodetest::setTexts(component.get(), VLT_ComponentStickyNotes, std::move(stored));
        node = new CComponentNode(nullptr, component.get());
        node->Initialize(QPoint(1000, -1000), QSize(60, 52), false);
        doc.AddObjectAtTail(node);
    }
    std::u16string stored() const { return nodetest::listOf(component.get(), VLT_ComponentStickyNotes); }

    CGoDocument doc;
    kestrel::Ptr<kestrel::iComponentInfo> component;
    CComponentNode* node = nullptr;
};

int minimumHeight() { return CCommentNode::CornerSize + CGoText::DefaultLineHeight() + 30; }

}  // namespace

TEST(CommentNode, AStoredNoteIsReadRaisedToItsMinimumAndWrittenBackInVersionThree) {
    NoteFixture f({u"%VERSION 3%", u"10 20 30 40", u"0 0 255 NoGradient", u"first\nsecond"});
    ASSERT_EQ(f.node->GetComments().getSize(), 1u);
    const CCommentNode* note = f.node->GetComments()[0];
    EXPECT_EQ(note->GetTopLeft(), QPoint(10, 20));
    // Raised to the minimum, and as high as its two lines need.
    EXPECT_EQ(note->GetWidth(), 300);
    EXPECT_GE(note->GetHeight(), minimumHeight());
    EXPECT_EQ(note->GetColor(), 0x00FF0000u);
    EXPECT_FALSE(note->GetGradient());
    EXPECT_EQ(nodetest::text(note->GetComment()), u"first\r\nsecond");
    EXPECT_EQ(note->GetLinkNode(), f.node);

    f.node->SaveComments();
    const std::string height = std::to_string(note->GetHeight());
    EXPECT_EQ(f.stored(), u"%VERSION 3%|10 20 300 " + std::u16string(height.begin(), height.end()) +
                              u"|0 0 255 NoGradient|first\nsecond");
}

TEST(CommentNode, SavingWritesFourElementsForOneNoteAndSevenForTwo) {
    NoteFixture f;
    f.node->SaveComments();
    EXPECT_EQ(f.stored(), u"");
    f.node->AddComment(QPoint(0, 0), nullptr);
    f.node->SaveComments();
    kestrel::Array<kestrel::WideString> items;
    f.component->getParameterValues()->find(VLT_ComponentStickyNotes)->getValue().getArray(items);
    EXPECT_EQ(items.getSize(), 4u);
    f.node->AddComment(QPoint(0, -400), nullptr);
    f.node->SaveComments();
    f.component->getParameterValues()->find(VLT_ComponentStickyNotes)->getValue().getArray(items);
    EXPECT_EQ(items.getSize(), 7u);
    // A new note carries the node's name, yellow, with the gradient.
    EXPECT_EQ(nodetest::text(items[3]), u"Noted");
    EXPECT_EQ(nodetest::text(items[2]), u"255 255 0");
}

TEST(CommentNode, TheTextSitsInsideTheNoteAndTheCornerEndsAtItsBottomRight) {
    NoteFixture f({u"%VERSION 3%", u"100 -100 500 300", u"255 255 0", u"x"});
    const CCommentNode* note = f.node->GetComments()[0];
    EXPECT_EQ(note->GetTextChild()->GetTopLeft(), QPoint(130, -130));
    EXPECT_EQ(note->GetTextChild()->GetWidth(), 440);
    const GoRect corner = note->GetCorner()->GetBoundingRect();
    EXPECT_EQ(QPoint(corner.right, corner.bottom), QPoint(600, -400));
    EXPECT_EQ(note->GetOverlay()->GetSize(), QSize(500, 300));
}

TEST(CommentNode, ANoteMovesWithItsNode) {
    NoteFixture f({u"%VERSION 3%", u"1200 -900 300 200", u"255 255 0", u"x"});
    const CCommentNode* note = f.node->GetComments()[0];
    const QPoint before = note->GetTopLeft();
    f.node->SetLocation(f.node->GetTopLeft() + QPoint(70, -30));
    EXPECT_EQ(note->GetTopLeft(), before + QPoint(70, -30));
}

TEST(CommentNode, ClearingDeletesTheNotesAndANoteGoingLeavesTheList) {
    NoteFixture f;
    CCommentNode* first = f.node->AddComment(QPoint(0, 0), nullptr);
    f.node->AddComment(QPoint(0, -300), nullptr);
    delete first;
    ASSERT_EQ(f.node->GetComments().getSize(), 1u);
    f.node->ClearComments();
    EXPECT_EQ(f.node->GetComments().getSize(), 0u);
}

TEST(CommentNode, CopyingMovesEveryNoteToTheOtherNode) {
    NoteFixture from;
    NoteFixture to({u"%VERSION 3%", u"0 0 300 200", u"255 255 0", u"old"});
    for (int i = 0; i < 3; ++i) {
        from.node->AddComment(QPoint(0, -300 * i), nullptr);
    }
    to.node->CopyComments(from.node);
    EXPECT_EQ(from.node->GetComments().getSize(), 0u);
    ASSERT_EQ(to.node->GetComments().getSize(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(to.node->GetComments()[i]->GetLinkNode(), to.node);
    }
}

TEST(CommentNode, LinesRunToTheIconOfAComponentNodeOnly) {
    NoteFixture f({u"%VERSION 3%", u"0 0 300 200", u"255 255 0", u"x"});
    const CCommentNode* note = f.node->GetComments()[0];
    QPoint origin;
    ASSERT_TRUE(note->GetLineOriginPoint(origin));
    const GoRect icon = f.node->GetIcon()->GetBoundingRect();
    EXPECT_EQ(origin, QPoint((icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2));
    // The origin lies right of and below the note: line 1 from the top-right corner, 2 from the bottom-left.
    EXPECT_EQ(note->GetLineStartPoint1(origin, 2), QPoint(0, -200 + 2));

    CCommentNode loose(kestrel::WideString(u"alone"));
    loose.Initialize(QPoint(0, 0), QSize(300, 200));
    EXPECT_FALSE(loose.GetLineOriginPoint(origin));
    EXPECT_EQ(origin, QPoint(-1, -1));
}

TEST(CommentNode, NotesAreCopiedByTheirNodeOnly) {
    CCommentNode note(kestrel::WideString(u"n"));
    EXPECT_THROW(note.Copy(), kestrel::Exception);
    CCommentOnOpenNode prompt(kestrel::WideString(u"p"));
    EXPECT_THROW(prompt.Copy(), kestrel::Exception);
}

namespace DocumentTest {
namespace {

class CommentViewTest : public DocumentFixture {
protected:
    // A document showing a protocol of one member with an empty notes list.
    CWyvNetDoc* showNode(CLinkNode*& node) {
        auto member = nodetest::component(u"Member");
        nodetest::setTexts(member.get(), VLT_ComponentStickyNotes, {});
        return show(member.get(), node);
    }
    // The same with the member's stored point and, unless none, its notes list as given.
    CWyvNetDoc* drawMember(const char16_t* point, const std::vector<std::u16string>* notes, CLinkNode*& node) {
        auto member = nodetest::component(u"Member");
        nodetest::setText(member.get(), VLT_ComponentPoint, point);
        if (notes != nullptr) {
            nodetest::setTexts(member.get(), VLT_ComponentStickyNotes, *notes);
        }
        return show(member.get(), node);
    }
    // A document drawing a protocol of member alone, as local id 1.
    CWyvNetDoc* show(kestrel::iComponentInfo* member, CLinkNode*& node) {
        kestrel::Ptr<kestrel::CProtocolInfo> protocol{kestrel::CProtocolInfo::newInstance()};
        protocol->setName(u"Protocol");
        member->setLocalID(1);
        static_cast<kestrel::iProtocolInfo*>(protocol->findAs(kestrel::iProtocolInfo::Tag()))
            ->addComponent(member, false);
        CWyvNetDoc* doc = newDocument();
        EXPECT_TRUE(doc->SetProtocolNode(protocol.get(), services.connection.get()));
        doc->GetView()->DrawProtocol(true, false);
        node = CWyvNetUtils::FindNodeInDocByID(doc, 1);
        EXPECT_NE(node, nullptr);
        return doc;
    }
    static std::uint64_t stampOf(const CLinkNode* node) {
        return node->GetComponentInfo()->getParameterValuesAsParameterCollection()->getChangeStamp();
    }
    // Types over the text of the note being edited in place.
    static void type(CCommentNode* note, const char* text) {
        for (QGraphicsItem* item : note->GetTextChild()->childItems()) {
            if (auto* editor = dynamic_cast<QGraphicsTextItem*>(item)) {
                editor->setPlainText(QString::fromLatin1(text));
            }
        }
    }
};

TEST_F(CommentViewTest, AddingANoteIsOneUndoStepAndStartsItsEdit) {
    CLinkNode* node = nullptr;
    CWyvNetDoc* doc = showNode(node);
    CWyvNetView* view = doc->GetView();
    EXPECT_EQ(view->GetFloatingObjectIndex(nullptr), -1);

    // Nothing hooked: the step opens and closes, and no note is made.
    view->SetHookedNode(nullptr);
    EXPECT_EQ(view->AddComment(QPoint(400, -100)), nullptr);
    EXPECT_EQ(view->GetFloatingObjects().getSize(), 0u);

    view->SetHookedNode(node);
    CCommentNode* note = view->AddComment(QPoint(400, -100));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(view->GetFloatingObjectIndex(note), 0);
    EXPECT_EQ(view->GetSelection()->GetObjects(), std::vector<CGoObject*>{note}) << "the new note is selected";
    EXPECT_TRUE(note->GetTextChild()->IsEditing());
    kestrel::WideString step;
    CWyvNetDoc* stepDoc = nullptr;
    doc->GetTopCommand(step, false, stepDoc);
    EXPECT_EQ(nodetest::text(step), u"Edit Sticky Note Text");

    type(note, "typed");
    note->EndEdit(view);
    EXPECT_EQ(nodetest::text(note->GetComment()), u"typed");
    EXPECT_FALSE(note->GetTextChild()->IsEditing());

    view->SetHookedNote(note);
    view->SetCommentColor(0x000000FF);
    EXPECT_EQ(note->GetColor(), 0x000000FFu);
    EXPECT_EQ(view->GetHookedNote(), nullptr);
    doc->GetTopCommand(step, false, stepDoc);
    EXPECT_EQ(nodetest::text(step), u"Set Sticky Note Color");

    node->SaveComments();
    const std::u16string stored = nodetest::listOf(node->GetComponentInfo(), VLT_ComponentStickyNotes);
    EXPECT_EQ(stored.rfind(u"%VERSION 3%|400 -100 ", 0), 0u) << narrow(kestrel::WideString(stored.c_str()));

    // A note that goes leaves the view's objects.
    node->ClearComments();
    EXPECT_EQ(view->GetFloatingObjects().getSize(), 0u);
}

// While the protocol runs a note may be coloured but no note added (the refusal says why).
TEST_F(CommentViewTest, WhileTheProtocolRunsANoteIsColouredButNoneAdded) {
    CLinkNode* node = nullptr;
    CWyvNetDoc* doc = showNode(node);
    CWyvNetView* view = doc->GetView();
    view->SetHookedNode(node);
    CCommentNode* note = view->AddComment(QPoint(400, -100));
    ASSERT_NE(note, nullptr);
    note->EndEdit(view);

    CFlowStatusData status;
    doc->SetRunStatusData(&status);
    status.SetRunning(true, false);
    appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok, false}});
    view->SetHookedNode(node);
    EXPECT_EQ(view->AddComment(QPoint(600, -100)), nullptr);
    EXPECT_EQ(node->GetComments().getSize(), 1u);
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].text.toStdString(), "Unable to edit a running protocol");
    view->SetHookedNote(note);
    view->SetCommentColor(0x0000FF00);
    EXPECT_EQ(note->GetColor(), 0x0000FF00u);
    status.SetRunning(false, false);
    doc->SetRunStatusData(nullptr);
}

TEST_F(CommentViewTest, TheProtocolModelKeepsTheNotesAndADrawingShowsThemAgain) {
    CLinkNode* node = nullptr;
    CWyvNetDoc* doc = showNode(node);
    CWyvNetView* view = doc->GetView();
    view->SetHookedNode(node);
    view->SetContextPoint(QPoint(500, -60));
    appframe::CommandTable commands;
    view->InstallCommands(commands);
    commands.execute(33564);
    ASSERT_EQ(node->GetComments().getSize(), 1u);
    CCommentNode* note = node->GetComments()[0];
    type(note, "line one\nline two");
    note->EndEdit(view);
    view->SetHookedNote(note);
    commands.execute(33571);
    const QPoint at = note->GetTopLeft();

    // What a save sends: the protocol model written from the diagram.
    doc->UpdateProtocol();
    kestrel::iComponentInfo* member = node->GetComponentInfo();
    const std::u16string stored = nodetest::listOf(member, VLT_ComponentStickyNotes);
    EXPECT_EQ(stored.rfind(u"%VERSION 3%|500 -60 ", 0), 0u);
    EXPECT_NE(stored.find(u"|255 0 0|line one\nline two"), std::u16string::npos);

    view->DrawProtocol(true, false);
    CLinkNode* drawn = CWyvNetUtils::FindNodeInDocByID(doc, 1);
    ASSERT_NE(drawn, nullptr);
    ASSERT_EQ(drawn->GetComments().getSize(), 1u);
    EXPECT_EQ(drawn->GetComments()[0]->GetTopLeft(), at);
    EXPECT_EQ(nodetest::text(drawn->GetComments()[0]->GetComment()), u"line one\r\nline two");
    EXPECT_EQ(drawn->GetComments()[0]->GetColor(), 0x000000FFu);
    EXPECT_GE(view->GetFloatingObjectIndex(drawn->GetComments()[0]), 0);
}

// A note added on the canvas is the protocol's own: it stands above the diagram without lines, its
// edit is an undo step of the document, the protocol model keeps it in "Protocol Sticky Notes", an
// undo draws it again from there, and the protocol opened again shows it at its place.
TEST_F(CommentViewTest, ANoteOnTheCanvasIsTheProtocolsOwnAndComesBackWithTheProtocol) {
    CLinkNode* node = nullptr;
    CWyvNetDoc* doc = showNode(node);
    CWyvNetView* view = doc->GetView();
    appframe::CommandTable commands;
    view->InstallCommands(commands);
    view->SetHookedNode(nullptr);
    view->SetContextPoint(QPoint(200, -300));
    ASSERT_TRUE(commands.execute(33564));
    CProtocolNode* root = doc->GetRootNode();
    ASSERT_EQ(root->GetProtocolComments().getSize(), 1u);
    CCommentNode* note = root->GetProtocolComments()[0];
    EXPECT_EQ(node->GetComments().getSize(), 0u);
    EXPECT_GE(view->GetFloatingObjectIndex(note), 0);
    EXPECT_EQ(note->GetNoteDocument(), doc);
    QPoint origin;
    EXPECT_FALSE(note->GetLineOriginPoint(origin)) << "a protocol's note has no lines";
    ASSERT_TRUE(note->GetTextChild()->IsEditing());
    type(note, "about the protocol");
    note->EndEdit(view);
    kestrel::WideString step;
    CWyvNetDoc* stepDoc = nullptr;
    doc->GetTopCommand(step, false, stepDoc);
    EXPECT_EQ(nodetest::text(step), u"Edit Sticky Note Text");

    doc->UpdateProtocol();
    const std::u16string stored = nodetest::listOf(root->GetComponentInfo(), VLT_ProtocolStickyNotes);
    EXPECT_EQ(stored.rfind(u"%VERSION 3%|200 -300 ", 0), 0u) << narrow(kestrel::WideString(stored.c_str()));
    EXPECT_NE(stored.find(u"|255 255 0|about the protocol"), std::u16string::npos);
    EXPECT_TRUE(nodetest::listOf(node->GetComponentInfo(), VLT_ComponentStickyNotes).empty());

    // Undone, the edit's note is drawn again from the protocol model with the text it had before.
    ASSERT_TRUE(doc->GetProtocolHistory()->Undo());
    ASSERT_EQ(doc->GetRootNode()->GetProtocolComments().getSize(), 1u);
    CCommentNode* undone = doc->GetRootNode()->GetProtocolComments()[0];
    EXPECT_EQ(wide(undone->GetComment()), wide(doc->GetRootNode()->GetDisplayName()));
    EXPECT_GE(view->GetFloatingObjectIndex(undone), 0);

    // The stored protocol opened again in a document of its own.
    ASSERT_TRUE(doc->GetProtocolHistory()->Redo());
    doc->UpdateProtocol();
    kestrel::Array<unsigned char> bytes;
    doc->GetRootNode()->SerializeToArray(bytes, false);
    kestrel::Ptr<kestrel::CProtocolInfo> model(kestrel::CProtocolInfo::newInstance());
    zqMemoryByteInputStream in(bytes);
    model->deserialize(in);
    CWyvNetDoc* again = newDocument();
    ASSERT_TRUE(again->SetProtocolNode(static_cast<kestrel::iComponentInfo*>(model.get()), services.connection.get()));
    again->GetView()->DrawProtocol(true, false);
    const kestrel::Array<CGoObject*>& shown = again->GetView()->GetFloatingObjects();
    ASSERT_EQ(shown.getSize(), 1u);
    auto* reopened = dynamic_cast<CCommentNode*>(shown[0]);
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(again->GetRootNode()->IsProtocolComment(reopened));
    EXPECT_EQ(reopened->GetTopLeft(), QPoint(200, -300));
    EXPECT_EQ(wide(reopened->GetComment()), u"about the protocol");
}

// The automatic layout that minds sticky notes brings a protocol note lying off the diagram's
// top-left back onto it, and the drawn note stands where the layout put it; stored places apply to
// the notes in order.
TEST_F(CommentViewTest, TheLayoutMovesAProtocolNoteOntoTheDiagramAndTheNoteFollows) {
    CQNUserPreferences& preferences = CQNUserPreferences::GetInstance();
    const struct PreferenceBack {
        CQNUserPreferences& preferences;
        bool before;
        ~PreferenceBack() { preferences.layoutConsiderStickyNotes = before; }
    } back{preferences, preferences.layoutConsiderStickyNotes};
    preferences.layoutConsiderStickyNotes = true;
    CLinkNode* node = nullptr;
    CWyvNetDoc* doc = showNode(node);
    CWyvNetView* view = doc->GetView();
    CProtocolNode* root = doc->GetRootNode();
    ASSERT_TRUE(root->GetAutoLayout());
    CCommentNode* note = root->AddProtocolComment(QPoint(-500, 400), view);
    ASSERT_NE(note, nullptr);
    view->AutoLayoutObjects();
    EXPECT_GE(note->GetTopLeft().x(), 0) << note->GetTopLeft().x();
    EXPECT_LE(note->GetTopLeft().y(), 0) << note->GetTopLeft().y();
    doc->UpdateProtocol();
    const std::u16string stored = nodetest::listOf(root->GetComponentInfo(), VLT_ProtocolStickyNotes);
    const std::string place = std::to_string(note->GetTopLeft().x()) + " " + std::to_string(note->GetTopLeft().y()) + " ";
    EXPECT_EQ(narrow(kestrel::WideString(stored.c_str())).rfind("%VERSION 3%|" + place, 0), 0u)
        << narrow(kestrel::WideString(stored.c_str()));

    const QSize size = note->GetSize();
    kestrel::Array<kestrel::WideString> items;
    for (const char16_t* item : {u"%VERSION 2%", u"40 -60", u"255 255 0", u"older"}) {
        items.add(kestrel::WideString(item));
    }
    root->ResetProtocolCommentLocations(items);
    EXPECT_EQ(note->GetTopLeft(), QPoint(40, -60));
    EXPECT_EQ(note->GetSize(), size) << "a list without sizes keeps the note's";
    items[0] = kestrel::WideString(u"no version");
    root->ResetProtocolCommentLocations(items);
    EXPECT_EQ(note->GetTopLeft(), QPoint(40, -60));
}

// A subprotocol's own notes show in its window, not in the diagram that holds its node.
TEST_F(CommentViewTest, ASubprotocolsOwnNotesShowInItsWindowOnly) {
    CWyvNetDoc* doc = newDocument();
    kestrel::Ptr<kestrel::iComponentInfo> inside = newProtocol(u"Steps", u"SubProtocolNode");
    nodetest::setTexts(inside.get(), VLT_ProtocolStickyNotes, {u"%VERSION 3%", u"40 -50 300 80", u"0 255 0", u"inside"});
    auto* sub = dynamic_cast<CProtocolNode*>(doc->NewItem(inside.get(), QPoint(100, -100), false));
    ASSERT_NE(sub, nullptr);
    doc->GetView()->AddFloatingObjects();
    EXPECT_EQ(doc->GetView()->GetFloatingObjects().getSize(), 0u) << "the parent diagram shows none of them";

    CWyvNetDoc* window = newDocument();
    window->SetProtocolNode(sub);
    window->GetView()->DrawProtocol(true, false);
    ASSERT_EQ(sub->GetProtocolComments().getSize(), 1u);
    CCommentNode* note = sub->GetProtocolComments()[0];
    EXPECT_EQ(window->GetView()->GetFloatingObjectIndex(note), 0);
    EXPECT_EQ(note->GetNoteView(), static_cast<CGoView*>(window->GetView()));
    EXPECT_EQ(note->GetColor(), 0x0000FF00u);
    EXPECT_EQ(note->GetNoteDocument(), window);
    EXPECT_EQ(doc->GetView()->GetFloatingObjectIndex(note), -1);
}

// "Custom..." opens the colour dialog on the note's colour. Cancel leaves the note and its undo
// steps alone; a colour typed into the dialog and OK colour it as one step "Set Sticky Note Color".
TEST_F(CommentViewTest, TheCustomColourIsChosenInTheColourDialogAndCancelChangesNothing) {
    CLinkNode* node = nullptr;
    CWyvNetDoc* doc = showNode(node);
    CWyvNetView* view = doc->GetView();
    view->SetHookedNode(node);
    CCommentNode* note = view->AddComment(QPoint(400, -100));
    ASSERT_NE(note, nullptr);
    note->EndEdit(view);
    appframe::CommandTable commands;
    view->InstallCommands(commands);
    const auto topStep = [&] {
        kestrel::WideString step;
        CWyvNetDoc* stepDoc = nullptr;
        doc->GetTopCommand(step, false, stepDoc);
        return nodetest::text(step);
    };
    // A swatch of the colour dialog clicked, as a user picks it, then the button.
    const auto choose = [](const char16_t* name, int button) {
        dialogtest::whenModal([name, button](QDialog& dialog) {
            auto* colours = qobject_cast<CTabbedColorDlg*>(&dialog);
            ASSERT_NE(colours, nullptr) << dialog.metaObject()->className();
            CQN_NamedColorsPage* page = colours->GetStandardPage();
            dialogtest::click(page->GetSwatch(CQN_NamedColors::IndexToId(CQN_NamedColors::FindByName(name))));
            dialogtest::saveShot(dialog, "sticky-note-colours");
            dialogtest::click(FindDialogItem(&dialog, button));
        });
    };

    COLORREF opened = 0;
    view->SetHookedNote(note);
    dialogtest::whenModal([&](QDialog& dialog) {
        opened = qobject_cast<CTabbedColorDlg*>(&dialog)->GetSelectedColor();
        dialog.reject();
    });
    commands.execute(33573);
    EXPECT_EQ(opened, 0x0000FFFFu) << "opened on the note's yellow";
    EXPECT_EQ(note->GetColor(), 0x0000FFFFu);
    EXPECT_EQ(topStep(), u"Edit Sticky Note Text") << "a cancelled dialog records no step";

    choose(u"Navy", CQuillonBaseDlg::IDCANCEL);
    commands.execute(33573);
    EXPECT_EQ(note->GetColor(), 0x0000FFFFu) << "a colour picked and cancelled";
    EXPECT_EQ(view->GetHookedNote(), note);

    choose(u"Navy", CQuillonBaseDlg::IDOK);
    commands.execute(33573);
    EXPECT_EQ(note->GetColor(), 0x00800000u);
    EXPECT_EQ(topStep(), u"Set Sticky Note Color");
    EXPECT_EQ(view->GetHookedNote(), nullptr);
    node->SaveComments();
    EXPECT_NE(nodetest::listOf(node->GetComponentInfo(), VLT_ComponentStickyNotes).find(u"|0 0 128|"),
              std::u16string::npos);

    ASSERT_TRUE(doc->GetProtocolHistory()->Undo());
    ASSERT_EQ(CWyvNetUtils::FindNodeInDocByID(doc, 1)->GetComments().getSize(), 1u);
    EXPECT_EQ(CWyvNetUtils::FindNodeInDocByID(doc, 1)->GetComments()[0]->GetColor(), 0x0000FFFFu) << "one undo step";
}

// The user handles a note with the mouse as any diagram object, though the view keeps it beside
// the diagram's document: a click selects it, a click on its text edits it, a drag moves it
// (its node keeps the new place), the rubber band takes it only wholly inside, Delete removes it
// and leaves its node; hidden notes take no clicks.
TEST_F(CommentViewTest, ClicksDragsAndDeleteReachANoteAsTheUserDrivesThem) {
    CLinkNode* node = nullptr;
    CWyvNetDoc* doc = showNode(node);
    CWyvNetView* view = doc->GetView();
    view->canvas().resize(900, 600);
    view->canvas().show();
    view->SetHookedNode(node);
    CCommentNode* note = view->AddComment(QPoint(400, -100));
    ASSERT_NE(note, nullptr);
    note->EndEdit(view);
    view->GetSelection()->ClearSelection();
    QWidget* viewport = view->canvas().viewport();
    const auto client = [&](QPoint document) { return view->DocToClient(document); };
    const QPoint onText = note->GetTextChild()->GetSpotLocation(GoSpotCenter);

    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, client(onText));
    EXPECT_EQ(view->GetSelection()->GetObjects(), std::vector<CGoObject*>{note}) << "the click selects the note";
    EXPECT_TRUE(note->GetTextChild()->IsEditing()) << "and edits its text";
    note->EndEdit(view);
    // A click on the note beside its text, and a double click, only select it.
    view->GetSelection()->ClearSelection();
    const QPoint beside = note->GetTopLeft() + QPoint(4, -4);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, client(beside));
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, client(beside));
    EXPECT_EQ(view->GetSelection()->GetObjects(), std::vector<CGoObject*>{note});
    EXPECT_FALSE(note->GetTextChild()->IsEditing());

    // A drag by the note's frame, away from its text.
    const QPoint from = note->GetTopLeft() + QPoint(4, -4);
    const QPoint to = from + QPoint(120, -60);
    view->GetSelection()->SelectObject(note);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, client(from));
    for (int step = 1; step <= 4; ++step) {
        const QPoint at = client(from + (to - from) * step / 4);
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, client(to));
    EXPECT_NE(note->GetTopLeft(), QPoint(400, -100)) << "the note moved";
    EXPECT_EQ(note->GetOffset(), note->GetTopLeft() - node->GetTopLeft()) << "its node keeps where it went";
    doc->UpdateProtocol();
    const std::u16string stored = nodetest::listOf(node->GetComponentInfo(), VLT_ComponentStickyNotes);
    const std::string where = std::to_string(note->GetTopLeft().x()) + " " + std::to_string(note->GetTopLeft().y()) + " ";
    EXPECT_NE(narrow(kestrel::WideString(stored.c_str())).find("|" + where), std::string::npos)
        << "stored at its new place: " << narrow(kestrel::WideString(stored.c_str())) << " / " << where;

    // A right click: the note is the one the colour commands address, and its menu shows.
    view->GetSelection()->ClearSelection();
    std::vector<std::string> items;
    QTimer::singleShot(0, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (popup == nullptr) {
            ADD_FAILURE() << "no menu shown";
            return;
        }
        for (QAction* action : popup->actions()) {
            items.push_back(action->text().toStdString() + (action->isChecked() ? "+" : ""));
        }
        popup->close();
    });
    QTest::mouseClick(viewport, Qt::RightButton, Qt::NoModifier, client(note->GetTopLeft() + QPoint(4, -4)));
    EXPECT_EQ(items, (std::vector<std::string>{"Color", "Gradient+"})) << "the gradient is on";
    EXPECT_EQ(view->GetHookedNote(), note);
    EXPECT_EQ(view->GetSelection()->GetObjects(), std::vector<CGoObject*>{note});

    // The rubber band: the note only when wholly inside.
    const GoRect bounds = note->GetBoundingRect();
    view->GetSelection()->ClearSelection();
    view->DoSelectionInBox(GoRect{bounds.left - 5, bounds.top + 5, bounds.right - 10, bounds.bottom - 5});
    EXPECT_TRUE(view->GetSelection()->IsEmpty()) << "a band over part of the note";
    view->DoSelectionInBox(GoRect{bounds.left - 5, bounds.top + 5, bounds.right + 5, bounds.bottom - 5});
    EXPECT_EQ(view->GetSelection()->GetObjects(), std::vector<CGoObject*>{note}) << "a band around the whole note";

    view->OnEditDelete();
    EXPECT_EQ(node->GetComments().getSize(), 0u) << "Delete removes the note";
    EXPECT_EQ(view->GetFloatingObjects().getSize(), 0u);
    EXPECT_NE(CWyvNetUtils::FindNodeInDocByID(doc, 1), nullptr) << "and leaves its node";
    EXPECT_TRUE(nodetest::listOf(node->GetComponentInfo(), VLT_ComponentStickyNotes).empty());

    // Hidden notes take no clicks: the click goes to the diagram behind.
    view->SetHookedNode(node);
    CCommentNode* hidden = view->AddComment(QPoint(400, -100));
    ASSERT_NE(hidden, nullptr);
    hidden->EndEdit(view);
    view->GetSelection()->SelectObject(hidden);
    view->OnStickyNotes();
    EXPECT_FALSE(doc->AreStickyNotesShown());
    EXPECT_FALSE(hidden->IsVisible());
    EXPECT_TRUE(view->GetSelection()->IsEmpty()) << "a hidden note leaves the selection";
    const QPoint onHidden = hidden->GetTextChild()->GetSpotLocation(GoSpotCenter);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, client(onHidden));
    EXPECT_FALSE(view->GetSelection()->IsInSelection(hidden));
    // A new note shows the notes again.
    CCommentNode* another = view->AddComment(QPoint(600, -100));
    ASSERT_NE(another, nullptr);
    another->EndEdit(view);
    EXPECT_TRUE(doc->AreStickyNotesShown());
    EXPECT_TRUE(hidden->IsVisible() && another->IsVisible());
}

}  // namespace
}  // namespace DocumentTest

namespace DocumentTest {
namespace {

TEST_F(CommentViewTest, ASelectedNoteOfTheNodeCountsUnlessItIsTheOneSkipped) {
    CLinkNode* node = nullptr;
    CWyvNetDoc* doc = showNode(node);
    CWyvNetView* view = doc->GetView();
    view->SetHookedNode(node);
    CCommentNode* first = view->AddComment(QPoint(400, -100));
    ASSERT_NE(first, nullptr);
    first->EndEdit(view);
    CCommentNode* second = node->AddComment(QPoint(400, -400), view);
    CGoSelection* selection = view->GetSelection();

    selection->ClearSelection();
    EXPECT_FALSE(CLinkNode::AnyCommentsSelected(node, selection, nullptr));
    selection->SelectObject(node);
    EXPECT_FALSE(CLinkNode::AnyCommentsSelected(node, selection, nullptr)) << "the node is not one of its notes";
    selection->SelectObject(first);
    EXPECT_TRUE(CLinkNode::AnyCommentsSelected(node, selection, nullptr));
    EXPECT_TRUE(CLinkNode::AnyCommentsSelected(node, selection, second));
    EXPECT_FALSE(CLinkNode::AnyCommentsSelected(node, selection, first)) << "the skipped note alone is selected";
    EXPECT_FALSE(CLinkNode::AnyCommentsSelected(nullptr, selection, nullptr));
    EXPECT_FALSE(CLinkNode::AnyCommentsSelected(node, nullptr, nullptr));
}

TEST_F(CommentViewTest, AWindowTooSmallForThePromptNeverShowsIt) {
    QImage image(16, 16, QImage::Format_ARGB32);
    QPainter painter(&image);
    CWyvNetView* small = newDocument()->GetView();
    small->widget()->resize(300, 200);
    small->SetScale(200);
    small->DrawDoSomethingPrompt(painter);
    EXPECT_TRUE(small->IsPromptDone());
    // Enlarged (1700 units are 170 pixels at 10%), it still shows none.
    small->SetScale(10);
    small->DrawDoSomethingPrompt(painter);
    EXPECT_TRUE(small->IsPromptDone());

    CWyvNetView* roomy = newDocument()->GetView();
    roomy->widget()->resize(300, 200);
    roomy->SetScale(10);
    roomy->DrawDoSomethingPrompt(painter);
    EXPECT_FALSE(roomy->IsPromptDone());
}

// The first update after a drawing writes back a node's point and notes unless the model holds them
// exactly as the update writes them: a point in another spelling, or notes read otherwise than they
// are written, are written again; the rest is left as it is, not even set again.
TEST_F(CommentViewTest, TheFirstUpdateAfterADrawingWritesWhatTheModelDoesNotHoldAsItIsWritten) {
    const std::vector<std::u16string> empty;
    const std::vector<std::u16string> narrow = {u"%VERSION 3%", u"10 20 30 40", u"0 0 255 NoGradient", u"x"};
    const std::vector<std::u16string> stray = {u"stray"};
    struct Case {
        const char* what;
        const char16_t* point;
        const std::vector<std::u16string>* notes;
        bool rewritten;
    };
    const Case cases[] = {
        {"a point as written, no notes list", u"300 -200", nullptr, false},
        {"a point as written, an empty notes list", u"300 -200", &empty, false},
        {"a comma between", u"300,-200", &empty, true},
        {"extra spaces", u"300  -200", &empty, true},
        {"no point", u"", &empty, true},
        {"a note narrower than notes are", u"300 -200", &narrow, true},
        {"a lone element, no note", u"300 -200", &stray, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLinkNode* node = nullptr;
        CWyvNetDoc* doc = drawMember(c.point, c.notes, node);
        ASSERT_NE(node, nullptr);
        kestrel::iComponentInfo* member = node->GetComponentInfo();
        const std::uint64_t before = stampOf(node);
        const std::u16string notesBefore = nodetest::listOf(member, VLT_ComponentStickyNotes);

        doc->UpdateProtocol();
        const QPoint icon = node->GetIconLocation();
        EXPECT_EQ(QString::fromStdU16String(nodetest::valueOf(member, VLT_ComponentPoint)),
                  QStringLiteral("%1 %2").arg(icon.x()).arg(icon.y()));
        EXPECT_EQ(stampOf(node) != before, c.rewritten);
        const std::u16string notes = nodetest::listOf(member, VLT_ComponentStickyNotes);
        if (c.notes == &narrow) {
            EXPECT_EQ(notes.rfind(u"%VERSION 3%|10 20 300 ", 0), 0u);
        } else if (c.notes == &stray) {
            EXPECT_EQ(notes, u"");
        } else {
            EXPECT_EQ(notes, notesBefore);
        }
    }
}

// A drawing of a model that holds the node's point and notes as an update writes them: the first
// update leaves them, but writes them again after the node or its note moved, or after another
// writer changed the parameters.
TEST_F(CommentViewTest, AfterADrawingOfWhatIsWrittenEveryLaterChangeIsStillWrittenBack) {
    struct Change {
        const char* what;
        std::function<void(CLinkNode&)> apply;
        bool changesModel;
    };
    const Change changes[] = {
        {"nothing", [](CLinkNode&) {}, false},
        {"the node moved", [](CLinkNode& n) { n.SetLocation(n.GetLocation() + QPoint(30, -20)); }, true},
        {"its note moved",
         [](CLinkNode& n) { n.GetComments()[0]->SetLocation(n.GetComments()[0]->GetTopLeft() + QPoint(40, 0)); },
         true},
        {"the point set by another writer",
         [](CLinkNode& n) { n.GetParameters()->find(VLT_ComponentPoint)->setValue(u"1,2"); }, false},
        {"the notes set by another writer",
         [](CLinkNode& n) { n.GetParameters()->find(VLT_ComponentStickyNotes)->setValue(u"stray"); }, false},
    };
    // The notes as an update writes them (a note's height is its own).
    std::vector<std::u16string> written;
    {
        const std::vector<std::u16string> one = {u"%VERSION 3%", u"400 -100 300 200", u"255 255 0", u"x"};
        CLinkNode* node = nullptr;
        CWyvNetDoc* doc = drawMember(u"300 -200", &one, node);
        ASSERT_NE(node, nullptr);
        doc->UpdateProtocol();
        kestrel::Array<kestrel::WideString> items;
        node->GetParameters()->find(VLT_ComponentStickyNotes)->getValue().getArray(items);
        for (std::uint32_t i = 0; i < items.getSize(); ++i) {
            written.push_back(nodetest::text(items[i]));
        }
        ASSERT_EQ(written.size(), 4u);
    }
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        CLinkNode* node = nullptr;
        CWyvNetDoc* doc = drawMember(u"300 -200", &written, node);
        ASSERT_NE(node, nullptr);
        ASSERT_EQ(node->GetComments().getSize(), 1u);
        kestrel::iComponentInfo* member = node->GetComponentInfo();
        const std::u16string point = nodetest::valueOf(member, VLT_ComponentPoint);
        const std::u16string notes = nodetest::listOf(member, VLT_ComponentStickyNotes);
        change.apply(*node);

        doc->UpdateProtocol();
        const QPoint icon = node->GetIconLocation();
        EXPECT_EQ(QString::fromStdU16String(nodetest::valueOf(member, VLT_ComponentPoint)),
                  QStringLiteral("%1 %2").arg(icon.x()).arg(icon.y()));
        const QPoint note = node->GetComments()[0]->GetTopLeft();
        const std::u16string stored = nodetest::listOf(member, VLT_ComponentStickyNotes);
        EXPECT_EQ(QString::fromStdU16String(stored).section(u'|', 1, 1).section(u' ', 0, 1),
                  QStringLiteral("%1 %2").arg(note.x()).arg(note.y()));
        EXPECT_EQ(nodetest::valueOf(member, VLT_ComponentPoint) != point || stored != notes, change.changesModel);
    }
}

// The window closed while its node is selected and a note of the node is being edited: the node goes
// from within its diagram, taking its notes with it, and nothing of either is left behind.
TEST_F(CommentViewTest, ClosingTheWindowWhileANoteIsEditedTakesTheNodeAndItsNotes) {
    CLinkNode* node = nullptr;
    CWyvNetDoc* doc = showNode(node);
    CWyvNetView* view = doc->GetView();
    view->SetHookedNode(node);
    CCommentNode* kept = view->AddComment(QPoint(400, -100));
    ASSERT_NE(kept, nullptr);
    kept->EndEdit(view);
    view->SetHookedNode(node);
    CCommentNode* edited = view->AddComment(QPoint(400, -500));
    ASSERT_NE(edited, nullptr);
    ASSERT_TRUE(edited->GetTextChild()->IsEditing());
    view->GetSelection()->SelectObject(node);
    ASSERT_EQ(node->GetComments().getSize(), 2u);
    QWidget* frame = view->widget();
    while (frame != nullptr && qobject_cast<QMdiSubWindow*>(frame) == nullptr) {
        frame = frame->parentWidget();
    }
    ASSERT_NE(frame, nullptr);
    const QPointer<CWyvNetView> shown(view);
    // The node is known both as a node and as the diagram object it is.
    EXPECT_TRUE(CLinkNode::IsLiveObject(node));
    const std::uint64_t serial = node->GetLiveSerial();
    EXPECT_TRUE(CLinkNode::IsLive(node, serial));

    delete frame;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the note's editor
    EXPECT_TRUE(shown.isNull());
    EXPECT_FALSE(CLinkNode::IsLiveObject(node));
    EXPECT_FALSE(CLinkNode::IsLive(node, serial));
}

}  // namespace
}  // namespace DocumentTest
