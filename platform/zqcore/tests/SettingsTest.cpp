// Tests of zqSettings: where the store lives, typed values through the file, writers in several
// threads and processes, a writer killed while writing, and a damaged file put aside.
#include "zqcore/Settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"

namespace {

using kestrel::test::ScopedEnv;
using kestrel::test::TempFolder;

const char16_t* const kKey = u"Software\\Veltrane\\Tests";

// Reads the raw bytes without the store or its lock. A file that cannot be opened gives an empty
// string, not an error.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Overwrites the file in place, past the store and its lock, to plant damaged content or restore a
// known one. The folder must exist already; otherwise nothing is written and no error is raised.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Permission bits only, without setuid, setgid or sticky. lstat does not follow a link, so a link
// in the file's place would show its own mode. If the call fails, the failure is recorded and the
// result is 0.
unsigned modeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 0777;
}

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory is listed in no set order. Sorted, settings.lock comes before settings.txt and
    // anything that begins with settings.txt, which the tests rely on when they index the result.
    std::sort(names.begin(), names.end());
    return names;
}

// Widens char by char, which is right for ASCII only: a two-byte UTF-8 letter would become two
// wrong units.
std::u16string u16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// Points the store at a configuration folder of the test's own.
class Settings : public testing::Test {
protected:
    Settings() : m_config("XDG_CONFIG_HOME", m_temp.path().c_str()) {}

    std::string folder() const { return m_temp.pathOf("Veltrane"); }
    std::string file() const { return m_temp.pathOf("Veltrane/settings.txt"); }

    // A missing value is recorded as a failure and a default value returned, so the caller's
    // comparison still runs.
    static zqSettingValue get(const char16_t* name) {
        zqSettingValue value;
        EXPECT_TRUE(zqSettings::GetValue(kKey, name, value)) << kestrel::test::narrow(name);
        return value;
    }

    // Must stay before m_config, whose initializer takes this folder's path. Members are destroyed
    // in reverse, so m_config goes while the folder still exists.
    TempFolder m_temp;
    ScopedEnv m_config;
};

TEST_F(Settings, TypedValuesComeBackFromTheFileInAPrivateFolder) {
    EXPECT_FALSE(zqSettings::KeyExists(kKey));
    zqSettingValue none;
    EXPECT_FALSE(zqSettings::GetValue(kKey, u"Text", none));
    EXPECT_FALSE(std::filesystem::exists(folder())) << "reading makes nothing";

    // The text holds a line feed, a tab and a %, which would break the line format if left
    // unescaped. The shift starts from an int64_t because shifting a 32-bit int by 40 is
    // undefined; the result, 1099511627776, is beyond the int32 range.
    const zqSettingValue values[] = {
        zqSettingValue::ofText(u"https://h\u00e9te:9943/veltrane/locator\n\t%"),
        zqSettingValue::ofInt32(-7),
        zqSettingValue::ofInt64(std::int64_t{1} << 40),
        zqSettingValue::ofBinary({0, 1, 0xFE, 0xFF}),
    };
    const char16_t* const names[] = {u"Text", u"Int32", u"Int64", u"Binary"};
    for (int i = 0; i < 4; ++i) {
        zqSettings::SetValue(kKey, names[i], values[i]);
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(get(names[i]) == values[i]) << kestrel::test::narrow(names[i]);
    }
    // The name differs from Int32 only in case, so this must replace that value and its type and
    // not add a second one.
    zqSettings::SetValue(kKey, u"int32", zqSettingValue::ofText(u"retyped"));
    EXPECT_TRUE(get(u"Int32") == zqSettingValue::ofText(u"retyped"));
    zqSettings::CreateKey(u"Software\\Veltrane\\Empty");
    EXPECT_TRUE(zqSettings::KeyExists(u"software\\veltrane\\empty"));

    EXPECT_EQ(modeOf(folder()), 0700u);
    EXPECT_EQ(modeOf(file()), 0600u);
    // The exact listing also shows that the writes above left no temporary file.
    EXPECT_EQ(namesIn(folder()), (std::vector<std::string>{"settings.lock", "settings.txt"}));
    // Parses the file without zqSettings, so the comparison shows that Load returns what is on
    // disk.
    zqSettingsData read;
    std::string error;
    ASSERT_TRUE(zqSettingsData::fromText(fileText(file()), read, error)) << error;
    EXPECT_TRUE(read == zqSettings::Load());
}

TEST(SettingsFolder, FollowsXdgConfigHomeThenHome) {
    struct Case {
        const char* config;
        const char* home;
        const char* folder;
        const char* proves;
    };
    // A slash at the end of either variable must not be doubled, so /cfg/ gives /cfg/Veltrane.
    // These folders need not exist, as the test only asks for the paths.
    const Case cases[] = {
        {"/cfg/", "/home/u", "/cfg/Veltrane", "an absolute XDG_CONFIG_HOME wins"},
        {"relative", "/home/u", "/home/u/.config/Veltrane", "a relative one is ignored"},
        {"", "/home/u/", "/home/u/.config/Veltrane", "an empty one is ignored"},
        {nullptr, "/home/u", "/home/u/.config/Veltrane", "none: the home folder"},
    };
    for (const Case& c : cases) {
        const ScopedEnv config("XDG_CONFIG_HOME", c.config);
        const ScopedEnv home("HOME", c.home);
        EXPECT_EQ(zqSettings::GetFolder(), c.folder) << c.proves;
        EXPECT_EQ(zqSettings::GetFilePath(), std::string(c.folder) + "/settings.txt") << c.proves;
    }
}

// Each child writes its own values, one change at a time, while the other does the same; every
// change re-reads the file under the lock, so none is lost.
TEST_F(Settings, TwoProcessesWritingAThousandValuesEachLoseNone) {
    constexpr int kWrites = 1000;
    pid_t children[2];
    for (int child = 0; child < 2; ++child) {
        children[child] = ::fork();
        ASSERT_GE(children[child], 0);
        // The child has to end in _exit. Returning from the test body would make it run the
        // remaining tests and report results a second time.
        if (children[child] == 0) {
            int status = 0;
            try {
                const std::u16string key = child == 0 ? u"Software\\Veltrane\\First" : u"Software\\Veltrane\\Second";
                for (int i = 0; i < kWrites; ++i) {
                    zqSettings::SetValue(key.c_str(), u16("v" + std::to_string(i)).c_str(),
                                         zqSettingValue::ofInt32(i));
                }
            } catch (...) {
                // An exception cannot reach the parent process, so it becomes exit status 1, which
                // the parent checks after waiting.
                status = 1;
            }
            ::_exit(status);
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed";
    }
    const zqSettingsData data = zqSettings::Load();
    // Counts the losses so that a broken lock gives one number and not up to 2000 separate
    // failures. The null test comes first, which keeps the comparison from dereferencing a missing
    // value.
    int missing = 0;
    for (const char16_t* key : {u"Software\\Veltrane\\First", u"Software\\Veltrane\\Second"}) {
        for (int i = 0; i < kWrites; ++i) {
            const zqSettingValue* value = data.find(key, u16("v" + std::to_string(i)));
            missing += value == nullptr || !(*value == zqSettingValue::ofInt32(i)) ? 1 : 0;
        }
    }
    EXPECT_EQ(missing, 0);
}

TEST_F(Settings, ThreadsWritingTogetherLoseNone) {
    constexpr int kThreads = 4;
    constexpr int kWrites = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while the thread runs. All threads
        // write to the same key under 4 x 25 = 100 different names, so an update lost between
        // reading and writing the file shows as a missing name.
        threads.emplace_back([t] {
            for (int i = 0; i < kWrites; ++i) {
                zqSettings::SetValue(kKey, u16("t" + std::to_string(t) + "-" + std::to_string(i)).c_str(),
                                     zqSettingValue::ofInt64(i));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const zqSettingsData data = zqSettings::Load();
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kWrites; ++i) {
            EXPECT_NE(data.find(kKey, u16("t" + std::to_string(t) + "-" + std::to_string(i))), nullptr);
        }
    }
}

// A child rewrites a large value over and over and is killed at some moment of it; whatever that
// moment, the file holds one whole generation, and the next writer clears the temporary file left.
TEST_F(Settings, AWriterKilledWhileWritingLeavesAWholeFile) {
    zqSettings::SetValue(kKey, u"Marker", zqSettingValue::ofText(u"before"));
    // The delay before the kill grows by 37 ms a round, from 20 to 168 ms, so that the kills land
    // at different points of a write.
    for (int round = 0; round < 5; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            // Runs until killed, so the child never gets past this loop. The byte value wraps,
            // generation 256 writing zeros again, which does no harm as the parent only checks
            // that all bytes are equal.
            for (std::int32_t generation = 0;; ++generation) {
                // A megabyte of one byte value, the generation in both the bytes and a number.
                zqSettings::SetValue(kKey, u"Bulk",
                                     zqSettingValue::ofBinary(std::vector<unsigned char>(
                                         std::size_t{1} << 20, static_cast<unsigned char>(generation))));
                // A change of its own, so a kill between the two calls leaves Bulk one generation
                // ahead of this number. The parent therefore does not compare them.
                zqSettings::SetValue(kKey, u"Generation", zqSettingValue::ofInt32(generation));
                // Tells the parent that one whole generation is stored. Without this signal the
                // first kill could come before Bulk exists and the checks would have nothing to
                // look at.
                if (generation == 0) {
                    const char byte = 1;
                    static_cast<void>(::write(ready[1], &byte, 1));
                }
            }
        }
        ::close(ready[1]);
        // Waits for the child's first generation. The parent has closed its own write end, so if
        // the child dies early the read returns 0 and the test fails instead of hanging.
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(20000 + round * 37000));
        // SIGKILL cannot be caught: no destructor runs in the child, and a temporary file may stay
        // behind.
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        const zqSettingsData data = zqSettings::Load();
        const zqSettingValue* bulk = data.find(kKey, u"Bulk");
        ASSERT_NE(bulk, nullptr);
        // Stops here on a wrong size, which also makes bytes[0] below valid. A mix of two
        // generations would show as differing bytes.
        ASSERT_EQ(bulk->bytes.size(), std::size_t{1} << 20);
        EXPECT_EQ(std::count(bulk->bytes.begin(), bulk->bytes.end(), bulk->bytes[0]),
                  static_cast<std::ptrdiff_t>(bulk->bytes.size()))
            << "one generation of the bytes";
        EXPECT_TRUE(*data.find(kKey, u"Marker") == zqSettingValue::ofText(u"before"));
    }
    // This write must also get past a lock the last child may have held when it died.
    zqSettings::SetValue(kKey, u"After", zqSettingValue::ofInt32(1));
    EXPECT_EQ(namesIn(folder()), (std::vector<std::string>{"settings.lock", "settings.txt"}))
        << "the next writer removes what a killed one left";
}

// A damaged file is neither read in part nor emptied: the first call that meets it moves it aside,
// byte for byte, and reports it; the store then starts empty.
TEST_F(Settings, ADamagedFileIsReportedAndKeptAside) {
    zqSettings::SetValue(kKey, u"Good", zqSettingValue::ofInt32(1));
    const std::string damaged = fileText(file()) + "int32\tBad\tnot a number\n";

    struct Case {
        const char* call;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"GetValue",
         [] {
             zqSettingValue value;
             zqSettings::GetValue(kKey, u"Good", value);
         }},
        {"SetValue", [] { zqSettings::SetValue(kKey, u"New", zqSettingValue::ofInt32(2)); }},
    };
    for (const Case& c : cases) {
        writeFile(file(), damaged);
        kestrel::test::clearErrorLog();
        // raised gives the message of the exception. Reading and writing must both report the
        // damage; a SetValue that simply went on would replace the damaged file with one holding
        // only its own value.
        const std::string message = kestrel::test::raised(c.run);
        std::vector<std::string> names = namesIn(folder());
        ASSERT_EQ(names.size(), 2u) << c.call;
        EXPECT_EQ(names[0], "settings.lock") << c.call;
        const std::string kept = folder() + "/" + names[1];
        // rfind with position 0 only tests whether the name begins this way. What follows the
        // prefix is left open.
        ASSERT_EQ(names[1].rfind("settings.txt.corrupt-", 0), 0u) << c.call << ": " << names[1];
        EXPECT_EQ(fileText(kept), damaged) << c.call;
        EXPECT_EQ(message, "The settings file " + file() + " cannot be read (line 4: bad 32-bit integer); it was moved to " + kept)
            << c.call;
        const std::vector<std::string> log = kestrel::test::errorLogLines();
        EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                                [&](const std::string& line) { return line.find(message) != std::string::npos; }))
            << c.call << ": the report reaches the error log";

        EXPECT_FALSE(zqSettings::KeyExists(kKey)) << c.call << ": the store starts empty";
        zqSettings::SetValue(kKey, u"Again", zqSettingValue::ofInt32(3));
        EXPECT_TRUE(get(u"Again") == zqSettingValue::ofInt32(3));
        // The next case expects exactly two names in the folder, so the kept file has to go.
        std::filesystem::remove(kept);
    }
}

TEST_F(Settings, ADamagedFileMeetingAnotherAlreadyKeptGetsANameOfItsOwn) {
    // No SetValue has run yet to make the folder, and writeFile does not create it.
    std::filesystem::create_directory(folder());
    for (int i = 0; i < 3; ++i) {
        writeFile(file(), "damaged " + std::to_string(i) + "\n");
        EXPECT_NE(kestrel::test::raised([] { zqSettings::Load(); }), "");
    }
    std::vector<std::string> names = namesIn(folder());
    ASSERT_EQ(names.size(), 4u) << "the lock and three files kept";
    std::vector<std::string> texts;
    for (const std::string& name : names) {
        if (name != "settings.lock") {
            texts.push_back(fileText(folder() + "/" + name));
        }
    }
    // Sorted by content, because the order of the kept names need not be the order in which the
    // files were damaged. Three different texts show that no kept file overwrote another.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"damaged 0\n", "damaged 1\n", "damaged 2\n"}));
}

// Each pass either sets the value or fails cleanly with the file as it was, and leaves the store
// working.
TEST_F(Settings, ASetValueFailingAtAnyAllocationLeavesTheFileAsItWas) {
    zqSettings::SetValue(kKey, u"Kept", zqSettingValue::ofText(u"value"));
    const std::string before = fileText(file());
    // Built outside the run, so the allocations made to fail are those of SetValue and not of its
    // argument.
    const zqSettingValue added = zqSettingValue::ofBinary({1, 2, 3});
    const std::uint64_t allocations = kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        // Each pass starts from the same file, without Added; otherwise a pass that succeeded
        // would hide a later failure.
        writeFile(file(), before);
        const bool failed =
            run([&] { zqSettings::SetValue(kKey, u"Added", added); });
        zqSettingValue value;
        // Called after failed passes as well, which shows that the lock was released and the store
        // still answers.
        EXPECT_EQ(zqSettings::GetValue(kKey, u"Added", value), !failed) << "at allocation " << run.n();
        if (failed) {
            EXPECT_EQ(fileText(file()), before) << "at allocation " << run.n();
        }
        EXPECT_EQ(namesIn(folder()).size(), 2u) << "no temporary file stays, at allocation " << run.n();
    });
    // Keeps the test from passing emptily: had almost no allocation been reached, the checks above
    // would prove little.
    EXPECT_GT(allocations, 10u);
}

}  // namespace
