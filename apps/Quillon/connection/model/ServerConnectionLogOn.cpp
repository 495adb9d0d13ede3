// CQNServerConnection: log-on, what the server tells after it, session upkeep, the compatibility
// test and status polling.
#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <vector>

#include "connection/model/ClientCompatibility.h"
#include "connection/model/ComponentClasses.h"
#include "connection/model/ConnectionUi.h"
#include "Farwire2/LocatorSoap.h"
#include "Farwire2/TestSoap.h"
#include "Farwire2/XmldbSoap.h"
#include "connection/model/LogOnTexts.h"
#include "connection/model/LoginUserInfo.h"
#include "core/model/RegistryKeys.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ComponentClasses.h"
#include "connection/model/ServerConnectionStatusView.h"
#include "core/model/ServerLoginMonitor.h"
#include "connection/model/ServerStatusUpdater.h"
#include "core/model/UserPreferences.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/DateTimeValue.h"
#include "kestrel/HostInfo.h"
#include "kestrel/ObjPtr.h"
#include "kestrelCore/ListParsing.h"
#include "kestrel/iHttpCookie.h"
#include "kestrel/iProperty.h"
#include "kestrel/iXML.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ListParsing.h"
#include "kestrelCore/NumberText.h"
#include "kestrelCore/Unicode.h"
#include "zqbaseclient/AuthRoles.h"
#include "zqbaseclient/SchedulerServiceClient.h"
#include "zqcore/Http.h"
#include "zqcore/HttpCookieStore.h"
#include "zqcore/ProcessContextAdapter.h"

namespace {

constexpr const char16_t* kLogOnClass = u"CQNServerConnection";
constexpr std::uint32_t kLogOnBuckets = 31;
constexpr std::uint32_t kExtensionPiece = 4096;

using WideString = kestrel::WideString;

// A null pointer becomes an empty text, so callers can assign what a settings or message getter
// returns without testing it first.
WideString textOrEmpty(const char16_t* text) { return WideString(text != nullptr ? text : u""); }

kestrel::NarrowString utf8Of(const WideString& text) {
    kestrel::NarrowString out;
    kestrel::util::ConvertStringtoUTF8(text, out);
    return out;
}

// A class of the suite made by its tag, through the interface it is made for.
template <class Interface>
kestrel::Ptr<Interface> madeByTag(const char* tag) {
    // Both a tag that yields no object and an object without the interface end as a null face and
    // so in the exception; callers can use the result without a null test.
    kestrel::Object* made = kestrel::newInstance(tag);
    auto* face = made != nullptr ? static_cast<Interface*>(made->getAs(Interface::Tag())) : nullptr;
    if (face == nullptr) {
        throw kestrel::Exception("Class %hs does not answer the interface it is made for", tag);
    }
    return kestrel::Ptr<Interface>(face);
}

// The XML reader of the suite, made by its tag (not counted: held by its one owner).
struct XmlReader {
    XmlReader() : object(kestrel::newInstance(VLT_XMLReaderFunctionsTag)) {
        face = static_cast<kestrel::iXMLReaderFunctions*>(object->getAs(kestrel::iXMLReaderFunctions::Tag()));
        if (face == nullptr) {
            throw kestrel::Exception("Class %hs does not answer the interface it is made for", VLT_XMLReaderFunctionsTag);
        }
    }
    kestrel::iXMLReaderFunctions* operator->() const { return face; }

    // Keeps alive the instance that face points into, so the two must stay together for the
    // reader's whole life.
    kestrel::ObjPtr<kestrel::Object> object;
    kestrel::iXMLReaderFunctions* face = nullptr;
};

// The process user's login name stands in for the Windows account name.
bool accountName(WideString& name) {
    std::vector<char> buffer(4096);
    // The strings that getpwuid_r puts in entry live in buffer, so the name has to be copied out
    // before this function returns.
    passwd entry{};
    passwd* found = nullptr;
    // Looks up the effective user, not the real one. A lookup error, a missing entry and an empty
    // name all give false, and GetLoginUserInfo then leaves the user name unfilled.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_name == nullptr || found->pw_name[0] == 0) {
        return false;
    }
    // At most 128 characters, as the account name of the log-on was.
    const std::string login(found->pw_name, std::min<std::size_t>(std::strlen(found->pw_name), 128));
    return kestrel::util::ConvertUTF8toString(name, login.c_str(), static_cast<int>(login.size()), false, false);
}

// Gives an empty text both for a missing property and for an empty one. A caller that must tell
// the two apart has to call find itself, as Authenticate does for the user name.
WideString propertyText(const kestrel::iPropertyCollection& record, const char16_t* name) {
    WideString text;
    if (const kestrel::iProperty* property = record.find(name)) {
        property->getValue().getString(text);
    }
    return text;
}

// The texts of a string-array property; false when the record has no such property.
bool propertyTexts(const kestrel::iPropertyCollection& record, const char16_t* name,
                   kestrel::Array<WideString>& texts) {
    // Emptied before the lookup, so a false result also leaves no texts from an earlier use of the
    // array.
    texts.resize(0);
    const kestrel::iProperty* property = record.find(name);
    if (property == nullptr) {
        return false;
    }
    property->getValue().getArray(texts);
    return true;
}

const WideString& clientVersion() {
    static const WideString version(CQNRegistryKeys::ProductVersion);
    return version;
}

WideString hostName() {
    WideString name;
    kestrel::util::getHostName(name, false);
    return name;
}

// Whether the text contains the part at a position after its first character.
bool containsAfterStart(const char16_t* text, const char16_t* part) {
    const WideString whole(text != nullptr ? text : u"");
    const std::uint32_t at = whole.find(part);
    // For "parse: no element found" the part "no element found" is at position 7 and the answer is
    // true; a text that begins with it has position 0 and gives false.
    return at != WideString::npos && at > 0;
}

}  // namespace

// Runs the whole log-on: settles the interaction level, lets Authenticate do the work, then loads
// what depends on a logged-on server. No exception that the two catch clauses receive goes on to
// the caller; the outcome is in the returned state, with errorText and m_lastError naming a
// failure.
std::int32_t CQNServerConnection::SetUpServerVars(WideString& errorText, LoginUserInfo& request, bool quiet) {
    m_state = StateConnecting;
    m_lastError = u"";
    // A failure that leaves the connection logged off is its caller's to tell: the state says so
    // and the error text names the failure, which every caller shows with what it does next (the
    // start-up's question, the server list's messages, the log-on test's console). Shown here as
    // well it would reach the user twice. A failure after the log-on went through is shown here,
    // unless quiet, with the line that names where it was caught; the report shows the failure
    // itself first. Either way it is logged and its stack ends here.
    const auto end = [&](const char16_t* line, kestrel::Exception& e) {
        // Only a log-on still under way turns into a failed one. If the state is already
        // StateLoggedOn, a failure in the follow-up work leaves it so, and the session remains
        // usable.
        if (m_state == StateConnecting) {
            m_state = StateLogOnFailed;
        }
        // Authenticate may already have worded the failure, for example as a corrupted protocol
        // database; that text is more useful than the raw exception message and is kept.
        if (m_lastError.isEmpty()) {
            m_lastError = textOrEmpty(e.what());
        }
        iConnectionUi* ui = iConnectionUi::Get();
        if (quiet || ui == nullptr || m_state != StateLoggedOn) {
            e.catchClass(kLogOnClass, u"SetUpServerVars");
            return;
        }
        e.appendMessage(line, kLogOnClass, u"SetUpServerVars");
        ui->ShowExceptionDialog(e);
    };
    try {
        // Only level 1 is taken over from the caller. Any other value is replaced: 2, which may
        // ask the user, when the server authenticates, and 0 when it does not.
        if (request.interactionLevel != 1) {
            const RemoteLocatorHolder locator(this);
            request.interactionLevel = locator->GetAuthenticate() ? 2 : 0;
        }
        const std::int32_t result = Authenticate(request, errorText);
        if (result != StateLogOnCancelled) {
            // The state has to be set before UpdateServerVarsAfterAuth, which does nothing unless
            // it finds StateLoggedOn. The lambda above also relies on it to tell a failed log-on
            // from a failure after it.
            m_state = result;
            if (result == StateLoggedOn) {
                UpdateServerVarsAfterAuth();
            } else {
                m_lastError = errorText;
            }
        }
    } catch (kestrel::Exception& e) {
        end(u"%ls::%ls: kestrel::Exception Caught", e);
    } catch (...) {
        kestrel::Exception severe(u"Server login failed for unknown reason.");
        end(u"%ls::%ls: Severe Exception Caught", severe);
    }
    // A text that Authenticate already gave the caller wins; m_lastError only fills the gap.
    if (errorText.isEmpty()) {
        errorText = m_lastError;
    }
    return m_state;
}

// Without a secret store a password to be saved is kept nowhere; the user hears it once in the
// process, not at every log-on to every server.
void CQNServerConnection::TellPasswordNotSaved() {
    static std::atomic<bool> told{false};
    // exchange returns the earlier value and sets the flag in one step, so of several connections
    // logging on at once just one gets false and goes on to the message.
    if (told.exchange(true)) {
        return;
    }
    if (iConnectionUi* ui = iConnectionUi::Get()) {
        ui->ShowMessage(LogOnTexts::PasswordNotSavedText());
    }
}

// Fills the gaps in the request from three sources in turn: the connection's own user, the saved
// log-on of the server, and the account of this process. promptNeeded tells Authenticate whether
// the result still lacks something the user must supply.
void CQNServerConnection::GetLoginUserInfo(LoginUserInfo& request, bool& promptNeeded) {
    kestrel::guarded(kLogOnClass, u"GetLoginUserInfo", [&] {
        // Given credentials are saved under the server too: its key must be known either way.
        if (request.server.isEmpty()) {
            GetServerHostAndPort(request.server);
        }
        // A user given by the caller is taken as it stands, password included. promptNeeded is not
        // touched here, so it keeps the false that Authenticate starts with.
        if (!request.userName.isEmpty()) {
            return;
        }
        promptNeeded = false;
        request.userName = m_userName;
        request.domain = m_domain;
        // Saved data replaces the connection's user and domain copied just above. Level 0 skips
        // the lookup.
        if (request.interactionLevel != 0 && request.useSavedLogOns) {
            WideString user;
            WideString password;
            WideString domain;
            bool found = false;
            // With no entry for this server one is created right away, and the user is to be
            // asked.
            if (!CQNServerLoginMonitor::GetRegisteredUserInfo(request.server.c_str(), user, password, domain, found)) {
                CQNServerLoginMonitor::CreateUserInfoRegistry(request.server.c_str());
                promptNeeded = true;
            } else {
                request.userName = user;
                request.password = password;
                request.domain = domain;
                // Follows what was stored, so a log-on with a saved password saves it again, while
                // one without a saved password does not begin to keep it unless the flag is set
                // later.
                request.savePassword = !password.isEmpty();
                // The last user is kept without a password unless one was to be saved: the
                // dialog then asks for it, with the user filled in.
                promptNeeded = password.isEmpty();
            }
        }
        // The saved entry may hold an empty user name, so this test comes after the lookup; the
        // account name is used only when neither source gave a user.
        if (!request.userName.isEmpty()) {
            return;
        }
        promptNeeded = true;
        WideString account;
        if (accountName(account)) {
            request.userName = account;
            m_userName = account;
        }
        if (request.tryIntegratedLogOn) {
            const RemoteLocatorHolder locator(this);
            // The caller's wish for an integrated log-on holds only if the server allows it.
            request.tryIntegratedLogOn = locator->AllowSPNEGO();
            if (request.tryIntegratedLogOn) {
                // The integrated log-on needs no typed data. Were this left true, a level 2 log-on
                // would open the dialog before trying it, and level 1 would count as having no
                // log-on data.
                promptNeeded = false;
            }
        }
    });
}

// Works in three stages: collect the credentials, repeat attempts until one succeeds or no further
// one is allowed, then take over user, permissions and saved log-on from the new session. Returns
// StateLoggedOn, StateLogOnFailed or StateLogOnCancelled; an exception sets m_state and
// m_lastError before it goes on to the caller.
std::int32_t CQNServerConnection::Authenticate(LoginUserInfo& request, WideString& errorText) {
    try {
        bool promptNeeded = false;
        // Must come before the level check and the dialog decision, since it sets promptNeeded and
        // may fill in the user that the dialog shows.
        GetLoginUserInfo(request, promptNeeded);
        if (request.interactionLevel < 0 || request.interactionLevel > 3) {
            throw kestrel::Exception(u"Invalid interaction level");
        }
        // The loan lasts the whole log-on, dialog included: other users of the locator wait.
        const RemoteLocatorHolder locator(this);
        const bool requiresAuthentication = locator->GetAuthenticate();
        // Level 3 asks at once, level 2 only when something is missing, levels 0 and 1 not at all.
        // At level 2 with a saved password promptNeeded is false, so the first attempt runs
        // without a dialog.
        bool dialogDue = requiresAuthentication &&
                         (request.interactionLevel == 3 || (request.interactionLevel == 2 && promptNeeded));
        bool noLogOnData = promptNeeded;

        kestrel::Ptr<ProcessContextAdapter> context(ProcessContextAdapter::newInstance());
        bool signOnPending = false;
        kestrel::Ptr<kestrel::iHttpCookieStore> cookies;
        if (!request.singleSignOnTicket.isEmpty() && !request.singleSignOnHost.isEmpty()) {
            cookies = madeByTag<kestrel::iHttpCookieStore>(VLT_HttpCookieStoreClassTag);
            kestrel::Ptr<CHttpCookie> ticket(CHttpCookie::newInstance());
            WideString name;
            kestrel::util::ConvertUTF8toString(name, VLT_cSession_CASTGC_Ticket, -1, false, false);
            ticket->Set(name.c_str(), request.singleSignOnTicket.c_str(), request.singleSignOnHost.c_str(), u"/", 0,
                        false, false);
            cookies->AddCookie(ticket.get(), false);
            signOnPending = true;
        }
        // Clears what an earlier log-on left in the status updater; it is switched on again
        // further down only when LoginSPNEGO succeeds.
        m_statusUpdater->SetSingleSignOn(false, nullptr);

        bool credentialsTyped = false;
        bool failureShown = false;
        bool integrated = false;
        bool tryIntegrated = request.tryIntegratedLogOn;
        WideString sessionId;
        WideString fullUser;
        kestrel::Ptr<kestrel::iPropertyCollection> record;
        // A pass ends in one of three ways: break after a successful log-on, return, or dialogDue
        // set so that the next pass asks the user. Code after the loop can therefore rely on an
        // accepted log-on.
        for (;;) {
            // A waiting ticket is tried before the dialog even if the dialog is due; only after it
            // fails does the next pass ask.
            if (!dialogDue || signOnPending) {
                if (!requiresAuthentication) {
                    // A server without authentication has nothing to type, yet counts as typed
                    // here, which selects the way the scheduled tasks are looked up at the end.
                    credentialsTyped = true;
                }
            } else {
                // Once the user has been asked, a failure concerns what was just typed and has to
                // be shown, so the quiet first attempt is over.
                request.quietFirstFailure = false;
                iConnectionUi* ui = iConnectionUi::Get();
                if (ui == nullptr || !ui->ShowLogOnDialog(request)) {
                    // A failure the user was shown before choosing to stop is not told again.
                    if (failureShown) {
                        errorText = u"";
                    }
                    return StateLogOnCancelled;
                }
                credentialsTyped = true;
                // From here the dialog has supplied the data, so the missing-information branch
                // below no longer applies.
                noLogOnData = false;
            }
            // Rebuilt in each pass because the dialog can change user and domain. Domain "CORP"
            // with user "anna" gives "CORP\anna"; without a domain it is just "anna".
            fullUser = u"";
            if (!request.domain.isEmpty()) {
                fullUser = request.domain;
                fullUser += u"\\";
            }
            fullUser += request.userName;

            bool signOnTried = false;
            if (signOnPending || (locator->AllowSPNEGO() && tryIntegrated)) {
                signOnTried = signOnPending;
                // Cleared before the call so that the ticket gets a single attempt; left set, it
                // would keep suppressing the dialog in later passes.
                signOnPending = false;
                if (locator->LoginSPNEGO(context.get(), VLT_QNClient, clientVersion().c_str(), errorText, &record)) {
                    sessionId = textOrEmpty(locator->GetSessionID());
                    m_statusUpdater->SetSingleSignOn(true, context.get());
                    integrated = true;
                    break;
                }
                errorText = LogOnTexts::ServerReason(errorText);
                // Sends the next pass to the password branches instead of repeating the integrated
                // attempt that has just failed.
                tryIntegrated = false;
            } else if (requiresAuthentication && noLogOnData) {
                errorText = u"Login information is not available";
            } else if (!(requiresAuthentication && CQNServerLoginMonitor::IsInvalidPassword(request.password.c_str()))) {
                if (locator->Login(fullUser.c_str(), request.password.c_str(), VLT_QNClient, clientVersion().c_str(),
                                   hostName().c_str(), sessionId, errorText)) {
                    integrated = false;
                    break;
                }
                errorText = LogOnTexts::ServerReason(errorText);
                // The rejected combination is recorded per server and full user name, the domain
                // prefix included.
                CQNServerLoginMonitor::CacheBadLoginInfo(request.server.c_str(), fullUser.c_str(),
                                                         request.password.c_str());
            }
            // These levels have no dialog to correct the data with, so one failed attempt ends the
            // log-on. The message is left to the caller through errorText.
            if (request.interactionLevel == 0 || request.interactionLevel == 1) {
                return StateLogOnFailed;
            }
            failureShown = false;
            // Swallows one failure only. failureShown stays false for it, so if the user then
            // cancels the dialog, errorText is kept and the caller can still tell the reason.
            if (request.quietFirstFailure) {
                request.quietFirstFailure = false;
            } else if (iConnectionUi* ui = iConnectionUi::Get()) {
                failureShown = true;
                WideString message;
                if (signOnTried) {
                    message.format(u"Unable to login to server %ls with Passport session.\n", request.server.c_str());
                } else {
                    message.format(u"Unable to login to server %ls as user: %ls\n", request.server.c_str(),
                                   fullUser.c_str());
                }
                message += errorText;
                ui->ShowMessage(message.c_str());
            }
            // Without authentication there is no input that could change the outcome, so asking
            // again would only repeat the same failure.
            if (!requiresAuthentication) {
                return StateLogOnFailed;
            }
            dialogDue = true;
        }

        m_serverVersion = textOrEmpty(locator->GetSettings().GetSetting(VLT_SERVERVERSION));
        // Two sources for the user and the permissions: the legacy way reads them from the session
        // string and the server's role map, the other from the session record returned by the
        // server.
        if (UseLegacyCredentials()) {
            m_credentials.SetCredentialsString(sessionId.c_str(), nullptr);
            m_credentials.DecryptBody(false);
            request.userName = textOrEmpty(m_credentials.GetUsername());
            CAuthRolesCache::BitMap roles(kLogOnBuckets);
            locator->GetRolesMap(roles);
            kestrel::Ptr<CAuthRolesCache> cache(CAuthRolesCache::newInstance());
            cache->SetRoleBitValues(roles);
            m_credentials.SetRolesCache(cache.get());
            m_integratedLogOn = false;
            m_integratedDelegation = false;
        } else {
            m_credentials.Clear();
            // After a password log-on the context knows nothing of the session yet. It is given
            // the session ID here so that the LoginSPNEGO call below can fetch the record for it;
            // an integrated log-on has already been made through this context.
            if (!integrated) {
                context->SetSessionID(sessionId.c_str());
                context->SetSendSessionKey(true);
            }
            // The integrated log-on may have delivered the record already. Otherwise it is asked
            // for without client name and version, and a log-on without a record is refused.
            if (record.get() == nullptr) {
                WideString failure;
                if (!locator->LoginSPNEGO(context.get(), nullptr, nullptr, failure, &record) || record.get() == nullptr) {
                    throw kestrel::Exception(u"%ls", failure.c_str() != nullptr ? failure.c_str() : u"");
                }
            }
            // Tested separately because propertyText would turn a missing user name into an empty
            // one, and the log-on would go on with no user.
            if (record->find(VLT_Session_Username) == nullptr) {
                throw kestrel::Exception(u"The session record has no \"%ls\"", VLT_Session_Username);
            }
            request.userName = propertyText(*record, VLT_Session_Username);
            m_integratedLogOn = kestrel::util::stringToBoolean(propertyText(*record, VLT_Session_SPNEGO).c_str());
            m_integratedDelegation =
                kestrel::util::stringToBoolean(propertyText(*record, VLT_Session_SPNEGO_Delegation).c_str());
            Texts permissions;
            // A missing permission list stops the log-on. A list that is present but empty passes,
            // giving a user without permissions.
            if (!propertyTexts(*record, VLT_Session_Permission, permissions)) {
                throw kestrel::Exception(kestrel::PlainText(LogOnTexts::NoPermissionText(request.userName).c_str()));
            }
            // Emptied first so that permissions of the previous log-on on this connection do not
            // survive into the new one.
            m_permissionSet.clear();
            for (std::uint32_t i = 0; i < permissions.getSize(); ++i) {
                m_permissionSet.put(permissions[i], true);
            }
            Texts editors;
            if (propertyTexts(*record, VLT_Session_PkgEditor, editors) && editors.getSize() > 0) {
                m_packageEditors = editors;
            }
        }
        // Has to follow both branches above: it reads its names back from m_credentials or
        // m_permissionSet, depending on the same legacy test.
        UpdateUserPermissions();
        UpdateCustomParameters();

        if (request.useSavedLogOns) {
            CQNServerLoginMonitor::CreateUserInfoRegistry(request.server.c_str());
            // The user is remembered either way, for the next log-on's dialog; the password only
            // when the user asked for it (an empty one removes the saved one).
            // A name typed with an at sign that the server knows by another name is kept as typed.
            const bool keepTyped = !fullUser.equalsNoCase(request.userName) && fullUser.find(u"@") != WideString::npos;
            const bool kept = CQNServerLoginMonitor::SaveUserInfoRegistry(
                request.server.c_str(), keepTyped ? fullUser.c_str() : request.userName.c_str(),
                request.savePassword ? request.password.c_str() : u"", request.domain.c_str());
            request.passwordNotSaved = !kept;
            // Levels 0 and 1 show nothing, as for a failure; the caller may say it its own way.
            if (!kept && request.interactionLevel >= 2) {
                TellPasswordNotSaved();
            }
        }
        CQNUserPreferences::GetInstance().SetSavePassword(request.savePassword);

        // Written after the session has been accepted and its permissions are loaded, so a
        // rejected password or a cancelled dialog does not replace the connection's password and
        // domain.
        m_userName = request.userName;
        m_password = request.password;
        m_domain = request.domain;
        m_adminMode = false;
        m_validator->Reset();
        m_componentClasses->Reset();

        // Behind a load balancer the scheduler is not asked. Otherwise typed credentials go
        // through UpdateUserScheduledTasks, while a log-on with saved, given or integrated ones
        // only notes the answer of getTasks; the list itself is dropped.
        if (!locator->IsInLoadBalancer()) {
            if (credentialsTyped) {
                UpdateUserScheduledTasks();
            } else {
                CSchedulerServiceClient scheduler(sessionId.c_str(), locator->GetSettings().GetSetting(VLT_SSLROOT),
                                                  m_userName.c_str());
                kestrel::Array<SchedulerTask> tasks;
                m_hasScheduledTasks = scheduler.getTasks(tasks);
            }
        }
        return StateLoggedOn;
    } catch (kestrel::Exception& e) {
        // Set before rethrowing, so SetUpServerVars sees a failed log-on and only logs the
        // exception instead of showing it.
        m_state = StateLogOnFailed;
        const char16_t* message = e.what();
        if (containsAfterStart(message, u"no element found")) {
            // The request names the server unless it came with its user; then the connection does.
            WideString serverText = request.server;
            if (serverText.isEmpty()) {
                GetServerHostAndPort(serverText);
            }
            if (!serverText.isEmpty()) {
                m_lastError.format(u"Protocol database on %ls is corrupted and cannot be loaded", serverText.c_str());
            } else {
                m_lastError = u"Protocol database is corrupted and cannot be loaded";
            }
        } else {
            m_lastError = textOrEmpty(message);
        }
        // A reason already received from the server is kept; the exception text is used only when
        // there is none.
        if (errorText.isEmpty()) {
            errorText = m_lastError;
        }
        e.appendCaughtAndThrownClass(kLogOnClass, u"Authenticate");
        throw;
    } catch (...) {
        m_state = StateLogOnFailed;
        m_lastError = u"Server login failed for unknown reason.";
        if (errorText.isEmpty()) {
            errorText = m_lastError;
        }
        throw kestrel::Exception(u"%ls::%ls: Severe error caught", kLogOnClass, u"Authenticate");
    }
}

void CQNServerConnection::UpdateServerVarsAfterAuth() {
    kestrel::guarded(kLogOnClass, u"UpdateServerVarsAfterAuth", [&] {
        // The steps below need a session, so a call in any other state is ignored without an
        // error.
        if (m_state != StateLoggedOn) {
            return;
        }
        LoadServerSettings();
        UpdatePackageGlobals();
        CalculateServerTimeZoneDifference();
        m_publicationEndpoints.Refresh(this);
        m_hasPublicationServer = !GetNBPublicationServer().isEmpty();
    });
}

// Gives the minutes by which the server's clock is ahead of the client's, negative when it is
// behind. A server at 5.5 hours and a client at 1 hour give (5.5 - 1) * 60 = 270.
void CQNServerConnection::CalculateServerTimeZoneDifference() {
    kestrel::guarded(kLogOnClass, u"CalculateServerTimeZoneDifference", [&] {
        // Reset first, so a server that reports no offset is treated as being in the client's time
        // zone instead of keeping the value of an earlier server.
        m_serverTimeZoneDifference = 0;
        WideString offset;
        WideString endpoint;
        {
            // The inner block gives the locator back as soon as both texts are copied; the
            // calculation does not need it.
            const RemoteLocatorHolder locator(this);
            offset = textOrEmpty(locator->GetSettings().GetSetting(VLT_TimeZoneOffset));
            endpoint = textOrEmpty(locator->GetLocatorEndPoint());
        }
        if (offset.isEmpty()) {
            kestrel::Exception::debug(
                VLT_JobSchedulingDebugTarget,
                u"CQNServerConnection::CalculateServerTimeZoneDifference: VLT_TimeZoneOffset not available on %ls",
                endpoint.c_str());
            return;
        }
        const double serverOffset = kestrel::util::stringToDouble(offset.c_str());
        kestrel::DateTimeValue now;
        now.setToLocalTimeZone(false);
        const double clientOffset = now.getTimeZoneOffset();
        // The cast drops any fraction of a minute towards zero.
        m_serverTimeZoneDifference = static_cast<std::int32_t>((serverOffset - clientOffset) * 60);
        kestrel::Exception::debug(VLT_JobSchedulingDebugTarget,
                                  u"CQNServerConnection::CalculateServerTimeZoneDifference: serverTimeZoneOffset = "
                                  u"%0.4f, clientTimeZoneOffset = %0.4f, returning %i",
                                  serverOffset, clientOffset, m_serverTimeZoneDifference);
    });
}

// Replaces the content of names with the permissions of the current session, taken from the store
// that Authenticate filled for the credential type in use.
void CQNServerConnection::GetPermissionNames(Texts& names) {
    kestrel::guarded(kLogOnClass, u"GetPermissionNames", [&] {
        names.resize(0);
        if (UseLegacyCredentials()) {
            m_credentials.GetPermissions(names);
            return;
        }
        for (auto entry = m_permissionSet.begin(); entry != m_permissionSet.end(); ++entry) {
            names.add(entry->getKey());
        }
    });
}

void CQNServerConnection::UpdateUserPermissions() {
    kestrel::guarded(kLogOnClass, u"UpdateUserPermissions", [&] {
        Texts names;
        GetPermissionNames(names);
        std::vector<WideString> roles;
        for (std::uint32_t i = 0; i < names.getSize(); ++i) {
            roles.push_back(names[i]);
        }
        m_userPermissions.LoadRolesInfo(roles);
    });
}

// Reads the "CustomParameters" object of the server's database and parses it as XML into
// m_customParameters, replacing what an earlier log-on loaded.
void CQNServerConnection::UpdateCustomParameters() {
    kestrel::guarded(kLogOnClass, u"UpdateCustomParameters", [&] {
        kestrel::Array<unsigned char> bytes;
        {
            // Held only for the fetch; parsing works on the copied bytes after the database holder
            // is gone.
            const RemoteXmldbHolder database(this);
            database->GetDataObject(u"CustomParameters", bytes);
        }
        if (bytes.getSize() > 0) {
            const XmlReader reader;
            kestrel::Ptr<kestrel::iPropertyCollection> parameters;
            // The whole document is in one buffer, so the last argument marks it at once as the
            // final piece; ExtendSession shows the same call used piece by piece.
            reader->ReadXMLFromBuffer(bytes, parameters, false, true);
            m_customParameters = parameters;
        } else {
            // A server without custom parameters gets an empty collection, so readers of
            // m_customParameters find an object and not the parameters of the server before.
            m_customParameters = madeByTag<kestrel::iPropertyCollection>(VLT_PropertyCollectionClassTag);
        }
    });
}

bool CQNServerConnection::ExtendSession() {
    CHttp request;
    return ExtendSession(request);
}

// Asks the server to prolong the session and takes over the new session key if it answers with
// another one. Returns true when the exchange succeeded, even if the key stayed the same, and
// false when not logged on or on failure.
bool CQNServerConnection::ExtendSession(CHttp& request) {
    try {
        if (m_state != StateLoggedOn) {
            return false;
        }
        WideString address = m_webRootAddress;
        address += VLT_CurrentSessionExtendEndpoint;
        WideString session;
        GetSessionID(session);
        // The caller's request object may have been used before; old headers would otherwise be
        // sent along, possibly with an outdated session.
        request.ClearExtraHeader();
        request.AddExtraHeader(VLT_SessionHeader, utf8Of(session).c_str());
        request.AddExtraHeader("Accept", "application/xml");
        if (!request.Open(address.c_str())) {
            kestrel::NarrowString body;
            request.GetErrorMessageBody(body);
            if (!body.isEmpty()) {
                WideString text;
                kestrel::util::ConvertUTF8toString(text, body);
                // The server's text is passed on with nothing added, because the catch clause
                // below compares the whole message with the invalid-token text. A prefix here
                // would make a lost session look like an ordinary error.
                throw kestrel::Exception(u"%ls", text.c_str());
            }
            throw kestrel::Exception(u"HTTP status %d from %ls", static_cast<int>(request.GetStatus()), address.c_str());
        }
        const XmlReader reader;
        // The answer is parsed in pieces, and the parser must keep its state between the calls; a
        // reset would make it take every piece for a new document.
        reader->setResetParserOnEachCall(false);
        kestrel::Ptr<kestrel::iPropertyCollection> record;
        kestrel::Array<unsigned char> piece;
        for (;;) {
            // Back to full size in each pass, since the previous one cut the array to the bytes
            // received. After a read of 1000 bytes the next read would otherwise write beyond the
            // 1000 elements left.
            piece.resize(kExtensionPiece);
            const int got = request.Read(&piece[0], kExtensionPiece);
            if (got < 1) {
                break;
            }
            piece.resize(static_cast<std::uint32_t>(got));
            reader->ReadXMLFromBuffer(piece, record, false, false);
        }
        piece.resize(0);
        // The empty last piece tells the parser that the document is complete; until then it could
        // still expect more.
        reader->ReadXMLFromBuffer(piece, record, false, true);
        request.Close();
        const WideString key = record.get() != nullptr ? propertyText(*record, u"key") : WideString();
        // No key, or the key already in use, leaves the session as it is and still counts as
        // success.
        if (!key.isEmpty() && !(key == session)) {
            kestrel::Exception::debug(VLT_ClientExtendSessionDebugTarget, u"CQNServerConnection::ExtendSession: session extended");
            kestrel::Exception::debug(VLT_ClientExtendSessionDebugTarget, u"CQNServerConnection::ExtendSession: old session = %ls",
                                      session.c_str());
            kestrel::Exception::debug(VLT_ClientExtendSessionDebugTarget, u"CQNServerConnection::ExtendSession: new session = %ls",
                                      key.c_str());
            // The new key is stored before the browser cookies are updated, so the interface works
            // from a connection that already has it.
            SetSessionID(key.c_str());
            if (iConnectionUi* ui = iConnectionUi::Get()) {
                ui->UpdateBrowserCookies();
            }
        }
        return true;
    } catch (kestrel::Exception& e) {
        const char16_t* message = e.what();
        // An invalid token means that the session is gone, so the interface is told to handle
        // that; any other error is just logged. In both cases the result is false.
        if (message != nullptr && WideString(message) == VLT_Auth_InvalidBearerTokenError) {
            if (iConnectionUi* ui = iConnectionUi::Get()) {
                ui->PostLostSession();
            }
        } else {
            e.catchClass(kLogOnClass, u"ExtendSession");
        }
    } catch (...) {
        kestrel::Exception::catchSevereClass(kLogOnClass, u"ExtendSession");
    }
    return false;
}

// Only the result and errorText go back to the caller; flag and useHttp are needed for the call
// and then dropped. A null endpoint is passed on as an empty text.
bool CQNServerConnection::CheckConnectivity(const char16_t* endpoint, WideString& errorText) {
    return kestrel::guarded(kLogOnClass, u"CheckConnectivity", [&] {
        errorText = u"";
        bool flag = false;
        bool useHttp = false;
        WideString target = textOrEmpty(endpoint);
        return CTestSoap::TestInitialConfiguration(errorText, flag, useHttp, target);
    });
}

// Asks the server at the endpoint to compare versions and lets ClientCompatibility turn its answer
// into the result. It needs no log-on: neither m_state nor the session is used.
int CQNServerConnection::TestCompatibility(const char16_t* endpoint, const char16_t* clientVersionText,
                                           WideString& errorText, bool allowBackwardSupport) {
    return kestrel::guarded(kLogOnClass, u"TestCompatibility", [&] {
        errorText = u"";
        VersionComparison comparison = ServerClientSame;
        VersionCompatibility compatibility = CompatibilityTrue;
        bool downloadsPermitted = true;
        WideString serverVersion;
        CTestSoap::TestQNClientCompatibilty(endpoint, clientVersionText, comparison, compatibility, downloadsPermitted,
                                            serverVersion, errorText);
        if (!errorText.isEmpty()) {
            // The detailed reason is replaced by a fixed text, and 0 is returned without
            // evaluating the comparison, whose variables may still hold their starting values.
            errorText = u"Failed to test compatibility";
            return 0;
        }
        return ClientCompatibility::EvaluateServerAnswer(static_cast<int>(comparison), static_cast<int>(compatibility),
                                                         clientVersionText, serverVersion.c_str(),
                                                         allowBackwardSupport, errorText);
    });
}

// The updater is handed the view that this connection holds in m_statusView; stopping needs no
// view.
void CQNServerConnection::ToggleServerStatusPolling(bool on) {
    if (on) {
        m_statusUpdater->StartWorkerThread(m_statusView.get());
    } else {
        m_statusUpdater->StopWorkerThread();
    }
}

void CQNServerConnection::EnsureStatusPollingThreadIsActive() {
    // Passes the same view as ToggleServerStatusPolling does, so the polling thread serves one
    // view whichever of the two calls came first.
    m_statusUpdater->EnsureThreadIsActive(m_statusView.get());
}
