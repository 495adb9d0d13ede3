// The runner's log-on.
#include "Login.h"

#include <termios.h>
#include <unistd.h>

#include <ostream>
#include <vector>

#include "CadenceText.h"
#include "Farwire2/LocatorSoap.h"
#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrel/HostInfo.h"
#include "kestrel/Value.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ProductVersion.h"
#include "zqbaseclient/LocatorEndpointIdentity.h"
#include "zqbaseclient/SavedLogOn.h"
#include "zqbaseclient/SecretStore.h"
#include "zqcore/ProcessContextAdapter.h"
#include "zqcore/Registry.h"
#include "zqcore/Settings.h"

namespace cadence {

const char16_t* const kClientVersion = kestrel::ProductVersionText;
const char16_t* const kCadenceSettingsKey = u"Software\\Veltrane\\Cadence";
const char16_t* const kAnonymousUserSetting = u"AnonymousUser";
const char16_t* const kAnonymousPasswordSetting = u"AnonymousPassword";
const char16_t* const kDefaultAnonymousPassword = u"_pyxolmerbsquidwa";
const char16_t* const kSettingsUnreadable = u"Unable to read the server's settings.";
const char16_t* const kNoPasswordGiven = u"No password was given.";

namespace {

// A text setting of the store, or the default when it is not set.
kestrel::WideString textSetting(const char16_t* key, const char16_t* name, const char16_t* fallback) {
    zqSettingValue value;
    if (zqSettings::GetValue(key, name, value) && value.type == zqSettingValue::Type::Text) {
        return kestrel::WideString(value.text.c_str());
    }
    return kestrel::WideString(fallback);
}

bool sameUser(const kestrel::WideString& given, const kestrel::WideString& saved, const kestrel::WideString& domain) {
    if (kestrel::compareNoCase(given.c_str(), saved.c_str()) == 0) {
        return true;
    }
    kestrel::WideString qualified(domain);
    qualified += u"\\";
    qualified += saved;
    return !domain.isEmpty() && kestrel::compareNoCase(given.c_str(), qualified.c_str()) == 0;
}

// The reason the settings load gave, under a line that says what could not be done. The load
// happened when the locator was made; it is not asked again, which would only repeat the failure.
kestrel::WideString settingsFailure(const CLocatorSoap& locator) {
    kestrel::WideString text(kSettingsUnreadable);
    if (const char16_t* reason = locator.GetSettings().GetLastConfigError()) {
        text += u"\n";
        text += reason;
    }
    return text;
}

// The length of the last UTF-8 character of the bytes.
std::size_t lastCharacterLength(const std::string& bytes) {
    std::size_t length = 1;
    while (length < bytes.size() && (static_cast<unsigned char>(bytes[bytes.size() - length]) & 0xC0) == 0x80) {
        ++length;
    }
    return length;
}

}  // namespace

kestrel::WideString GetUserInfoKey(const char16_t* endpoint) {
    kestrel::WideString hostAndPort;
    LocatorEndpointIdentity::EndPointToHostAndPort(endpoint, hostAndPort);
    kestrel::WideString key(zqSavedLogOn::PassPhraseKey);
    key += u"\\UserInfo\\";
    key += hostAndPort;
    return key;
}

void ReadSavedLogOn(const char16_t* endpoint, kestrel::WideString& user, kestrel::WideString& password) {
    zqRegistry registry;
    if (!registry.Connect(zqRegistry::keyCurrentUser)) {
        return;
    }
    const kestrel::WideString key = GetUserInfoKey(endpoint);
    if (!registry.Open(key.c_str(), zqRegistry::AccessAll)) {
        registry.Create(key.c_str(), 0, zqRegistry::AccessAll);
        return;
    }
    kestrel::WideString savedUser;
    kestrel::WideString domain;
    registry.GetValue(u"UserName", savedUser);
    registry.GetValue(u"Domain", domain);
    if (!user.isEmpty() && !sameUser(user, savedUser, domain)) {
        return;
    }
    kestrel::WideString hostAndPort;
    LocatorEndpointIdentity::EndPointToHostAndPort(endpoint, hostAndPort);
    kestrel::WideString saved;
    if (!savedUser.isEmpty() &&
        zqSavedLogOn::ReadPassword(zqSecretStore::Desktop(), key.c_str(), hostAndPort, savedUser, saved) &&
        !(saved == zqSavedLogOn::BadPasswordMarker)) {
        password = saved;
    }
    if (!savedUser.isEmpty()) {
        user = savedUser;
        if (!domain.isEmpty()) {
            kestrel::WideString qualified(domain);
            qualified += u"\\";
            qualified += savedUser;
            user = qualified;
        }
    }
}

PasswordPrompt::Outcome PasswordPrompt::read(const std::string& prompt, kestrel::WideString& password) {
    std::string bytes;
    Outcome outcome = Outcome::entered;
    if (::isatty(m_fd)) {
        outcome = readKeys(prompt, bytes);
    } else {
        m_out << prompt;
        m_out.flush();
        outcome = readLine(bytes);
    }
    password = wide(bytes);
    return outcome;
}

// Keys one at a time, without echo and without the terminal's own line editing; the terminal's
// settings come back whatever happens. The prompt shows only once echo is off: keys typed before
// the switch would be echoed, and the switch discards them.
PasswordPrompt::Outcome PasswordPrompt::readKeys(const std::string& prompt, std::string& bytes) {
    termios saved{};
    const bool raw = ::tcgetattr(m_fd, &saved) == 0;
    if (raw) {
        termios keys = saved;
        keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
        keys.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
        keys.c_cc[VMIN] = 1;
        keys.c_cc[VTIME] = 0;
        ::tcsetattr(m_fd, TCSAFLUSH, &keys);
    }
    m_out << prompt;
    m_out.flush();
    Outcome outcome = Outcome::entered;
    for (;;) {
        unsigned char key = 0;
        if (::read(m_fd, &key, 1) != 1 || key == '\r' || key == '\n') {
            m_out << "\n";
            break;
        }
        if (key == 3) {
            m_out << "\n";
            outcome = Outcome::aborted;
            break;
        }
        if (key == 8 || key == 127) {
            if (!bytes.empty()) {
                bytes.resize(bytes.size() - lastCharacterLength(bytes));
                m_out << "\b \b";
            }
        } else {
            // One star per character: continuation bytes of UTF-8 add none.
            if ((key & 0xC0) != 0x80) {
                m_out << "*";
            }
            bytes += static_cast<char>(key);
        }
        m_out.flush();
    }
    m_out.flush();
    if (raw) {
        ::tcsetattr(m_fd, TCSAFLUSH, &saved);
    }
    return outcome;
}

PasswordPrompt::Outcome PasswordPrompt::readLine(std::string& bytes) {
    char unit = 0;
    while (::read(m_fd, &unit, 1) == 1 && unit != '\n') {
        bytes += unit;
    }
    if (!bytes.empty() && bytes.back() == '\r') {
        bytes.pop_back();
    }
    m_out << "\n";
    m_out.flush();
    return Outcome::entered;
}

bool LoginSPNEGO(CLocatorSoap& locator, kestrel::WideString& user, kestrel::WideString& userInfo,
                 kestrel::WideString& error) {
    return kestrel::guarded(u"LoginSPNEGO", [&] {
        if (!locator.AllowSPNEGO()) {
            error = u"SPNEGO is not enabled on this server.";
            return false;
        }
        user = VLT_Session_SPNEGO;
        kestrel::Ptr<ProcessContextAdapter> context(new ProcessContextAdapter());
        kestrel::Ptr<kestrel::iPropertyCollection> properties;
        if (!locator.LoginSPNEGO(context.get(), VLT_CadenceClient, kClientVersion, error, &properties)) {
            return false;
        }
        bool delegation = false;
        if (properties.get() != nullptr) {
            if (const kestrel::iProperty* name = properties->find(VLT_Session_Username)) {
                name->getValue().getString(user);
            }
            if (const kestrel::iProperty* delegated = properties->find(VLT_Session_SPNEGO_Delegation)) {
                delegation = delegated->getValue().getBoolean();
            }
        }
        userInfo.format(u"%ls%ls", VLT_Session_SPNEGO, delegation ? u" with Delegation" : u"");
        return true;
    });
}

bool Login(CLocatorSoap& locator, kestrel::WideString& sessionId, kestrel::WideString& user,
           kestrel::WideString& password, bool anonymous, bool integrated, kestrel::WideString& userInfo,
           kestrel::WideString& error, std::ostream& out, int inputFd) {
    error = u"";
    try {
        // The settings say whether the server asks for a password: without them the log-on cannot
        // know, and it must not guess with a password the user never gave.
        if (!locator.GetSettings().IsInitialized()) {
            error = settingsFailure(locator);
            return false;
        }
        const bool authenticate = locator.GetAuthenticate();
        const kestrel::WideString endpoint(locator.GetLocatorEndPoint());
        kestrel::WideString machine;
        kestrel::util::getHostName(machine, false);

        if (!sessionId.isEmpty()) {
            CLocatorSoap::ValuesMap values(31);
            const kestrel::Array<kestrel::WideString> flags;
            if (locator.GetValidSessionID2(sessionId, VLT_CadenceClient, kClientVersion, machine.c_str(), flags,
                                           values, error)) {
                const auto found = values.find(kestrel::WideString(VLT_UserName));
                if (found != values.end() && found->getValue().getSize() > 0 && !found->getValue()[0].isEmpty()) {
                    user = found->getValue()[0];
                    return true;
                }
                error = u"Session is ID valid, but username was not returned.";
                return false;
            }
            if (error.isEmpty()) {
                error = u"Invalid Session ID.";
            }
            return false;
        }
        if (integrated) {
            if (!locator.AllowSPNEGO()) {
                throw kestrel::Exception(u"SPNEGO is not enabled on this server.");
            }
            return LoginSPNEGO(locator, user, userInfo, error);
        }
        if (anonymous) {
            if (!user.isEmpty() || !password.isEmpty()) {
                throw kestrel::Exception(u"Anonymous option is incompatible with the -user or -password options");
            }
            // Settings, so that a site can change them; never printed or logged.
            user = textSetting(kCadenceSettingsKey, kAnonymousUserSetting, VLT_AnonymousUserID);
            password = textSetting(kCadenceSettingsKey, kAnonymousPasswordSetting, kDefaultAnonymousPassword);
        } else {
            if (authenticate && (user.isEmpty() || password.isEmpty())) {
                ReadSavedLogOn(endpoint.c_str(), user, password);
            }
            if (user.isEmpty()) {
                kestrel::util::getUserName(user);
            }
            if (authenticate && password.isEmpty()) {
                PasswordPrompt prompt(inputFd, out);
                if (prompt.read("Please enter a password for user " + utf8(user) + " > ", password) ==
                    PasswordPrompt::Outcome::aborted) {
                    error = u"Aborted.";
                    return false;
                }
                if (password.isEmpty() && locator.AllowSPNEGO()) {
                    return LoginSPNEGO(locator, user, userInfo, error);
                }
                if (password.isEmpty()) {
                    error = kNoPasswordGiven;
                    return false;
                }
            }
        }
        return locator.Login(user.c_str(), password.c_str(), VLT_CadenceClient, kClientVersion, machine.c_str(),
                             sessionId, error);
    } catch (kestrel::Exception& e) {
        // The reason is kept for the failure line, which would otherwise say nothing.
        if (error.isEmpty() && e.what() != nullptr) {
            error = e.what();
        }
        e.catchMessage(u"Login");
    } catch (...) {
        kestrel::Exception::catchSevere(u"Login");
    }
    return false;
}

}  // namespace cadence
