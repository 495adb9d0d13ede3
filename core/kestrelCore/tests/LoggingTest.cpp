// Warnings, debug lines and caller-named logs; debug targets; the per-thread logging switch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TestSupport.h"

using kestrel::Exception;

namespace {

class Logging : public testing::Test {
protected:
    void SetUp() override { kestrel::test::clearErrorLog(); }
};

// The lines of a log file after the time, host, process and thread fields.
std::vector<std::string> linesOf(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t fields = line.find(": ", line.find("] "));
        lines.push_back(fields == std::string::npos ? line : line.substr(fields + 2));
    }
    return lines;
}

std::string scratchPath(const char* name) {
    return (std::filesystem::path(kestrel::test::errorLogPath()).parent_path() / name).string();
}

}  // namespace

TEST_F(Logging, EachOperationWritesItsPrefixAndComposedText) {
    Exception::setDebugTarget(u"LoggingTest.Wide", true);
    Exception::setDebugTarget("LoggingTest.Narrow", true);
    struct Row {
        std::function<void()> write;
        const char* line;
    };
    const Row rows[] = {
        // Wide and narrow formats give the same line; narrow text is UTF-8.
        {[] { Exception::warn(u"count %d of %ls", 3, u"all"); }, "WARN: count 3 of all"},
        {[] { Exception::warn("caf\xc3\xa9 %hs", "ok"); }, "WARN: caf\xc3\xa9 ok"},
        {[] { Exception::swigwarn(u"%d", 7); }, "WARN: 7"},
        // Narrow text that is not UTF-8 cannot be converted and is replaced, not passed on.
        {[] { Exception::warn("bad %hs", "\xff"); }, "WARN: Error in text conversion"},
        // A format that cannot be applied leaves the writer's marker instead of a half text.
        {[] { Exception::warn(u"broken %y", 1); }, "WARN: NULL Message"},
        {[] { Exception::warnClass(u"A", u"f", u"m %d", 1); }, "WARN: A::f: m 1"},
        {[] { Exception::debug(u"LoggingTest.Wide", u"m %d", 2); }, "DEBUG: LoggingTest.Wide: m 2"},
        {[] { Exception::debug("LoggingTest.Narrow", "m %hs", "x"); },
         "DEBUG: LoggingTest.Narrow: m x"},
        {[] { Exception::debugClass(u"A", u"f", u"LoggingTest.Wide", u"m"); },
         "DEBUG: A::f: LoggingTest.Wide: m"},
    };
    for (const Row& row : rows) {
        kestrel::test::clearErrorLog();
        row.write();
        EXPECT_EQ(kestrel::test::errorLogLines(), std::vector<std::string>{row.line});
    }
    Exception::setDebugTarget(u"LoggingTest.Wide", false);
    Exception::setDebugTarget("LoggingTest.Narrow", false);
}

TEST_F(Logging, TargetsAreExactNamesInSeparateNarrowAndWideMaps) {
    Exception::setDebugTarget(u"LoggingTest.X", true);
    EXPECT_TRUE(Exception::isDebugTargetActive(u"LoggingTest.X"));
    EXPECT_FALSE(Exception::isDebugTargetActive("LoggingTest.X")) << "narrow map is separate";
    EXPECT_FALSE(Exception::isDebugTargetActive(u"loggingtest.x")) << "names keep their case";
    EXPECT_FALSE(Exception::isDebugTargetActive(static_cast<const char16_t*>(nullptr)));

    // A debug line for an inactive target writes nothing and formats nothing.
    Exception::debug("LoggingTest.X", "%y");
    Exception::debugClass(u"A", u"f", u"LoggingTest.Other", u"m");
    EXPECT_TRUE(kestrel::test::errorLogLines().empty());

    // Switched off again: every query answers false although a target was once on.
    Exception::setDebugTarget(u"LoggingTest.X", false);
    EXPECT_TRUE(Exception::s_debugTargets.m_anyTargetOn);
    EXPECT_FALSE(Exception::isDebugTargetActive(u"LoggingTest.X"));
    Exception::debug(u"LoggingTest.X", u"m");
    EXPECT_TRUE(kestrel::test::errorLogLines().empty());
}

TEST_F(Logging, DisablingSilencesOnlyTheCallingThreadAndCountsItsCalls) {
    auto warnFromOtherThread = [] {
        std::thread other([] { Exception::warn(u"other"); });
        other.join();
    };
    Exception::DisableThreadErrorLogging(true);
    Exception::DisableThreadErrorLogging(true);
    Exception::DisableThreadErrorLogging(false);
    Exception::warn(u"silenced");
    Exception appended(u"also silenced");
    warnFromOtherThread();
    EXPECT_EQ(kestrel::test::errorLogLines(), std::vector<std::string>{"WARN: other"});
    EXPECT_TRUE(Exception::IsThreadErrorLoggingDisabled());

    Exception::DisableThreadErrorLogging(false);
    EXPECT_FALSE(Exception::IsThreadErrorLoggingDisabled());
    Exception::warn(u"back");
    EXPECT_EQ(kestrel::test::errorLogLines(),
              (std::vector<std::string>{"WARN: other", "WARN: back"}));

    // One more enabling call than disabling ones changes nothing.
    Exception::DisableThreadErrorLogging(false);
    Exception::warn(u"still on");
    EXPECT_EQ(kestrel::test::errorLogLines().size(), 3u);
}

TEST_F(Logging, LogWritesToTheCallersFileWithTheCallersWord) {
    const std::string path = scratchPath("LoggingTest.log");
    std::filesystem::remove(path);
    Exception::log(path.c_str(), -1, "Narrow", "n %d", 1);
    Exception::log(path.c_str(), -1, u"Wide", u"w %ls", u"x");
    Exception::logClass(path.c_str(), -1, u"A", u"f", u"Word", u"m");
    EXPECT_EQ(linesOf(path),
              (std::vector<std::string>{"Narrow: n 1", "Wide: w x", "Word: A::f: m"}));
    EXPECT_TRUE(kestrel::test::errorLogLines().empty());

    // A limit of 0 writes nothing, not even an empty file.
    const std::string off = scratchPath("LoggingTest.off.log");
    Exception::log(off.c_str(), 0, "Narrow", "n");
    EXPECT_FALSE(std::filesystem::exists(off));
}
