// The loans of CQNServerConnection through RemoteSoapHolder: the locator to one thread at a time,
// the pools, the holder's kinds and give-backs, and many threads at once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Farwire2/RunnerSoap.h"
#include "Farwire2/XmldbSoap.h"
#include "connection/tests/StandInConnection.h"

namespace QuillonConnectionTest {
namespace {

using kestrel::test::narrow;
using kestrel::test::raised;

using ServerConnectionLoans = StandInConnection;

// The kernel's thread id in the unsigned form that GetLocatorOwner is compared with; a
// std::thread::id could not be compared with that number.
std::uint32_t thisThread() { return static_cast<std::uint32_t>(::gettid()); }

TEST_F(ServerConnectionLoans, OneThreadBorrowsTheLocatorTwiceAndGivesItBackTwice) {
    {
        // Both loans are made on one thread, so the second must not block on the first. They share
        // one client and raise the count to 2; the end of the block returns both, and the owner
        // goes back to 0.
        const RemoteLocatorHolder outer(connection.get());
        const RemoteLocatorHolder inner(connection.get());
        EXPECT_EQ(inner.client(), outer.client());
        EXPECT_NE(outer.client(), nullptr);
        EXPECT_EQ(connection->GetLocatorOwner(), thisThread());
        EXPECT_EQ(connection->GetLocatorLoanCount(), 2);
    }
    EXPECT_EQ(connection->GetLocatorOwner(), 0u);
    EXPECT_EQ(connection->GetLocatorLoanCount(), 0);
}

TEST_F(ServerConnectionLoans, ASecondThreadGetsTheLocatorOnlyAfterTheLastGiveBack) {
    std::mutex orderLock;
    std::vector<std::string> order;
    auto record = [&](const char* event) {
        std::lock_guard<std::mutex> guard(orderLock);
        order.emplace_back(event);
    };
    std::atomic<bool> asking{false};
    std::thread second;
    {
        // Held by pointers so that each loan can be given back at a chosen moment instead of at
        // the end of the block.
        auto outer = std::make_unique<RemoteLocatorHolder>(connection.get());
        auto inner = std::make_unique<RemoteLocatorHolder>(connection.get());
        second = std::thread([&] {
            asking = true;
            const RemoteLocatorHolder mine(connection.get());
            record("second borrowed");
        });
        // Ensures the second thread is running before the first gives anything back; the flag is
        // raised just before that thread asks for its loan.
        while (!asking) {
            std::this_thread::yield();
        }
        // Time for the second thread to reach its wait; the order below holds however long it takes.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        inner.reset();
        record("first gave back one");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Recorded before the reset, because the second thread may borrow and record as soon as
        // the locator is free. Recorded afterwards, the two entries could swap.
        record("first gives back the last");
        outer.reset();
    }
    // After the join the second thread's loan has ended as well, so order can be read without the
    // lock and the loan count must be 0.
    second.join();
    const std::vector<std::string> expected = {"first gave back one", "first gives back the last", "second borrowed"};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(connection->GetLocatorLoanCount(), 0);
}

TEST_F(ServerConnectionLoans, AnUnknownKindIsNeitherLentNorGivenBack) {
    // Without the third argument the holder borrows in its constructor, so the unknown kind
    // already fails there.
    EXPECT_EQ(raised([&] { RemoteSoapHolder holder(connection.get(), 4); }), "Unknown Soap class type");
    // Emptied so that the line looked for below can only come from the holder in the next block.
    kestrel::test::clearErrorLog();
    {
        // Passing false puts off the borrowing, so the object exists and Acquire and Release can
        // each be seen to fail with their own message.
        RemoteSoapHolder holder(connection.get(), 4, false);
        EXPECT_EQ(raised([&] { holder.Acquire(); }), "Unknown Soap class type");
        EXPECT_EQ(raised([&] { holder.Release(); }), "Unknown Remote Soap type");
    }
    // The holder's end gave back too, and its failure was logged instead of thrown.
    bool suppressed = false;
    for (const std::string& line : kestrel::test::errorLogLines()) {
        suppressed = suppressed || line.find("RemoteSoapHolder::~RemoteSoapHolder: Quillon exception suppressed") !=
                                       std::string::npos;
    }
    EXPECT_TRUE(suppressed);
    EXPECT_EQ(raised([&] { RemoteLocatorHolder holder(nullptr); }), "Cannot dereference a NULL pointer");
}

TEST_F(ServerConnectionLoans, AGiveBackIsMadeOnce) {
    RemoteLocatorHolder outer(connection.get());
    {
        RemoteLocatorHolder inner(connection.get());
        inner.Release();
        EXPECT_FALSE(inner.IsLending());
    }  // the end of inner gives nothing back a second time
    // Two loans less one give-back leave 1; a second give-back at the end of inner would have
    // taken the outer loan and left 0.
    EXPECT_EQ(connection->GetLocatorLoanCount(), 1);
}

TEST_F(ServerConnectionLoans, TwoConcurrentDatabaseLoansMakeTwoClientsThatStayIdle) {
    logOn(connection.get());
    // The two promises make the loans overlap: the main thread borrows only once the first client
    // is out, and the first thread keeps it until the second loan has ended. Without the overlap,
    // the second loan could be given the first client again.
    std::promise<void> firstHolds;
    std::promise<void> secondDone;
    CXmldbSoap* firstClient = nullptr;
    CXmldbSoap* secondClient = nullptr;
    std::thread first([&] {
        const RemoteXmldbHolder holder(connection.get());
        firstClient = &holder.get();
        firstHolds.set_value();
        secondDone.get_future().wait();
    });
    firstHolds.get_future().wait();
    {
        const RemoteXmldbHolder holder(connection.get());
        secondClient = &holder.get();
        EXPECT_EQ(connection->GetDatabaseClientsOut(), 2u);
        EXPECT_EQ(narrow(holder->GetSessionID()), "S-1");
        EXPECT_EQ(std::string(holder->GetSoapEndpoint()), server.url("/vlt/xmldb"));
    }
    secondDone.set_value();
    first.join();
    // Comparing the addresses is meaningful after both loans ended, since both clients still exist
    // in the idle pool.
    EXPECT_NE(firstClient, secondClient);
    EXPECT_EQ(connection->GetIdleDatabaseClients(), 2u);
    EXPECT_EQ(connection->GetDatabaseClientsOut(), 0u);
    // A later loan takes an idle client again instead of making one.
    const RemoteXmldbHolder again(connection.get());
    // Either client is accepted, so the test does not fix the order in which the pool hands them
    // out. Two idle less the one lent leaves 1.
    EXPECT_TRUE(&again.get() == firstClient || &again.get() == secondClient);
    EXPECT_EQ(connection->GetIdleDatabaseClients(), 1u);
}

TEST_F(ServerConnectionLoans, TheRunnerIsLentAsItsServiceInterfaceAndReturnsAsItself) {
    logOn(connection.get());
    CRunnerSoap* lent = nullptr;
    {
        const RemoteRunnerHolder holder(connection.get());
        lent = &holder.runner();
        // The holder lends the service interface; the cast converts the concrete pointer to that
        // base, so both sides are compared as the same type.
        EXPECT_EQ(&holder.get(), static_cast<kestrel::iRunnerSoap*>(lent));
        EXPECT_EQ(narrow(lent->GetSessionID()), "S-1");
    }
    const RemoteRunnerHolder again(connection.get());
    // The same address shows that the runner given back above was lent again rather than replaced
    // by a new one.
    EXPECT_EQ(&again.runner(), lent);
    const RemoteFileHolder file(connection.get());
    EXPECT_EQ(std::string(file->GetSoapEndpoint()), server.url("/vlt/file"));
}

TEST_F(ServerConnectionLoans, EightThreadsMakingLoansOfEveryKindAreAllAnswered) {
    logOn(connection.get());
    constexpr int kThreads = 8;
    constexpr int kLoans = 500;
    std::atomic<int> answered{0};
    std::atomic<int> endpoints{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kLoans; ++i) {
                for (std::int32_t kind = RemoteSoapHolder::KindLocator; kind <= RemoteSoapHolder::KindFile; ++kind) {
                    // The holder ends with each turn of the loop, so a thread has at most one loan
                    // at a time. That is why no more than 8 database clients, one for each thread,
                    // can be idle at the end.
                    RemoteSoapHolder holder(connection.get(), kind);
                    answered += holder.IsLending() ? 1 : 0;
                }
                // Now and then a real call through a lent locator.
                if (i % 100 == 0) {
                    kestrel::WideString runner;
                    // Runs when i is 0, 100, 200, 300 and 400, so 5 times in each thread and 40
                    // times in all.
                    connection->GetEndpoint(VLT_RUNNERENDPOINT, runner);
                    endpoints += runner.isEmpty() ? 0 : 1;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // 8 threads with 500 rounds of 4 kinds make 16000 loans, each of which must have been lending.
    EXPECT_EQ(answered.load(), kThreads * kLoans * 4);
    EXPECT_EQ(endpoints.load(), kThreads * (kLoans / 100));
    EXPECT_EQ(connection->GetLocatorOwner(), 0u);
    EXPECT_EQ(connection->GetLocatorLoanCount(), 0);
    EXPECT_EQ(connection->GetDatabaseClientsOut(), 0u);
    EXPECT_LE(connection->GetIdleDatabaseClients(), static_cast<std::uint32_t>(kThreads));
}

}  // namespace
}  // namespace QuillonConnectionTest
