// The fixture of the tests of what stands on the primary server: the stand-in connection, logged on
// with its settings read, as the application's primary server, and the helpers' messages recorded.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "connection/model/Collections.h"
#include "connection/model/ServerList.h"
#include "connection/tests/StandInConnection.h"
#include "connection/model/WyvNetUtils.h"

namespace QuillonConnectionTest {

// Answers the helpers' messages and keeps them.
class RecordedMessages : public CWyvNetUtils::MessageUi {
public:
    void ShowInformation(const kestrel::WideString& text) override { shown.push_back(kestrel::test::narrow(text.c_str())); }
    std::vector<std::string> shown;
};

// The connection, logged on with its settings read, is the application's primary server.
class PrimaryServer : public StandInConnection {
protected:
    PrimaryServer() {
        logOn(connection.get());
        connection->LoadServerSettings();
        CQNServerList::GetInstance().Append(connection.get());
        CWyvNetUtils::SetMessageUi(&messages);
    }
    ~PrimaryServer() override {
        CWyvNetUtils::SetMessageUi(nullptr);
        CQNCollections::GetInstance().Clear();
        CQNServerList::GetInstance().Clear();
    }

    void setVersions(const std::map<std::string, std::string>& newer, const std::map<std::string, std::string>& older) {
        std::lock_guard<std::mutex> guard(server.stateLock());
        server.scenario().packageVersions = newer;
        server.scenario().olderPackageVersions = older;
    }

    // The queries of the requests for the page of that path, in order.
    std::vector<std::string> pageQueries(const std::string& path) const {
        std::vector<std::string> queries;
        for (const standin::HttpRequest& request : server.requests()) {
            if (request.path == path) {
                queries.push_back(request.query);
            }
        }
        return queries;
    }

    RecordedMessages messages;
};

}  // namespace QuillonConnectionTest
