// Server files dragged from the real file list, over the stand-in's folder, onto a node of an open
// protocol in a real main frame: the node's file parameter takes both server paths, as the program
// takes such a drop, and nothing is fetched from the server.
#include <QtCore/QMimeData>
#include <QtGui/QDropEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QMdiSubWindow>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "appframe/MessageBox.h"
#include "diagram/GoBitmap.h"
#include "document/tests/DocumentFixture.h"
#include "document/ui/ProtocolHistory.h"
#include "frame/ui/MainFrame.h"
#include "kestrel/Constants.h"
#include "nodes/ui/ProtocolNode.h"
#include "serverfiles/model/SFDAdapter.h"
#include "serverfiles/tests/SFDServerFixture.h"
#include "serverfiles/ui/SFDFileList.h"
#include "view/ui/WyvNetView.h"

namespace {

// Sets a main frame with one document template beside the server fixture. Message boxes are
// recorded instead of answered by a user, so a test can show that none came up.
class SFDDragToNode : public sfdtest::SFDServer {
protected:
    SFDDragToNode() : frame(QSize(1280, 1024), true), factory(frame.GetMdiArea()) {
        frame.SetDocumentTemplates([this] {
            return std::vector<appframe::DocumentTemplate*>{factory.GetWyvNetDocTemplate(133)};
        });
        // The answerer is global and this one holds a pointer to the fixture, so the former one is
        // kept and put back first thing in the destructor, before boxes goes away.
        kept = appframe::MessageBox::setAnswerer([this](QMessageBox& box) { boxes.push_back(box.text().toStdString()); });
        change([](standin::Scenario& s) { s.files = {{"/srv/in/a.csv", "1"}, {"/srv/in/b.csv", "2"}}; });
    }
    ~SFDDragToNode() override {
        appframe::MessageBox::setAnswerer(kept);
        // The test leaves its document changed, so the changes are dropped from the books before
        // the windows close.
        frame.MarkAllDocsUnmodified();
        frame.CloseWindows(false, false);
    }

    DocumentTest::FakeServices services;
    // Must stay declared before factory: members are built in this order, and factory is given the
    // frame's MDI area.
    CMainFrame frame;
    CWyvNetDocTemplateFactory factory;
    std::vector<std::string> boxes;
    appframe::MessageBox::Answerer kept;
};

TEST_F(SFDDragToNode, TwoServerFilesFromTheListFillTheNodesFileParameter) {
    frame.show();
    auto* doc = dynamic_cast<CWyvNetDoc*>(factory.GetWyvNetDocTemplate(133)->OpenDocumentFile(appframe::OpenRequest(), true));
    ASSERT_NE(doc, nullptr);
    kestrel::Ptr<kestrel::iComponentInfo> component = DocumentTest::newComponent(u"Target");
    component->setParameter(u"Source", VLT_URLType, 0, u"", u"");
    CLinkNode* target = doc->NewItem(component.get(), QPoint(50, -50), false);
    doc->AddNodeComponentToProtocol(target);
    // The view is made active by hand and the pending events are run, so that the frame counts it
    // as its active protocol view.
    frame.GetMdiArea().setActiveSubWindow(qobject_cast<QMdiSubWindow*>(doc->GetView()->parentWidget()));
    QCoreApplication::processEvents();
    CWyvNetView* view = doc->GetView();
    ASSERT_EQ(frame.GetActiveProtocolView(), view);

    CSFDAdapter adapter(connection.get());
    CSFDFileList list(nullptr, &adapter);
    list.Init(true, false);
    const std::u16string folder = u"/srv/in";
    ASSERT_TRUE(list.LoadFolder(&folder, false, false, nullptr));
    ASSERT_EQ(list.topLevelItemCount(), 2);
    list.selectAll();
    // The list builds the drag data itself, so the test covers the real format between list and
    // view, without a drag loop that would wait for the mouse.
    const std::unique_ptr<QMimeData> dragged = list.MakeDragData();
    ASSERT_NE(dragged, nullptr);

    const std::uint32_t stepsBefore = doc->GetProtocolHistory()->GetUndoCount();
    // The node's icon centre is turned from document into viewport coordinates, since the events
    // below go straight to the viewport.
    const QPoint at = view->DocToClient(target->GetIcon()->GetSpotLocation(GoSpotCenter));
    QWidget* viewport = view->canvas().viewport();
    // The enter event comes before the drop, as in a real drag, and both share the same data,
    // which must outlive them.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::LinkAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::LinkAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    EXPECT_TRUE(drop.isAccepted());

    kestrel::WideString value;
    target->GetComponentInfo()->getParameterValues()->find(u"Source")->getValue().getString(value);
    // Both paths go into the one parameter, joined with a comma in the order of the list.
    EXPECT_EQ(sfdtest::n8(value.c_str()), "/srv/in/a.csv,/srv/in/b.csv");
    EXPECT_TRUE(doc->isModified());
    EXPECT_EQ(doc->GetProtocolHistory()->GetUndoCount(), stepsBefore + 1) << "one drop, one undo step";
    EXPECT_EQ(served("DownloadFile"), 0u) << "the node takes the server's paths; nothing is fetched";
    EXPECT_TRUE(boxes.empty());
    ASSERT_TRUE(doc->GetProtocolHistory()->Undo());
    // The node is looked up again by name, because undoing may have put another object in the
    // place of target.
    CLinkNode* undone = DocumentTest::nodeNamed(doc, u"Target");
    ASSERT_NE(undone, nullptr);
    undone->GetComponentInfo()->getParameterValues()->find(u"Source")->getValue().getString(value);
    EXPECT_EQ(sfdtest::n8(value.isEmpty() ? u"" : value.c_str()), "") << "the one step takes both paths back";
}

}  // namespace
