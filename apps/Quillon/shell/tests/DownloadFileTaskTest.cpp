// DownloadFileTask: the worker's copy with its states, the cancel through the status, the copy kept,
// opened or removed, and a failing copy reported as one.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "shell/model/DownloadFileTask.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

using kestrel::test::narrow;

// Writes the target, then, when held, waits until the status says cancelled (or it is released).
class DownloadAdapter : public iServerFileAdapter {
public:
    // Runs on the task's worker. The file is written before the wait and before the failure, so a
    // cancelled or failing copy leaves a partial file behind, which the task has to remove.
    void CopyFromServer(const char16_t*, const char16_t* target, iFileData::iStatus* status) override {
        // Counted first, so a test that sees 1 knows that the copy has begun, not that the file is
        // there yet.
        ++copies;
        // The stream is a temporary and closes at the end of this statement, so the text is on
        // disk before the wait begins.
        std::ofstream(narrow(target), std::ios::binary) << "partial";
        // A cancel ends the wait and the method returns normally. The task must learn of it from
        // the status, as no exception tells it.
        while (hold && !status->isCancelled()) {
            std::this_thread::yield();
        }
        if (fail) {
            throw kestrel::Exception(u"Copy failed");
        }
    }
    void OpenFile(const char16_t* target, bool associated) override {
        // The lock lets the opening be recorded on one thread while a test reads the list on
        // another.
        const std::lock_guard<std::mutex> guard(lock);
        opened.push_back(narrow(target) + (associated ? " associated" : " chosen"));
    }
    // Downloads are expected to copy and not to read, so a call throws instead of handing back
    // empty data.
    void ReadFile(const char16_t*, kestrel::Array<unsigned char>&) override { throw kestrel::Exception(u"Not read here"); }
    // Returns a copy made under the lock, so the caller can compare it without holding the lock.
    std::vector<std::string> openedFiles() {
        const std::lock_guard<std::mutex> guard(lock);
        return opened;
    }

    // Atomic because the test's thread clears it while the worker is spinning on it.
    std::atomic<bool> hold{false};
    // A plain bool, so it must be set before the download starts and left alone while the worker
    // runs.
    bool fail = false;
    std::atomic<int> copies{0};
    std::mutex lock;
    std::vector<std::string> opened;
};

class Downloads : public testing::Test {
protected:
    std::u16string target() const { return kestrel::test::widen(m_temp.path().string() + "/copy.txt"); }
    bool exists() const { return std::filesystem::exists(m_temp.path().string() + "/copy.txt"); }
    // Polls until the state is no longer Downloading and returns that state. Any other state ends
    // it at once, so it relies on DownloadFile leaving the task in Downloading. A held copy must
    // be released or cancelled first, or the loop goes on forever.
    static int finished(DownloadFileTask& task) {
        int state = task.GetUpdatedProgressStatus();
        while (state == DownloadFileTask::Downloading) {
            std::this_thread::yield();
            state = task.GetUpdatedProgressStatus();
        }
        return state;
    }

    kestrel::test::TempFolder m_temp;
    // The tasks get a pointer to this adapter. They are locals of the test bodies, so they are
    // gone before the fixture destroys it.
    DownloadAdapter adapter;
};

TEST_F(Downloads, ATaskNeverStartedReportsComplete) {
    DownloadFileTask task(&adapter);
    EXPECT_EQ(task.GetProgressStatus(), DownloadFileTask::Idle);
    // The plain status still says Idle, but the updated one says Complete, so a caller that polls
    // until the end does not wait for a download nobody started.
    EXPECT_EQ(task.GetUpdatedProgressStatus(), DownloadFileTask::Complete);
    EXPECT_EQ(adapter.copies, 0);
}

TEST_F(Downloads, AFinishedCopyIsKeptAndOpened) {
    {
        // The block destroys the task before the file is looked at, which shows that a completed
        // copy outlives its task.
        DownloadFileTask task(&adapter);
        task.DownloadFile(u"\\srv\\a.txt", target().c_str());
        EXPECT_EQ(finished(task), DownloadFileTask::Complete);
        // A cancel after the end changes nothing.
        task.SetProgressStatus(DownloadFileTask::Cancelled);
        EXPECT_EQ(task.GetUpdatedProgressStatus(), DownloadFileTask::Complete);
    }
    EXPECT_TRUE(exists());
    // Comparing the whole list also proves that the file was opened exactly once.
    EXPECT_EQ(adapter.openedFiles(), std::vector<std::string>({m_temp.path().string() + "/copy.txt associated"}));
}

TEST_F(Downloads, OpenWithLetsTheUserChooseTheProgram) {
    DownloadFileTask task(&adapter);
    task.DownloadFileWith(u"\\srv\\a.txt", target().c_str());
    finished(task);
    // Here the opening is checked while the task still lives, after the status was set to
    // Complete.
    task.SetProgressStatus(DownloadFileTask::Complete);
    EXPECT_EQ(adapter.openedFiles(), std::vector<std::string>({m_temp.path().string() + "/copy.txt chosen"}));
}

TEST_F(Downloads, ASecondDownloadWhileOneRunsIsIgnored) {
    // Set before the start, so the first copy is surely still running when the second call comes.
    adapter.hold = true;
    DownloadFileTask task(&adapter);
    task.DownloadFile(u"\\srv\\a.txt", target().c_str());
    task.DownloadFile(u"\\srv\\b.txt", target().c_str());
    EXPECT_EQ(task.GetUpdatedProgressStatus(), DownloadFileTask::Downloading);
    // Lets the worker leave its loop without a cancel. Without this line finished() would never
    // return.
    adapter.hold = false;
    finished(task);
    EXPECT_EQ(adapter.copies, 1);
}

TEST_F(Downloads, ACancelledCopyLeavesNoFileOnceTheTaskIsDestroyed) {
    adapter.hold = true;
    {
        DownloadFileTask task(&adapter);
        task.DownloadFile(u"\\srv\\a.txt", target().c_str());
        // Waits until the worker is inside the copy, so the cancel meets a running one. The worker
        // writes the file before it looks for a cancel, so there is surely a file to remove.
        while (adapter.copies == 0) {
            std::this_thread::yield();
        }
        task.SetProgressStatus(DownloadFileTask::Cancelled);
        EXPECT_EQ(task.GetUpdatedProgressStatus(), DownloadFileTask::Cancelled);
        // The message is appended, so the caller's "Status: " stays in front.
        kestrel::WideString text(u"Status: ");
        task.GetProgressMsg(text);
        EXPECT_EQ(narrow(text.c_str()), "Status: Download cancelled");
    }
    // Checked after the block, because the removal is promised for the task's end and not for the
    // moment of the cancel.
    EXPECT_FALSE(exists());
    EXPECT_TRUE(adapter.openedFiles().empty());
}

TEST_F(Downloads, DestroyingARunningTaskCancelsIt) {
    // The hold is never released here, so the destructor has to set the cancel itself for the
    // worker to finish.
    adapter.hold = true;
    {
        DownloadFileTask task(&adapter);
        task.DownloadFile(u"\\srv\\a.txt", target().c_str());
    }
    EXPECT_FALSE(exists());
    EXPECT_TRUE(adapter.openedFiles().empty());
}

TEST_F(Downloads, AFailingCopyReportsAnError) {
    adapter.fail = true;
    {
        DownloadFileTask task(&adapter);
        task.DownloadFile(u"\\srv\\a.txt", target().c_str());
        EXPECT_EQ(finished(task), DownloadFileTask::Failed);
        kestrel::WideString text;
        task.GetProgressMsg(text);
        EXPECT_EQ(narrow(text.c_str()), "Error downloading file");
    }
    // The adapter wrote "partial" before it threw, so the file is missing because the task removed
    // it.
    EXPECT_FALSE(exists());
    EXPECT_TRUE(adapter.openedFiles().empty());
}

TEST_F(Downloads, StateTexts) {
    const char* texts[] = {"Idle", "Beginning download", "Downloading file", "Download complete",
                           "Error downloading file", "Download cancelled", "Quien sabe", ""};
    // The plain numbers 0 to 7 are passed: 5 gives "Download cancelled" and 7 an empty text.
    for (int state = 0; state < 8; ++state) {
        EXPECT_EQ(narrow(DownloadFileTask::StateText(state)), texts[state]) << state;
    }
}

}  // namespace
