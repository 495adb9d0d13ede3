// CStartupConnection: the start-up's first server.
#include "shell/model/StartupConnection.h"

#include "connection/model/ClientCompatibility.h"
#include "shell/model/ClientUpdateRules.h"
#include "shell/model/CommandLine.h"
#include "Farwire2/TestSoap.h"
#include "connection/model/LoginUserInfo.h"
#include "core/model/RegistryKeys.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "connection/model/WyvNetUtils.h"
#include "kestrel/Constants.h"
#include "kestrel/Throw.h"
#include "kestrelCore/Exception.h"

namespace {

kestrel::Ptr<CQNServerConnection> newConnection(const kestrel::WideString& endpoint) {
    kestrel::Ptr<CQNServerConnection> connection(CQNServerConnection::newInstance());
    if (connection.get() == nullptr) {
        kestrel::throwNullDereference();
    }
    connection->Initialize(endpoint.c_str());
    return connection;
}

}  // namespace

CStartupConnection::CStartupConnection(CQNServerList& servers, iStartupUi& ui, const kestrel::WideString& clientVersion)
    : m_servers(servers), m_ui(ui), m_clientVersion(clientVersion) {}

kestrel::WideString CStartupConnection::FailedToConnectText(const kestrel::WideString& server,
                                                           const kestrel::WideString& error) {
    kestrel::WideString text(u"Quillon failed to connect to the server.\n");
    text += u"Please check that the location is valid and that the server is running.\n";
    text += u"Attempted server location: [";
    text += server;
    text += u"]\n";
    text += u"\n";
    text += u"For reference, the soap protocol error is:\n";
    text += error;
    return text;
}

bool CStartupConnection::testConfiguration(kestrel::WideString& endpoint, kestrel::WideString& error) {
    bool flag = false;
    bool useHttp = false;
    return CTestSoap::TestInitialConfiguration(error, flag, useHttp, endpoint);
}

CStartupConnection::Compatibility CStartupConnection::testCompatibility(const kestrel::WideString& locatorEndpoint) {
    Compatibility result;
    VersionComparison comparison = ServerClientSame;
    VersionCompatibility compatibility = CompatibilityTrue;
    CTestSoap::TestQNClientCompatibilty(locatorEndpoint.c_str(), m_clientVersion.c_str(), comparison, compatibility,
                                        result.installAllowed, result.serverVersion, result.error);
    result.code = ClientCompatibility::CombineCompatibility(static_cast<int>(comparison), static_cast<int>(compatibility));
    return result;
}

bool CStartupConnection::Connect(const QuillonCommandLine& commandLine, bool migrated) {
    kestrel::WideString endpoint = commandLine.serverEndpoint;
    kestrel::WideString error;
    bool ok = testConfiguration(endpoint, error);
    if (ok && !commandLine.serverEndpoint.isEmpty()) {
        CQNServerList::CacheLocatorEndPoint(endpoint.c_str());
    }
    // Settings just copied from an older version may name a server this client cannot use: the
    // user is sent to the welcome dialog before any log-on.
    if (commandLine.serverEndpoint.isEmpty() && migrated) {
        if (ok) {
            kestrel::Ptr<CQNServerConnection> connection = newConnection(endpoint);
            const Compatibility early = testCompatibility(connection->GetLocatorEndPoint());
            const int code = early.code;
            if (!early.error.isEmpty() || code == 0 || code == 2 || code == 5 || code == 6) {
                ok = false;
            } else {
                m_servers.Clear();
                m_servers.Append(connection.get());
            }
        }
        error = u"";
    }
    serverDialogLoop(endpoint, error, ok);

    Compatibility compatibility;
    if (m_servers.GetCount() == 0) {
        kestrel::Ptr<CQNServerConnection> connection = newConnection(endpoint);
        m_servers.Append(connection.get());
        compatibility = testCompatibility(connection->GetLocatorEndPoint());
    } else {
        compatibility = testCompatibility(m_servers.GetServerConnection(0)->GetLocatorEndPoint());
    }
    if (compatibility.error.isEmpty() && !decideCompatibility(compatibility)) {
        return false;
    }
    logOn(commandLine);
    return true;
}

void CStartupConnection::serverDialogLoop(kestrel::WideString& endpoint, kestrel::WideString& error, bool ok) {
    bool firstPass = true;
    while (!ok) {
        m_ui.CloseSplash();
        if (!error.isEmpty()) {
            m_ui.ShowError(FailedToConnectText(endpoint, error));
        }
        bool accepted = false;
        if (firstPass && error.isEmpty()) {
            accepted = m_ui.RunWelcomeDialog();
        } else {
            kestrel::WideString chosen;
            accepted = m_ui.RunServerDialog(true, endpoint, chosen);
        }
        if (!accepted) {
            throw kestrel::Exception(u"%ls", CannotStartText);
        }
        firstPass = false;
        // Both dialogs stored the server they accepted as the last used one.
        endpoint = u"";
        ok = testConfiguration(endpoint, error);
    }
}

bool CStartupConnection::decideCompatibility(const Compatibility& compatibility) {
    int code = compatibility.code;
    ClientCompatibility::AdjustCompatibility(code, m_clientVersion.c_str(), compatibility.serverVersion.c_str(), false);
    if (ClientCompatibility::GetCompatibilityAction(code, false) == 1) {
        Compatibility adjusted = compatibility;
        adjusted.code = code;
        return offerNewerBuild(adjusted);
    }
    if (compatibility.installAllowed) {
        if (m_ui.AskIfInstallNew(code, m_clientVersion, compatibility.serverVersion)) {
            // The server's installer is not run here; the user is told, and this client stops.
            m_ui.ShowInstallNotAvailable();
            return false;
        }
    } else {
        m_ui.InformIncompatible(code, m_clientVersion, compatibility.serverVersion);
    }
    kestrel::Ptr<CQNServerConnection> primary = m_servers.GetServerConnection(0);
    const kestrel::WideString current = primary->GetLocatorEndPoint();
    kestrel::WideString chosen;
    if (m_ui.RunServerDialog(false, current, chosen) && !chosen.isEmpty() && !chosen.equalsNoCase(current)) {
        primary->Initialize(chosen.c_str());
        Compatibility other = compatibility;
        other.code = code;
        return offerNewerBuild(other);
    }
    kestrel::WideString text;
    text.format(u"This version of the Quillon (%ls) is not\ncompatible with the server %ls (ver. %ls).\nContact your "
                u"System Administrator for the name of a valid server.",
                m_clientVersion.c_str(), current.c_str(), compatibility.serverVersion.c_str());
    throw kestrel::Exception(u"%ls", text.c_str());
}

bool CStartupConnection::offerNewerBuild(const Compatibility& compatibility) {
    if (compatibility.serverVersion.isEmpty() ||
        CWyvNetUtils::CompareVersions(compatibility.serverVersion.c_str(), u"8.4", 2) < 0 ||
        !compatibility.installAllowed || compatibility.code != 1) {
        return true;
    }
    kestrel::WideString installer;
    m_servers.GetServerConnection(0)->GetEndpoint(VLT_CLIENTINSTALLERLOCATION, installer);
    kestrel::WideString available;
    if (installer.isEmpty() ||
        !ClientUpdateRules::IsNewerVersionAvailable(installer.c_str(), m_clientVersion.c_str(), available)) {
        return true;
    }
    // No installed client can be started instead, and no installer runs here: a yes is told so, and
    // the start-up goes on with this compatible client.
    if (m_ui.AskIfUpdateClient(m_clientVersion, available)) {
        m_ui.ShowInstallNotAvailable();
    }
    return true;
}

void CStartupConnection::logOn(const QuillonCommandLine& commandLine) {
    kestrel::Ptr<CQNServerConnection> primary = m_servers.GetServerConnection(0);
    LoginUserInfo request;
    request.interactionLevel = 2;
    request.quietFirstFailure = true;
    request.tryIntegratedLogOn = commandLine.spnego;
    request.singleSignOnTicket = commandLine.castgc;
    request.singleSignOnHost = commandLine.passport;
    kestrel::WideString error;
    if (primary->SetUpServerVars(error, request, false) != CQNServerConnection::StateLoggedOn) {
        // The log-on hands its failure to this one box: it reported nothing itself.
        kestrel::WideString text(u"Failed to log into the configured Quillon Server: ");
        text += primary->GetLocatorEndPoint();
        text += u"\n";
        if (!error.isEmpty()) {
            text += error;
            text += u"\n";
        }
        text += u"Please select a different server.";
        if (!m_ui.AskOkCancel(text) || !m_servers.ChangeServer()) {
            throw kestrel::Exception(u"%ls", CannotLogOnText);
        }
    }
    m_servers.RefreshCollectionsInfo();
    m_servers.UpdateUser(kestrel::WideString(u""), false);
    m_servers.GetServerConnection(0)->ToggleServerStatusPolling(true);
}
