// The fixture of the designer's browser tests: a host window that records the notices of its
// browser client, the program's pages served from the test's resources, and bounded waits.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include "browser/ui/QNCefClient.h"
#include "browser/model/QNCefMessages.h"
#include "browser/ui/QNCefResHandler.h"
#include "appframe/Text.h"
#include "appframe/UiDispatcher.h"
#include "webview/BrowserProfile.h"

namespace browsertest {

inline constexpr int kTimeoutMs = 15000;

inline std::string narrow(const kestrel::WideString& text) {
    return appframe::toQString(text).toStdString();
}

class BrowserFixture : public testing::Test {
protected:
    BrowserFixture() {
        table.AddNumbered(949, u":/browsertest/949.html");
        table.AddNamed(u"WELCOME.CSS", u":/browsertest/WELCOME.CSS");
        table.AddNamed(u"UTILS.JS", u":/browsertest/UTILS.JS");
        table.AddNamed(u"LOGO.JPEG", u":/browsertest/LOGO.JPEG");
        table.AddNamed(u"bridge.html", u":/browsertest/bridge.html");
        CQNCefResHandlerFactory::RegisterSchemeHandler(profile, table);
        host.resize(640, 400);
        hostTarget = dispatcher.onPost<qncef::DocumentComplete>(
            &host, [this](qncef::DocumentComplete& n) { documents.push_back(narrow(n.url)); });
        dispatcher.onPost<qncef::JSRetval>(&host, [this](qncef::JSRetval& n) { answers.push_back({true, n.requestId, n.result}); });
        dispatcher.onPost<qncef::JSError>(&host, [this](qncef::JSError& n) { answers.push_back({false, n.requestId, n.error}); });
        dispatcher.onPost<qncef::DoLink>(&host, [this](qncef::DoLink& n) { calls.push_back({"DoLink", n.arguments}); });
        dispatcher.onPost<qncef::ExternalAction>(&host, [this](qncef::ExternalAction& n) {
            calls.push_back({n.name.c_str() != nullptr ? n.name.c_str() : "", n.arguments});
        });
        dispatcher.onPost<qncef::DeferredClose>(&host, [this](qncef::DeferredClose&) { ++deferredCloses; });
        dispatcher.onPost<qncef::TitleChange>(&host, [this](qncef::TitleChange& n) { titles.push_back(narrow(n.title)); });
        dispatcher.onPost<Mark>(&host, [](Mark& mark) { mark.reached(); });
    }

    ~BrowserFixture() override {
        client.reset();
        dispatcher.shutDown();
    }

    struct Answer {
        bool ok;
        kestrel::WideString id;
        kestrel::WideString text;
    };
    struct Call {
        std::string name;
        qncef::TextList arguments;
    };
    // A post of the test's own to the host: the dispatcher delivers posts in the order posted, so
    // when a mark is reached every notice posted before it has been delivered.
    struct Mark {
        std::function<void()> reached;
    };

    // A client of the host window with its browser made.
    CQNCefClient& makeClient(bool hasInitialUrl = false) {
        client = std::make_unique<CQNCefClient>(dispatcher, hostTarget, hasInitialUrl);
        return *client;
    }
    void createBrowser(const QUrl& initialUrl = QUrl()) {
        client->CreateBrowser(profile, &host, initialUrl);
    }

    bool waitForDocuments(std::size_t count) {
        return QTest::qWaitFor([&] { return documents.size() >= count; }, kTimeoutMs);
    }

    // Waits until every notice posted to the host before this call has been delivered.
    bool waitForPostedNotices() {
        const auto reached = std::make_shared<bool>(false);
        dispatcher.post(hostTarget, Mark{[reached] { *reached = true; }});
        return QTest::qWaitFor([&] { return *reached; }, kTimeoutMs);
    }

    // Runs a script with an answer and waits for it: the typed JSON, or "error: " and the text.
    std::string answerOf(const char16_t* script) {
        kestrel::WideString id;
        const std::size_t before = answers.size();
        if (!client->ExecuteArbitraryJS(kestrel::WideString(script), id)) {
            return "refused";
        }
        if (!QTest::qWaitFor([&] { return answers.size() > before; }, kTimeoutMs)) {
            return "timed out";
        }
        const Answer& answer = answers[before];
        EXPECT_TRUE(answer.id == id) << narrow(answer.id);
        return (answer.ok ? "" : "error: ") + narrow(answer.text);
    }

    webview::BrowserProfile profile;
    CQNResourceTable table;
    appframe::UiDispatcher dispatcher;
    QWidget host;
    appframe::UiDispatcher::Target hostTarget = 0;
    std::unique_ptr<CQNCefClient> client;

    std::vector<std::string> documents;
    std::vector<Answer> answers;
    std::vector<Call> calls;
    std::vector<std::string> titles;
    int deferredCloses = 0;
};

}  // namespace browsertest
