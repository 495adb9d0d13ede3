// The log-on test mode.
#include "shell/model/LogOnTest.h"

#include <fstream>
#include <ostream>

#include "shell/model/CommandLine.h"
#include "Farwire2/LocatorSoap.h"
#include "connection/model/LogOnTexts.h"
#include "connection/model/LoginUserInfo.h"
#include "core/model/RegistryKeys.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "kestrel/Constants.h"
#include "kestrel/Throw.h"
#include "kestrel/iProperty.h"
#include "kestrel/HashCode.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/Unicode.h"
#include "zqbaseclient/LocatorEndpointIdentity.h"
#include "zqcore/ProcessContextAdapter.h"

namespace {

std::string utf8(const kestrel::WideString& text) {
    kestrel::NarrowString bytes;
    kestrel::util::ConvertStringtoUTF8(text.c_str() != nullptr ? text.c_str() : u"", bytes, -1, false);
    return std::string(bytes.c_str() != nullptr ? bytes.c_str() : "");
}

std::string escaped(const kestrel::WideString& text) {
    std::string out;
    for (char c : utf8(text)) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

void writeElement(std::ostream& log, const kestrel::WideString& key, const kestrel::WideString& value) {
    const std::string name = escaped(key);
    log << '<' << name << '>' << escaped(value) << "</" << name << ">\n";
}

kestrel::WideString recordText(const kestrel::iPropertyCollection& record, const char16_t* name) {
    kestrel::WideString text;
    if (const kestrel::iProperty* property = record.find(name)) {
        property->getValue().getString(text);
    }
    return text;
}

std::vector<kestrel::WideString> propertyTexts(const kestrel::iPropertyCollection& record, const char16_t* name) {
    std::vector<kestrel::WideString> out;
    if (const kestrel::iProperty* property = record.find(name)) {
        kestrel::Array<kestrel::WideString> texts;
        property->getValue().getArray(texts);
        for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
            out.push_back(texts[i]);
        }
    }
    return out;
}

LogOnTestSession sessionOf(const kestrel::iPropertyCollection& record) {
    LogOnTestSession session;
    for (const char16_t* key : {VLT_Session_Username, VLT_Session_Domain, VLT_Session_Anonymous, VLT_Session_SPNEGO,
                                VLT_Session_SPNEGO_Delegation}) {
        session.values.emplace_back(key, recordText(record, key));
    }
    session.permissions = propertyTexts(record, VLT_Session_Permission);
    session.groups = propertyTexts(record, VLT_Session_Group);
    return session;
}

// Asks the locator, on the logged-on session, what the session holds.
LogOnTestSession readSession(CQNServerConnection& connection) {
    RemoteLocatorHolder locator(&connection);
    kestrel::Ptr<ProcessContextAdapter> context(ProcessContextAdapter::newInstance());
    kestrel::WideString sessionId;
    connection.GetSessionID(sessionId);
    context->SetSessionID(sessionId.c_str());
    context->SetSendSessionKey(true);
    kestrel::WideString error;
    kestrel::Ptr<kestrel::iPropertyCollection> record;
    locator->LoginSPNEGO(context.get(), nullptr, nullptr, error, &record);
    return record.get() != nullptr ? sessionOf(*record) : LogOnTestSession{};
}

}  // namespace

LogOnTestOptions LogOnTestOptions::Read(const CQNCommandLineInfo& info) {
    LogOnTestOptions options;
    kestrel::WideString name;
    kestrel::WideString value;
    for (std::size_t i = 0; info.GetOption(i, name, value); ++i) {
        if (name == u"server") {
            options.serverNamed = true;
            LocatorEndpointIdentity::HostAndPortToEndPoint(value.c_str(), options.endpoint, -1);
        } else if (kestrel::textEqualsNoCase(name.c_str() != nullptr ? name.c_str() : u"", VLT_Session_SPNEGO)) {
            options.spnego = true;
        } else if (name == u"user") {
            options.user = value;
        } else if (name == u"password") {
            options.password = value;
        } else if (name == u"output") {
            options.output = value;
        }
    }
    if (!options.serverNamed) {
        LocatorEndpointIdentity::HostAndPortToEndPoint(DefaultServer, options.endpoint, -1);
    }
    return options;
}

namespace LogOnTest {

std::string UsageText() {
    return "Usage:\n"
           "  Quillon.exe -authenztest [-server server[:sslport]] [-user username] [-password password]\n"
           "                 [-source absolutePath -destination absolutePath]\n"
           "   -user           The user name\n"
           "   -password       The password if needed for server-side\n"
           "   -spnego         Login with SPNEGO credentials (ignore username)\n"
           "                       authentication.\n"
           "\n";
}

std::string ConsoleIntroduction(const LogOnTestOptions& options) {
    std::string text = "locator end point: ";
    text += options.serverNamed ? utf8(options.endpoint) : utf8(kestrel::WideString(LogOnTestOptions::DefaultServer));
    text += "\n";
    if (options.spnego) {
        text += "SPENGO\n";
    } else if (!options.user.isEmpty() && !options.password.isEmpty()) {
        text += "user: " + utf8(options.user) + "\n";
    } else {
        text += "TestArguments: FAIL\n" + UsageText();
    }
    return text;
}

void WriteDeclaration(std::ostream& log) { log << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"; }

void WritePass(std::ostream& log, const LogOnTestSession& session) {
    log << "<result>\n\t<authn>pass</authn>\n";
    for (const auto& [key, value] : session.values) {
        writeElement(log, key, value);
    }
    log << "<permissions>\n";
    for (const kestrel::WideString& permission : session.permissions) {
        writeElement(log, kestrel::WideString(VLT_Session_Permission), permission);
    }
    log << "</permissions>\n<groups>\n";
    for (const kestrel::WideString& group : session.groups) {
        writeElement(log, kestrel::WideString(VLT_Session_Group), group);
    }
    log << "</groups>\n</result>\n";
}

void WriteFail(std::ostream& log) { log << "<result>\n\t<authn>fail</authn>\n</result>\n"; }

}  // namespace LogOnTest

std::ostream& TestArguments(std::ofstream& log, const CQNCommandLineInfo& info, std::ostream& console,
                            std::ostream& errors, bool& notSaved) {
    notSaved = false;
    const LogOnTestOptions options = LogOnTestOptions::Read(info);
    log.open(utf8(options.output), std::ios::out | std::ios::trunc | std::ios::binary);
    console << LogOnTest::ConsoleIntroduction(options) << std::flush;

    kestrel::Ptr<CQNServerConnection> connection(CQNServerConnection::newInstance());
    if (connection.get() == nullptr) {
        kestrel::throwNullDereference();
    }
    connection->Initialize(options.endpoint.c_str());

    LoginUserInfo request;
    request.userName = options.user;
    request.password = options.password;
    request.tryIntegratedLogOn = options.spnego;
    request.interactionLevel = 0;
    request.useSavedLogOns = true;
    request.savePassword = true;
    request.updateAllServers = false;
    request.quietFirstFailure = true;

    LogOnTest::WriteDeclaration(log);
    kestrel::WideString error;
    if (connection->SetUpServerVars(error, request, false) == CQNServerConnection::StateLoggedOn) {
        LogOnTest::WritePass(log, readSession(*connection));
        if (request.passwordNotSaved) {
            notSaved = true;
            errors << utf8(kestrel::WideString(LogOnTexts::PasswordNotSavedText())) << "\n" << std::flush;
        }
    } else {
        console << "Failed: " << utf8(error) << "\n" << std::flush;
        LogOnTest::WriteFail(log);
    }
    log.flush();
    log.close();
    return log;
}
