// Named mutexes and events across processes: AutoMutex, NamedCondition and the named objects.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "SharedMemoryObject.h"
#include "kestrelCore/AutoMutex.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/NamedCondition.h"
#include "kestrelCore/NamedObjects.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"

extern char** environ;

using kestrel::AutoMutex;
using kestrel::NamedCondition;
using kestrel::WideString;

namespace {

constexpr int kReplyWait = 30000;

// A run of the helper program, with pipes to its input and from its output. Whatever happens in
// the test, the process is gone when this object is.
class Helper {
public:
    explicit Helper(const std::vector<std::string>& arguments) {
        int input[2];
        int output[2];
        if (pipe2(input, O_CLOEXEC) != 0) {
            return;
        }
        if (pipe2(output, O_CLOEXEC) != 0) {
            close(input[0]);
            close(input[1]);
            return;
        }
        std::vector<std::string> all = {kestrel::test::buildFile("kestrelCoreNamedObjectsHelper"),
                                        kestrel::test::errorLogPath()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : all) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
        close(output[1]);
        m_input = input[1];
        m_output = output[0];
    }

    ~Helper() {
        kill();
        closeInput();
        if (m_output >= 0) {
            close(m_output);
        }
    }

    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;

    // The next line of its output; empty at its end or when none comes in time.
    std::string readLine() {
        std::string line;
        char unit = 0;
        while (m_output >= 0) {
            pollfd ready{m_output, POLLIN, 0};
            if (poll(&ready, 1, kReplyWait) <= 0 || read(m_output, &unit, 1) != 1 || unit == '\n') {
                break;
            }
            line += unit;
        }
        return line;
    }

    void closeInput() {
        if (m_input >= 0) {
            close(m_input);
            m_input = -1;
        }
    }

    // Its exit code, or -1 when it did not exit normally. One that does not end in time is
    // killed, so that a fault shows as a failure and not as a hung test.
    int wait() {
        if (m_pid <= 0) {
            return -1;
        }
        int status = 0;
        pid_t ended = 0;
        for (int waited = 0; ended == 0 && waited < kReplyWait; waited += 10) {
            ended = waitpid(m_pid, &status, WNOHANG);
            if (ended == 0) {
                usleep(10000);
            }
        }
        if (ended == 0) {
            kill();
            return -1;
        }
        m_pid = -1;
        return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void kill() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

private:
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
};

// A name no other test run uses.
std::string uniqueName() {
    static std::atomic<int> counter{0};
    return "vlt-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

WideString wide(const std::string& text) {
    WideString result;
    result = text.c_str();
    return result;
}

// The file behind the shared memory of a mutex that AutoMutex opens by this name.
std::string mutexFile(const std::string& name) {
    return "/dev/shm" + kestrel::detail::sharedObjectName('m', wide("Global\\" + name).c_str());
}

bool exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

std::vector<std::string> warnings() {
    std::vector<std::string> found;
    for (const std::string& line : kestrel::test::errorLogLines()) {
        if (line.rfind("WARN", 0) == 0) {
            found.push_back(line);
        }
    }
    return found;
}

class NamedObjects : public testing::Test {
protected:
    void SetUp() override { kestrel::test::clearErrorLog(); }
};

// ---- AutoMutex

TEST_F(NamedObjects, AutoMutexExcludesAnotherProcessInBothDirections) {
    const std::string name = uniqueName();
    AutoMutex mutex(wide(name).c_str());
    ASSERT_TRUE(mutex.lock(60000, true, nullptr));
    {
        Helper other({"try-mutex", name});
        EXPECT_EQ(other.readLine(), "busy") << "held here";
        EXPECT_EQ(other.wait(), 0);
    }
    mutex.unlock();
    {
        Helper other({"try-mutex", name});
        EXPECT_EQ(other.readLine(), "locked") << "given back here";
        EXPECT_EQ(other.wait(), 0);
    }
    Helper holder({"hold-mutex", name});
    ASSERT_EQ(holder.readLine(), "locked");
    EXPECT_FALSE(mutex.tryLock()) << "held there";
    holder.closeInput();
    EXPECT_EQ(holder.readLine(), "released");
    EXPECT_EQ(holder.wait(), 0);
    EXPECT_TRUE(mutex.tryLock()) << "given back there";
    mutex.unlock();
    EXPECT_TRUE(warnings().empty());
}

TEST_F(NamedObjects, TimedLockOnAMutexHeldElsewhereFailsWithOneWarning) {
    const std::string name = uniqueName();
    Helper holder({"hold-mutex", name});
    ASSERT_EQ(holder.readLine(), "locked");
    AutoMutex mutex(wide(name).c_str());

    WideString reason;
    EXPECT_FALSE(mutex.lock(200, false, &reason));
    const std::string expected = "Failed to lock mutex " + name + ": Timed out";
    EXPECT_TRUE(reason == wide(expected).c_str());
    EXPECT_EQ(warnings(), std::vector<std::string>{"WARN: AutoMutex::lock: " + expected});

    EXPECT_FALSE(mutex.lock(0, false, nullptr)) << "a single try";
    EXPECT_FALSE(mutex.tryLock());
    EXPECT_EQ(warnings().size(), 1u) << "failed tries write nothing";

    try {
        mutex.lock(100, true, nullptr);
        ADD_FAILURE() << "lock with throwOnFailure did not throw";
    } catch (kestrel::Exception& e) {
        EXPECT_TRUE(WideString(e.getErrorMessage(0)) == wide("AutoMutex::lock: " + expected).c_str());
    }
    holder.closeInput();
    EXPECT_EQ(holder.readLine(), "released");
    EXPECT_EQ(holder.wait(), 0);
}

TEST_F(NamedObjects, MutexOfAKilledHolderIsReportedAbandonedAndTaken) {
    const std::string name = uniqueName();
    Helper holder({"hold-mutex", name});
    ASSERT_EQ(holder.readLine(), "locked");
    holder.kill();

    {
        AutoMutex mutex(wide(name).c_str());
        EXPECT_TRUE(mutex.lock(60000, true, nullptr));
        EXPECT_EQ(warnings(), std::vector<std::string>{
                                  "WARN: AutoMutex::lock: WAIT_ABANDONED: Mutex " + name +
                                  " was not released by the owning thread before it exited"});
        std::atomic<bool> freeElsewhere{true};
        std::thread other([&] {
            AutoMutex second(wide(name).c_str());
            freeElsewhere = second.tryLock();
        });
        other.join();
        EXPECT_FALSE(freeElsewhere) << "the next locker owns it";
        mutex.unlock();
    }
    EXPECT_FALSE(exists(mutexFile(name))) << "the last process to close removes the name";
}

TEST_F(NamedObjects, AutoMutexCountsHoldsPerThreadAndGivesThemAllBackWhenDestroyed) {
    const std::string name = uniqueName();
    auto mutex = std::make_unique<AutoMutex>(wide(name).c_str());
    ASSERT_TRUE(mutex->lock(60000, true, nullptr));
    ASSERT_TRUE(mutex->tryLock());
    std::thread stranger([&] { mutex->unlock(); });  // holds nothing: changes nothing
    stranger.join();
    mutex->unlock();
    {
        Helper other({"try-mutex", name});
        EXPECT_EQ(other.readLine(), "busy") << "one of two holds is still out";
        EXPECT_EQ(other.wait(), 0);
    }
    ASSERT_TRUE(exists(mutexFile(name)));
    mutex.reset();
    {
        Helper other({"try-mutex", name});
        EXPECT_EQ(other.readLine(), "locked") << "the destructor gave back the last hold";
        EXPECT_EQ(other.wait(), 0);
    }
    EXPECT_FALSE(exists(mutexFile(name)));
}

TEST_F(NamedObjects, InitializeKeepsTheSameNameAndMovesToAnother) {
    const std::string first = uniqueName();
    const std::string second = uniqueName();
    AutoMutex mutex(wide(first).c_str());
    ASSERT_TRUE(mutex.lock(60000, true, nullptr));
    EXPECT_TRUE(mutex.initialize(wide(first).c_str()));
    {
        Helper other({"try-mutex", first});
        EXPECT_EQ(other.readLine(), "busy") << "the same name is not reopened";
        EXPECT_EQ(other.wait(), 0);
    }
    EXPECT_TRUE(mutex.initialize(wide(second).c_str()));
    EXPECT_FALSE(exists(mutexFile(first))) << "the first mutex was released and closed";
    EXPECT_TRUE(exists(mutexFile(second)));
}

TEST_F(NamedObjects, AutoMutexWithoutANameRefusesToLock) {
    struct Row {
        const char* what;
        std::function<void(AutoMutex&)> call;
        const char* message;
    };
    const Row rows[] = {
        {"lock", [](AutoMutex& m) { m.lock(60000, false, nullptr); },
         "AutoMutex::lock: Mutex not initialized"},
        {"tryLock", [](AutoMutex& m) { m.tryLock(); }, "AutoMutex::lock: Mutex not initialized"},
        {"unlock", [](AutoMutex& m) { m.unlock(); }, "AutoMutex::unlock: Mutex not initialized"},
        {"initialize", [](AutoMutex& m) { m.initialize(nullptr); },
         "AutoMutex::initialize: Name required for mutex"},
    };
    for (const Row& row : rows) {
        AutoMutex mutex;
        try {
            row.call(mutex);
            ADD_FAILURE() << row.what << " did not throw";
        } catch (kestrel::Exception& e) {
            EXPECT_TRUE(WideString(e.what()) == wide(row.message).c_str()) << row.what;
        }
    }
}

// ---- NamedCondition

TEST_F(NamedObjects, NamedConditionSignalWakesAWaiterInAnotherProcess) {
    const std::string name = uniqueName();
    const std::string file = "/dev/shm" + kestrel::detail::sharedObjectName('e', wide(name).c_str());
    {
        NamedCondition condition(wide(name).c_str());
        Helper waiter({"wait-event", name, std::to_string(kReplyWait)});
        ASSERT_EQ(waiter.readLine(), "ready");
        condition.signal();
        EXPECT_EQ(waiter.wait(), 0) << "woken, not timed out";
        EXPECT_TRUE(exists(file));
    }
    EXPECT_FALSE(exists(file)) << "the last process to close removes the name";
}

TEST_F(NamedObjects, NamedConditionOutlivesAWaiterThatWasKilled) {
    const std::string name = uniqueName();
    NamedCondition condition(wide(name).c_str());
    for (int i = 0; i < 3; ++i) {
        Helper victim({"wait-event", name, std::to_string(kReplyWait)});
        ASSERT_EQ(victim.readLine(), "ready");
        victim.kill();
    }
    Helper waiter({"wait-event", name, std::to_string(kReplyWait)});
    ASSERT_EQ(waiter.readLine(), "ready");
    condition.signal();
    EXPECT_EQ(waiter.wait(), 0) << "the signal reached the live waiter";
}

TEST_F(NamedObjects, NamedConditionSetBeforeAnyWaitIsHadByTheNextWait) {
    const std::string name = uniqueName();
    NamedCondition condition(wide(name).c_str());
    condition.signal();
    EXPECT_TRUE(condition.wait(kReplyWait)) << "in this process";
    EXPECT_FALSE(condition.wait(0)) << "it resets itself";

    condition.signal();
    Helper waiter({"wait-event", name, "0"});
    EXPECT_EQ(waiter.wait(), 0) << "in another process, without waiting";
}

TEST_F(NamedObjects, NamedConditionCannotBeMadeOrCopiedWithoutAName) {
    NamedCondition condition(wide(uniqueName()).c_str());
    EXPECT_THROW(NamedCondition{}, kestrel::Exception);
    EXPECT_THROW(NamedCondition copy(condition), kestrel::Exception);
    NamedCondition other(wide(uniqueName()).c_str());
    EXPECT_THROW(other = condition, kestrel::Exception);
}

// ---- The named objects themselves

TEST(SharedObjectName, NamesStayInsideTheSharedMemoryFolder) {
    const std::string prefix = "/vlt." + std::to_string(geteuid()) + ".m.";
    struct Row {
        const char16_t* name;
        const char* expected;
        const char* what;
    };
    const Row rows[] = {
        {u"plain-Name_1.x", "plain-Name_1.x", "letters, digits, '-', '_' and '.' stay"},
        {u"a/b", "a%002Fb", "a slash cannot make a path"},
        {u"../x", "..%002Fx", "nor climb out of the folder"},
        {u"Global\\x", "Global%005Cx", "the backslash of the global prefix"},
        {u"%002F", "%0025002F", "a percent sign is coded too, so no two names meet"},
        {u"\u00e9\u4e2d", "%00E9%4E2D", "units above ASCII"},
        {u"", "", "empty"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(kestrel::detail::sharedObjectName('m', row.name), prefix + row.expected)
            << row.what;
    }
}

TEST_F(NamedObjects, ObjectsArePrivateToTheUserAndForeignOnesAreRefused) {
    const std::string name = uniqueName();
    const std::string shmName = kestrel::detail::sharedObjectName('m', wide(name).c_str());
    {
        int created = -1;
        kestrel::NamedHandle mutex =
            kestrel::ObtainAccessableMutex(0, wide(name).c_str(), 0, 0, &created);
        ASSERT_NE(mutex, nullptr);
        EXPECT_EQ(created, 1);
        struct stat info {};
        ASSERT_EQ(stat(("/dev/shm" + shmName).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_EQ(info.st_uid, geteuid());
        EXPECT_TRUE(kestrel::CloseNamedHandle(mutex));
    }
    // An object under our name that others could write to is not trusted.
    const int fd = shm_open(shmName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    fchmod(fd, 0666);
    close(fd);
    EXPECT_EQ(kestrel::ObtainAccessableMutex(0, wide(name).c_str(), 0, 0, nullptr), nullptr);
    shm_unlink(shmName.c_str());
    EXPECT_EQ(warnings(), std::vector<std::string>{"WARN: ObtainAccessableMutex warning: OpenMutex " +
                                                   name + ": Permission denied"});
}

TEST_F(NamedObjects, ManualResetEventReleasesEveryWaiterUntilReset) {
    WideString error;
    kestrel::NamedHandle event =
        kestrel::ObtainAccessableEvent(1, 0, wide(uniqueName()).c_str(), 0, 0, error);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(kestrel::WaitForNamedEvent(event, 0), kestrel::NamedWaitResult::TimedOut);
    std::vector<std::thread> waiters;
    std::atomic<int> woken{0};
    for (int i = 0; i < 3; ++i) {
        waiters.emplace_back([&] {
            if (kestrel::WaitForNamedEvent(event, kReplyWait) ==
                kestrel::NamedWaitResult::Signalled) {
                ++woken;
            }
        });
    }
    EXPECT_TRUE(kestrel::SetNamedEvent(event));
    for (std::thread& waiter : waiters) {
        waiter.join();
    }
    EXPECT_EQ(woken.load(), 3);
    EXPECT_EQ(kestrel::WaitForNamedEvent(event, 0), kestrel::NamedWaitResult::Signalled)
        << "still set";
    EXPECT_TRUE(kestrel::ResetNamedEvent(event));
    EXPECT_EQ(kestrel::WaitForNamedEvent(event, 0), kestrel::NamedWaitResult::TimedOut);
    EXPECT_TRUE(kestrel::CloseNamedHandle(event));
}

// ---- File mappings

// The shared-memory file behind a mapping's name.
std::string mappingFile(const std::string& name) {
    return "/dev/shm" + kestrel::detail::sharedObjectName('f', wide(name).c_str());
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeTextFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

const char* viewText(kestrel::NamedHandle mapping, std::size_t offset = 0) {
    return static_cast<const char*>(kestrel::GetNamedMappingView(mapping)) + offset;
}

TEST_F(NamedObjects, FileMappingMadeWithItsFileIsOpenedByASecondCallAndAnotherProcess) {
    using namespace kestrel;
    const test::TempFolder folder;
    const std::string path = folder.pathOf("shared.bin");
    const std::string name = uniqueName();
    auto obtain = [&](bool& fileCreated, bool& mappingCreated) {
        return ObtainAccessableFileMappingEx(wide(path).c_str(), NamedPageReadWrite, NamedMapWrite,
                                             0, 64, wide(name).c_str(), &fileCreated,
                                             &mappingCreated);
    };
    bool fileCreated = false;
    bool mappingCreated = false;
    NamedHandle first = obtain(fileCreated, mappingCreated);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(fileCreated);
    EXPECT_TRUE(mappingCreated);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 64);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the file is private to the user";
    EXPECT_EQ(GetNamedMappingSize(first), 64u);
    std::strcpy(static_cast<char*>(GetNamedMappingView(first)), "from the test");

    NamedHandle second = obtain(fileCreated, mappingCreated);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(fileCreated) << "the existing mapping is opened before any file is touched";
    EXPECT_FALSE(mappingCreated);
    EXPECT_STREQ(viewText(second), "from the test");
    {
        Helper other({"write-mapping", name});
        EXPECT_EQ(other.readLine(), "from the test");
        EXPECT_EQ(other.wait(), 0);
    }
    EXPECT_STREQ(viewText(first, 32), "from the helper") << "every view shows the same pages";

    EXPECT_TRUE(CloseNamedHandle(first));
    EXPECT_TRUE(exists(mappingFile(name)));
    EXPECT_TRUE(CloseNamedHandle(second));
    EXPECT_FALSE(exists(mappingFile(name))) << "the last handle to close takes the name";
    EXPECT_EQ(fileText(path).substr(32, 15), "from the helper") << "the writes are the file's";
    EXPECT_TRUE(warnings().empty());
}

TEST_F(NamedObjects, FileMappingRefusesWhatItsFileCannotCarryAndLeavesNoName) {
    using namespace kestrel;
    const test::TempFolder folder;
    const std::string data = folder.pathOf("data.bin");
    const std::string empty = folder.pathOf("empty.bin");
    writeTextFile(data, "sixteen bytes...");
    writeTextFile(empty, "");
    const int readWrite = open(data.c_str(), O_RDWR | O_CLOEXEC);
    const int readOnly = open(data.c_str(), O_RDONLY | O_CLOEXEC);
    const int emptyFile = open(empty.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(readWrite, 0);
    ASSERT_GE(readOnly, 0);
    ASSERT_GE(emptyFile, 0);
    struct Row {
        const char* what;
        int file;
        int protection;
        int access;
        std::uint32_t size;
        int error;
    };
    const Row rows[] = {
        {"a protection of neither kind", readWrite, 0x40, NamedMapRead, 0, EINVAL},
        {"writes through a read-only mapping", readWrite, NamedPageReadOnly, NamedMapWrite, 0, EACCES},
        {"a writable mapping over a file open for reading", readOnly, NamedPageReadWrite, NamedMapRead,
         0, EACCES},
        {"a read-only mapping beyond its file", readOnly, NamedPageReadOnly, NamedMapRead, 32, EACCES},
        {"an empty file without a size", emptyFile, NamedPageReadWrite, NamedMapWrite, 0, EINVAL},
        {"no file", -1, NamedPageReadWrite, NamedMapWrite, 16, EBADF},
    };
    for (const Row& row : rows) {
        const std::string name = uniqueName();
        int created = -1;
        errno = 0;
        EXPECT_EQ(ObtainAccessableFileMapping(row.file, row.protection, row.access, 0, row.size,
                                              wide(name).c_str(), &created),
                  nullptr)
            << row.what;
        EXPECT_EQ(errno, row.error) << row.what;
        EXPECT_EQ(created, 0) << row.what;
        EXPECT_FALSE(exists(mappingFile(name))) << row.what;
    }

    int created = 0;
    NamedHandle reading = ObtainAccessableFileMapping(readOnly, NamedPageReadOnly, NamedMapRead, 0,
                                                      0, wide(uniqueName()).c_str(), &created);
    ASSERT_NE(reading, nullptr) << "size 0 covers the file as it is";
    EXPECT_EQ(created, 1);
    EXPECT_EQ(std::string(viewText(reading), GetNamedMappingSize(reading)), "sixteen bytes...");
    NamedHandle growing = ObtainAccessableFileMapping(readWrite, NamedPageReadWrite, NamedMapWrite,
                                                      0, 32, nullptr, &created);
    ASSERT_NE(growing, nullptr) << "without a name the mapping is the call's own";
    EXPECT_EQ(created, 1);
    EXPECT_EQ(fileText(data).size(), 32u) << "a writable mapping grows its file";
    EXPECT_TRUE(CloseNamedHandle(reading));
    EXPECT_TRUE(CloseNamedHandle(growing));
    for (int fd : {readWrite, readOnly, emptyFile}) {
        close(fd);
    }
}

TEST_F(NamedObjects, FileMappingIsNeverOpenedOverAFileThatTookItsPlace) {
    using namespace kestrel;
    const test::TempFolder folder;
    const std::string path = folder.pathOf("shared.bin");
    const std::string name = uniqueName();
    writeTextFile(path, "the original");
    NamedHandle mapping = ObtainAccessableFileMappingEx(wide(path).c_str(), NamedPageReadWrite,
                                                        NamedMapWrite, 0, 0, wide(name).c_str(),
                                                        nullptr, nullptr);
    ASSERT_NE(mapping, nullptr);
    const std::string other = folder.pathOf("other.bin");
    writeTextFile(other, "a replacement");
    ASSERT_EQ(rename(other.c_str(), path.c_str()), 0);

    const int replacement = open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(replacement, 0);
    errno = 0;
    EXPECT_EQ(ObtainAccessableFileMapping(replacement, NamedPageReadWrite, NamedMapWrite, 0, 0,
                                          wide(name).c_str(), nullptr),
              nullptr)
        << "the name stands for the original file, which is no longer at its path";
    EXPECT_EQ(errno, ENOENT);
    close(replacement);
    EXPECT_EQ(std::string(viewText(mapping), GetNamedMappingSize(mapping)), "the original");
    EXPECT_TRUE(CloseNamedHandle(mapping));
}

TEST_F(NamedObjects, FileMappingExReportsAFileItCannotMakeAndAMappingItCannotMake) {
    using namespace kestrel;
    const test::TempFolder folder;
    const std::string name = uniqueName();
    const std::string unreachable = folder.pathOf("missing/shared.bin");
    EXPECT_EQ(test::raised([&] {
                  ObtainAccessableFileMappingEx(wide(unreachable).c_str(), NamedPageReadWrite,
                                                NamedMapWrite, 0, 64, wide(name).c_str(), nullptr,
                                                nullptr);
              }),
              "ObtainAccessableFileMappingEx: Unable to create file " + unreachable +
                  ": No such file or directory");
    const std::string dangling = folder.pathOf("dangling.bin");
    ASSERT_EQ(symlink(folder.pathOf("nowhere").c_str(), dangling.c_str()), 0);
    EXPECT_EQ(test::raised([&] {
                  ObtainAccessableFileMappingEx(wide(dangling).c_str(), NamedPageReadWrite,
                                                NamedMapWrite, 0, 64, wide(name).c_str(), nullptr,
                                                nullptr);
              }),
              "ObtainAccessableFileMappingEx: Unable to create file " + dangling +
                  ": No such file or directory")
        << "a link that leads nowhere is reported, not tried for ever";
    const std::string empty = folder.pathOf("empty.bin");
    bool fileCreated = false;
    EXPECT_EQ(test::raised([&] {
                  ObtainAccessableFileMappingEx(wide(empty).c_str(), NamedPageReadWrite,
                                                NamedMapWrite, 0, 0, wide(name).c_str(),
                                                &fileCreated, nullptr);
              }),
              "ObtainAccessableFileMappingEx: Opening file mapping failed for " + empty +
                  " after 51 tries: Invalid argument")
        << "an empty file and no size give nothing to map, pass after pass";
    EXPECT_TRUE(exists(empty));
    EXPECT_FALSE(exists(mappingFile(name)));
}

// What IsAdmin answers in a child process that runs with the effective user id given, or -1 when
// the id cannot be taken there (only the administrator may take another id).
int isAdminAs(uid_t user) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::seteuid(user) != 0) {
            ::_exit(2);
        }
        ::_exit(kestrel::IsAdmin() ? 1 : 0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status) == 2 ? -1 : WEXITSTATUS(status);
}

TEST(IsAdmin, AnswersForTheEffectiveUserOfTheProcess) {
    EXPECT_EQ(kestrel::IsAdmin(), ::geteuid() == 0);
    // Another user's rights: the administrator gives them up, anyone else already has them.
    constexpr uid_t kNobody = 65534;
    const int asNobody = isAdminAs(::geteuid() == 0 ? kNobody : ::geteuid());
    EXPECT_EQ(asNobody, 0) << "an ordinary user is no administrator";
    if (::geteuid() == 0) {
        EXPECT_EQ(isAdminAs(0), 1) << "the administrator's own rights";
    }
}

}  // namespace
