// The source chooser opened for a component of an open protocol: its Preview runs the property
// chooser on the entered file, against the stand-in's previewer, and the properties picked there
// come back with the files, unless the name field has moved on to another file.
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "appframe/MessageBox.h"
#include "document/tests/DocumentFixture.h"
#include "dialogs/ui/PropertyChooserDlg.h"
#include "frame/ui/MainFrame.h"
#include "kestrel/Constants.h"
#include "serverfiles/tests/SFDServerFixture.h"
#include "serverfiles/ui/SFDEntryPoints.h"
#include "serverfiles/ui/SFDVariants.h"

namespace {

// Adds a main frame and a document template to the server fixture, because the node under test has
// to sit in a document. Message box texts are collected in boxes, so a test can assert that none
// appeared.
class SFDSourcePreview : public sfdtest::SFDServer {
protected:
    SFDSourcePreview() : frame(QSize(1280, 1024), true), factory(frame.GetMdiArea()) {
        frame.SetDocumentTemplates([this] {
            return std::vector<appframe::DocumentTemplate*>{factory.GetWyvNetDocTemplate(133)};
        });
        // The previous answerer is kept for the destructor. This one writes to a member, so it
        // must not stay installed once the fixture is gone.
        kept = appframe::MessageBox::setAnswerer([this](QMessageBox& box) { boxes.push_back(box.text().toStdString()); });
        change([](standin::Scenario& s) {
            s.files = {{"/srv/in/a.csv", "1"}, {"/srv/in/b.csv", "2"}};
            standin::Job job;
            job.statuses = {6};
            job.results = {{"FileText", {"a\tb\tc\n1\t2\t3\n"}}};
            s.protocolJobs["Source Previewer"] = job;
        });
        // The base class logged on before this setting existed, and a connection reads the
        // settings at log-on. The setting therefore comes first and a new connection second; with
        // the old one the dialog would not know the runner's endpoint.
        setSetting("RUNNERENDPOINT", "{self}/vlt/runner");
        connection = logOn(server);
    }
    // reader() changes documents, so they are marked unmodified before their windows are closed.
    ~SFDSourcePreview() override {
        appframe::MessageBox::setAnswerer(kept);
        frame.MarkAllDocsUnmodified();
        frame.CloseWindows(false, false);
    }

    // A reader node whose component keeps properties, in a protocol of the frame.
    CLinkNode* reader(const char16_t* keep, bool withKeep = true) {
        auto* doc = dynamic_cast<CWyvNetDoc*>(factory.GetWyvNetDocTemplate(133)->OpenDocumentFile(appframe::OpenRequest(), true));
        EXPECT_NE(doc, nullptr);
        kestrel::Ptr<kestrel::iComponentInfo> component = DocumentTest::newComponent(u"Reader");
        component->setParameter(u"Source", VLT_URLType, 0, u"", u"");
        component->getParameterValues()->find(u"Source")->setValue(u"/srv/in/a.csv");
        // Without withKeep the parameter is left out altogether, which is not the same as an empty
        // value. The hidden Preview test depends on that.
        if (withKeep) {
            component->setParameter(VLT_KeepProperties, VLT_PropertyPreviewType, 0, u"", u"");
            component->getParameterValues()->find(VLT_KeepProperties)->setValue(keep);
        }
        CLinkNode* node = doc->NewItem(component.get(), QPoint(50, -50), false);
        doc->AddNodeComponentToProtocol(node);
        return node;
    }

    static QPushButton* button(const CSFDDialog& dialog, int id) {
        return static_cast<QPushButton*>(FindDialogItem(&dialog, id));
    }

    // Answers the property chooser the Preview opens: notes its source, waits for its preview,
    // discards every property and presses OK.
    void discardAllInTheChooser() {
        // Queued, not called: the click on Preview returns only when the chooser closes, so the
        // answer has to run from the chooser's own event loop.
        QTimer::singleShot(0, &frame, [this] { answerChooser(); });
    }
    void answerChooser() {
        auto* chooser = qobject_cast<CPropertyChooserDlg*>(QApplication::activeModalWidget());
        // The source dialog may still be the active modal widget. The cast then gives null and the
        // check repeats every 20 ms until the chooser is up.
        if (chooser == nullptr) {
            QTimer::singleShot(20, &frame, [this] { answerChooser(); });
            return;
        }
        chooserSource = chooser->GetSource();
        // A preview that takes over 20 seconds rejects the chooser, so the blocked click returns
        // and the test fails on its expectations.
        if (!QTest::qWaitFor([&] { return !chooser->IsPreviewing(); }, 20000)) {
            static_cast<QDialog*>(chooser)->reject();
            return;
        }
        static_cast<QPushButton*>(chooser->GetDlgItem(CPropertyChooserDlg::IDC_DISCARD_ALL))->click();
        chooser->OnOK();
    }

    // Order matters: the factory is built from the frame's MDI area, so frame must come before it.
    DocumentTest::FakeServices services;
    CMainFrame frame;
    CWyvNetDocTemplateFactory factory;
    std::vector<std::string> boxes;
    appframe::MessageBox::Answerer kept;
    std::u16string chooserSource;
};

TEST_F(SFDSourcePreview, PropertiesPickedWithPreviewComeBackWithTheFile) {
    CLinkNode* node = reader(u"b,a");
    CSourceSFD dialog(connection.get(), u"/srv/in/a.csv", false, node, {u"/srv/in/a.csv"});
    std::vector<std::u16string> paths;
    // A starting value no dialog would give, so a DoModal that leaves properties unwritten shows
    // up as a failure.
    std::u16string properties = u"untouched";
    QTimer::singleShot(0, [&] {
        QPushButton* preview = button(dialog, CSFDDialog::IDC_PREVIEW);
        EXPECT_TRUE(preview->isVisible());
        EXPECT_TRUE(preview->isEnabled()) << "one server file is named";
        // Must come before the click, which does not return until the chooser has been answered.
        discardAllInTheChooser();
        preview->click();
        EXPECT_EQ(sfdtest::n8(chooserSource), "/srv/in/a.csv");
        button(dialog, CSFDDialog::IDC_SELECT)->click();
    });
    ASSERT_EQ(dialog.DoModal(paths, properties), CQuillonBaseDlg::IDOK);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(sfdtest::n8(paths[0]), "/srv/in/a.csv");
    // The node started with "b,a"; "-" stands for none kept, and differs from the empty text given
    // for another file.
    EXPECT_EQ(sfdtest::n8(properties), "-") << "every property discarded in the chooser";
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SFDSourcePreview, TheNodesOwnPropertiesStayForItsFileAndGoForAnother) {
    struct Case {
        const char16_t* typed;
        const char* properties;
    };
    // Both names are typed relative to /srv/in, the folder of the default path. a.csv is the
    // node's own source and keeps "b,a"; b.csv is another file and gets an empty text.
    for (const Case& c : {Case{u"a.csv", "b,a"}, Case{u"b.csv", ""}}) {
        CLinkNode* node = reader(u"b,a");
        CSourceSFD dialog(connection.get(), u"/srv/in/a.csv", false, node, {u"/srv/in/a.csv"});
        std::vector<std::u16string> paths;
        std::u16string properties = u"untouched";
        QTimer::singleShot(0, [&] {
            dialog.NameField()->setText(QString::fromStdU16String(c.typed));
            button(dialog, CSFDDialog::IDC_SELECT)->click();
        });
        ASSERT_EQ(dialog.DoModal(paths, properties), CQuillonBaseDlg::IDOK) << sfdtest::n8(c.typed);
        EXPECT_EQ(sfdtest::n8(properties), c.properties) << sfdtest::n8(c.typed);
    }
}

TEST_F(SFDSourcePreview, PreviewIsHiddenWithoutANodeThatKeepsProperties) {
    CLinkNode* plain = reader(u"", false);
    // Two ways to have nothing to preview: no node at all, and a node whose component lacks the
    // keep-properties parameter.
    for (CLinkNode* node : {static_cast<CLinkNode*>(nullptr), plain}) {
        CSourceSFD dialog(connection.get(), u"/srv/in/a.csv", false, node, {u"/srv/in/a.csv"});
        dialog.show();
        // A child of a hidden window is never visible, so the check means something only once the
        // dialog is shown.
        QCoreApplication::processEvents();
        EXPECT_FALSE(button(dialog, CSFDDialog::IDC_PREVIEW)->isVisible());
        static_cast<QDialog&>(dialog).reject();
    }
}

}  // namespace
