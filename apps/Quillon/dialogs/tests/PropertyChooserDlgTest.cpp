// The property chooser dialog against the stand-in, driven as a user drives it: the preview in the
// table, the keep list read back, keep and discard, messages, Enter in the record count, header
// selection, and a second reload while the first preview still waits on the server.
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <mutex>

#include "Farwire2/LocatorSoap.h"
#include "StandIn/StandIn.h"
#include "connection/model/RemoteSoapHolder.h"
#include "dialogs/tests/DialogDriver.h"
#include "dialogs/ui/PropertyChooserDlg.h"
#include "dialogs/ui/PropertyChooserListCtrl.h"
#include "kestrel/Class.h"
#include "shell/model/QuillonClasses.h"
#include "zqcore/Settings.h"

namespace propertychooserdlgtest {

standin::Scenario previewServer() {
    standin::Scenario s;
    s.users.push_back({"u", "p", "S-1", {}});
    s.settings = {{"XMLDBENDPOINT", "{self}/vlt/xmldb"}, {"FILEENDPOINT", "{self}/vlt/file"},
                  {"RUNNERENDPOINT", "{self}/vlt/runner"}, {"ROOT", "{self}"}, {"SSLROOT", "{self}"},
                  {"SERVERVERSION", "9.0"}};
    s.methods = "1;ListMethods;GetEndpoint";
    return s;
}

class PropertyChooserDlgUi : public ::testing::Test {
protected:
    PropertyChooserDlgUi() : server(previewServer()) {
        // Read before the next line replaces it, so that the destructor can put it back.
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        // Points the settings at a temporary folder before GetFolder() is asked for it, which
        // keeps the tests out of the user's own configuration.
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        std::filesystem::create_directories(zqSettings::GetFolder());
        // logOn() makes the connection by its class name, so the classes must be bound first.
        QuillonClasses::Bind();
        connection = logOn();
    }
    kestrel::Ptr<CQNServerConnection> logOn() {
        kestrel::Object* made = kestrel::newInstance("Veltrane.CQNServerConnection.1");
        // getAs is asked with the class's own tag, which is what makes the static_cast from its
        // result hold.
        kestrel::Ptr<CQNServerConnection> fresh(static_cast<CQNServerConnection*>(made->getAs(CQNServerConnection::Tag())));
        fresh->Initialize(server.wideUrl("/veltrane/locator").c_str());
        const RemoteLocatorHolder locator(fresh.get());
        kestrel::WideString session;
        kestrel::WideString error;
        // EXPECT and not ASSERT, because the fatal form cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(locator->Login(u"u", u"p", u"QNClient", u"20.1.0.2208", u"host", session, error));
        return fresh;
    }
    ~PropertyChooserDlgUi() override { qputenv("XDG_CONFIG_HOME", m_oldConfig); }

    // Replaces the whole preview job for later launches. In these tests status 6 brings data and
    // status 5 a message in its place; delayMs holds the launch, which keeps a preview waiting.
    // The lock is needed because the server may be reading the jobs.
    void script(int status, standin::Pairs results, int delayMs = 0) {
        standin::Job job;
        job.statuses = {status};
        job.results = std::move(results);
        job.launchDelayMs = delayMs;
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().protocolJobs["Source Previewer"] = job;
    }
    // Returns with the first preview finished, so callers can check the table at once. A test that
    // needs a waiting preview has to build the dialog itself.
    std::unique_ptr<CPropertyChooserDlg> open(const std::u16string& keep, const std::u16string& source = u"userdata:/in/a.txt") {
        auto dialog = std::make_unique<CPropertyChooserDlg>(connection.get(), source, nullptr, keep, nullptr, u"{GUID-1}", true);
        dialog->show();
        settle(*dialog);
        return dialog;
    }
    static void settle(const CPropertyChooserDlg& dialog) {
        // qWaitFor keeps the event loop running, which a plain sleep would not, so the outcome of
        // the preview can reach the dialog. It gives up after 20 seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.IsPreviewing(); }, 20000));
    }
    // Follows the order on screen and leaves out hidden columns, so it shows both the order and
    // the effect of a discard.
    static QStringList headers(const CPropertyChooserListCtrl& table) {
        QStringList shown;
        for (int position = 0; position < table.visibleColumnCount(); ++position) {
            shown << table.visibleColumnAt(position)->caption();
        }
        return shown;
    }
    static QStringList excluded(const CPropertyChooserDlg& dialog) {
        const auto* list = static_cast<QListWidget*>(dialog.GetDlgItem(CPropertyChooserDlg::IDC_EXCLUDED));
        QStringList items;
        for (int row = 0; row < list->count(); ++row) {
            items << list->item(row)->text();
        }
        return items;
    }
    static QString keepShown(const CPropertyChooserDlg& dialog) {
        return static_cast<QLineEdit*>(dialog.GetDlgItem(CPropertyChooserDlg::IDC_KEEP_TEXT))->text();
    }
    // An error table has one column, so its first cell is the whole message line.
    static QString firstCell(const CPropertyChooserListCtrl& table, int record) {
        return table.record(record)->item(0)->caption();
    }
    // The hint of a job the server holds, other than the one named; empty when none comes.
    std::string heldHint(const std::string& other) {
        std::string hint;
        (void)QTest::qWaitFor(
            [&] {
                // Locked anew for each try and released in between; held through the whole wait,
                // it would block the server from taking the launch in.
                std::lock_guard<std::mutex> guard(server.stateLock());
                for (const auto& [id, job] : server.scenario().jobs) {
                    // Passes over jobs without a hint, the one the caller already knows and those
                    // already asked to stop, so what is left is still waiting.
                    if (!job.launchHint.empty() && job.launchHint != other && !job.stopRequested) {
                        hint = job.launchHint;
                    }
                }
                return !hint.empty();
            },
            20000);
        return hint;
    }
    // Returns a copy, so the caller can look through it without holding the lock.
    std::vector<standin::Scenario::BlockingLaunch> launches() {
        std::lock_guard<std::mutex> guard(server.stateLock());
        return server.scenario().blockingLaunches;
    }
    // A missing name and a name without values both give "(none)", which a failed comparison then
    // prints.
    static std::string valueOf(const standin::Pairs& pairs, const std::string& name) {
        for (const auto& [key, values] : pairs) {
            if (key == name && !values.empty()) {
                return values.front();
            }
        }
        return "(none)";
    }

    // Members are destroyed from the last to the first: the connection goes before the server it
    // talks to, and the temporary folder goes at the end.
    QTemporaryDir m_config;
    QByteArray m_oldConfig;
    standin::StandIn server;
    kestrel::Ptr<CQNServerConnection> connection;
};

// The first line names the columns and each further line is one record, with tabs between the
// fields: three columns and two records.
const standin::Pairs kABC = {{"FileText", {"a\tb\tc\n1\t2\t3\n4\t5\t6\n"}}};

}  // namespace propertychooserdlgtest

using propertychooserdlgtest::PropertyChooserDlgUi;
using propertychooserdlgtest::kABC;

TEST_F(PropertyChooserDlgUi, AKeepListOrdersTheColumnsAndListsTheRestAsExcluded) {
    script(6, kABC);
    const auto dialog = open(u"b,a");
    CPropertyChooserListCtrl& table = dialog->Table();
    EXPECT_EQ(table.GetDisplayState(), CPropertyChooserListCtrl::Data);
    // The order comes from the keep list "b,a" and not from the data, where a stands first.
    EXPECT_EQ(headers(table), QStringList({"b", "a"}));
    EXPECT_EQ(excluded(*dialog), QStringList({"c"}));
    EXPECT_EQ(keepShown(*dialog), "b,a");
    EXPECT_EQ(dialog->GetChosenPropertiesText(), u"b,a");
    EXPECT_FALSE(dialog->GetAllKept());
    EXPECT_EQ(table.recordCount(), 2);
    EXPECT_TRUE(dialog->GetDlgItem(CPropertyChooserDlg::IDOK)->isEnabled());
    EXPECT_TRUE(dialog->GetDlgItem(CPropertyChooserDlg::IDCANCEL)->isEnabled());
    ASSERT_EQ(launches().size(), 1u);
    // Nobody has touched the record count yet, so this is what the dialog asks for by itself.
    EXPECT_EQ(valueOf(launches()[0].parameters, "Maximum"), "5");
    EXPECT_EQ(valueOf(launches()[0].parameters, "Source"), "userdata:/in/a.txt");
}

TEST_F(PropertyChooserDlgUi, DiscardAndKeepButtonsRewriteTheKeepList) {
    script(6, kABC);
    // An empty keep list means that all columns are kept.
    const auto dialog = open(u"");
    EXPECT_EQ(headers(dialog->Table()), QStringList({"a", "b", "c"}));
    EXPECT_EQ(dialog->GetChosenPropertiesText(), u"");  // all kept

    dialogtest::click(static_cast<QPushButton*>(dialog->GetDlgItem(CPropertyChooserDlg::IDC_DISCARD_ALL)));
    EXPECT_TRUE(headers(dialog->Table()).isEmpty());
    EXPECT_EQ(excluded(*dialog), QStringList({"a", "b", "c"}));
    // The field is empty, but the chosen text is "-": an empty text already stands for all kept,
    // so keeping none needs a mark of its own.
    EXPECT_EQ(keepShown(*dialog), "");
    EXPECT_EQ(dialog->GetChosenPropertiesText(), u"-");  // none kept

    auto* list = static_cast<QListWidget*>(dialog->GetDlgItem(CPropertyChooserDlg::IDC_EXCLUDED));
    // Selected in the order c, a, yet the columns come back as a, c: the order of selecting does
    // not count.
    list->item(2)->setSelected(true);  // c
    list->item(0)->setSelected(true);  // a
    dialogtest::click(static_cast<QPushButton*>(dialog->GetDlgItem(CPropertyChooserDlg::IDC_KEEP_SELECTED)));
    EXPECT_EQ(headers(dialog->Table()), QStringList({"a", "c"}));
    EXPECT_EQ(excluded(*dialog), QStringList({"b"}));
    EXPECT_EQ(dialog->GetChosenPropertiesText(), u"a,c");

    dialogtest::click(static_cast<QPushButton*>(dialog->GetDlgItem(CPropertyChooserDlg::IDC_KEEP_ALL)));
    EXPECT_EQ(headers(dialog->Table()), QStringList({"a", "b", "c"}));
    // The field spells out all three names, while the chosen text falls back to the empty form for
    // all kept.
    EXPECT_EQ(keepShown(*dialog), "a,b,c");
    EXPECT_EQ(dialog->GetChosenPropertiesText(), u"");
}

TEST_F(PropertyChooserDlgUi, HeaderClicksSelectColumnsAndDiscardSelectedHidesThem) {
    script(6, {{"FileText", {"a\tb\tc\td\n1\t2\t3\t4\n"}}});
    const auto dialog = open(u"");
    CPropertyChooserListCtrl& table = dialog->Table();
    QHeaderView* header = table.view()->header();
    const auto clickHeader = [&](int column, Qt::KeyboardModifiers keys) {
        // Aims at the middle of the section, since a press near its edge would take hold of the
        // resize handle. Positions are relative to the viewport, which is also where the click
        // goes.
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, keys, QPoint(x, header->height() / 2));
    };
    clickHeader(1, Qt::ShiftModifier);  // no anchor yet: b alone, anchored
    EXPECT_TRUE(table.isColumnHighlighted(1));
    EXPECT_FALSE(table.isColumnHighlighted(0));
    // Shift extends from the anchor at column 1 to column 3 and takes in the one between.
    clickHeader(3, Qt::ShiftModifier);
    EXPECT_EQ(table.ColumnSelection().Selected(), std::set<int>({1, 2, 3}));
    clickHeader(2, Qt::ControlModifier);  // c leaves the selection
    EXPECT_FALSE(table.isColumnHighlighted(2));
    EXPECT_TRUE(table.isColumnHighlighted(3));

    // Columns 1 and 3 are still selected, so b and d are hidden while a and c remain.
    dialogtest::click(static_cast<QPushButton*>(dialog->GetDlgItem(CPropertyChooserDlg::IDC_DISCARD_SELECTED)));
    EXPECT_EQ(headers(table), QStringList({"a", "c"}));
    EXPECT_EQ(dialog->GetChosenPropertiesText(), u"a,c");
    // The selection is dropped with the columns it named, so a second discard would not hit
    // others.
    EXPECT_FALSE(table.ColumnSelection().HasSelection());
}

TEST_F(PropertyChooserDlgUi, AnswersWithoutDataShowTheirMessageInTheTable) {
    struct Row {
        int status;
        standin::Pairs results;
        std::u16string source;
        QStringList rows;
    };
    // Status 5 without an error text gives a standard line, and with one each line becomes a
    // record. The last row has data ready, but the empty source is reported instead.
    const Row rows[] = {
        {5, {}, u"userdata:/in/a.txt", {"Job canceled."}},
        {5, {{"ErrorText", {"first line\nsecond line"}}}, u"userdata:/in/a.txt", {"first line", "second line"}},
        {6, kABC, u"", {"Please define a Source location"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rows.front().toStdString());
        script(row.status, row.results);
        const auto dialog = open(u"b", row.source);
        const CPropertyChooserListCtrl& table = dialog->Table();
        EXPECT_EQ(table.GetDisplayState(), CPropertyChooserListCtrl::Error);
        // One column with this heading replaces the property columns, and the message lines stand
        // under it.
        EXPECT_EQ(headers(table), QStringList({"Error loading property data..."}));
        QStringList shown;
        for (int record = 0; record < table.recordCount(); ++record) {
            shown << firstCell(table, record);
        }
        EXPECT_EQ(shown, row.rows);
        EXPECT_EQ(keepShown(*dialog), "b");  // the keep list is not touched
    }
}

TEST_F(PropertyChooserDlgUi, MoreThanAThousandRecordsEndInADotsRow) {
    std::string text = "a\tb\n";
    // One record more than the table shows, the smallest number that brings up the dots.
    for (int i = 0; i < 1001; ++i) {
        text += "x\ty\n";
    }
    script(6, {{"FileText", {text}}});
    const auto dialog = open(u"");
    // 1000 records and the dots row make 1001, so index 999 is the last real record and index 1000
    // holds the dots.
    ASSERT_EQ(dialog->Table().recordCount(), 1001);
    EXPECT_EQ(firstCell(dialog->Table(), 999), "x");
    EXPECT_EQ(firstCell(dialog->Table(), 1000), "...");
}

TEST_F(PropertyChooserDlgUi, EnterInTheRecordCountReloadsAndKeepsTheDialogOpen) {
    script(6, kABC);
    const auto dialog = open(u"");
    auto* records = static_cast<QLineEdit*>(dialog->GetDlgItem(CPropertyChooserDlg::IDC_RECORDS));
    records->setFocus();
    // Selecting the old count first makes the typed 3 replace it; otherwise the digit would be
    // added to it.
    records->selectAll();
    QTest::keyClicks(records, "3");
    // Return in a dialog commonly presses its default button, which would close this one. Here it
    // must only start a second preview.
    QTest::keyClick(records, Qt::Key_Return);
    settle(*dialog);
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(launches().size(), 2u);
    EXPECT_EQ(valueOf(launches()[1].parameters, "Maximum"), "3");
}

TEST_F(PropertyChooserDlgUi, ReloadingWhileAPreviewWaitsStopsThatPreviewsJob) {
    // The 60 second hold is longer than the 20 second waits, so the preview cannot end by itself
    // during the test.
    script(6, kABC, 60000);
    // Built by hand because open() would wait for a preview that is being held.
    auto dialog = std::make_unique<CPropertyChooserDlg>(connection.get(), u"userdata:/in/a.txt", nullptr, u"", nullptr,
                                                        u"{GUID-1}", true);
    dialog->show();
    // The first preview is held on the server, under its hint.
    const std::string firstHint = heldHint("");
    ASSERT_FALSE(firstHint.empty());
    // While a preview waits, neither OK nor Cancel can be used.
    EXPECT_FALSE(dialog->GetDlgItem(CPropertyChooserDlg::IDOK)->isEnabled());
    EXPECT_FALSE(dialog->GetDlgItem(CPropertyChooserDlg::IDCANCEL)->isEnabled());
    // The reload gets an answer without delay, so only the first preview stays held.
    script(6, kABC);
    dialogtest::click(static_cast<QPushButton*>(dialog->GetDlgItem(CPropertyChooserDlg::IDC_RELOAD)));
    settle(*dialog);
    {
        // The block ends the lock before the later steps, which need the server to answer again.
        std::lock_guard<std::mutex> guard(server.stateLock());
        const std::vector<std::string>& stopped = server.scenario().stopped;
        EXPECT_NE(std::find(stopped.begin(), stopped.end(), firstHint), stopped.end());
    }
    EXPECT_EQ(dialog->Table().GetDisplayState(), CPropertyChooserListCtrl::Data);
    EXPECT_EQ(headers(dialog->Table()), QStringList({"a", "b", "c"}));
    EXPECT_TRUE(dialog->GetDlgItem(CPropertyChooserDlg::IDOK)->isEnabled());

    // A dialog that goes while its preview waits stops it too, and joins its worker.
    script(6, kABC, 60000);
    dialogtest::click(static_cast<QPushButton*>(dialog->GetDlgItem(CPropertyChooserDlg::IDC_RELOAD)));
    // Leaves out the first hint, so what is found belongs to the new preview. It must have reached
    // the server before the dialog goes, or there would be no job to stop.
    ASSERT_FALSE(heldHint(firstHint).empty());
    dialog.reset();
    std::lock_guard<std::mutex> guard(server.stateLock());
    // Can be read straight away, as the worker has been joined. The two are the first preview and
    // the last one; the reload between them finished normally and was not stopped.
    EXPECT_EQ(server.scenario().stopped.size(), 2u);
}

TEST_F(PropertyChooserDlgUi, TheLockButtonSwapsWhichPaneTakesTheWidthTheDialogGains) {
    script(6, kABC);
    const auto dialog = open(u"");
    QWidget* table = dialog->GetDlgItem(CPropertyChooserDlg::IDC_TABLE);
    QWidget* list = dialog->GetDlgItem(CPropertyChooserDlg::IDC_EXCLUDED);
    auto* lock = static_cast<QPushButton*>(dialog->GetDlgItem(CPropertyChooserDlg::IDC_LOCK_WIDTH));
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->toolTip().toStdString(), "Lock/Unlock the Width of the Property Display List");
    // Copies of the geometry, since the widgets move with each resize.
    const QRect tableBefore = table->geometry();
    const QRect listBefore = list->geometry();
    dialog->resize(dialog->width() + 100, dialog->height());
    // Lets the pending resize and layout events run, so that the new geometry is in place when it
    // is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(table->width(), tableBefore.width()) << "locked: the table keeps its width";
    EXPECT_EQ(list->width(), listBefore.width() + 100);

    QTest::mouseClick(lock, Qt::LeftButton);
    // Measured again after the click, because the list has already gained 100 from the first
    // resize.
    const QRect listLocked = list->geometry();
    const int keepAllX = dialog->GetDlgItem(CPropertyChooserDlg::IDC_KEEP_ALL)->x();
    dialog->resize(dialog->width() + 100, dialog->height());
    QCoreApplication::processEvents();
    // The first width still serves as the base: the table did not change while it was locked, so
    // only the second 100 shows.
    EXPECT_EQ(table->width(), tableBefore.width() + 100) << "unlocked: the table widens";
    EXPECT_EQ(list->width(), listLocked.width());
    EXPECT_EQ(list->x(), listLocked.x() + 100) << "the excluded list moves right";
    EXPECT_EQ(dialog->GetDlgItem(CPropertyChooserDlg::IDC_KEEP_ALL)->x(), keepAllX + 100) << "its buttons move with it";
}

// Browse starts the source chooser from the sources as the server names them: with backslashes on a
// Windows server, as typed elsewhere; the chosen ones become the source.
TEST_F(PropertyChooserDlgUi, BrowseHandsTheSourcesOnInTheServersFormAndTakesTheChosenOnes) {
    script(6, kABC);
    // Filled by the chooser below, which holds it by reference.
    std::vector<std::u16string> given;
    // The chooser is shared by all dialogs and not tied to one, so it must be taken out at the end
    // of the test, before given goes away.
    CPropertyChooserDlg::SetSourceChooser([&](CQNServerConnection*, std::vector<std::u16string>& sources, QWidget*) {
        // Copied first, because the same vector then carries the answer back. Returning true
        // accepts it.
        given = sources;
        sources = {u"userdata:/x.txt", u"userdata:/y.txt"};
        return true;
    });
    struct Case {
        const char* os;
        std::vector<std::u16string> given;
    };
    const Case cases[] = {
        {"Linux", {u"userdata:/in/a.txt", u"userdata:/b.txt"}},
        {"Windows Server 2019", {u"userdata:\\in\\a.txt", u"userdata:\\b.txt"}},
    };
    for (const Case& c : cases) {
        {
            std::lock_guard<std::mutex> guard(server.stateLock());
            // Added for one case and popped at its end, so the next case does not find two entries
            // for the same setting.
            server.scenario().settings.push_back({"SERVEROS", c.os});
        }
        // A new connection, made after the setting is in place, so that LoadServerSettings reads
        // this case's system name.
        connection = logOn();
        connection->LoadServerSettings();
        // The comma separates sources, so the chooser gets two entries, and its two answers are
        // joined the same way.
        const auto dialog = open(u"", u"userdata:/in/a.txt,userdata:/b.txt");
        QTest::mouseClick(dialog->GetDlgItem(CPropertyChooserDlg::IDC_BROWSE), Qt::LeftButton);
        EXPECT_EQ(given, c.given) << c.os;
        EXPECT_EQ(dialog->GetSource(), u"userdata:/x.txt,userdata:/y.txt");
        // The new source sets off another preview, which must end before the case is cleared away.
        settle(*dialog);
        // Declared after the dialog, so the lock is released before the dialog is destroyed and
        // cannot hold up the server meanwhile.
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().settings.pop_back();
    }
    CPropertyChooserDlg::SetSourceChooser({});
}
