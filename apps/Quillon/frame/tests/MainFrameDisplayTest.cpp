// The main window's display of the open diagrams, offscreen: the scale box, the redraw after an
// options change, a new primary server taken by the open documents, and the explorer panes' font.
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QMdiSubWindow>
#include <gtest/gtest.h>

#include "document/tests/DocumentFixture.h"
#include "frame/tests/ExplorerPaneDouble.h"
#include "jobs/model/FlowStatusData.h"
#include "frame/ui/MainFrame.h"
#include "connection/model/ServerList.h"
#include "nodes/ui/ProtocolNode.h"
#include "frame/ui/WyvNetCaptionPane.h"
#include "connection/model/WyvNetUtils.h"
#include "view/ui/WyvNetView.h"
#include "appframe/Application.h"
#include "diagram/GoText.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"

namespace {

// The tests open one or two documents in a real frame, call a frame method that acts on the open
// diagrams or the explorer panes, and read the outcome from the views, nodes and connections. The
// frame gets the document template through a callback, and documents are opened from that same
// template. Explorer panes are replaced by local doubles set into the frame's routing, which must
// be taken out again before the test ends. The fixture closes the windows before its members are
// destroyed.
class MainFrameDisplay : public testing::Test {
protected:
    MainFrameDisplay() : frame(QSize(1280, 1024), true), factory(frame.GetMdiArea()) {
        // The callback reaches factory through this when it is called, not when it is set. Factory
        // is declared after frame, so it exists by the time this body runs, and it is destroyed
        // first; the frame may therefore ask for templates only while the fixture is whole.
        frame.SetDocumentTemplates([this] {
            return std::vector<appframe::DocumentTemplate*>{factory.GetWyvNetDocTemplate(133)};
        });
    }
    // The tests leave changed documents behind, so the modified marks are cleared before the
    // windows close. Both calls stand in the body because frame, factory and services are still
    // alive there.
    ~MainFrameDisplay() override {
        frame.MarkAllDocsUnmodified();
        frame.CloseWindows(false, false);
    }
    CWyvNetDoc* newDocument() {
        return dynamic_cast<CWyvNetDoc*>(factory.GetWyvNetDocTemplate(133)->OpenDocumentFile(appframe::OpenRequest(), true));
    }

    DocumentTest::FakeServices services;
    CMainFrame frame;
    CWyvNetDocTemplateFactory factory;
};

TEST_F(MainFrameDisplay, TheScaleBoxFitsOrScalesButNotWhileATextIsEdited) {
    frame.show();
    CWyvNetDoc* doc = newDocument();
    CWyvNetView* view = doc->GetView();
    QComboBox box;
    box.setEditable(true);
    struct Row {
        const char16_t* text;
        int expected;  // -1: the scale that fits
    };
    const Row rows[] = {
        {u"75", 75},    // a number is the scale
        {u"fIt", -1},   // "Fit" in any letter case
        {u"120", 120},
        {u"", 120},     // no text: nothing changes
    };
    // The rows run in order on one view, so the scale carries over: the last row expects 120
    // because the row before it set 120. For the fitting row the expected value is computed after
    // the call, from the view itself.
    for (const Row& row : rows) {
        frame.ChangeDisplayScale(view, &box, row.text);
        EXPECT_EQ(view->GetScale(), row.expected < 0 ? view->GetScaleToFit(6) : row.expected)
            << DocumentTest::narrow(kestrel::WideString(row.text));
    }

    auto* text = new CGoText(QPoint(10, -10), QSize(100, 20), QStringLiteral("label"));
    text->SetEditable(true);
    doc->AddObjectAtTail(text);
    text->DoStartEdit(view, QPoint(12, -12));
    ASSERT_TRUE(view->IsEditingTextControl());
    // The box is given 50 first, as if a user had typed it. The refused call must then undo that
    // as well: the view stays at the 120 of the last row and the box goes from 50 back to 120.
    box.setEditText(QStringLiteral("50"));
    frame.ChangeDisplayScale(view, &box, u"50");
    EXPECT_EQ(view->GetScale(), 120) << "the edit keeps its scale";
    EXPECT_EQ(box.currentText().toStdString(), "120") << "and the box shows it again";
    // The edit is ended first, so that the following call meets the null view alone and not the
    // rule about edited texts.
    text->DoCancelEdit();
    frame.ChangeDisplayScale(nullptr, &box, u"50");  // no view: nothing
}

TEST_F(MainFrameDisplay, AfterAnOptionsChangeEveryDiagramIsDrawnAgainAtItsOwnScale) {
    CWyvNetDoc* first = newDocument();
    CWyvNetDoc* second = newDocument();
    // The two scales differ from each other and from 100, so a scale that is reset or given to the
    // wrong view shows up in the checks.
    first->GetView()->SetScale(150);
    second->GetView()->SetScale(60);
    // A node left far out under automatic layout is laid out again.
    first->GetRootNode()->SetAutoLayout(true);
    CLinkNode* node = first->NewItem(DocumentTest::newComponent(u"Far").get(), QPoint(5000, -5000), false);
    first->AddNodeComponentToProtocol(node);
    // The place is taken after the node has been added to the protocol, so a difference later on
    // comes from UpdateOpenDocs and not from the adding.
    const QPoint far = node->GetSpotLocation(GoSpotTopLeft);
    frame.UpdateOpenDocs();
    EXPECT_NE(node->GetSpotLocation(GoSpotTopLeft), far);
    EXPECT_EQ(first->GetView()->GetScale(), 150) << "not left at the 100 % it is measured at";
    EXPECT_EQ(second->GetView()->GetScale(), 60);
    EXPECT_EQ(first->GetRootNode()->GetScale(), 150);
}

TEST_F(MainFrameDisplay, OpenDocumentsTakeTheNewPrimaryServer) {
    CWyvNetDoc* doc = newDocument();
    ASSERT_EQ(doc->GetServerConnection(), services.connection.get());
    kestrel::Object* made = kestrel::newInstance("Veltrane.CQNServerConnection.1");
    kestrel::Ptr<CQNServerConnection> other(static_cast<CQNServerConnection*>(made->getAs(CQNServerConnection::Tag())));
    other->Initialize(services.server.wideUrl("/veltrane/locator").c_str());
    // As the server list hands it over: the new primary is first in the list.
    CQNServerList::GetInstance().Append(other.get());
    frame.SetPrimaryServer(other.get());
    // The server list is shared by the whole process, so it is emptied before other goes out of
    // scope. The check after it also shows that the document keeps the new connection without the
    // list.
    CQNServerList::GetInstance().Clear();
    EXPECT_EQ(doc->GetServerConnection(), other.get());
}

TEST_F(MainFrameDisplay, TheExplorerFontIsTheFirstPanesAndTheRectangleTheActivePanesWhileShown) {
    EXPECT_EQ(frame.GetExplorerPaneFont(), frame.font()) << "no explorer panes yet";
    EXPECT_TRUE(frame.GetActiveExpPaneRect().isEmpty());
    frame.InitializePanes();
    ASSERT_NE(frame.GetExplorerPane(0), nullptr);
    QFont font(QStringLiteral("Sans"), 17);
    frame.GetExplorerPane(0)->setFont(font);
    EXPECT_EQ(frame.GetExplorerPaneFont(), font);

    ExplorerPaneDouble user;
    ExplorerPaneDouble protocols;
    frame.GetExplorerRouting().SetPane(0, &user);
    frame.GetExplorerRouting().SetPane(1, &protocols);
    protocols.focus = true;
    frame.show();
    frame.ShowPane(35492, false);
    // Showing and hiding a dock takes effect through events, so they are processed before the
    // geometry is read. The expected rectangle is in screen coordinates: the dock's own origin
    // mapped to global, with the dock's size.
    QCoreApplication::processEvents();
    QDockWidget* dock = frame.GetDockablePane(35492);
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(frame.GetActiveExpPaneRect(), QRect(dock->mapToGlobal(QPoint(0, 0)), dock->size()));
    frame.HidePane(35492);
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame.GetActiveExpPaneRect().isEmpty()) << "a hidden pane has no place";
    // The doubles are locals, while the frame lives on until the fixture is destroyed. Emptying
    // both slots here keeps the routing from holding pointers to panes that are gone.
    frame.GetExplorerRouting().SetPane(0, nullptr);
    frame.GetExplorerRouting().SetPane(1, nullptr);
}

// A shortcut the database still draws but the explorer cannot find again is a broken reference;
// after a change of the primary server's user the open documents list it again as their errors.
TEST_F(MainFrameDisplay, AShortcutTheExplorerCannotFindIsListedWhenDrawnAndWhenTheUserChanges) {
    ASSERT_TRUE(services.LogOnForRuns());
    ExplorerPaneDouble user;  // finds nothing
    frame.GetExplorerRouting().SetPane(0, &user);
    services.topLevel[u"{SUB}"] = [] { return DocumentTest::newProtocol(u"Sub", u"SubProtocolNode"); };
    kestrel::Ptr<kestrel::iComponentInfo> protocol = DocumentTest::newProtocol(u"Refs", VLT_ProtocolNode);
    kestrel::Ptr<kestrel::iComponentInfo> shortcut = DocumentTest::newProtocol(u"Sub", u"SubProtocolNode");
    // The local ID ties the test together: the drawn node is looked up by 3, and the error's
    // location is later expected to be the text "3".
    shortcut->setLocalID(3);
    DocumentTest::setText(shortcut.get(), VLT_ComponentGUID, u"{SUB}");
    // The parameter has to be created before find can return it; the value true is set in a second
    // step.
    shortcut->setParameter(VLT_ByReference, VLT_BoolType, 0, u"", u"");
    shortcut->getParameterValues()->find(VLT_ByReference)->setValue(kestrel::BooleanValue(true));
    static_cast<kestrel::iProtocolInfo*>(protocol->findAs(kestrel::iProtocolInfo::Tag()))
        ->addComponent(shortcut.get(), false);

    appframe::Application application(QStringList{QStringLiteral("test")});
    CWyvNetDoc* doc = newDocument();
    ASSERT_TRUE(doc->SetProtocolNode(protocol.get(), services.connection.get()));
    doc->GetView()->DrawProtocol(true, false);
    auto* node = dynamic_cast<CProtocolNode*>(CWyvNetUtils::FindNodeInDocByID(doc, 3));
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->IsByRef()) << "the database drew it";
    ASSERT_EQ(doc->GetView()->GetReferenceErrorIds().getSize(), 1u);
    EXPECT_TRUE(doc->NodeHasError(node));

    // The last run's data goes; the reference is found and stored again and the active window
    // makes its errors window.
    doc->HideErrors();
    frame.show();
    frame.GetMdiArea().setActiveSubWindow(qobject_cast<QMdiSubWindow*>(doc->GetView()->parentWidget()));
    frame.SanitizeOpenDocs(1, services.connection.get());
    // GetErrors fills two lists, the messages and their locations. One broken reference gives one
    // location, the local ID of the node as text.
    CFlowStatusData::Texts messages;
    CFlowStatusData::Texts locations;
    doc->GetStatusData().GetErrors(messages, locations);
    ASSERT_EQ(locations.getSize(), 1u);
    EXPECT_EQ(std::u16string(locations[0].c_str()), u"3");
    EXPECT_TRUE(doc->AreReferenceErrorsStored());
    EXPECT_NE(doc->GetErrorsWindow(), nullptr) << "the active window shows its errors";
    frame.GetExplorerRouting().SetPane(0, nullptr);
}

}  // namespace
