// The SQL designer opened on a statement over 10 tables while every stand-in job takes 200 ms: the
// time from the dialog's start-up to its schema tree shown, and the longest the user-interface
// thread went without handling its events meanwhile (the runs are polled, never waited for). The
// reference is one bare run of the same schema job waited for on the calling thread. Its own main
// prints both and whether the designer stayed within its 200 ms job plus a few ticks and never
// held the thread more than 50 ms.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include "BenchTable.h"
#include "OffscreenBench.h"

#include "Farwire2/LocatorSoap.h"
#include "StandIn/StandIn.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerList.h"
#include "editors/ui/SQLView.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "shell/model/QuillonClasses.h"
#include "sqldesigner/model/SQLParser.h"
#include "sqldesigner/model/SQLProtocol.h"
#include "sqldesigner/ui/SQLBuilderDlg.h"
#include "sqldesigner/ui/SQLTextPane.h"
#include "zqParser/ParameterCollection.h"
#include "zqcore/Settings.h"

namespace {

using Clock = std::chrono::steady_clock;

// The longest delay the dialog has to sit through, and the one printed in the result line. The
// 200.0 in the goal test is a separate literal, so changing this value does not move that limit.
constexpr int kJobMs = 200;
// Sizes both the schema answer and the FROM clause, so the tables the statement names, T0 to T9,
// are the same ones the schema job lists.
constexpr int kTables = 10;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

standin::Scenario openScenario() {
    standin::Scenario s;
    s.users = {{"bench", "pw", "S1", {}}};
    s.settings = {{"RUNNERENDPOINT", "{self}/vlt/runner"}, {"ROOT", "{self}"}, {"XMLDBENDPOINT", "{self}/vlt/xmldb"}};
    s.methods = "1;ListMethods;GetEndpoint;GetJobResults2";
    // Two parallel lists: the owner at a position belongs to the name at that position, so each
    // pass must add one entry to both. Pass 3, for instance, adds T3 and SALES.
    std::string names;
    std::string owners;
    for (int i = 0; i < kTables; ++i) {
        names += "<vlt:value>T" + std::to_string(i) + "</vlt:value>";
        owners += "<vlt:value>SALES</vlt:value>";
    }
    s.addresses["/results/schema.xml"] =
        "<vlt:datadoc><vlt:data object=\"Veltrane.PropertyList.1\"><vlt:proplist>"
        "<vlt:propval name=\"Type\">Table</vlt:propval><vlt:mpropval name=\"Name\" type=\"StringType\">" + names +
        "</vlt:mpropval><vlt:mpropval name=\"Owner\" type=\"StringType\">" + owners +
        "</vlt:mpropval></vlt:proplist></vlt:data></vlt:datadoc>";
    standin::Job job;
    job.statuses = {6};
    job.launchDelayMs = kJobMs;
    job.results = {{"ResultFiles", {"{self}/results/schema.xml"}}};
    const std::string folder = "Components/Database and Application Integration/Utilities/Internals/SQLBuilder/";
    // The key is the whole folder path followed by the job name, joined without a further
    // separator, so folder has to keep its closing slash.
    s.protocolJobs[folder + "SB Read Schema Tables"] = job;
    return s;
}

std::u16string tenTableStatement() {
    QString from;
    // The comma goes in before each name but the first, which leaves none trailing. Three tables
    // would give SALES.T0,SALES.T1,SALES.T2 after FROM.
    for (int i = 0; i < kTables; ++i) {
        if (i != 0) {
            from += QLatin1Char(',');
        }
        from += QStringLiteral("SALES.T%1").arg(i);
    }
    return (QStringLiteral("SELECT SALES.T0.Id\r\nFROM ") + from).toStdU16String();
}

}  // namespace

int main(int argc, char** argv) {
    // Qt needs its application object before a widget is built, and main makes none itself, so
    // this has to stay first.
    bench::OffscreenBench offscreen(argc, argv);
    std::filesystem::create_directories(zqSettings::GetFolder());
    int result = 0;
    {
        // Declared first in the block so that it is destroyed last: the dialog, the parser and the
        // local connection pointer go before the server they talk to.
        standin::StandIn stand(openScenario());
        QuillonClasses::Bind();
        kestrel::Object* made = kestrel::newInstance("Veltrane.CQNServerConnection.1");
        // The static_cast checks nothing at run time, so the class in the cast and the class whose
        // Tag is asked for must stay the same.
        kestrel::Ptr<CQNServerConnection> connection(
            static_cast<CQNServerConnection*>(made->getAs(CQNServerConnection::Tag())));
        connection->Initialize(stand.wideUrl("/veltrane/locator").c_str());
        {
            const RemoteLocatorHolder locator(connection.get());
            kestrel::WideString session;
            kestrel::WideString error;
            locator->Login(u"bench", u"pw", u"QNClient", u"20.1.0.2208", u"host", session, error);
        }
        CQNServerList::GetInstance().Append(connection.get());
        sqltextpane::SetFactory([](QWidget* parent) -> iSQLTextPane* { return new CSQLView(parent); });

        // The clock is read again only after the inner block has closed, so the reference includes
        // building and destroying the protocol object as well as the job's delay.
        const Clock::time_point bareStart = Clock::now();
        {
            CSQLProtocol bare;
            bare.ExecuteReadSchemaTables(u"Sales", u"", u"ann", u"pw-1", u"All Entities", u"", u"", u"");
            bare.WaitForCompletion();
        }
        const double reference = millisecondsSince(bareStart);

        // The dialog gets the bare address of this parser. Declaring it ahead of the dialog makes
        // it outlive the dialog, since locals are destroyed in reverse order.
        SQLParser parser;
        kestrel::Ptr<CParameterCollection> parameters(CParameterCollection::newInstance());
        SQLBuilderInputs inputs;
        inputs.connection = connection.get();
        inputs.queryType = VLT_SQLSelectQueryType;
        inputs.dataSource = u"Sales";
        inputs.userName = u"ann";
        inputs.password = u"pw-1";
        inputs.sql = tenTableStatement().c_str();
        inputs.parser = &parser;
        inputs.parameters = parameters.get();
        SQLBuilderDlg dialog(std::move(inputs));
        // The longest gap between two turns of the event loop while the dialog works.
        double longestStall = 0;
        Clock::time_point lastTurn = Clock::now();
        QTimer beat;
        // A zero interval fires on every turn of the event loop, so the time between two firings
        // shows how long one turn held the thread. Firings at 0, 3 and 45 ms would leave
        // longestStall at 42.
        beat.setInterval(0);
        QObject::connect(&beat, &QTimer::timeout, [&] {
            longestStall = std::max(longestStall, millisecondsSince(lastTurn));
            lastTurn = Clock::now();
        });
        const Clock::time_point start = Clock::now();
        dialog.show();
        // Set again after show() returns, so the time inside show() counts towards opened but not
        // towards the longest stall.
        lastTurn = Clock::now();
        beat.start();
        // WaitForMoreEvents sleeps until something arrives. The running beat timer keeps waking
        // it, so the 10-second limit is tested even when the dialog itself is quiet.
        while (dialog.HasRun() && millisecondsSince(start) < 10000.0) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        // Tells a finished run from the loop giving up at its time limit.
        const bool loaded = !dialog.HasRun();
        const double opened = millisecondsSince(start);
        beat.stop();
        dialog.OnCancel();
        std::printf("designer opened on a %d-table statement, %d ms a job: %.1f ms to the schema tree shown\n",
                    kTables, kJobMs, opened);
        std::printf("one bare schema run waited for: %.1f ms\n", reference);
        std::printf("longest the user-interface thread was held meanwhile: %.1f ms\n", longestStall);
        // With a reference of 210 ms, the designer has to open in under 410 ms and no stall may
        // reach 50 ms.
        const bool met = loaded && opened < reference + 200.0 && longestStall < 50.0;
        std::printf("goal (within the bare run + 200 ms, never held 50 ms): %s\n", met ? "met" : "NOT met");
        bench::tableRow("SQL designer opened to its schema tree / one bare schema run", opened, reference, "ms",
                        "within the bare run + 200 ms");
        bench::tableRow("SQL designer: the longest hold of the UI thread meanwhile", longestStall, 0, "ms",
                        "under 50 ms");
        // The exit code reports only whether the schema run ended in time. A missed speed goal is
        // printed but still exits with 0.
        result = loaded ? 0 : 1;
        sqltextpane::SetFactory(nullptr);
        CQNServerList::GetInstance().Clear();
    }
    return result;
}
