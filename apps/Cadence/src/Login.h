// The runner's log-on: a given session, integrated, anonymous, saved or prompted credentials.
#pragma once

#include <iosfwd>
#include <string>

#include "kestrel/BaseString.h"

class CLocatorSoap;

namespace cadence {

// The client version sent with every log-on.
extern const char16_t* const kClientVersion;

// Where the settings of the runner itself live, and their names.
extern const char16_t* const kCadenceSettingsKey;          // "Software\Veltrane\Cadence"
extern const char16_t* const kAnonymousUserSetting;       // "AnonymousUser"
extern const char16_t* const kAnonymousPasswordSetting;   // "AnonymousPassword"
// The password that the servers know for anonymous log-ons, unless the setting names another.
extern const char16_t* const kDefaultAnonymousPassword;

// The log-on's own reasons for not logging on: the server's settings could not be read (followed
// by the load's reason), and an empty password typed at the prompt of a server that needs one.
extern const char16_t* const kSettingsUnreadable;
extern const char16_t* const kNoPasswordGiven;

// "Software\Veltrane\Quillon_20_1_0\UserInfo\" followed by the host and port of the endpoint: the
// key of the log-on the designer saved for that server.
kestrel::WideString GetUserInfoKey(const char16_t* endpoint);

// The log-on the designer saved for the server of the endpoint (zqSavedLogOn, the password from the
// desktop's secret store): fills the user and password when they are missing. A record of another user than the one given is not used, so that
// a saved password never goes out under a name it does not belong to, and a password the designer
// marked as refused is never taken. Creates the server's key when it is missing, as the designer
// does.
void ReadSavedLogOn(const char16_t* endpoint, kestrel::WideString& user, kestrel::WideString& password);

// Shows the prompt and reads the password: keys without echo on a terminal (Backspace and Delete
// remove the last character, Enter ends, Ctrl+C aborts), otherwise one line of the input.
class PasswordPrompt {
public:
    enum class Outcome { entered, aborted };
    explicit PasswordPrompt(int fd, std::ostream& out) : m_fd(fd), m_out(out) {}
    Outcome read(const std::string& prompt, kestrel::WideString& password);

private:
    Outcome readKeys(const std::string& prompt, std::string& bytes);
    Outcome readLine(std::string& bytes);

    int m_fd;
    std::ostream& m_out;
};

// Obtains a session on the locator; true on success. Nothing is sent when the locator's settings
// could not be read, nor for an empty password typed at the prompt. Never throws: a failure is
// false, with the server's or the runner's reason in error (possibly empty after an unexpected
// failure, which is recorded as caught).
bool Login(CLocatorSoap& locator, kestrel::WideString& sessionId, kestrel::WideString& user,
           kestrel::WideString& password, bool anonymous, bool integrated, kestrel::WideString& userInfo,
           kestrel::WideString& error, std::ostream& out, int inputFd = 0);

// The integrated log-on through the server's login-session document.
bool LoginSPNEGO(CLocatorSoap& locator, kestrel::WideString& user, kestrel::WideString& userInfo,
                 kestrel::WideString& error);

}  // namespace cadence
