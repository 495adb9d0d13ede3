// Tests of the comparison windows, offscreen, as a user drives them: a protocol window compared with
// another protocol, its differences marked and stepped through, the window closed and opened again,
// a failed comparison, the scale, the protocol windows' comparison commands, and the parameters of a
// compared node shown without editors.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>

#include "compare/ui/ChildDiffFrame.h"
#include "connection/model/WyvNetUtils.h"
#include "core/ui/ProtocolWindows.h"
#include "document/ui/ProtocolHistory.h"
#include "core/ui/ComparisonWindows.h"
#include "connection/model/ServerList.h"
#include "frame/ui/ChildFrame.h"
#include "nodes/ui/DiagramLinks.h"
#include "nodes/ui/DiagramMenus.h"
#include "compare/tests/CompareFixtures.h"
#include "compare/model/ComparisonDisplaySwitches.h"
#include "document/tests/DocumentFixture.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/ProtocolNode.h"
#include "frame/ui/MainFrame.h"
#include "frame/ui/ParamPanes.h"
#include "frame/ui/ProtocolDiffPane.h"
#include "grids/model/DebugInfoGridRules.h"
#include "grids/ui/ParamPropertyGrid.h"
#include "frame/model/WyvNetPaneTable.h"
#include "frame/model/MainFrameRules.h"
#include "compare/ui/ProtocolDiffCommands.h"
#include "compare/ui/ProtocolDiffHelper.h"
#include "compare/ui/ProtocolDiffSourceDlg.h"
#include "dialogs/tests/DialogDriver.h"
#include "compare/ui/SplittedProtocolView.h"
#include "frame/model/ToolbarRules.h"
#include "shell/ui/WyvNetApp.h"
#include "compare/ui/WyvNetDiffDoc.h"
#include "compare/ui/WyvNetTiledView.h"
#include "appframe/Application.h"
#include "appframe/CommandTable.h"
#include "appframe/OpenRequest.h"
#include "appframeTestSupport/MessageBoxAnswers.h"

namespace {

using DocumentTest::DocumentFixture;

// OK on the comparison's source page as it comes up: the proposed version taken.
void acceptSourcePage() {
    dialogtest::whenModal([](QDialog& dialog) {
        auto* page = dynamic_cast<CProtocolDiffSourceDlg*>(&dialog);
        ASSERT_NE(page, nullptr) << dialog.windowTitle().toStdString();
        page->OnOK();
    });
}
using Side = CProtocolComparer::Side;

// Changed.xml in a protocol window, ready to be compared with its base, opened as a protocol too
// (opening gives the components the designer's own parameters, as it gives them to both sides).
class ProtocolComparisonUi : public DocumentFixture {
protected:
    ProtocolComparisonUi() {
        CProtocolDiffHelper::SetDocTemplates(&factory);
        baseDoc = open("Base.xml");
        doc = open("Changed.xml");
        view = doc != nullptr ? doc->GetView() : nullptr;
        commands.emplace();
        CProtocolDiffCommands::Install(
            *commands, [this] { return activeProtocol(); },
            [this] { return CChildDiffFrame::FrameOf(area.currentSubWindow()); }, nullptr);
    }
    ~ProtocolComparisonUi() override {
        commands.reset();
        CProtocolDiffHelper::SetDocTemplates(nullptr);
    }

    CWyvNetDoc* open(const char* name) {
        return dynamic_cast<CWyvNetDoc*>(protocols().OpenDocumentFile(
            appframe::OpenRequest::localFile(QString::fromStdString(comparetest::fixturePath(name))), true));
    }
    kestrel::iComponentInfo* base() const { return baseDoc->GetRootNode()->GetComponentInfo(); }
    CWyvNetDoc* activeProtocol() {
        auto* frame = qobject_cast<appframe::ChildFrame*>(area.currentSubWindow());
        auto* shown = frame != nullptr ? qobject_cast<CWyvNetView*>(frame->view()) : nullptr;
        return shown != nullptr ? shown->GetWyvNetDoc() : nullptr;
    }
    CChildDiffFrame* comparisonFrame() const {
        CWyvNetDiffDoc* diff = view->GetDiffDocument();
        return diff != nullptr ? CChildDiffFrame::FrameOf(diff->GetSplittedView()) : nullptr;
    }
    static void deleteClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // The local ids of a pane's nodes marked as differences, in order.
    static std::vector<int> marked(CWyvNetTiledView* pane) {
        std::vector<int> ids;
        kestrel::Array<CLinkNode*> nodes;
        pane->GetWyvNetDoc()->GetLinkNodes(nodes);
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            if (nodes[i]->GetDiffState().GetLabelNumber() > 0) {
                ids.push_back(nodes[i]->GetLocalID());
            }
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    static std::vector<int> selected(CWyvNetTiledView* pane) {
        std::vector<int> ids;
        for (CGoObject* object : pane->GetSelection()->GetObjects()) {
            if (auto* node = dynamic_cast<CLinkNode*>(object)) {
                ids.push_back(node->GetLocalID());
            }
        }
        return ids;
    }
    bool enabled(appframe::CommandId id) {
        commands->update(id);
        return commands->action(id)->isEnabled();
    }

    CWyvNetDoc* baseDoc = nullptr;
    CWyvNetDoc* doc = nullptr;
    CWyvNetView* view = nullptr;
    std::optional<appframe::CommandTable> commands;
};

TEST_F(ProtocolComparisonUi, TheWindowOpensStepsThroughTheDifferencesAndClosingClearsTheView) {
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(enabled(doccmd::ID_COMPARE));
    EXPECT_FALSE(enabled(doccmd::ID_SWITCH_VIEW)) << "no comparison open yet";
    newDocument();  // a window whose tab comes after the protocol's
    view->CompareProtocols(base());
    CChildDiffFrame* frame = comparisonFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(area.currentSubWindow(), frame) << "the comparison comes to the front";
    const int protocolTab = tabs.GetModel().FindWindow(CChildFrame::FrameOfDocument(doc));
    EXPECT_EQ(tabs.GetModel().FindWindow(frame), protocolTab + 1) << "its tab right behind its protocol's";
    CSplittedProtocolView* splitted = frame->GetSplittedView();
    CWyvNetTiledView* left = splitted->GetDiagramPane(Side::LeftSide);
    CWyvNetTiledView* right = splitted->GetDiagramPane(Side::RightSide);
    EXPECT_EQ(splitted->GetPane(1, 0), left);
    EXPECT_EQ(splitted->GetPane(1, 1), right);
    EXPECT_TRUE(left->GetWyvNetDoc()->IsDiffDocument());
    EXPECT_EQ(marked(left), (std::vector<int>{0, 2})) << "Reader and Sub changed";
    EXPECT_EQ(marked(right), (std::vector<int>{0, 2, 3})) << "and Writer exists only in the base";
    // The two pipes to Writer are the base's deleted pipes 3 and 4; the others keep their look.
    std::vector<std::string> keys;
    GoPosition pos = right->GetWyvNetDoc()->GetFirstObjectPos();
    while (CGoObject* object = right->GetWyvNetDoc()->GetNextObjectAtTop(pos)) {
        if (auto* link = dynamic_cast<CLink*>(object)) {
            keys.push_back(DocumentTest::narrow(link->GetDiffKey()));
        }
    }
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"-1", "-1", "3", "4"}));
    // A node that is no difference is cleared once.
    CLinkNode* filter = right->FindNodeInView(1);
    EXPECT_FALSE(filter->UpdateDiffState(Side::RightSide, CProtocolComparer::TopLevel, *frame->GetProtocolComparer()));
    EXPECT_EQ(splitted->GetDiffList()->count(), 6);
    EXPECT_TRUE(splitted->GetBanner(Side::LeftSide)->text().contains(QStringLiteral("6 difference(s)")));
    EXPECT_EQ(right->GetScale(), 75) << "the default comparison scale";

    // Next and previous through the commands that reach the window's message.
    EXPECT_FALSE(enabled(doccmd::ID_PREV_CHANGE));
    ASSERT_TRUE(enabled(doccmd::ID_NEXT_CHANGE));
    commands->execute(doccmd::ID_NEXT_CHANGE);
    EXPECT_EQ(selected(left), (std::vector<int>{0}));
    EXPECT_EQ(selected(right), (std::vector<int>{0}));
    EXPECT_TRUE(splitted->GetBanner(Side::RightSide)->text().contains(QStringLiteral("Difference 1 of 6")));
    EXPECT_TRUE(frame->OnNavigateDiff(0, 1));
    EXPECT_TRUE(frame->OnNavigateDiff(0, 1));
    EXPECT_EQ(selected(left), (std::vector<int>{})) << "Writer is not on the left";
    EXPECT_EQ(selected(right), (std::vector<int>{3}));
    EXPECT_TRUE(frame->OnNavigateDiff(0, 1));
    EXPECT_EQ(selected(right), (std::vector<int>{2, 3})) << "a pipe selects both its ends";
    EXPECT_EQ(splitted->GetDiffList()->currentRow(), 3);
    EXPECT_TRUE(frame->OnNavigateDiff(0, 0));
    EXPECT_EQ(splitted->GetDiffList()->currentRow(), 2);
    EXPECT_FALSE(frame->OnNavigateDiff(1, 1)) << "only wParam 0 is the message";
    // Choosing a row of the list makes it the current difference.
    splitted->GetDiffList()->setCurrentRow(0);
    EXPECT_EQ(frame->GetProtocolComparer()->GetCurrentDiff(), 0);
    EXPECT_TRUE(enabled(doccmd::ID_SWITCH_VIEW)) << "from the comparison back to its window";
    if (const char* folder = std::getenv("QUILLON_SCREENSHOT_DIR")) {
        frame->resize(1000, 700);
        frame->grab().save(QString::fromUtf8(folder) + QStringLiteral("/comparison.png"));
    }

    // Going back to the protocol window and forward again.
    commands->execute(doccmd::ID_SWITCH_VIEW);
    EXPECT_EQ(activeProtocol(), doc);
    EXPECT_TRUE(enabled(doccmd::ID_COMPARE)) << "its comparison is open: it recompares";
    EXPECT_TRUE(enabled(doccmd::ID_SWITCH_VIEW));
    commands->execute(doccmd::ID_SWITCH_VIEW);
    EXPECT_EQ(area.currentSubWindow(), frame);

    frame->close();
    deleteClosedWindows();
    EXPECT_EQ(view->GetDiffDocument(), nullptr);
    area.setActiveSubWindow(CChildFrame::FrameOfDocument(doc));
    EXPECT_TRUE(enabled(doccmd::ID_COMPARE)) << "the next Compare opens a new window";
    view->CompareProtocols(base());
    EXPECT_NE(comparisonFrame(), nullptr);
}

TEST_F(ProtocolComparisonUi, TheCanvasMenuOffersARecompareAndClosingTheWindowClosesTheComparison) {
    auto compareText = [this] {
        QMenu canvas;
        DiagramMenus::Build(*commands, canvas, DiagramMenus::CanvasMenu);
        EXPECT_TRUE(view->PrepareContextMenu(&canvas, *commands, QPoint(0, 0)));
        QAction* item = DiagramMenus::FindCommand(&canvas, *commands, doccmd::ID_COMPARE);
        return item != nullptr ? item->text() : QString();
    };
    EXPECT_EQ(compareText(), QStringLiteral("Compare"));
    view->CompareProtocols(base());
    ASSERT_NE(comparisonFrame(), nullptr);
    EXPECT_EQ(compareText(), QStringLiteral("Recompare"));
    CWyvNetDiffDoc* diff = view->GetDiffDocument();
    // Recompare takes the edited protocol window into the open comparison.
    area.setActiveSubWindow(CChildFrame::FrameOfDocument(doc));
    EXPECT_TRUE(enabled(doccmd::ID_COMPARE));
    view->GetSelection()->SelectObject(DocumentFixture::node(doc, u"Filter"));
    view->OnEditDelete();
    commands->execute(doccmd::ID_COMPARE);
    EXPECT_EQ(view->GetDiffDocument(), diff) << "the same comparison window";
    EXPECT_EQ(diff->GetProtocolComparer()->GetDiffType(CProtocolComparer::TopLevel, 1),
              kestrel::iProtocolDiffItem::DeletedComponent);
    doc->setModified(false);
    const auto& open = factory.GetWyvNetDocTemplate(CWyvNetDocTemplateFactory::DiffTemplateId)->documents();
    ASSERT_EQ(std::count(open.begin(), open.end(), diff), 1);
    CChildFrame::FrameOfDocument(doc)->close();
    deleteClosedWindows();
    EXPECT_TRUE(open.empty());
}

TEST_F(ProtocolComparisonUi, AComparisonThatFailsOpensNoWindow) {
    // A plain component is no protocol to compare with.
    const kestrel::Ptr<kestrel::iComponentInfo> plain = DocumentTest::newComponent(u"Plain");
    appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok, false}});
    view->CompareProtocols(plain.get());
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_TRUE(answers.asked()[0].text.startsWith(QStringLiteral("Protocol comparison failed: \n\n")));
    EXPECT_EQ(view->GetDiffDocument(), nullptr);
    EXPECT_TRUE(factory.GetWyvNetDocTemplate(CWyvNetDocTemplateFactory::DiffTemplateId)->documents().empty());
}

TEST_F(ProtocolComparisonUi, ANeverSavedProtocolHasNoDatabaseVersionToCompareWith) {
    CWyvNetDoc* fresh = newDocument();
    appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok, false}});
    fresh->GetView()->CompareProtocols(nullptr);
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_TRUE(answers.asked()[0].text.contains(QStringLiteral("has not been saved")));
    EXPECT_EQ(fresh->GetView()->GetDiffDocument(), nullptr);
}

TEST_F(ProtocolComparisonUi, ASavedProtocolIsComparedWithItsDatabaseVersion) {
    // The protocol came from the database at its component path; the database holds the base.
    DocumentTest::setText(doc->GetRootNode()->GetComponentInfo(), VLT_ComponentPath, u"Protocols/Changed");
    doc->SetSourceVersion(2);
    services.byName[u"Protocols/Changed"] = [this] {
        kestrel::Object* copy = base()->clone();
        return kestrel::Ptr<kestrel::iComponentInfo>(
            static_cast<kestrel::iComponentInfo*>(copy->getAs(kestrel::iComponentInfo::Tag())));
    };
    acceptSourcePage();
    view->CompareProtocols(nullptr);
    ASSERT_NE(comparisonFrame(), nullptr);
    const CProtocolComparer* comparer = comparisonFrame()->GetProtocolComparer();
    EXPECT_EQ(comparer->GetDiffItemCount(CProtocolComparer::TopLevel), 6u);
    EXPECT_EQ(comparer->GetSide(Side::RightSide).GetPath(), kestrel::WideString(u"Protocols/Changed"));
    EXPECT_EQ(comparer->GetSideState(), 1);

    // In the database, but no protocol: nothing opens, and the message says why.
    comparisonFrame()->close();
    deleteClosedWindows();
    services.byName[u"Protocols/Changed"] = [] { return DocumentTest::newComponent(u"Plain"); };
    {
        appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok, false}});
        acceptSourcePage();
        view->CompareProtocols(nullptr);
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_EQ(answers.asked()[0].text,
                  QStringLiteral("Protocol comparison failed: \n\n\"Protocols/Changed\" is not a protocol"));
        EXPECT_EQ(view->GetDiffDocument(), nullptr);
    }

    // Not in the database: nothing opens (the database read reports its own failure).
    services.byName.clear();
    acceptSourcePage();
    view->CompareProtocols(nullptr);
    EXPECT_EQ(view->GetDiffDocument(), nullptr);
}

// One stored protocol reached the ways a user reaches it, each as the comparison takes its side.
enum class Reading {
    File,      // a window opened on its file, shown with the Debug pane's expressions
    Database,  // read from the database, as the comparison reads its base
    Saved,     // what a window saves of it, as the database then holds it
    Undone,    // a window after an edit and its undo
};

const char* nameOf(Reading way) {
    switch (way) {
        case Reading::File: return "file";
        case Reading::Database: return "database";
        case Reading::Saved: return "saved";
        case Reading::Undone: return "undone";
    }
    return "?";
}

class SameProtocolReadings : public ProtocolComparisonUi {
protected:
    kestrel::Ptr<kestrel::iComponentInfo> reading(Reading way) {
        if (way == Reading::Database) {
            return asFromDatabase(comparetest::readFixture("Stored.xml"));
        }
        CWyvNetDoc* shown = open("Stored.xml");
        EXPECT_NE(shown, nullptr);
        CProtocolNode* root = shown->GetRootNode();
        kestrel::iParameterCollection* parameters = root->GetComponentInfo()->getParameterValuesAsParameterCollection();
        EXPECT_GT(debuggrid::EnsurePortExpressionParameters(*parameters), 0);
        if (way == Reading::Saved) {
            kestrel::Array<unsigned char> bytes;
            shown->UpdateProtocol();
            root->ConstructComponentXML(bytes, CLinkNode::XMLOptions{}, false);
            return asFromDatabase(comparetest::readXml(bytes));
        }
        if (way == Reading::Undone) {
            EXPECT_TRUE(shown->PreCheckPoint(u"add Extra", false));
            shown->NewItem(DocumentTest::newComponent(u"Extra").get(), QPoint(900, 0), false);
            shown->PostCheckPoint(u"add Extra");
            EXPECT_TRUE(shown->GetProtocolHistory()->Undo());
            shown->UpdateProtocol();
        }
        return kestrel::Ptr<kestrel::iComponentInfo>(root->GetComponentInfo());
    }
    static kestrel::Ptr<kestrel::iComponentInfo> asFromDatabase(kestrel::Ptr<kestrel::iComponentInfo> read) {
        read->ConvertErrorHandlingParamsForUIDisplay();
        return read;
    }
};

// A protocol that is the same compares equal, whichever way each side was read: what a window
// fills in while reading it, the identities it makes up for components stored without one, the
// Debug pane's empty expressions and a save's own marks are no differences.
TEST_F(SameProtocolReadings, TheSameProtocolComparesEqualHoweverEachSideWasRead) {
    const struct {
        Reading left;
        Reading right;
    } rows[] = {
        {Reading::File, Reading::Database},   // a file compared with its database version
        {Reading::Database, Reading::File},   // and the other way round
        {Reading::File, Reading::File},       // two windows: two identities made up
        {Reading::Saved, Reading::Database},  // after a save, with the version before
        {Reading::File, Reading::Saved},      // a window with what it saved
        {Reading::Undone, Reading::Database}, // after an undo back to it
        {Reading::Undone, Reading::Saved},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(nameOf(row.left)) + " with " + nameOf(row.right));
        CProtocolComparer comparer;
        comparer.GetLeftSide().SetDiffProtocol(reading(row.left).get(), nullptr, true, false);
        comparer.GetRightSide().SetDiffProtocol(reading(row.right).get(), nullptr, true, false);
        kestrel::WideString error;
        ASSERT_TRUE(comparer.Compare(error)) << DocumentTest::narrow(error);
        std::string found;
        for (std::uint32_t i = 0; i < comparer.GetDiffItemCount(CProtocolComparer::TopLevel); ++i) {
            found += DocumentTest::narrow(comparer.GetDiffText(CProtocolComparer::TopLevel, static_cast<int>(i)));
        }
        EXPECT_EQ(found, "");
    }
}

// The source page shows the window's protocol and the database item at the proposed version;
// "Versions..." (greyed without the versions dialog) picks another there, OK takes it into the
// comparer and Cancel leaves the comparer as it was.
TEST_F(ProtocolComparisonUi, TheSourcePageTakesTheVersionPickedInTheVersionsDialog) {
    CProtocolComparer comparer;
    comparer.GetLeftSide().SetTitle(u"Protocols/Main");
    CProtocolComparer::CDiffProtocolInfo& right = comparer.GetRightSide();
    right.SetPath(u"Protocols\\Main");
    right.SetDiffProtocol(nullptr, services.connection.get(), false, true);
    right.SetSourceVersion(3);
    const auto label = [](CProtocolDiffSourceDlg& page, int id) {
        return static_cast<QLabel*>(page.GetDlgItem(id))->text();
    };
    const auto versionsButton = [](CProtocolDiffSourceDlg& page) {
        return static_cast<QPushButton*>(page.GetDlgItem(CProtocolDiffSourceDlg::IDC_VERSIONS));
    };
    {
        CProtocolDiffSourceDlg page(comparer, false);
        dialogtest::whenModal([&](QDialog&) {
            EXPECT_EQ(page.windowTitle(), QStringLiteral("Compare Protocols"));
            EXPECT_EQ(label(page, CProtocolDiffSourceDlg::IDC_LEFT), QStringLiteral("Protocols/Main"));
            EXPECT_EQ(label(page, CProtocolDiffSourceDlg::IDC_PATH), QStringLiteral("Protocols\\Main"));
            EXPECT_EQ(label(page, CProtocolDiffSourceDlg::IDC_VERSION), QStringLiteral("3"));
            EXPECT_FALSE(versionsButton(page)->isEnabled()) << "no versions dialog to list them in";
            page.OnCancel();
        });
        EXPECT_EQ(page.DoModal(), CQuillonBaseDlg::IDCANCEL);
    }
    struct Asked {
        std::string path;
        int preselected;
        bool subprotocol;
    };
    std::vector<Asked> asked;
    int picked = 1;
    CProtocolDiffSourceDlg::SetVersionChooser([&](CQNServerConnection* server, const kestrel::WideString& path,
                                                  int preselected, bool subprotocol, QWidget*, int& chosen) {
        EXPECT_EQ(server, services.connection.get());
        asked.push_back({DocumentTest::narrow(path), preselected, subprotocol});
        chosen = picked;
        return picked > 0;
    });
    const struct Back {
        ~Back() { CProtocolDiffSourceDlg::SetVersionChooser(nullptr); }
    } back;
    {
        CProtocolDiffSourceDlg page(comparer, true);
        dialogtest::whenModal([&](QDialog&) {
            EXPECT_EQ(page.windowTitle(), QStringLiteral("Compare Subprotocol"));
            ASSERT_TRUE(versionsButton(page)->isEnabled());
            dialogtest::click(versionsButton(page));
            EXPECT_EQ(label(page, CProtocolDiffSourceDlg::IDC_VERSION), QStringLiteral("1"));
            page.OnCancel();
        });
        page.DoModal();
        EXPECT_EQ(right.GetSourceVersion(), 3) << "cancelled: the comparer keeps its version";
    }
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].path, "Protocols\\Main");
    EXPECT_EQ(asked[0].preselected, 3);
    EXPECT_TRUE(asked[0].subprotocol);
    {
        CProtocolDiffSourceDlg page(comparer, false);
        dialogtest::whenModal([&](QDialog&) {
            dialogtest::click(versionsButton(page));
            picked = -1;  // the versions dialog cancelled: the version stays
            dialogtest::click(versionsButton(page));
            EXPECT_EQ(label(page, CProtocolDiffSourceDlg::IDC_VERSION), QStringLiteral("1"));
            page.OnOK();
        });
        EXPECT_EQ(page.DoModal(), CQuillonBaseDlg::IDOK);
    }
    EXPECT_EQ(right.GetSourceVersion(), 1);
}

// Opened by its database path (from the command line, say), the protocol keeps the source version
// of a new one; its own path and the identity the database gave it are what the comparison goes
// by. The canvas menu's "Compare" reaches it through the view's own commands.
TEST_F(ProtocolComparisonUi, TheCanvasMenusCompareComparesAProtocolOpenedByItsDatabasePath) {
    DocumentTest::setText(doc->GetRootNode()->GetComponentInfo(), VLT_ComponentPath, u"Protocols/Changed");
    DocumentTest::setText(doc->GetRootNode()->GetComponentInfo(), VLT_ComponentGUID,
                          u"{D0000000-0000-0000-0000-000000000005}");
    ASSERT_EQ(doc->GetSourceVersion(), -3);
    services.byName[u"Protocols/Changed"] = [this] {
        kestrel::Object* copy = base()->clone();
        return kestrel::Ptr<kestrel::iComponentInfo>(
            static_cast<kestrel::iComponentInfo*>(copy->getAs(kestrel::iComponentInfo::Tag())));
    };
    appframe::test::MessageBoxAnswers none({});
    acceptSourcePage();
    EXPECT_TRUE(view->GetViewCommands().execute(doccmd::ID_COMPARE));
    ASSERT_NE(comparisonFrame(), nullptr) << "compared, not refused";
    EXPECT_EQ(comparisonFrame()->GetProtocolComparer()->GetSide(Side::RightSide).GetPath(),
              kestrel::WideString(u"Protocols/Changed"));
    EXPECT_TRUE(none.asked().empty());
}

TEST_F(ProtocolComparisonUi, AnEditIsComparedAgainOnRefreshAndTheScaleFollowsTheCommands) {
    view->CompareProtocols(base());
    CSplittedProtocolView* splitted = comparisonFrame()->GetSplittedView();
    CProtocolComparer* comparer = view->GetDiffDocument()->GetProtocolComparer();
    view->RefreshProtocolDiff(1, true, false);
    EXPECT_EQ(comparer->GetDiffItemCount(CProtocolComparer::TopLevel), 6u) << "nothing changed: no new comparison";
    // Filter deleted in the protocol window, then refreshed as a save does.
    view->GetSelection()->SelectObject(DocumentFixture::node(doc, u"Filter"));
    view->OnEditDelete();
    view->RefreshProtocolDiff(1, true, true);
    EXPECT_EQ(comparer->GetDiffType(CProtocolComparer::TopLevel, 1), kestrel::iProtocolDiffItem::DeletedComponent);
    EXPECT_EQ(marked(splitted->GetDiagramPane(Side::LeftSide)), (std::vector<int>{0, 2}))
        << "the left pane shows the edited protocol";
    EXPECT_EQ(marked(splitted->GetDiagramPane(Side::RightSide)), (std::vector<int>{0, 1, 2, 3}));

    splitted->ChangeScale(200);
    QScrollBar* leftBar = splitted->GetDiagramPane(Side::LeftSide)->canvas().horizontalScrollBar();
    QScrollBar* rightBar = splitted->GetDiagramPane(Side::RightSide)->canvas().horizontalScrollBar();
    ASSERT_GT(std::min(leftBar->maximum(), rightBar->maximum()), 20);
    leftBar->setValue(20);
    EXPECT_EQ(rightBar->value(), 20) << "the sides scroll together";
    splitted->SetScaleToFitOrDefault(false);
    for (const Side side : {Side::LeftSide, Side::RightSide}) {
        EXPECT_EQ(splitted->GetDiagramPane(side)->GetScale(), 75);
    }

    // A comparison that fails keeps the document counted as changed: the next refresh tries again.
    const auto deletions = [comparer] {
        int count = 0;
        for (std::uint32_t i = 0; i < comparer->GetDiffItemCount(CProtocolComparer::TopLevel); ++i) {
            count += comparer->GetDiffType(CProtocolComparer::TopLevel, static_cast<int>(i)) ==
                     kestrel::iProtocolDiffItem::DeletedComponent;
        }
        return count;
    };
    const int before = deletions();
    view->GetSelection()->SelectObject(DocumentFixture::node(doc, u"Reader"));
    view->OnEditDelete();
    CProtocolComparer::CDiffProtocolInfo& right = comparer->GetRightSide();
    right.SetDiffProtocol(nullptr, doc->GetServerConnection(), false, true);
    view->RefreshProtocolDiff(1, true, false);
    right.SetDiffProtocol(base(), doc->GetServerConnection(), true, true);
    view->RefreshProtocolDiff(1, true, false);
    EXPECT_GT(deletions(), before) << "compared again after the failure";
}

TEST_F(ProtocolComparisonUi, TwoFilesOfTheCommandLineOpenOneComparisonWithTheSecondOnTheLeft) {
    const kestrel::WideString base = appframe::toWideString(QString::fromStdString(comparetest::fixturePath("Base.xml")));
    const kestrel::WideString changed = appframe::toWideString(QString::fromStdString(comparetest::fixturePath("Changed.xml")));
    EXPECT_EQ(CWyvNetApp::ShowComparison(base, changed, services.connection.get()), 1);
    CChildDiffFrame* frame = CChildDiffFrame::FrameOf(area.currentSubWindow());
    ASSERT_NE(frame, nullptr);
    const CProtocolComparer* comparer = frame->GetProtocolComparer();
    EXPECT_EQ(comparer->GetSide(Side::LeftSide).GetTitle(), changed);
    EXPECT_EQ(comparer->GetSide(Side::RightSide).GetTitle(), base);
    EXPECT_EQ(comparer->GetDiffItemCount(CProtocolComparer::TopLevel), 6u);
    EXPECT_EQ(comparer->GetSideState(), 0) << "no protocol window to switch back to";

    // A file that holds no protocol, and one that does not exist, fail with their path.
    const std::string component = std::string(QUILLON_DOCUMENT_TEST_DATA) + "/OneComponent.qnxml";
    const kestrel::WideString notProtocol = appframe::toWideString(QString::fromStdString(component));
    const kestrel::WideString missing(u"/nonexistent/Missing.xml");
    const struct {
        const kestrel::WideString& second;
        const char* text;
    } rows[] = {{notProtocol, "is not a protocol or subprotocol"}, {missing, "Missing.xml"}};
    for (const auto& row : rows) {
        try {
            CWyvNetApp::ShowComparison(base, row.second, services.connection.get());
            ADD_FAILURE() << row.text;
        } catch (kestrel::Exception& e) {
            EXPECT_NE(DocumentTest::narrow(kestrel::WideString(e.getErrorMessageBlock(u"\n"))).find(row.text),
                      std::string::npos)
                << row.text;
        }
    }
    // A comparison that fails hands its reason on to the caller's message.
    kestrel::WideString reason;
    kestrel::iComponentInfo* second = baseDoc->GetRootNode()->GetComponentInfo();
    EXPECT_FALSE(CProtocolDiffHelper::CompareProtocols(nullptr, u"First", second, u"Second", services.connection.get(), 0,
                                                       &reason));
    EXPECT_EQ(DocumentTest::narrow(reason), "One of the protocols to compare is missing");
}

// The window of two compared files reads as its base's diagram does, by the file's name, not by the
// markers of the folders above it; its list and banners tell each difference by name.
TEST_F(ProtocolComparisonUi, TheWindowItsTabAndItsDifferencesReadAsTheUserNamedThem) {
    const kestrel::WideString base = appframe::toWideString(QString::fromStdString(comparetest::fixturePath("Base.xml")));
    const kestrel::WideString changed = appframe::toWideString(QString::fromStdString(comparetest::fixturePath("Changed.xml")));
    ASSERT_EQ(CWyvNetApp::ShowComparison(base, changed, services.connection.get()), 1);
    CChildDiffFrame* frame = CChildDiffFrame::FrameOf(area.currentSubWindow());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->windowTitle().toStdString(), "Base.xml");
    tabs.UpdateTabs();
    const int tab = tabs.GetModel().FindWindow(frame);
    ASSERT_GE(tab, 0);
    EXPECT_EQ(appframe::toQString(tabs.GetModel().GetItem(tab).text).toStdString(), "Base.xml") << "no folder markers";

    CSplittedProtocolView* splitted = frame->GetSplittedView();
    CProtocolDiffListView* list = splitted->GetDiffList();
    ASSERT_EQ(list->count(), 6);
    const QString rows[] = {
        QStringLiteral("1. Modified component: Reader\n  Modified parameter: Files\n    a.txt \u00A6 c.txt vs. a.txt \u00A6 b.txt"),
        QStringLiteral("2. Modified subprotocol: Sub\n  Modified component: Inner\n    Modified parameter: Limit\n      6 vs. 5"),
        QStringLiteral("3. Deleted component: Writer"),
        QStringLiteral("4. Deleted pipe: Sub no longer connects to Writer from the Pass Port"),
        QStringLiteral("5. Deleted pipe: Filter no longer connects to Writer from the Fail Port"),
        QStringLiteral("6. Modified protocol: Main"),
    };
    for (int i = 0; i < list->count(); ++i) {
        EXPECT_EQ(list->item(i)->text().toStdString(), rows[i].toStdString());
    }
    EXPECT_TRUE(frame->OnNavigateDiff(0, 1));
    const QString banner = splitted->GetBanner(Side::LeftSide)->text();
    EXPECT_TRUE(banner.contains(QStringLiteral("Difference 1 of 6: Modified component: Reader<br>"))) << banner.toStdString();
    EXPECT_FALSE(banner.contains(QStringLiteral("&gt;&gt;"))) << banner.toStdString();
}

// A long difference wraps in its banner and scrolls there: in a small window the diagrams keep the
// room, in a large one the banner shows the whole text.
TEST_F(ProtocolComparisonUi, ALongDifferenceWrapsAndScrollsInItsBannerAndLeavesTheDiagramsTheirRoom) {
    const kestrel::WideString base = appframe::toWideString(QString::fromStdString(comparetest::fixturePath("Base.xml")));
    const kestrel::WideString changed = appframe::toWideString(QString::fromStdString(comparetest::fixturePath("Changed.xml")));
    const auto resized = [&](int width, int height) {
        area.resize(width, height);
        QCoreApplication::processEvents();
    };
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    resized(700, 400);  // what a 700 by 500 window leaves its protocol windows
    ASSERT_EQ(CWyvNetApp::ShowComparison(base, changed, services.connection.get()), 1);
    CChildDiffFrame* frame = CChildDiffFrame::FrameOf(area.currentSubWindow());
    ASSERT_NE(frame, nullptr);
    frame->showMaximized();
    QCoreApplication::processEvents();
    CSplittedProtocolView* splitted = frame->GetSplittedView();
    CProtocolDiffBannerView* banner = splitted->GetBanner(Side::LeftSide);
    QWidget* bannerRow = banner->parentWidget()->parentWidget();  // the banner's scrolled area
    CWyvNetTiledView* diagram = splitted->GetDiagramPane(Side::LeftSide);
    EXPECT_GE(diagram->height(), splitted->height() / 2) << "as it opens: diagram " << diagram->height() << " of "
                                                         << splitted->height();
    EXPECT_GE(bannerRow->height(), banner->heightForWidth(banner->width())) << "the summary in sight";

    splitted->GetDiffList()->setCurrentRow(1);  // the subprotocol's difference, four lines deep
    QCoreApplication::processEvents();
    ASSERT_TRUE(banner->text().contains(QStringLiteral("Modified parameter: Limit"))) << banner->text().toStdString();
    EXPECT_TRUE(banner->wordWrap());
    EXPECT_LE(bannerRow->height(), splitted->height() / 4 + 1) << "banner " << bannerRow->height() << " of " << splitted->height();
    EXPECT_GE(diagram->height(), splitted->height() / 2) << "diagram " << diagram->height() << " of " << splitted->height();
    EXPECT_GT(banner->height(), bannerRow->height()) << "the rest of the text scrolls";

    resized(1920, 980);
    splitted->GetDiffList()->setCurrentRow(0);
    splitted->GetDiffList()->setCurrentRow(1);
    QCoreApplication::processEvents();
    EXPECT_GE(bannerRow->height(), banner->heightForWidth(banner->width())) << "the whole text in sight";
    EXPECT_GE(diagram->height(), splitted->height() / 2) << "diagram " << diagram->height() << " of " << splitted->height();
}

// A protocol of the comparison fixtures opened in its own window.
CWyvNetDoc* openFixture(CWyvNetDocTemplateFactory& factory, const char* name) {
    return dynamic_cast<CWyvNetDoc*>(factory.GetWyvNetDocTemplate(133)->OpenDocumentFile(
        appframe::OpenRequest::localFile(QString::fromStdString(comparetest::fixturePath(name))), true));
}

// The main window's own commands reach the comparison window in front.
class ProtocolComparisonInMainFrame : public testing::Test {
protected:
    ProtocolComparisonInMainFrame() : frame(QSize(1280, 1024), true), factory(frame.GetMdiArea()) {
        CProtocolDiffHelper::SetDocTemplates(&factory);
    }
    ~ProtocolComparisonInMainFrame() override { CProtocolDiffHelper::SetDocTemplates(nullptr); }
    CWyvNetDoc* open(const char* name) { return openFixture(factory, name); }

    DocumentTest::FakeServices services;
    CMainFrame frame;
    CWyvNetDocTemplateFactory factory;
};

TEST_F(ProtocolComparisonInMainFrame, ScaleFitAndTheDifferenceStepsActOnTheComparisonInFront) {
    CWyvNetDoc* base = open("Base.xml");
    CWyvNetDoc* changed = open("Changed.xml");
    changed->GetView()->CompareProtocols(base->GetRootNode()->GetComponentInfo());
    CChildDiffFrame* comparison = CChildDiffFrame::FrameOf(frame.GetMdiArea().currentSubWindow());
    ASSERT_NE(comparison, nullptr);
    CSplittedProtocolView* splitted = comparison->GetSplittedView();
    appframe::CommandTable& commands = frame.GetCommands();
    // The active window is the comparison: its content and the window of each of its parts know
    // the comparison; a protocol window knows none.
    EXPECT_EQ(iProtocolWindows::Get().GetTopWindow(), splitted);
    EXPECT_EQ(CWyvNetUtils::GetActiveDiffWnd(), splitted);
    iComparisonWindows& comparisons = iComparisonWindows::Get();
    for (const QWidget* part : {static_cast<const QWidget*>(comparison), static_cast<const QWidget*>(splitted),
                                static_cast<const QWidget*>(splitted->GetDiagramPane(Side::LeftSide))}) {
        EXPECT_EQ(comparisons.GetDiffWndComparer(part), comparison->GetProtocolComparer());
    }
    EXPECT_NE(comparison->GetProtocolComparer(), nullptr);
    EXPECT_EQ(comparisons.GetDiffWndComparer(changed->GetViewWidget()), nullptr);
    EXPECT_EQ(comparisons.GetDiffWndComparer(nullptr), nullptr);

    splitted->ChangeScale(150);
    commands.update(toolbar::ScaleDefault);
    ASSERT_TRUE(commands.action(toolbar::ScaleDefault)->isEnabled());
    commands.execute(toolbar::ScaleDefault);
    for (const Side side : {Side::LeftSide, Side::RightSide}) {
        EXPECT_EQ(splitted->GetDiagramPane(side)->GetScale(), 75) << "the default comparison scale";
    }
    commands.update(toolbar::FitToScreen);
    ASSERT_TRUE(commands.action(toolbar::FitToScreen)->isEnabled());
    commands.execute(toolbar::FitToScreen);
    CWyvNetTiledView* right = splitted->GetDiagramPane(Side::RightSide);
    EXPECT_EQ(right->GetScale(), right->GetScaleToFit(6));

    commands.update(doccmd::ID_NEXT_CHANGE);
    ASSERT_TRUE(commands.action(doccmd::ID_NEXT_CHANGE)->isEnabled());
    commands.execute(doccmd::ID_NEXT_CHANGE);
    EXPECT_EQ(comparison->GetProtocolComparer()->GetCurrentDiff(), 0);
    commands.update(doccmd::ID_SWITCH_VIEW);
    EXPECT_EQ(commands.action(doccmd::ID_SWITCH_VIEW)->text(), QStringLiteral("Go to Source Protocol window"));
    commands.execute(doccmd::ID_SWITCH_VIEW);
    EXPECT_EQ(CChildFrame::FrameOfDocument(changed), frame.GetMdiArea().currentSubWindow());
}

// A node of a comparison is only looked at: the Parameters pane shows it without editors, while
// the same node in its protocol's own window stays editable.
class ProtocolComparisonWithPanes : public testing::Test {
protected:
    ProtocolComparisonWithPanes() : frame(QSize(1280, 1024)), factory(frame.GetMdiArea()) {
        CQNServerList::GetInstance().Append(services.connection.get());
        CProtocolDiffHelper::SetDocTemplates(&factory);
        frame.ShowMainWindow();
    }
    ~ProtocolComparisonWithPanes() override {
        frame.SetLinkNode(nullptr);
        frame.CloseWindows(false, false);
        CProtocolDiffHelper::SetDocTemplates(nullptr);
        CQNServerList::GetInstance().Clear();
    }
    CWyvNetDoc* open(const char* name) { return openFixture(factory, name); }

    // The application first: the panes take their messages through its dispatcher.
    appframe::Application application{QStringList{QStringLiteral("quillon")}};
    DocumentTest::FakeServices services;
    CMainFrame frame;
    CWyvNetDocTemplateFactory factory;
};

TEST_F(ProtocolComparisonWithPanes, TheParametersOfANodeInAComparisonCannotBeEdited) {
    CWyvNetDoc* base = open("Base.xml");
    CWyvNetDoc* changed = open("Changed.xml");
    changed->GetView()->CompareProtocols(base->GetRootNode()->GetComponentInfo());
    CChildDiffFrame* comparison = CChildDiffFrame::FrameOf(frame.GetMdiArea().currentSubWindow());
    ASSERT_NE(comparison, nullptr);
    CSplittedProtocolView* splitted = comparison->GetSplittedView();
    auto* pane = dynamic_cast<CParamPaneBase*>(frame.GetWyvNetPane(WyvNetPanes::Parameters, WyvNetPanes::PaneCreate));
    ASSERT_NE(pane, nullptr);
    const auto reader = [](CWyvNetDoc* doc) -> CLinkNode* {
        kestrel::Array<CLinkNode*> nodes;
        doc->GetLinkNodes(nodes);
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            if (nodes[i]->GetName() == kestrel::WideString(u"Reader")) {
                return nodes[i];
            }
        }
        return nullptr;
    };
    const struct {
        const char* where;
        CWyvNetDoc* doc;
        bool editable;
    } cases[] = {
        {"the protocol's window", changed, true},
        {"the comparison's left side", splitted->GetDiagramPane(Side::LeftSide)->GetWyvNetDoc(), false},
        {"the comparison's right side", splitted->GetDiagramPane(Side::RightSide)->GetWyvNetDoc(), false},
        {"the base protocol's window", base, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        CLinkNode* node = reader(c.doc);
        ASSERT_NE(node, nullptr);
        frame.SetLinkNode(node);
        ASSERT_EQ(pane->CurrentNode(), node);
        EXPECT_EQ(pane->Grid()->GetAllowEdit(), c.editable);
        // The row of the reader's files offers its editor only where the node may change.
        const auto* files = pane->Grid()->findItem(QStringLiteral("Files"));
        ASSERT_NE(files, nullptr);
        EXPECT_EQ(files->flags() != 0u, c.editable) << files->flags();
    }
}

// A change of the log-on user (mode 1) keeps every document on its server but closes the
// comparisons and makes the documents' versions unknown again.
TEST_F(ProtocolComparisonInMainFrame, AChangeOfUserClosesTheComparisonsAndKeepsTheServer) {
    frame.SetDocumentTemplates([this] {
        std::vector<appframe::DocumentTemplate*> templates;
        for (const auto& made : factory.GetTemplates()) {
            templates.push_back(made.get());
        }
        return templates;
    });
    CWyvNetDoc* base = open("Base.xml");
    CWyvNetDoc* changed = open("Changed.xml");
    changed->GetView()->CompareProtocols(base->GetRootNode()->GetComponentInfo());
    ASSERT_NE(changed->GetView()->GetDiffDocument(), nullptr);
    changed->SetSourceVersion(3);
    CQNServerConnection* server = changed->GetServerConnection();
    kestrel::Object* made = kestrel::newInstance("Veltrane.CQNServerConnection.1");
    kestrel::Ptr<CQNServerConnection> other(static_cast<CQNServerConnection*>(made->getAs(CQNServerConnection::Tag())));
    frame.SanitizeOpenDocs(1, other.get());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(changed->GetView()->GetDiffDocument(), nullptr);
    EXPECT_EQ(CChildDiffFrame::FrameOf(frame.GetMdiArea().currentSubWindow()), nullptr) << "no comparison window";
    EXPECT_EQ(changed->GetServerConnection(), server);
    EXPECT_EQ(changed->GetSourceVersion(), -4);
    frame.SetDocumentTemplates(nullptr);
}

// Pixels of the colour (0xRRGGBB) in a comparison pane as it is drawn now.
int pixelsOf(CWyvNetTiledView* pane, unsigned int rgb) {
    const QImage image = pane->widget()->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += (image.pixel(x, y) & 0xFFFFFFu) == rgb ? 1 : 0;
        }
    }
    return count;
}

// F3 and Shift+F3 step through the differences of the comparison in front; the keyboard's display
// switches redraw it: Ctrl+Shift+D takes the node frames off, Ctrl+Shift+S gives every label one look.
TEST_F(ProtocolComparisonInMainFrame, F3StepsThroughTheDifferencesAndTheDisplayKeysRedrawTheLabels) {
    CWyvNetDoc* base = open("Base.xml");
    CWyvNetDoc* changed = open("Changed.xml");
    frame.show();
    changed->GetView()->CompareProtocols(base->GetRootNode()->GetComponentInfo());
    CChildDiffFrame* comparison = CChildDiffFrame::FrameOf(frame.GetMdiArea().currentSubWindow());
    ASSERT_NE(comparison, nullptr);
    appframe::CommandTable& commands = frame.GetCommands();
    EXPECT_EQ(frame.OnRelayFunctionKeyActionMsg(toolbar::KeyF5), 1) << "a grid's F5 runs no comparison";
    EXPECT_FALSE(frame.PreTranslateKey(MainFrameRules::KeyF6, false, false)) << "nor does F6";
    commands.execute(CMainFrame::CmdFindNext);
    commands.execute(CMainFrame::CmdFindNext);
    EXPECT_EQ(comparison->GetProtocolComparer()->GetCurrentDiff(), 1);
    commands.execute(CMainFrame::CmdFindPrev);
    EXPECT_EQ(comparison->GetProtocolComparer()->GetCurrentDiff(), 0);

    CWyvNetTiledView* right = comparison->GetSplittedView()->GetDiagramPane(Side::RightSide);
    // Navigate is the bird's-eye view of the comparison's right diagram.
    commands.update(toolbar::Navigate);
    ASSERT_TRUE(commands.action(toolbar::Navigate)->isEnabled());
    commands.execute(toolbar::Navigate);
    EXPECT_TRUE(right->IsBirdsEyeViewActive());
    commands.execute(toolbar::Navigate);
    EXPECT_FALSE(right->IsBirdsEyeViewActive());
    kestrel::WideString label;
    CProtocolDiffHelper::GetDiffLabel(right->FindNodeInView(3), label);
    EXPECT_EQ(DocumentTest::narrow(label), "3") << "Writer is the third difference of the list";
    CProtocolDiffHelper::GetDiffLabel(right->FindNodeInView(1), label);
    EXPECT_TRUE(label.isEmpty()) << "Filter is no difference";

    constexpr unsigned int kFrame = 0xE04000;
    const ComparisonLabels::Colours modified = ComparisonLabels::LabelColours(2, false);
    const ComparisonLabels::Colours single = ComparisonLabels::LabelColours(2, true);
    EXPECT_GT(pixelsOf(right, kFrame), 0);
    EXPECT_GT(pixelsOf(right, modified.background), 0) << "a modified node's label";
    EXPECT_TRUE(frame.PreTranslateKey('D', true, true));
    EXPECT_EQ(pixelsOf(right, kFrame), 0) << "no frames";
    EXPECT_GT(pixelsOf(right, modified.background), 0) << "the labels stay";
    EXPECT_TRUE(frame.PreTranslateKey('S', true, true));
    EXPECT_EQ(pixelsOf(right, modified.background), 0);
    EXPECT_GT(pixelsOf(right, single.background), 0);
    EXPECT_TRUE(frame.PreTranslateKey('3', true, true));
    EXPECT_EQ(ComparisonDisplaySwitches::Get().labelCorner, 5);
    if (const char* folder = std::getenv("QUILLON_SCREENSHOT_DIR")) {
        right->widget()->grab().save(QString::fromUtf8(folder) + QStringLiteral("/comparison-labels.png"));
    }
    // The switches are the process's: back as they were.
    ComparisonDisplaySwitches::Get() = ComparisonDisplaySwitches();
}

}  // namespace

namespace {

// The Protocol Comparison pane, shown from View > Panes, lists the differences of the comparison in
// front; asked for a subprotocol's level it lists that level's; a click on a top-level difference
// shows it in the comparison window; a comparison that closes leaves the pane empty.
TEST_F(ProtocolComparisonInMainFrame, TheComparisonPaneListsALevelsDifferencesAndShowsOneInTheWindow) {
    frame.show();
    CWyvNetDoc* base = open("Base.xml");
    CWyvNetDoc* changed = open("Changed.xml");
    changed->GetView()->CompareProtocols(base->GetRootNode()->GetComponentInfo());
    CChildDiffFrame* comparison = CChildDiffFrame::FrameOf(frame.GetMdiArea().currentSubWindow());
    ASSERT_NE(comparison, nullptr);
    auto* pane = dynamic_cast<CProtocolDiffPane*>(frame.GetWyvNetPane(
        WyvNetPanes::ProtocolComparison, WyvNetPanes::PaneCreate | WyvNetPanes::PaneShow));
    ASSERT_NE(pane, nullptr) << "the pane of its own, no placeholder";
    const std::string window = "Protocol Comparison - " + comparetest::fixturePath("Changed.xml");
    EXPECT_EQ(DocumentTest::narrow(pane->GetTitle()) + ".xml", window) << "named by the window compared";
    const QStringList top = pane->Lines();
    ASSERT_EQ(top.size(), 6) << top.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(top[2], QStringLiteral("3. Deleted component: Writer"));

    pane->ShowLevel(comparison->GetSplittedView()->GetDocument(), kestrel::WideString(u"2"));
    EXPECT_EQ(DocumentTest::narrow(pane->GetTitle()).substr(window.size() - 4), " / Sub") << "and its subprotocol";
    EXPECT_EQ(pane->Lines(), QStringList{QStringLiteral("1. Modified component: Inner | Modified parameter: Limit | 6 vs. 5")});

    pane->ShowLevel(comparison->GetSplittedView()->GetDocument(), kestrel::WideString(CProtocolComparer::TopLevel));
    QTreeWidget* tree = pane->GetTree();
    const QRect third = tree->visualItemRect(tree->topLevelItem(2));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, third.center());
    EXPECT_EQ(comparison->GetProtocolComparer()->GetCurrentDiff(), 2);
    EXPECT_EQ(frame.GetMdiArea().currentSubWindow(), comparison);

    comparison->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pane->ShowLevel(nullptr, kestrel::WideString(CProtocolComparer::TopLevel));
    EXPECT_TRUE(pane->Lines().isEmpty());
}

}  // namespace
