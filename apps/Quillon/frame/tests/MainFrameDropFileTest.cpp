// Files dropped on the main window and on a diagram, offscreen as a user drops them: protocol and
// component files open as protocols, data files fill the file parameter of the node under the drop
// or of a reader chosen by the file's extension, and failures are reported while the rest opens.
#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtCore/QTemporaryDir>
#include <QtGui/QDropEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QMdiSubWindow>
#include <gtest/gtest.h>

#include <QtTest/QTest>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/tests/DialogDriver.h"
#include "dialogs/ui/FileDialogs.h"
#include "document/tests/DocumentFixture.h"
#include "shell/model/DownloadFileTask.h"
#include "shell/model/DroppedFileTransfer.h"
#include "shell/ui/DroppedFileUpload.h"
#include "serverfiles/ui/SFDVariants.h"
#include "connection/model/ServerList.h"
#include "document/model/DragFormats.h"
#include "shell/model/DragItemRegistry.h"
#include "frame/model/DropFileRules.h"
#include "view/model/DropEffectRules.h"
#include "dialogs/controls/ui/HotStatusBar.h"
#include "frame/ui/MainFrame.h"
#include "nodes/ui/ProtocolNode.h"
#include "document/ui/ProtocolHistory.h"
#include "core/model/ServerDataSource.h"
#include "view/ui/WyvNetView.h"
#include "core/model/RegistryKeys.h"
#include "appframe/CommandTable.h"
#include "appframe/MessageBox.h"
#include "diagram/GoBitmap.h"
#include "diagram/GoSelection.h"
#include "kestrel/Constants.h"
#include "kestrel/StringValue.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqcore/Settings.h"

namespace {

using DocumentTest::narrow;

// These paths are both the values of the extension map and the keys under which the fixture
// registers its component makers. The extension leads to a path and the path to a component, so
// one constant serves both ends; the favourites test looks its component up by the CSV path too.
constexpr const char16_t* kDropGzipReader = u"/Components/Readers/Gzip Reader";
constexpr const char16_t* kDropCsvReader = u"/Components/Readers/CSV Reader";

// The server's reader extensions: gz and csv.
class DropReaderExtensions : public iServerDataReader {
public:
    // Any name but the reader extension map returns early and leaves the caller's collection as it
    // was passed in. For the map, the pointer is replaced by a newly made collection with one
    // entry for each extension.
    void LoadData(const char16_t* name, kestrel::Ptr<kestrel::iPropertyCollection>& collection) override {
        if (std::u16string(name) != VLT_ReaderExtensionMap) {
            return;
        }
        collection = kestrel::Ptr<kestrel::iPropertyCollection>(CPropertyCollection::newInstance());
        collection->define(u"gz", kestrel::StringValue(kDropGzipReader), 0);
        collection->define(u"csv", kestrel::StringValue(kDropCsvReader), 0);
    }
    void GetDataObject(const char16_t*, kestrel::Array<unsigned char>&) override {}
};

// A component with a file parameter of the type.
kestrel::Ptr<kestrel::iComponentInfo> dropTargetComponent(const char16_t* name, const char16_t* type) {
    // Other stands ahead of Source and is a plain string. A drop that took the first parameter
    // without looking at its type would leave Source unchanged, and the tests that read Source
    // would fail.
    kestrel::Ptr<kestrel::iComponentInfo> component = DocumentTest::newComponent(name);
    component->setParameter(u"Other", u"StringType", 0, u"", u"");
    component->setParameter(u"Source", type, 0, u"", u"");
    return component;
}

// The server's files by path; reading another path fails as the server would.
class DropServerFiles : public iServerFileAdapter {
public:
    // These two do nothing and leave no trace, so the reads list tells only of ReadFile calls.
    void CopyFromServer(const char16_t*, const char16_t*, iFileData::iStatus*) override {}
    void OpenFile(const char16_t*, bool) override {}
    void ReadFile(const char16_t* path, kestrel::Array<unsigned char>& bytes) override {
        // The path is noted before the lookup, so a read that fails is counted as well. The noted
        // narrow text is then itself the lookup key, which keeps the record and the search in
        // step.
        reads.push_back(narrow(kestrel::WideString(path)));
        const auto found = files.find(reads.back());
        if (found == files.end()) {
            throw kestrel::Exception(u"No such file on the server");
        }
        // Bytes are added to what the array already holds. A known file with no contents adds
        // nothing and is no failure; only an unknown path throws.
        for (const char c : found->second) {
            bytes.add(static_cast<unsigned char>(c));
        }
    }
    // Contents are keyed by the full server path in narrow text, while reads keeps the paths in
    // the order asked for, repeats included, so a test can tell one read from two.
    std::map<std::string, std::string> files;
    std::vector<std::string> reads;
};

// Binary mode keeps line ends as they are on disk, so the text can serve as the exact bytes of a
// server file. A path that cannot be opened gives an empty string rather than an error.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The result of find is used without a check, so this is only for nodes whose component has a
// Source parameter, as those from dropTargetComponent do. A node that never took a file gives an
// empty string.
std::string droppedSource(CLinkNode* node) {
    kestrel::WideString text;
    node->GetComponentInfo()->getParameterValues()->find(u"Source")->getValue().getString(text);
    return narrow(text);
}

// Holds a main window with its document factory on faked services and gathers the text of message
// boxes, so a test can drop something and then look at the windows, the nodes and what was said.
class MainFrameDropFile : public testing::Test {
protected:
    // The factory is built on the frame's MDI area, so the frame must be complete first; the order
    // of the member declarations sees to that, not the order written here.
    MainFrameDropFile() : frame(QSize(1280, 1024), true), factory(frame.GetMdiArea()) {
        // The frame gets the same template, 133, that newDocument uses, so protocols opened by a
        // drop and those made by a test are of one kind.
        frame.SetDocumentTemplates([this] {
            return std::vector<appframe::DocumentTemplate*>{factory.GetWyvNetDocTemplate(133)};
        });
        frame.SetReaderExtensionSource([] { return std::make_unique<DropReaderExtensions>(); });
        // A maker builds a new component at each call, so a value dropped on one reader does not
        // turn up in the next one made from the same path.
        services.byName[kDropGzipReader] = [] { return dropTargetComponent(u"Gzip Reader", VLT_URLType); };
        services.byName[kDropCsvReader] = [] { return dropTargetComponent(u"CSV Reader", VLT_URLType); };
        // Box texts are collected here in the order they come. The answerer is shared by the whole
        // process, so the previous one is kept for the destructor to put back.
        kept = appframe::MessageBox::setAnswerer([this](QMessageBox& box) { boxes.push_back(box.text().toStdString()); });
    }
    ~MainFrameDropFile() override {
        // The answerer captures this fixture, so it is handed back before the members go.
        // Documents are then marked unmodified before the windows close, or closing could ask
        // about saving them. Closing here, rather than leaving it to the frame's destructor,
        // matters because the factory is declared after the frame and so is destroyed before it.
        appframe::MessageBox::setAnswerer(kept);
        frame.MarkAllDocsUnmodified();
        frame.CloseWindows(false, false);
    }

    CWyvNetDoc* newDocument() {
        return dynamic_cast<CWyvNetDoc*>(factory.GetWyvNetDocTemplate(133)->OpenDocumentFile(appframe::OpenRequest(), true));
    }
    // A node of the component in the document, at the point.
    CLinkNode* addNode(CWyvNetDoc* doc, kestrel::Ptr<kestrel::iComponentInfo> component, QPoint at) {
        // A node needs both steps: NewItem makes it in the document's diagram, and the second call
        // enters its component in the protocol. Tests that watch the modified mark clear it after
        // this, so the setup does not count as a change.
        CLinkNode* node = doc->NewItem(component.get(), at, false);
        doc->AddNodeComponentToProtocol(node);
        return node;
    }
    // The point is in document coordinates. DropFile takes it as it is; a drop through the canvas
    // has to pass it through DocToClient first.
    static QPoint onIcon(CLinkNode* node) { return node->GetIcon()->GetSpotLocation(GoSpotCenter); }
    // Only URLs are made from the paths and no file is touched, so a test may name files that do
    // not exist when its uploader does not read them.
    static std::unique_ptr<QMimeData> localFiles(const std::vector<std::string>& paths) {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const std::string& path : paths) {
            urls.append(QUrl::fromLocalFile(QString::fromStdString(path)));
        }
        data->setUrls(urls);
        return data;
    }
    // A drop released at the client point of the view's canvas, as the window system delivers it.
    static bool dropOnCanvas(CWyvNetView* view, const QMimeData& data, QPoint client) {
        // Drag events for a scroll area arrive at its viewport, so the events go there and not to
        // the canvas itself.
        QWidget* viewport = view->canvas().viewport();
        // The enter event precedes the drop as in a real drag. Both are sent, not posted: each is
        // handled before sendEvent returns, which lets the events live on the stack and makes the
        // acceptance final when it is read.
        QDragEnterEvent enter(client, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QDropEvent drop(QPointF(client), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
        // Accepted means that the canvas took the drop, not that a value changed: a drop whose
        // upload is cancelled still gives true.
        return drop.isAccepted();
    }
    std::vector<CLinkNode*> nodesOf(CWyvNetDoc* doc) {
        kestrel::Array<CLinkNode*> nodes;
        doc->GetLinkNodes(nodes);
        std::vector<CLinkNode*> out;
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            out.push_back(nodes[i]);
        }
        return out;
    }
    // With redo false this is the step the next undo would take back, with redo true the one the
    // next redo would bring again. The document handed back by the call is not used.
    static std::string topStep(CWyvNetDoc* doc, bool redo) {
        kestrel::WideString step;
        CWyvNetDoc* stepDoc = nullptr;
        doc->GetTopCommand(step, redo, stepDoc);
        return narrow(step);
    }
    // The error box says what failed; the frames the error passed on its way are for the error log.
    static bool holdsFrames(const std::string& box) {
        std::istringstream lines(box);
        // A frame message would be one line among others in the box, so each line is tested by
        // itself and the first match settles it.
        for (std::string line; std::getline(lines, line);) {
            if (kestrel::isFrameMessage(appframe::toWideString(QString::fromStdString(line)).c_str())) {
                return true;
            }
        }
        return false;
    }
    // Searches all boxes gathered since the last clear for a part of their text, in whatever order
    // they came.
    bool boxed(const std::string& text) const {
        for (const std::string& box : boxes) {
            if (box.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // The declaration order is the lifetime order: the services come first and outlive the frame
    // and the factory. The box list is destroyed before the frame, so the answerer that writes to
    // it must not be installed by then.
    DocumentTest::FakeServices services;
    CMainFrame frame;
    CWyvNetDocTemplateFactory factory;
    std::vector<std::string> boxes;
    appframe::MessageBox::Answerer kept;
};

TEST_F(MainFrameDropFile, AProtocolOpensTitledWithItsNameAndAComponentOpensInANewProtocol) {
    const auto files = localFiles({DocumentTest::fixturePath("Demo.qnxml"), DocumentTest::fixturePath("OneComponent.qnxml")});
    EXPECT_EQ(frame.OpenDroppedFiles(*files), 2);
    // The text after << is evaluated only when the expectation fails, and the list then holds at
    // least one box, so front() is never called on an empty list.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    ASSERT_EQ(frame.GetMdiArea().subWindowList().size(), 2);

    // Subwindows are listed in the order they were created, so index 0 is the first file of the
    // drop, Demo.
    auto* protocol = dynamic_cast<CWyvNetDoc*>(
        dynamic_cast<appframe::View*>(frame.GetMdiArea().subWindowList().at(0)->widget())->document());
    ASSERT_NE(protocol, nullptr);
    EXPECT_EQ(narrow(protocol->GetTitle()), "Demo");
    EXPECT_FALSE(protocol->IsEmptyDocument());

    // The component was dropped last, so its new protocol is the active one. The check that it
    // differs from the first document shows that the component was not put into Demo.
    CWyvNetDoc* holder = frame.GetActiveProtocolDocument();
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(holder, protocol);
    const std::vector<CLinkNode*> nodes = nodesOf(holder);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(narrow(kestrel::WideString(nodes[0]->GetComponentInfo()->getName())), "Lonely Filter");
    // The visible area and the node's centre are both brought to client coordinates before they
    // are compared, so scroll position and scale affect them alike.
    const QRect shown = holder->GetView()->DocToClient(holder->GetView()->GetClientRectLP());
    EXPECT_TRUE(shown.contains(holder->GetView()->DocToClient(nodes[0]->GetSpotLocation(GoSpotCenter))))
        << "dropped away from the diagram, the node is still in sight";
    EXPECT_EQ(holder->GetRootNode()->GetProtocolInfo()->getComponents().getSize(), 1u) << "the protocol holds it too";
    EXPECT_TRUE(holder->isModified());
    kestrel::WideString step;
    CWyvNetDoc* stepDoc = nullptr;
    holder->GetTopCommand(step, false, stepDoc);
    EXPECT_EQ(narrow(step), "add Lonely Filter");
    // The new node is the whole selection, so the user can go on working with it straight away.
    ASSERT_EQ(holder->GetView()->GetSelection()->GetCount(), 1u);
    EXPECT_EQ(holder->GetView()->GetSelection()->GetPrimarySelection(), nodes[0]);
}

TEST_F(MainFrameDropFile, AFileThatFailsIsReportedByNameAndTheRestStillOpen) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::filesystem::path broken = folder.filePath(QStringLiteral("broken.qnxml")).toStdString();
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the drop reads it.
    std::ofstream(broken) << "<not a protocol";
    const std::filesystem::path empty = folder.filePath(QStringLiteral("empty.qnxml")).toStdString();
    // Well-formed XML with nothing inside it fails at another point than the broken file: it can
    // be parsed, but there is neither a protocol nor a component to open.
    std::ofstream(empty) << "<?xml version=\"1.0\"?><vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\"/>";
    const auto files = localFiles({broken.string(), empty.string(), DocumentTest::fixturePath("Demo.qnxml")});
    // The good file comes last, so it opens only if both failures before it are passed over. Of
    // three files one counts as opened, and the other two leave one box each.
    EXPECT_EQ(frame.OpenDroppedFiles(*files), 1);
    EXPECT_TRUE(boxed("Unable to read file " + broken.string())) << "the reader's reason follows the file's name";
    EXPECT_EQ(frame.GetMdiArea().subWindowList().size(), 1) << "only the protocol opened";
    EXPECT_EQ(boxes.size(), 2u);
    for (const std::string& box : boxes) {
        EXPECT_FALSE(holdsFrames(box)) << box;
    }
}

TEST_F(MainFrameDropFile, ServerFilesOnANodeAreAppendedAndElsewhereMakeAReaderOfTheirExtension) {
    CWyvNetDoc* doc = newDocument();
    CLinkNode* target = addNode(doc, dropTargetComponent(u"Target", VLT_DestinationURLType), QPoint(50, -50));
    // Adding the node belongs to the setup; with the mark cleared, the later isModified check
    // speaks for the drops alone.
    doc->SetModifiedFlag(false);

    // The first path lands in an empty value and stands alone; the second is joined to it with a
    // comma. The node count further down shows that neither drop made a reader, although csv has
    // one.
    ASSERT_TRUE(frame.DropFile(u"/srv/a.csv", true, onIcon(target)));
    ASSERT_TRUE(frame.DropFile(u"/srv/b.csv", true, onIcon(target)));
    EXPECT_EQ(droppedSource(target), "/srv/a.csv,/srv/b.csv") << "a destination parameter takes them when no URL one exists";
    EXPECT_EQ(frame.GetLinkNode(), target) << "the node shows in the parameter panes";
    EXPECT_TRUE(doc->isModified());
    EXPECT_EQ(nodesOf(doc).size(), 1u);

    // Nowhere near a node: a new protocol with the reader of the longest known extension.
    ASSERT_TRUE(frame.DropFile(u"/srv/data.sdf.gz", true, QPoint(5000, -5000)));
    // The map knows gz and csv. For data.sdf.gz the longer sdf.gz has no entry, so gz decides and
    // the Gzip Reader is made.
    CWyvNetDoc* made = frame.GetActiveProtocolDocument();
    ASSERT_NE(made, doc);
    const std::vector<CLinkNode*> readers = nodesOf(made);
    ASSERT_EQ(readers.size(), 1u);
    EXPECT_EQ(narrow(kestrel::WideString(readers[0]->GetComponentInfo()->getName())), "Gzip Reader");
    EXPECT_EQ(droppedSource(readers[0]), "/srv/data.sdf.gz") << "only the new path";
    EXPECT_TRUE(boxes.empty());
}

// A file dropped on a node of the diagram is one undo step named after its parameter: undo brings
// the value and the saved state back, redo the dropped value and the modified mark. A reader made
// for a file dropped elsewhere comes and goes with its value in the one step that added it.
TEST_F(MainFrameDropFile, ADroppedFileIsOneUndoStepAndRedoSetsItAgain) {
    CWyvNetDoc* doc = newDocument();
    CLinkNode* target = addNode(doc, dropTargetComponent(u"Target", VLT_URLType), QPoint(50, -50));
    // A value already present makes two things visible: the drop appends to it, and undo returns
    // to it rather than to an empty value. It is set before the step count is taken, so it cannot
    // disturb the count.
    target->GetComponentInfo()->getParameterValues()->find(u"Source")->setValue(u"/srv/kept.csv");
    doc->SetModifiedFlag(false);
    CProtocolHistory* history = doc->GetProtocolHistory();
    const std::uint32_t steps = history->GetUndoCount();
    // Gives the Source value when the document has exactly one node and otherwise a text such as
    // "0 nodes", so a single comparison checks the number of nodes and the value together.
    const auto only = [this](CWyvNetDoc* in) {
        const std::vector<CLinkNode*> nodes = nodesOf(in);
        return nodes.size() == 1 ? droppedSource(nodes.front()) : std::to_string(nodes.size()) + " nodes";
    };

    ASSERT_TRUE(frame.DropFile(u"/srv/b.csv", true, onIcon(target)));
    EXPECT_EQ(only(doc), "/srv/kept.csv,/srv/b.csv");
    EXPECT_EQ(history->GetUndoCount(), steps + 1);
    EXPECT_EQ(topStep(doc, false), "Edit Parameter Source");
    EXPECT_TRUE(doc->isModified());

    // The flag is the same as for topStep: false undoes, true redoes. After the undo the step has
    // moved to the redo side under the same name.
    doc->OnEditUndo(false);
    EXPECT_EQ(only(doc), "/srv/kept.csv");
    EXPECT_FALSE(doc->isModified()) << "back at the saved state";
    EXPECT_EQ(topStep(doc, true), "Edit Parameter Source");
    doc->OnEditUndo(true);
    EXPECT_EQ(only(doc), "/srv/kept.csv,/srv/b.csv");
    EXPECT_TRUE(doc->isModified());

    ASSERT_TRUE(frame.DropFile(u"/srv/data.csv", true, QPoint(5000, -5000)));
    CWyvNetDoc* made = frame.GetActiveProtocolDocument();
    ASSERT_NE(made, doc);
    EXPECT_EQ(only(made), "/srv/data.csv");
    // A count of 1 in the new document means that adding the reader and filling in its path are
    // one step. If they were two, a single undo would leave a reader with no file.
    EXPECT_EQ(made->GetProtocolHistory()->GetUndoCount(), 1u);
    EXPECT_EQ(topStep(made, false), "add CSV Reader");
    made->OnEditUndo(false);
    EXPECT_EQ(only(made), "0 nodes");
    made->OnEditUndo(true);
    // Redo has to bring back the value along with the node; a redo that only added the reader
    // again would give an empty string here.
    EXPECT_EQ(only(made), "/srv/data.csv");
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

TEST_F(MainFrameDropFile, WhatCannotBeUsedIsSaid) {
    CWyvNetDoc* doc = newDocument();
    CLinkNode* plain = addNode(doc, DocumentTest::newComponent(u"Plain"), QPoint(50, -50));
    const int windows = frame.GetMdiArea().subWindowList().size();
    // A row holds the path, whether it is dropped on the plain node or far from it, the result
    // expected from DropFile, and the full text of the one box.
    struct Row {
        const char16_t* path;
        bool onNode;
        bool used;
        const char* message;
    };
    const Row rows[] = {
        {u"/srv/readme", false, false, "Unable to find Reader for File /srv/readme"},        // no dot
        {u"/srv/table.xls", false, false, "Unable to find Reader for File /srv/table.xls"},  // no reader
        {u"/srv/a.csv", true, true, "Unable to locate a URLType parameter on component"},    // node without one
    };
    // In the third row the result is true although no value is set: the node under the drop takes
    // the file and reports that it has no place for it, and the csv extension is not used to make
    // a reader instead.
    for (const Row& row : rows) {
        boxes.clear();
        EXPECT_EQ(frame.DropFile(row.path, true, row.onNode ? onIcon(plain) : QPoint(5000, -5000)), row.used)
            << narrow(kestrel::WideString(row.path));
        // This one is an assertion because the next line calls front(), which needs a box to be
        // there.
        ASSERT_EQ(boxes.size(), 1u) << narrow(kestrel::WideString(row.path));
        EXPECT_EQ(boxes.front(), row.message);
    }
    EXPECT_EQ(frame.GetMdiArea().subWindowList().size(), windows) << "nothing was opened";
}

TEST_F(MainFrameDropFile, ALocalFileDroppedOnADiagramNodeIsUploadedAndTheDragTextShows) {
    frame.show();
    CWyvNetDoc* doc = newDocument();
    CLinkNode* target = addNode(doc, dropTargetComponent(u"Target", VLT_URLType), QPoint(50, -50));
    target->GetComponentInfo()->getParameterValues()->find(u"Source")->setValue(u"/srv/kept.csv");
    // The view's parent widget is its MDI subwindow, and that is what the area activates. Events
    // are processed afterwards so that activation and layout are settled before client points are
    // worked out from the view.
    frame.GetMdiArea().setActiveSubWindow(qobject_cast<QMdiSubWindow*>(doc->GetView()->parentWidget()));
    QCoreApplication::processEvents();
    CWyvNetView* view = doc->GetView();
    ASSERT_EQ(frame.GetActiveProtocolView(), view);

    std::vector<std::string> uploads;
    // This uploader refers to a local list, while the frame lives on in the fixture. It is
    // replaced further down by one that captures nothing, so the frame holds no reference to the
    // list once the test body ends.
    frame.SetLocalFileUploader([&](CQNServerConnection*, const kestrel::WideString& path,
                                   std::vector<kestrel::WideString>& uploaded) {
        uploads.push_back(narrow(path));
        // What is reported here is what enters the parameter: the value gains the server path, not
        // the local one. The result is a list, so one local path may lead to several server paths.
        uploaded.emplace_back(u"/srv/uploaded/new.csv");
        return true;
    });
    const auto files = localFiles({"/home/user/new.csv"});
    EXPECT_TRUE(dropOnCanvas(view, *files, view->DocToClient(onIcon(target))));
    EXPECT_EQ(uploads, std::vector<std::string>{"/home/user/new.csv"});
    EXPECT_EQ(droppedSource(target), "/srv/kept.csv,/srv/uploaded/new.csv");

    // Cancelled: the value stays, the node is still shown.
    frame.SetLocalFileUploader([](CQNServerConnection*, const kestrel::WideString&, std::vector<kestrel::WideString>&) {
        // False with no path added stands for the user giving up the upload.
        return false;
    });
    // Without this the node would still be set from the drop before, and the check on GetLinkNode
    // would show nothing.
    frame.ClearLinkNode();
    EXPECT_TRUE(dropOnCanvas(view, *files, view->DocToClient(onIcon(target))));
    EXPECT_EQ(droppedSource(target), "/srv/kept.csv,/srv/uploaded/new.csv");
    EXPECT_EQ(frame.GetLinkNode(), target);

    // Server files from the server's file list are the server's paths: nothing is uploaded.
    uploads.clear();
    QMimeData serverFiles;
    serverFiles.setData(appframe::toQString(dragformats::ServerFileListType()),
                        QByteArray("/srv/in/more.csv\n"));
    EXPECT_TRUE(dropOnCanvas(view, serverFiles, view->DocToClient(onIcon(target))));
    EXPECT_TRUE(uploads.empty());
    EXPECT_EQ(droppedSource(target), "/srv/kept.csv,/srv/uploaded/new.csv,/srv/in/more.csv");

    // A node dragged onto the left part of another shows which way it would be wired.
    CLinkNode* dragged = addNode(doc, dropTargetComponent(u"Dragged", VLT_URLType), QPoint(400, -300));
    // The point given below lies two units in from this corner of the icon, which puts it in the
    // left part of the target.
    const QPoint targetIcon = target->GetIcon()->GetSpotLocation(GoSpotTopLeft);
    // The call takes both by reference. Their values are not checked; the test looks at the text
    // in the first pane of the status bar.
    int feedback = 0;
    bool changed = false;
    view->SetVisualFeedbackForDropOff(1, target, targetIcon + QPoint(2, -2), true, true, dragged, feedback, changed);
    ASSERT_NE(frame.GetHotStatusBar(), nullptr);
    EXPECT_EQ(frame.GetHotStatusBar()->GetPaneText(0).toStdString(), " <--- ");

    // A drop on a window that is not the active one does nothing.
    CWyvNetDoc* other = newDocument();
    ASSERT_EQ(frame.GetActiveProtocolDocument(), other);
    // The new document has just become the active one, so a node added to the first document now
    // lies in an inactive window.
    CLinkNode* inactive = addNode(doc, dropTargetComponent(u"Second", VLT_URLType), QPoint(400, -50));
    // The result is left aside on purpose: what counts is that the node's value stays empty.
    dropOnCanvas(view, *files, view->DocToClient(onIcon(inactive)));
    EXPECT_EQ(droppedSource(inactive), "");
}

TEST_F(MainFrameDropFile, AServerFileListThatComesWithFilesNamesTheServersFiles) {
    // The drop carries two descriptions of its files, a local URL and the server's list. The list
    // has to win, so the local path must not show up in the reader.
    auto data = localFiles({"/home/user/local-copy.csv"});
    // The list has one path to a line. The carriage return must not stay on the path, and the
    // blank line after it must not count as a file, so exactly one file opens.
    data->setData(QString::fromUtf16(dragformats::ServerFileListType().c_str()), QByteArray("/srv/in/orders.csv\r\n\n"));
    EXPECT_EQ(frame.OpenDroppedFiles(*data), 1);
    EXPECT_TRUE(boxes.empty()) << "a server file needs no upload";
    CWyvNetDoc* made = frame.GetActiveProtocolDocument();
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(nodesOf(made).size(), 1u);
    EXPECT_EQ(droppedSource(nodesOf(made)[0]), "/srv/in/orders.csv");
}

TEST_F(MainFrameDropFile, AServerFileListThatIsNotWholeTextOpensNothingAndSaysWhy) {
    // An encoded lone surrogate before a good line: neither path is taken, on the frame or on a node.
    const QByteArray list("/srv/in/a\xED\xB7\x90.csv\n/srv/in/orders.csv\n");
    // Comparing the whole list of boxes asks for one message for the drop, not one for each line
    // or file.
    const std::vector<std::string> refused{narrow(kestrel::WideString(CDropFileRules::IllFormedServerFileListText))};
    auto data = localFiles({"/home/user/local-copy.csv"});
    data->setData(appframe::toQString(dragformats::ServerFileListType()), list);
    // The second line is good and a local file comes along, yet the result is 0: a damaged list is
    // refused whole, with no fallback to the URLs.
    EXPECT_EQ(frame.OpenDroppedFiles(*data), 0);
    EXPECT_EQ(boxes, refused);
    EXPECT_TRUE(frame.GetMdiArea().subWindowList().isEmpty());

    // The diagram half comes second because the frame half has just checked that there are no
    // windows at all.
    frame.show();
    CWyvNetDoc* doc = newDocument();
    CLinkNode* target = addNode(doc, dropTargetComponent(u"Target", VLT_URLType), QPoint(50, -50));
    frame.GetMdiArea().setActiveSubWindow(qobject_cast<QMdiSubWindow*>(doc->GetView()->parentWidget()));
    QCoreApplication::processEvents();
    CWyvNetView* view = doc->GetView();
    ASSERT_EQ(frame.GetActiveProtocolView(), view);
    // Cleared so that the comparison below sees only what the drop on the node says.
    boxes.clear();
    QMimeData serverFiles;
    serverFiles.setData(appframe::toQString(dragformats::ServerFileListType()), list);
    dropOnCanvas(view, serverFiles, view->DocToClient(onIcon(target)));
    EXPECT_EQ(boxes, refused);
    EXPECT_EQ(droppedSource(target), "");
}

TEST_F(MainFrameDropFile, AServersProtocolFileIsReadThroughTheServerNeverFromTheLocalDisk) {
    // The server path is also the path of a local protocol: that one must not open as the server's.
    const std::string path = DocumentTest::fixturePath("Demo.qnxml");
    QMimeData data;
    // The local file has to be there because a list without files opens nothing on the main
    // window. Its path differs from the server's, so the two cannot be mixed up in the message.
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/home/user/elsewhere.csv"))});
    data.setData(appframe::toQString(dragformats::ServerFileListType()), QByteArray::fromStdString(path + "\n"));

    EXPECT_EQ(frame.OpenDroppedFiles(data), 0) << "no way to the server's files: nothing opens";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front(), "Unable to read server file " + path + ": the server's files cannot be read here");
    EXPECT_TRUE(frame.GetMdiArea().subWindowList().isEmpty());

    DropServerFiles server;
    // The server's file bears Demo's path but has the contents of OneComponent. A lone node named
    // Lonely Filter therefore proves that the bytes came from the server; the local file at that
    // path would open as Demo.
    server.files[path] = fileText(DocumentTest::fixturePath("OneComponent.qnxml"));
    // The frame is given the address of a local object and itself outlives the test body, so the
    // adapter has to be set back to null before the server object goes out of scope.
    frame.SetServerFileAdapter(&server);
    boxes.clear();
    // A list that comes without files opens nothing on the main window (a diagram node takes it):
    // nothing is read from the server and nothing is said.
    QMimeData listOnly;
    listOnly.setData(appframe::toQString(dragformats::ServerFileListType()), QByteArray::fromStdString(path + "\n"));
    EXPECT_EQ(frame.OpenDroppedFiles(listOnly), 0);
    EXPECT_TRUE(server.reads.empty());
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(frame.OpenDroppedFiles(data), 1);
    frame.SetServerFileAdapter(nullptr);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    // Exactly one entry: the file is read once, and the local path beside the list is never asked
    // for.
    EXPECT_EQ(server.reads, std::vector<std::string>{path});
    CWyvNetDoc* made = frame.GetActiveProtocolDocument();
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(nodesOf(made).size(), 1u) << "the server's bytes opened, not the local protocol";
    EXPECT_EQ(narrow(kestrel::WideString(nodesOf(made)[0]->GetComponentInfo()->getName())), "Lonely Filter");

    // A file the server cannot give is reported by its name.
    frame.SetServerFileAdapter(&server);
    boxes.clear();
    // NoDropPoint stands for a drop with no place in a diagram, so the file is opened and not
    // offered to a node.
    EXPECT_FALSE(frame.DropFile(u"/srv/gone.qnxml", true, CMainFrame::NoDropPoint()));
    // Detached ahead of the assertion, which leaves the test at once when it fails and would skip
    // a later reset.
    frame.SetServerFileAdapter(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    // A search back from position 0 that returns 0 means that the text begins with the phrase. The
    // line break belongs to the phrase: the name ends there and the reason follows.
    EXPECT_EQ(boxes.front().rfind("Unable to read file /srv/gone.qnxml\n", 0), 0u) << boxes.front();
}

TEST_F(MainFrameDropFile, FilesThatComeWithExplorerItemsStillOpen) {
    const std::vector<ComponentDefStruct> records(1);
    // The drag data carries only a token; the records stay in the registry under it until they are
    // released. The release comes before the assertions that could end the test early.
    const kestrel::WideString token = CDragItemRegistry::Instance().Register(records);
    auto data = localFiles({DocumentTest::fixturePath("Demo.qnxml")});
    data->setData(appframe::toQString(dragformats::TreeElementType()), appframe::toQString(token).toUtf8());
    EXPECT_EQ(frame.OpenDroppedFiles(*data), 1);
    CDragItemRegistry::Instance().Release(token);
    ASSERT_NE(frame.GetActiveProtocolDocument(), nullptr);
    EXPECT_EQ(narrow(frame.GetActiveProtocolDocument()->GetTitle()), "Demo");
}

TEST_F(MainFrameDropFile, DroppedContentsOpenAndUnreadableContentsSayWhy) {
    std::ifstream demo(DocumentTest::fixturePath("Demo.qnxml"), std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function and not a string.
    const std::string xml((std::istreambuf_iterator<char>(demo)), std::istreambuf_iterator<char>());
    kestrel::Array<unsigned char> bytes;
    for (const char c : xml) {
        bytes.add(static_cast<unsigned char>(c));
    }
    EXPECT_TRUE(frame.DropBytes(bytes));
    ASSERT_NE(frame.GetActiveProtocolDocument(), nullptr);
    // DropBytes is given no file name, so the title can only come from the contents.
    EXPECT_EQ(narrow(frame.GetActiveProtocolDocument()->GetTitle()), "Demo");

    kestrel::Array<unsigned char> garbage;
    // Going through a string leaves out the terminating null that a loop over the literal would
    // include, so the contents are just the nine characters of an unfinished tag.
    for (const char c : std::string("<vlt:data")) {
        garbage.add(static_cast<unsigned char>(c));
    }
    EXPECT_FALSE(frame.DropBytes(garbage));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front().rfind("Unable to Parse XML: ", 0), 0u) << boxes.front();
    EXPECT_FALSE(holdsFrames(boxes.front())) << boxes.front();
    // The one window is Demo from the first half; the unreadable contents left no empty document
    // behind.
    EXPECT_EQ(frame.GetMdiArea().subWindowList().size(), 1);
}

TEST_F(MainFrameDropFile, OpenOpensTheChosenFileAsADroppedOneAndRemembersItsFolder) {
    const std::string chosen = DocumentTest::fixturePath("Demo.qnxml");
    // Set up before the command runs, because the Open dialog holds up execute until it is closed
    // and nothing after that call could answer it.
    dialogtest::whenModal([&](QDialog& modal) {
        auto* dialog = qobject_cast<QFileDialog*>(&modal);
        if (dialog == nullptr) {
            ADD_FAILURE() << "the Open dialog is no file dialog";
            // The dialog has to be ended on this path too, or its event loop would keep the test
            // waiting.
            modal.reject();
            return;
        }
        EXPECT_EQ(dialog->windowTitle().toStdString(), "Open");
        // The designer's open dialog, with the Help button of its own page.
        auto* open = qobject_cast<COpenFileDialog*>(dialog);
        EXPECT_NE(open, nullptr);
        // The null checks come first in the chain, so a dialog of the wrong kind or without a
        // button fails here and does not crash.
        EXPECT_TRUE(open != nullptr && open->GetHelpButton() != nullptr && open->GetHelpButton()->isVisible());
        dialog->selectFile(QString::fromStdString(chosen));
        modal.accept();
    });
    frame.GetCommands().execute(CMainFrame::CmdFileOpen);
    CWyvNetDoc* opened = frame.GetActiveProtocolDocument();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(narrow(opened->GetTitle()), "Demo");
    // The folder is read from the stored settings, not from the dialog, which shows that it was
    // kept. It has to equal the chosen file's parent directory.
    zqSettingValue folder;
    ASSERT_TRUE(zqSettings::GetValue(CQNRegistryKeys::GetInstance().GetSectionKey(u"Options").c_str(), u"FileDialogInitDir", folder));
    EXPECT_EQ(QString::fromStdU16String(folder.text).toStdString(), std::filesystem::path(chosen).parent_path().string());
}

}  // namespace

TEST_F(MainFrameDropFile, AComponentFavouriteOpensInANewProtocolHoldingIt) {
    // The window is the active one, as when its favourites bar is clicked.
    frame.show();
    frame.activateWindow();
    // An assertion, since the rest of the test counts on an active window; without one it stops
    // here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    ComponentDefStruct favourite;
    // The path is a key of the fixture's component makers, so the favourite can be made. With
    // isProtocol false it is opened as a component, which needs a protocol to hold it.
    favourite.path = kDropCsvReader;
    favourite.name = u"CSV Reader";
    favourite.isProtocol = false;
    frame.OpenFavorite(favourite);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    CWyvNetDoc* holder = frame.GetActiveProtocolDocument();
    ASSERT_NE(holder, nullptr);
    const std::vector<CLinkNode*> nodes = nodesOf(holder);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(narrow(kestrel::WideString(nodes[0]->GetComponentInfo()->getName())), "CSV Reader");

    // One the server cannot make opens nothing more.
    const auto windows = frame.GetMdiArea().subWindowList().size();
    // No maker is registered under this path, so the request for the component fails; the window
    // count then has to stay where it was.
    favourite.path = u"/Components/Gone";
    frame.OpenFavorite(favourite);
    EXPECT_EQ(frame.GetMdiArea().subWindowList().size(), windows);
}

TEST_F(MainFrameDropFile, DropsReachTheServersFileService) {
    ASSERT_TRUE(services.LogOnForRuns());
    {
        // The lock is held just for this block, while the scenario is changed, and is free again
        // before the calls that reach the server.
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        standin::Scenario& s = services.server.scenario();
        // The names are appended with semicolons to the methods already listed, so those needed
        // for the logon stay.
        s.methods += ";GetFolderContents;DoesFileExist;GetFileInfo;SanitizePath;UploadFileZipped;DownloadFileZipped";
        s.directories.insert("userdata:");  // the user's own folder, where the upload dialog starts
    }
    // The list gets a plain pointer to a connection that the fixture owns, so it is cleared at the
    // end of the test, before the fixture goes.
    CQNServerList::GetInstance().Append(services.connection.get());
    ServerFileReader reader;
    frame.SetServerFileAdapter(&reader);
    frame.SetLocalFileUploader([this](CQNServerConnection* server, const kestrel::WideString& path,
                                      std::vector<kestrel::WideString>& uploaded) {
        // This runs the real upload with the frame as the parent of its dialog, where the other
        // tests only report a made-up path.
        return droppedfileupload::Upload(server, path, uploaded, &frame);
    });
    // The upload dialog asks where the file goes: the user takes the folder it starts in, the
    // user's own, with its Select button.
    std::vector<std::string> uploadDialogs;
    // The drop does not return until the dialog is closed, so the answer has to come from inside
    // the dialog's own event loop. A repeating timer keeps firing there. It is declared after the
    // list of titles and so is destroyed before the list its handler writes to.
    QTimer answerUpload;
    QObject::connect(&answerUpload, &QTimer::timeout, [&uploadDialogs] {
        auto* dialog = qobject_cast<CUploadingSFD*>(QApplication::activeModalWidget());
        // The timer also fires before the dialog is up, and perhaps while another one is; such
        // ticks are let pass and the next one looks again.
        if (dialog == nullptr || !dialog->isVisible()) {
            return;
        }
        if (!uploadDialogs.empty()) {  // Select did not end it: the test fails rather than waits
            static_cast<QDialog*>(dialog)->reject();
            return;
        }
        // The title is noted before the click. A later tick that still finds the dialog then knows
        // that Select has been tried and rejects it, and the list also shows that the dialog came
        // up just once.
        uploadDialogs.push_back(dialog->windowTitle().toStdString());
        dialogtest::click(dialog->GetDlgItem(CSFDDialog::IDC_SELECT));
    });
    answerUpload.start(20);

    // A local data file dropped on a reader node is uploaded into the folder the user confirms, and
    // the node's file parameter names the server's copy.
    frame.show();
    CWyvNetDoc* doc = newDocument();
    CLinkNode* readerNode = addNode(doc, dropTargetComponent(u"CSV Reader", VLT_URLType), QPoint(50, -50));
    readerNode->SetServerConnection(services.connection.get());
    frame.GetMdiArea().setActiveSubWindow(qobject_cast<QMdiSubWindow*>(doc->GetView()->parentWidget()));
    QCoreApplication::processEvents();
    QTemporaryDir folder;
    const std::string local = folder.filePath(QStringLiteral("data.csv")).toStdString();
    std::ofstream(local) << "a,b\n1,2\n";
    // The upload is finished when this returns, dialog and transfer included, so the server's
    // files can be looked at straight away.
    EXPECT_TRUE(dropOnCanvas(doc->GetView(), *localFiles({local}), doc->GetView()->DocToClient(onIcon(readerNode))));
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    {
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        const auto& files = services.server.scenario().files;
        // The expected key is the folder the dialog starts in, userdata:, followed by a slash and
        // the local file's name, data.csv. The temporary folder's own path plays no part in it.
        const auto uploaded = files.find("userdata:/data.csv");
        ASSERT_NE(uploaded, files.end()) << "the upload reached the server";
        EXPECT_EQ(uploaded->second, "a,b\n1,2\n");
    }
    EXPECT_EQ(droppedSource(readerNode), "userdata:/data.csv");
    EXPECT_EQ(uploadDialogs, std::vector<std::string>{"Select upload directory"});
    // No later step expects an upload dialog, so the answering ends here.
    answerUpload.stop();

    // A server's protocol file opens from the bytes the server sends; one it does not have is
    // reported by its name.
    {
        std::lock_guard<std::mutex> guard(services.server.stateLock());
        // The contents are the local Demo file, stored under a path known to the server. Opening
        // it titled Demo shows that the bytes made the way from the server unharmed.
        services.server.scenario().files["/Protocols/Demo.qnxml"] = fileText(DocumentTest::fixturePath("Demo.qnxml"));
    }
    EXPECT_TRUE(frame.DropFile(u"/Protocols/Demo.qnxml", true, CMainFrame::NoDropPoint()));
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    ASSERT_NE(frame.GetActiveProtocolDocument(), nullptr);
    EXPECT_EQ(narrow(frame.GetActiveProtocolDocument()->GetTitle()), "Demo");
    EXPECT_FALSE(frame.DropFile(u"/Protocols/Gone.qnxml", true, CMainFrame::NoDropPoint()));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front().rfind("Unable to read file /Protocols/Gone.qnxml\n", 0), 0u) << boxes.front();

    // The adapter is a local object and the frame outlives it, so the frame has to let go of it
    // here. The uploader is dropped with it, and the server list lets go of the connection before
    // the services are destroyed.
    frame.SetServerFileAdapter(nullptr);
    frame.SetLocalFileUploader(nullptr);
    CQNServerList::GetInstance().Clear();
}
