// ScriptedConnectionUi: the connection's user interface as the tests answer it: dialogs answered from
// a script, messages and window messages recorded.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "connection/model/ConnectionUi.h"
#include "connection/model/LoginUserInfo.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace QuillonConnectionTest {

// Installed as the process-wide one while it lives.
class ScriptedConnectionUi : public iConnectionUi {
public:
    // One answer of the log-on dialog: fills the request and says OK (true) or cancel (false).
    using DialogAnswer = std::function<bool(LoginUserInfo&)>;

    ScriptedConnectionUi() { iConnectionUi::Set(this); }
    ~ScriptedConnectionUi() override { iConnectionUi::Set(nullptr); }
    ScriptedConnectionUi(const ScriptedConnectionUi&) = delete;
    ScriptedConnectionUi& operator=(const ScriptedConnectionUi&) = delete;

    // A dialog with no answer left is cancelled.
    void answerDialog(DialogAnswer answer) { m_answers.push_back(std::move(answer)); }
    static DialogAnswer typed(std::u16string user, std::u16string password, bool savePassword) {
        return [=](LoginUserInfo& request) {
            request.userName = user.c_str();
            request.password = password.c_str();
            request.savePassword = savePassword;
            return true;
        };
    }

    bool ShowLogOnDialog(LoginUserInfo& request) override {
        std::lock_guard<std::mutex> guard(m_lock);
        events.push_back("dialog");
        dialogHeadings.push_back(kestrel::test::narrow(request.server.c_str()));
        dialogUsers.push_back(kestrel::test::narrow(request.userName.c_str()));
        if (m_answers.empty()) {
            return false;
        }
        DialogAnswer answer = std::move(m_answers.front());
        m_answers.pop_front();
        return answer(request);
    }
    void ShowMessage(const char16_t* text) override {
        std::lock_guard<std::mutex> guard(m_lock);
        events.push_back("message");
        messages.push_back(kestrel::test::narrow(text));
    }
    void ShowExceptionDialog(kestrel::Exception& error) override {
        std::lock_guard<std::mutex> guard(m_lock);
        events.push_back("error");
        std::string stack;
        for (unsigned int i = 0; i < error.getMessageTotal(); ++i) {
            stack += (i == 0 ? "" : "\n") + kestrel::test::narrow(error.getErrorMessage(i));
        }
        messages.push_back(stack);
    }
    void PostLostSession() override {
        std::lock_guard<std::mutex> guard(m_lock);
        ++sessionsLost;
    }
    void UpdateBrowserCookies() override {
        std::lock_guard<std::mutex> guard(m_lock);
        ++cookieRefreshes;
    }

    std::vector<std::string> events;  // "dialog", "message", "error" in order
    std::vector<std::string> messages;
    std::vector<std::string> dialogHeadings;
    std::vector<std::string> dialogUsers;  // the user name each dialog opened with
    int sessionsLost = 0;
    int cookieRefreshes = 0;

private:
    std::mutex m_lock;
    std::deque<DialogAnswer> m_answers;
};

}  // namespace QuillonConnectionTest
