// The fetch of a server's folder state trees against the stand-in: the three roots on at most
// three workers, failures, the roots a user name gives, and stopping while a reply is held.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "connection/tests/StandInConnection.h"
#include "explorer/model/XmlDBLoader.h"

namespace QuillonConnectionTest {
namespace {

using kestrel::WideString;

// Runs the folder state loader against a local server that holds one item under each of three
// roots. The fixture logs on before each test and clears the loader after it, while the connection
// and the server still exist. Most tests call LoadXmlDBStates and then look loaders up by
// connection and path to read their status and bytes; the last one queues and starts the work in
// separate steps so that it can act while a fetch is running.
standin::Scenario databaseScenario() {
    standin::Scenario s = connectionScenario();
    s.database.components["Protocols/Demo"].protocol = true;
    s.database.components["Components/Sorter"].guid = "{S}";
    s.database.components["u/Mine"].protocol = true;
    return s;
}

// A null pointer gives an empty text, so a missing state fails the search for its content and does
// not crash the test.
std::string textOf(const CXmlDBStateLoader::Bytes* bytes) {
    std::string text;
    for (std::uint32_t i = 0; bytes != nullptr && i < bytes->getSize(); ++i) {
        text += static_cast<char>((*bytes)[i]);
    }
    return text;
}

class StateLoaders : public StandInConnection {
protected:
    StateLoaders() : StandInConnection(databaseScenario()) {}
    void SetUp() override { logOn(connection.get()); }
    void TearDown() override { loader.Clear(); }

    std::vector<std::string> fetchedFolders() const {
        std::vector<std::string> folders;
        for (const standin::HttpRequest& request : server.requests()) {
            if (request.operation == "GetFolderStateTree") {
                const std::size_t at = request.body.find("<folder>");
                // The opening tag is 8 characters long. If it starts at 0 and the closing tag at
                // 9, the length is 9 - 0 - 8 = 1, which yields "u".
                folders.push_back(request.body.substr(at + 8, request.body.find("</folder>") - at - 8));
            }
        }
        // Several workers send their requests side by side, so the order of arrival varies;
        // sorting makes the list comparable.
        std::sort(folders.begin(), folders.end());
        return folders;
    }

    CXmlDBLoader loader;
};

TEST_F(StateLoaders, TheThreeRootsAreFetchedOnceEachByAtMostThreeWorkers) {
    connection->SetUserName(u"u");
    // The status is checked below without waiting, so the test relies on this call returning only
    // after the fetches have ended.
    loader.LoadXmlDBStates(connection.get());
    ASSERT_EQ(loader.GetQueueSize(), 3);
    EXPECT_EQ(loader.GetStartedWorkerCount(), 3);
    // The paths are spelled in a different case from the roots for two of the three. Lookup
    // ignores case, while the folders sent to the server keep their own spelling.
    const struct {
        const char16_t* path;
        const char* holds;
    } roots[] = {{u"protocols", "<Component name=\"Demo\"><isproto>true</isproto>"},
                 {u"Components", "<Component name=\"Sorter\"><isproto>false</isproto><guid>{S}</guid>"},
                 {u"U", "<Component name=\"Mine\"><isproto>true</isproto>"}};
    for (const auto& root : roots) {
        const CXmlDBStateLoader* state = loader.FindStateLoader(connection.get(), WideString(root.path));
        ASSERT_NE(state, nullptr) << "found with the path in another case";
        EXPECT_EQ(state->GetProgressStatus(), CXmlDBStateLoader::Done);
        EXPECT_NE(textOf(loader.GetXmlDBState(connection.get(), WideString(root.path))).find(root.holds), std::string::npos);
    }
    EXPECT_EQ(fetchedFolders(), (std::vector<std::string>{"Components", "Protocols", "u"}));
    const kestrel::Ptr<CQNServerConnection> other = makeConnection();
    EXPECT_EQ(loader.FindStateLoader(other.get(), WideString(u"Protocols")), nullptr) << "another connection object";
    WideString signature;
    loader.FindStateLoader(connection.get(), WideString(u"Protocols"))->GetStateSigniture(signature);
    // The expected ending is 3 characters of separator plus 9 of the root's name, hence 12.
    EXPECT_EQ(kestrel::test::narrow(signature.c_str()).substr(signature.getLength() - 12), " - Protocols");
}

TEST_F(StateLoaders, AFolderTheServerRefusesEndsFailedWithEmptyBytes) {
    connection->SetUserName(u"nobody");  // no such folder in the database
    loader.LoadXmlDBStates(connection.get());
    const CXmlDBStateLoader* own = loader.FindStateLoader(connection.get(), WideString(u"nobody"));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetProgressStatus(), CXmlDBStateLoader::Failed);
    // A failed fetch still leaves a byte object, only an empty one, so failure is told by the
    // status and not by a null pointer.
    ASSERT_NE(own->GetStateData(), nullptr);
    EXPECT_EQ(own->GetStateData()->getSize(), 0u);
    EXPECT_EQ(loader.FindStateLoader(connection.get(), WideString(u"Protocols"))->GetProgressStatus(),
              CXmlDBStateLoader::Done)
        << "the other roots are fetched all the same";
}

TEST_F(StateLoaders, TheUserNameDecidesTheThirdRoot) {
    const struct {
        const char16_t* user;
        // A user named like a fixed root, even in another case, adds no third root, and neither
        // does an empty name.
        int loaders;
    } cases[] = {{u"protocols", 2}, {u"", 2}, {u"u", 3}};
    for (const auto& c : cases) {
        connection->SetUserName(c.user);
        // The same loader is used again each time, so the sizes 2, 2 and 3 also show that a new
        // load replaces the old queue and does not add to it.
        loader.LoadXmlDBStates(connection.get());
        EXPECT_EQ(loader.GetQueueSize(), c.loaders) << kestrel::test::narrow(c.user);
    }
    loader.LoadXmlDBStates(nullptr);
    EXPECT_EQ(loader.GetQueueSize(), 0);
    // The 3 is left from the earlier loads; the fresh loader below shows 0.
    EXPECT_EQ(loader.GetStartedWorkerCount(), 3) << "a null connection starts no worker";
    CXmlDBLoader fresh;
    fresh.LoadXmlDBStates(nullptr);
    EXPECT_EQ(fresh.GetStartedWorkerCount(), 0);
}

TEST_F(StateLoaders, ALoaderWithoutConnectionFailsWithItsMessage) {
    CXmlDBStateLoader state(nullptr, WideString(u"Protocols"));
    // Start is called directly here, with no worker, so the result can be read at once.
    state.Start();
    EXPECT_EQ(state.GetProgressStatus(), CXmlDBStateLoader::Failed);
    WideString message;
    state.GetProgressMsg(message);
    EXPECT_EQ(message, WideString(u"Invalid server handler"));
}

TEST_F(StateLoaders, ClearStopsAWorkerWhoseReplyIsHeldBeforeFreeingItsLoaders) {
    // The delay is tied to this one operation; the logon in SetUp has already finished.
    server.inject(standin::Fault::delayed(std::chrono::seconds(5)).on("GetFolderStateTree"));
    loader.Dispatch(connection.get(), WideString(u"Protocols"));
    loader.StartWorkers();
    // Clear frees this loader, so the pointer must not be used after that call.
    CXmlDBStateLoader* state = loader.GetQueuedLoader(0);
    // Clear is to be tested on a worker that is inside its call, so the test waits until the fetch
    // has really begun.
    while (state->GetProgressStatus() != CXmlDBStateLoader::Fetching) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const auto before = std::chrono::steady_clock::now();
    loader.Clear();
    // Half a second of waits for the worker, then its call is stopped: well inside two seconds, and
    // far from the five that waiting out the held reply would take.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2)) << "the held reply was not waited out";
    EXPECT_EQ(loader.GetQueueSize(), 0);
    // The flag is down again after Clear, so the stop does not carry over to workers started
    // later.
    EXPECT_FALSE(loader.GetExitFlag());
}

}  // namespace
}  // namespace QuillonConnectionTest
