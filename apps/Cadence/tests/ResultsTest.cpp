// The runner's output of a finished job: the results document, the console form, the running time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "CadenceText.h"
#include "Results.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqbaseclient/PropertyCollection.h"
#include "TestFiles.h"

namespace {

using cadence_test::contentOf;

kestrel::Ptr<kestrel::iPropertyCollection> sampleResults() {
    kestrel::Ptr<kestrel::iPropertyCollection> results(CPropertyCollection::newInstance());
    results->define(u"Count", kestrel::IntegerValue(3), 0);
    results->define(u"Names", kestrel::StringArrayValue(kestrel::test::wideTexts({u"a", u"b"})), 0);
    results->define(u"Empty", kestrel::StringArrayValue(), 0);
    results->define(u"Text", kestrel::StringValue(u"x<&\"y"), 0);
    return results;
}

TEST(CadenceResults, TheDocumentMatchesTheGoldenFileByteForByte) {
    const auto results = sampleResults();
    const std::string golden = contentOf(CADENCE_TEST_DATA "/Results.xml");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(cadence::ResultsXml(u"Demo & <x>.xml", u"JOB-1", *results), golden);

    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("cadence-results-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "out.xml").string();
    std::ofstream(path) << "an older, longer file that must be replaced entirely ......................................";
    std::ostringstream notices;
    cadence::WriteResultsFile(cadence::wide(path).c_str(), u"Demo & <x>.xml", u"JOB-1", *results, notices);
    EXPECT_EQ(contentOf(path), golden);
    // The replaced file is told of; a new one is not.
    EXPECT_EQ(notices.str(), "Replacing the existing results file " + path + "\n");
    std::filesystem::remove(path);
    notices.str("");
    cadence::WriteResultsFile(cadence::wide(path).c_str(), u"Demo & <x>.xml", u"JOB-1", *results, notices);
    EXPECT_EQ(contentOf(path), golden);
    EXPECT_EQ(notices.str(), "");
    // A folder that does not exist fails with an exception, not silently.
    EXPECT_NE(kestrel::test::raised([&] {
                  cadence::WriteResultsFile(cadence::wide((folder / "none" / "out.xml").string()).c_str(), u"P", u"J",
                                            *results, notices);
              }),
              "");
    std::filesystem::remove_all(folder);
}

TEST(CadenceResults, NoResultsGiveTheRootAloneAndTwoDashLines) {
    kestrel::Ptr<kestrel::iPropertyCollection> none(CPropertyCollection::newInstance());
    EXPECT_EQ(cadence::ResultsXml(u"P", u"J", *none),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<results protocol=\"P\" jobid=\"J\">\n</results>\n");
    std::ostringstream out;
    cadence::PrintResults(out, *none);
    EXPECT_EQ(out.str(), "\n----- Results -----\n-------------------\n");
}

TEST(CadenceResults, TheConsoleFormShowsAnEmptyListByItsNameAlone) {
    const auto results = sampleResults();
    std::ostringstream out;
    cadence::PrintResults(out, *results);
    std::istringstream lines(out.str());
    std::string line;
    std::vector<std::string> all;
    while (std::getline(lines, line)) {
        all.push_back(line);
    }
    ASSERT_EQ(all.size(), 7u) << out.str();
    EXPECT_EQ(all[1], "----- Results -----");
    EXPECT_EQ(all[2], "Count\t3");
    EXPECT_EQ(all[3].rfind("Names\t", 0), 0u);
    EXPECT_EQ(all[4], "Empty");
    EXPECT_EQ(all[5], "Text\tx<&\"y");
    EXPECT_EQ(all[6], "-------------------");
}

TEST(CadenceResults, RunningTime) {
    const struct {
        std::uint64_t milliseconds;
        const char* line;
    } cases[] = {
        {0, "Total Time Running: <1 second"},
        {400, "Total Time Running: <1 second"},
        {999, "Total Time Running: <1 second"},     // the last value below a second
        {1000, "Total Time Running: 1 seconds"},
        {12500, "Total Time Running: 12.5 seconds"},
        {1234567, "Total Time Running: 1234.57 seconds"},  // six significant digits
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cadence::RunningTimeLine(c.milliseconds), c.line) << c.milliseconds;
    }
}

}  // namespace
