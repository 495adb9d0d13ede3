// The newer SOAP connector's loading job: parameters, progress texts with their dots, results,
// the port map and the definition files' paths.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "grids/model/WsdlJobRules.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iProperty.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

using JobText = wsdljob::Text;

// Turns a text into plain chars so that the EXPECT lines can compare and print it. A null c_str()
// is read as empty. Each UTF-16 unit from 128 up becomes one '?', so a character outside the basic
// plane shows as two.
std::string jobNarrow(const JobText& text) {
    std::string out;
    for (const char16_t* at = text.c_str() != nullptr ? text.c_str() : u""; *at != 0; ++at) {
        out += *at < 128 ? static_cast<char>(*at) : '?';
    }
    return out;
}

kestrel::Ptr<CPropertyCollection> jobCollection() { return kestrel::Ptr<CPropertyCollection>(CPropertyCollection::newInstance()); }

// Stores the whole list as one array property, the form in which ReadResults gets the method and
// port names.
void defineList(CPropertyCollection& collection, const char16_t* name, std::initializer_list<const char16_t*> items) {
    kestrel::StringArrayValue value;
    for (const char16_t* item : items) {
        value.add(item);
    }
    collection.define(name, value, 0);
}

// Names, values, order and count are all checked at once by joining every pair into one string.
// The URL goes in with two blanks before it and a blank and a tab after it, and must come out
// without them, while the number 30 comes out as text.
TEST(WsdlJobRules, TheJobCarriesItsFourParametersInOrder) {
    std::string text;
    for (const auto& [name, value] : wsdljob::JobParameters(JobText(u"  http://h/s?wsdl \t"), 30)) {
        text += jobNarrow(name) + "=" + jobNarrow(value) + ";";
    }
    EXPECT_EQ(text, "Source=http://h/s?wsdl;Timeout=30;Destination Folder=job:/wsc;__PoolId=client_utils;");
}

// Each row builds the statistics of one answer and checks the text made from them. The ids serve
// as progress text only when both ports read -9999 and the ids are not empty; otherwise the status
// decides the text, as in the row where port two holds 3 and "Loading WSDL file" is expected.
TEST(WsdlJobRules, ProgressTextsFollowTheStatusAndTheProgressMark) {
    struct Row {
        int status;       // JobInfoStatus, or -1 for none
        const char* one;  // JobStatsOutputPort1
        const char* two;
        const char16_t* ids;
        // The value the status variable holds before the call. It matters in the row without a
        // reported status: it starts at 2 and "Parsing" is still expected.
        int startStatus;
        const char* expected;
        const char* why;
    };
    const Row rows[] = {
        {2, "-9999", "-9999", u"Reading schema", 0, "Reading schema", "both ports marked: the ids are the progress"},
        {2, "-9999", "3", u"Reading schema", 0, "Loading WSDL file", "one port counts: no progress text"},
        {2, "-9999", "-9999", u"", 0, "Loading WSDL file", "an empty progress text"},
        {-1, "-9999", "-9999", u"Parsing", 2, "Parsing", "no status reported: the last one stays"},
        {12, "-9999", "-9999", u"Waiting", 0, "Waiting", "queued with a progress text"},
        {12, "1", "1", u"x", 0, "Queued", "queued without one"},
        {7, "-9999", "-9999", u"Parsing", 0, "Error", "any other status: its run-state text"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        kestrel::Ptr<CPropertyCollection> statistics = jobCollection();
        // A negative status leaves the property out altogether, which is not the same as reporting
        // -1: ProgressText then has only the caller's status to go by.
        if (row.status >= 0) {
            statistics->define(u"JobInfoStatus", static_cast<double>(row.status), 0);
        }
        statistics->define(u"JobStatsOutputPort1", JobText(u"").c_str(), 0);
        // The row's chars are widened one by one, which is enough for ASCII digits and the minus
        // sign: "-9999" becomes five UTF-16 units. The property is first defined empty and then
        // given this text.
        statistics->get(u"JobStatsOutputPort1")->setValue(std::u16string(row.one, row.one + std::strlen(row.one)).c_str());
        statistics->define(u"JobStatsOutputPort2", JobText(u"").c_str(), 0);
        statistics->get(u"JobStatsOutputPort2")->setValue(std::u16string(row.two, row.two + std::strlen(row.two)).c_str());
        statistics->define(u"JobStatsComponentIDs", row.ids, 0);
        int status = row.startStatus;
        JobText text;
        // Every row must yield a text, the "Error" row too. ASSERT ends the whole test at the
        // first row that yields none, so later rows are not run after such a failure.
        ASSERT_TRUE(wsdljob::ProgressText(*statistics, status, text));
        EXPECT_EQ(jobNarrow(text), row.expected);
    }
    kestrel::Ptr<CPropertyCollection> empty = jobCollection();
    int status = 2;
    // The text starts filled so that the check below can tell an untouched text from one that was
    // cleared.
    JobText text(u"kept");
    EXPECT_FALSE(wsdljob::ProgressText(*empty, status, text)) << "an empty answer reports nothing";
    EXPECT_EQ(jobNarrow(text), "kept");
}

// One ProgressDots object is used throughout, because the dot count lives between calls. The cycle
// is ten calls long: call 1 shows no dots, call 10 shows nine, call 11 none again.
TEST(WsdlJobRules, ARepeatedTextGainsADotEachTimeUpToNineThenNone) {
    wsdljob::ProgressDots dots;
    std::vector<std::string> shown;
    // Twelve calls cover one full cycle of ten and the first two steps of the next.
    for (int i = 0; i < 12; ++i) {
        shown.push_back(jobNarrow(dots.Next(JobText(u"Loading"))));
    }
    EXPECT_EQ(shown[0], "Loading");
    EXPECT_EQ(shown[1], "Loading.");
    EXPECT_EQ(shown[9], "Loading.........") << "nine dots";
    EXPECT_EQ(shown[10], "Loading") << "then none";
    EXPECT_EQ(shown[11], "Loading.") << "and counting again";
    // The call before this one showed one dot, so a count that ignored the change of text would
    // give two dots here.
    EXPECT_EQ(jobNarrow(dots.Next(JobText(u"Other"))), "Other") << "another text starts without dots";
}

// Each of the first three rows leaves out one result and expects the message naming it; the last
// row has all three and expects an empty message. Only that complete row goes on to check the port
// map.
TEST(WsdlJobRules, ResultsAreReadInOrderAndTheFirstMissingOneIsNamed) {
    struct Row {
        bool methods;
        bool ports;
        bool service;
        const char* message;
    };
    const Row rows[] = {
        {false, true, true, "Could not find \"MethodNames\" in the results."},
        {true, false, true, "Could not find \"PortNames\" in the results."},
        {true, true, false, "Could not find \"ServiceName\" in the results."},
        {true, true, true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        kestrel::Ptr<CPropertyCollection> results = jobCollection();
        if (row.methods) {
            // Three methods stand against two ports on purpose. The lists are paired by position:
            // Add and Sub both go to Calc, and Now has no port at its index.
            defineList(*results, u"MethodNames", {u"Add", u"Sub", u"Now"});
        }
        if (row.ports) {
            defineList(*results, u"PortNames", {u"Calc", u"Calc"});
        }
        if (row.service) {
            results->define(u"ServiceName", u"CalcService", 0);
        }
        const wsdljob::JobResults read = wsdljob::ReadResults(*results);
        EXPECT_EQ(jobNarrow(read.message), row.message);
        // Complete must be true exactly when all three results were defined, so a caller can rely
        // on it without looking at the message.
        EXPECT_EQ(read.complete, row.methods && row.ports && row.service);
        if (read.complete) {
            const wsdljob::PortMap map = wsdljob::MapPorts(read.methods, read.ports);
            // The two equal port names must fall together into one entry. ASSERT is used because
            // the lines below index into the map.
            ASSERT_EQ(map.size(), 1u);
            EXPECT_EQ(jobNarrow(map[0].first), "Calc");
            ASSERT_EQ(map[0].second.size(), 2u) << "a method beyond the ports is ignored";
            EXPECT_EQ(jobNarrow(map[0].second[1]), "Sub");
            EXPECT_EQ(jobNarrow(read.service), "CalcService");
        }
    }
}

// By position, a goes to P2, b to P1 and c to P2. P2 must come first with two methods although P1
// sorts before it, so a container ordered by name would fail here.
TEST(WsdlJobRules, PortsKeepTheOrderTheyAreFirstNamedIn) {
    const wsdljob::PortMap map = wsdljob::MapPorts({JobText(u"a"), JobText(u"b"), JobText(u"c")},
                                                   {JobText(u"P2"), JobText(u"P1"), JobText(u"P2")});
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(jobNarrow(map[0].first), "P2");
    EXPECT_EQ(map[0].second.size(), 2u);
    EXPECT_EQ(jobNarrow(map[1].first), "P1");
}

// Each name must end up as a single path segment. In the second row the service "../up" becomes
// "..%2Fup": the dots stay, but the encoded slash no longer separates folders. The user's
// backslash becomes %5C in the same way.
TEST(WsdlJobRules, DefinitionPathsEncodeTheNamesAWsdlGives) {
    struct Row {
        const char16_t* user;
        const char16_t* service;
        const char16_t* port;
        const char16_t* method;
        const char* expected;
        const char* why;
    };
    const Row rows[] = {
        {u"ann", u"Calc", u"CalcSoap", u"Add", "/srv/jobs/ann/J1/wsc/Calc/CalcSoap%20-%20Add.xml", "plain names"},
        {u"corp\\ann", u"../up", u"P/Q", u"a?b", "/srv/jobs/corp%5Cann/J1/wsc/..%2Fup/P%2FQ%20-%20a%3Fb.xml",
         "slashes and reserved characters cannot leave the folder"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // Port and method together form the key, which ends up as the file's name: "P/Q" and "a?b"
        // give "P%2FQ%20-%20a%3Fb.xml".
        const JobText key = wsdljob::DefinitionKey(JobText(row.port), JobText(row.method));
        EXPECT_EQ(jobNarrow(wsdljob::DefinitionPath(JobText(u"/srv"), JobText(row.user), JobText(u"J1"), JobText(row.service), key)),
                  row.expected);
    }
}

}  // namespace
