// CQNServerConnection: rights on the server's items, admin mode, the server's globals and client
// types, and the rewrite of the user's scheduled tasks.
#include <algorithm>
#include <vector>

#include "connection/model/ComponentDefStruct.h"
#include "Farwire2/LocatorSoap.h"
#include "Farwire2/XmldbSoap.h"
#include "connection/model/PkgUpdateHelper.h"
#include "core/model/RegistryKeys.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "connection/model/UserScheduledTasks.h"
#include "connection/model/WyvNetUtils.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/Guard.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/HostInfo.h"
#include "kestrel/iProperty.h"
#include "kestrel/iXML.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ListParsing.h"
#include "kestrelCore/TextLists.h"
#include "kestrelCore/Unicode.h"
#include "zqbaseclient/SchedulerServiceClient.h"
#include "zqcore/Http.h"

namespace {

constexpr const char16_t* kRightsClass = u"CQNServerConnection";
constexpr std::uint32_t kAdminModeAnswerMs = 30000;

using WideString = kestrel::WideString;

// Names compare with A-Z folded; a missing name equals only a missing name.
bool sameName(const WideString& a, const WideString& b) {
    // Two empty names count as equal, so an owner-only item without an owner passes the owner test
    // for a connection without a user name and fails it for "anna".
    if (a.isEmpty() || b.isEmpty()) {
        return a.isEmpty() && b.isEmpty();
    }
    return a.equalsNoCase(b);
}

kestrel::NarrowString utf8Text(const WideString& text) {
    kestrel::NarrowString out;
    kestrel::util::ConvertStringtoUTF8(text, out);
    return out;
}

}  // namespace

void ConvertSlashesToBackslashes(WideString& text) { text.replace(u"/", u"\\"); }

// Tells whether the logged-on user holds the admin role, not whether admin mode is on: m_adminMode
// plays no part. A connection in any state but StateLoggedOn answers false, and with
// excludeIntegratedLogOn so does an integrated log-on, whatever its roles.
bool CQNServerConnection::IsClientAdmin(bool excludeIntegratedLogOn) {
    return kestrel::guarded(kRightsClass, u"IsClientAdmin", [&] {
        if (m_state != StateLoggedOn || (excludeIntegratedLogOn && m_integratedLogOn)) {
            return false;
        }
        if (UseLegacyCredentials()) {
            return m_credentials.HasPermission(VLT_LegacyQNClientAdminRole);
        }
        return m_permissionSet.find(WideString(VLT_QNClientAdminRole)) != m_permissionSet.end();
    });
}

// Takes one of three routes by the kind of log-on: legacy credentials are rewritten here, the
// session service is sent a POST, and otherwise the locator is asked. The last two change
// m_adminMode only after the server has answered, and an unconfirmed switch throws.
void CQNServerConnection::SetAdminMode(bool on) {
    kestrel::guarded(kRightsClass, u"SetAdminMode", [&] {
        const char16_t* word = on ? u"set" : u"unset";
        if (UseLegacyCredentials()) {
            m_adminMode = on;
            // The flag goes into the credentials before the session string is generated from them,
            // and that string then replaces the session ID; in another order the session would
            // still be the one made for the old mode.
            m_credentials.SetIsActiveAdmin(on);
            WideString session;
            m_credentials.GenerateCredentialsString(session);
            SetSessionID(session.c_str());
            return;
        }
        if (IsUsingSessionService()) {
            WideString address;
            address.format(u"%ls/platform/sessions/current", m_webRootAddress.c_str());
            WideString session;
            GetSessionID(session);
            CHttp request;
            request.AddExtraHeader(VLT_SessionHeader, utf8Text(session).c_str());
            long status = 0;
            try {
                request.OpenConnect(address.c_str(), CHttp::VerbPost, CHttp::LengthChunked, CHttp::FormMultipart);
                request.AddPostParameter("isActiveAdmin", on ? "true" : "false");
                request.CheckResponseHeader(kAdminModeAnswerMs, false);
                status = request.GetStatus();
            } catch (kestrel::Exception&) {
                // A refused request is a failed switch, whatever the transport said.
                status = request.GetStatus();
            }
            // Only 200 counts as done; any other status, 204 or 403 included, throws with
            // m_adminMode still at its old value.
            if (status != 200) {
                throw kestrel::Exception(u"Failed to %ls Admin Mode", word);
            }
            m_adminMode = on;
            return;
        }
        WideString session;
        GetSessionID(session);
        kestrel::Array<WideString> requests;
        requests.add(WideString(on ? VLT_SetActiveAdmin : VLT_UnsetActiveAdmin));
        CLocatorSoap::ValuesMap answer;
        WideString error;
        WideString host;
        kestrel::util::getHostName(host, false);
        bool confirmed = false;
        {
            // The enclosing braces end the locator loan as soon as the call returns, before its
            // answer is judged.
            const RemoteLocatorHolder locator(this);
            confirmed = locator->GetValidSessionID2(session, VLT_QNClient, CQNRegistryKeys::ProductVersion,
                                                    host.c_str(), requests, answer, error);
        }
        if (!confirmed) {
            throw kestrel::Exception(u"Unable to %ls Admin Mode: %ls", word, error.c_str() != nullptr ? error.c_str() : u"");
        }
        const auto mode = answer.find(WideString(VLT_AdminMode));
        // A confirmed session is not yet a confirmed mode: the answer must hold an entry for
        // VLT_AdminMode with at least one value, which also makes the read of element 0 below
        // valid.
        if (mode == answer.end() || mode->getValue().getSize() == 0) {
            throw kestrel::Exception(u"Unable to confirm %ls Admin Mode", word);
        }
        // The server's word is stored before it is compared with the request. Asked for true and
        // answered with a text that reads as false, m_adminMode becomes false and the call throws,
        // so the field shows the reported mode even after a failure.
        m_adminMode = kestrel::util::stringToBoolean(mode->getValue()[0].c_str());
        if (m_adminMode != on) {
            throw kestrel::Exception(u"Failed to %ls Admin Mode", word);
        }
    });
}

bool CQNServerConnection::CanOpen(const ComponentDefStruct* item, int level) const {
    // Owner-only access is tested first, so admin mode does not open another user's owner-only
    // item.
    if (item == nullptr || (item->ownerAccessOnly && !sameName(item->owner, m_userName))) {
        return false;
    }
    if (m_adminMode || !item->IsLocked() || item->IsNamed(m_userName)) {
        return true;
    }
    // What is left is a locked item that does not name this user, outside admin mode. With
    // lockValue 2, level 1 or 2 opens it and level 3 does not, while a negative level opens it
    // whatever the value.
    return level < 0 || item->lockValue >= level;
}

bool CQNServerConnection::CanModify(const ComponentDefStruct* item) const {
    // The refusals up to the last line hold in admin mode too: m_adminMode overrides a lock there,
    // but not a read-only database, FindSlash or owner-only access.
    if (item == nullptr || m_xmldbReadOnly || item->FindSlash()) {
        return false;
    }
    if (item->ownerAccessOnly && !sameName(item->owner, m_userName)) {
        return false;
    }
    return !item->IsLocked() || item->IsNamed(m_userName) || m_adminMode;
}

bool CQNServerConnection::CanDelete(const ComponentDefStruct* item, bool allowPackageRights) const {
    if (CanModify(item)) {
        return true;
    }
    // A null item lands here because CanModify refuses it as well, so it is tested again before
    // use. Only an item for which FindSlash holds can get further; an ordinary item that CanModify
    // refused stays refused, whatever allowPackageRights says.
    if (item == nullptr || !item->FindSlash() || !allowPackageRights || item->connection.get() == nullptr ||
        !CQNServerList::GetInstance().IsPrimary(item->connection.get())) {
        return false;
    }
    return PkgUpdateHelper::GetInstance().CanUpdatePackage(item->connection.get(), item->owner.c_str(), true);
}

bool CQNServerConnection::CanPublish() {
    return kestrel::guarded(kRightsClass, u"CanPublish", [&] {
        if (GetPublicationServer().isEmpty()) {
            return false;
        }
        // Publishing needs both a publication server and the one role named here; another role
        // under the same path does not count.
        const std::vector<WideString>& roles = m_userPermissions.GetRoles();
        return std::any_of(roles.begin(), roles.end(),
                           [](const WideString& role) { return role == u"Platform/Publisher/PublishProtocol"; });
    });
}

void CQNServerConnection::GetAllViewableUsers(Texts& users) {
    kestrel::guarded(kRightsClass, u"GetAllViewableUsers", [&] {
        // Emptied before the mode is tested, so a caller outside admin mode gets an empty list and
        // not its old content.
        users.resize(0);
        if (!m_adminMode) {
            return;
        }
        Texts names;
        {
            const RemoteXmldbHolder database(this);
            database->GetUserNames(names);
        }
        std::vector<WideString> others;
        bool userSeen = false;
        bool serviceAccountSeen = false;
        for (std::uint32_t i = 0; i < names.getSize(); ++i) {
            // Takes out one occurrence of the user and one of the service account; the flags let a
            // second occurrence through to the others. With user "me", the names b, the service
            // account, me and A give me, A, b.
            if (!userSeen && names[i] == m_userName) {
                userSeen = true;
            } else if (!serviceAccountSeen && names[i] == VLT_ServiceAccountUsername) {
                serviceAccountSeen = true;
            } else {
                others.push_back(names[i]);
            }
        }
        // Character codes with A-Z lowered; a missing name first.
        std::stable_sort(others.begin(), others.end(), [](const WideString& a, const WideString& b) {
            return kestrel::util::strcmpAdvanced(a.c_str(), b.c_str(), kestrel::util::strcmpAdvIgnoreCase) < 0;
        });
        // The user heads the list even when the server did not return that name.
        users.add(m_userName);
        for (const WideString& name : others) {
            users.add(name);
        }
    });
}

WideString CQNServerConnection::GetNBPublicationServer() const {
    return !m_globalValues[1].isEmpty() ? m_globalValues[1] : m_globalValues[2];
}

WideString CQNServerConnection::GetNBExchangeServerHost() {
    return kestrel::guarded(kRightsClass, u"GetNBExchangeServerHost", [&] {
        // A value among the globals spares the locator call; only when it is empty is the server's
        // setting read, and a missing setting becomes an empty text.
        if (!m_globalValues[3].isEmpty()) {
            return m_globalValues[3];
        }
        const RemoteLocatorHolder locator(this);
        const char16_t* host = locator->GetSettings().GetSetting(VLT_EXCHANGESERVERHOST);
        return WideString(host != nullptr ? host : u"");
    });
}

void CQNServerConnection::UpdatePackageGlobals() {
    kestrel::guarded(kRightsClass, u"UpdatePackageGlobals", [&] {
        bool read = false;
        {
            const RemoteXmldbHolder database(this);
            read = CWyvNetUtils::GetPropertiesFromDataObject(&database.get(), VLT_AppGlobals2, m_globalNames,
                                                             m_globalValues);
        }
        // Only entry 0 is converted, and only after a successful read.
        if (read) {
            ConvertSlashesToBackslashes(m_globalValues[0]);
        }
    });
}

kestrel::HashMap<WideString, CQNServerConnection::Texts>& CQNServerConnection::InitializeClientTypeMap() {
    return kestrel::guarded(kRightsClass, u"InitializeClientTypeMap", [&]() -> kestrel::HashMap<WideString, Texts>& {
        const kestrel::Guard<kestrel::ForcedCriticalSection> guard(m_clientTypeMapLock);
        // An empty map stands for "not read yet". A server that returns no bytes leaves it empty,
        // so the next call asks again, while a filled map is returned as it is.
        if (m_clientTypeMap.getCount() != 0) {
            return m_clientTypeMap;
        }
        kestrel::Array<unsigned char> bytes;
        {
            const RemoteXmldbHolder database(this);
            database->GetDataObject(VLT_ClientTypeMap, bytes);
        }
        if (bytes.getSize() == 0) {
            return m_clientTypeMap;
        }
        kestrel::ObjPtr<kestrel::Object> made(kestrel::newInstance(VLT_XMLReaderFunctionsTag));
        auto* reader = static_cast<kestrel::iXMLReaderFunctions*>(made->getAs(kestrel::iXMLReaderFunctions::Tag()));
        if (reader == nullptr) {
            throw kestrel::Exception("Class %hs does not answer the interface it is made for", VLT_XMLReaderFunctionsTag);
        }
        kestrel::Ptr<kestrel::iPropertyCollection> types;
        reader->ReadXMLFromBuffer(bytes, types, false, true);
        for (std::uint32_t i = 0; types.get() != nullptr && i < types->getSize(); ++i) {
            const kestrel::iProperty* property = types->get(i);
            WideString value;
            property->getValue().getString(value);
            auto entry = m_clientTypeMap.find(value);
            // Turns the collection round, from name-to-value into value-to-names: properties a=X,
            // b=X and c=Y give X with a and b, and Y with c. The first name for a value creates
            // its empty list.
            if (entry == m_clientTypeMap.end()) {
                entry = m_clientTypeMap.put(value, Texts());
            }
            entry->getValue().add(WideString(property->getName()));
        }
        return m_clientTypeMap;
    });
}

bool CQNServerConnection::IsValidationRuleEnabled(CQNServerConnection* connection, const char16_t* rule,
                                                   const char16_t* path) {
    // Rules count for the primary server alone: a null or further connection answers false without
    // a validator being asked.
    if (connection == nullptr || !CQNServerList::GetInstance().IsPrimary(connection)) {
        return false;
    }
    return connection->GetValidator().IsRuleEnabled(rule, path, connection);
}

void CQNServerConnection::UpdateUserScheduledTasks() {
    kestrel::guarded(kRightsClass, u"UpdateUserScheduledTasks", [&] {
        // Must come first: assigning to a std::thread that is still joinable ends the process
        // through std::terminate.
        WaitForScheduledTasksUpdate();
        // Everything the rewrite needs is read here, so that it needs no locator loan (the log-on
        // that starts it holds one) and the time-zone difference is the new server's.
        CalculateServerTimeZoneDifference();
        WideString session;
        GetSessionID(session);
        WideString webRoot;
        {
            const RemoteLocatorHolder locator(this);
            const char16_t* root = locator->GetSettings().GetSetting(VLT_SSLROOT);
            webRoot = root != nullptr ? root : u"";
        }
        // The thread gets copies of these values and does not read the fields, so a later change
        // of user or time zone cannot reach a rewrite under way.
        const WideString user = m_userName;
        const std::int32_t difference = m_serverTimeZoneDifference;
        // The thread holds a reference, so the connection outlives it; it is joined before the
        // connection goes or the next rewrite starts.
        kestrel::Ptr<CQNServerConnection> self(this);
        m_scheduledTasksThread = std::thread([self, session, webRoot, user, difference]() mutable {
            // The guard stands outermost because an exception leaving a thread function calls
            // std::terminate. m_hasScheduledTasks is set only when Rewrite returns, so its value
            // is settled once WaitForScheduledTasksUpdate has joined the thread.
            kestrel::guardedCatch(kRightsClass, u"InternalUpdateUserScheduledTasks", [&] {
                CSchedulerServiceClient scheduler(session.c_str(), webRoot.c_str(), user.c_str());
                self->m_hasScheduledTasks = UserScheduledTasks::Rewrite(scheduler, difference);
            });
            self = kestrel::Ptr<CQNServerConnection>();  // may be the last reference
        });
    });
}

void CQNServerConnection::WaitForScheduledTasksUpdate() {
    // A thread cannot join itself, so a call from the rewrite thread returns without waiting.
    // After a join the thread is no longer joinable, and further calls return at once.
    if (m_scheduledTasksThread.joinable() && m_scheduledTasksThread.get_id() != std::this_thread::get_id()) {
        m_scheduledTasksThread.join();
    }
}
