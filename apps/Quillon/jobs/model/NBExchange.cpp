// CNBExchange: the developer dashboard of the exchange service.
#include "jobs/model/NBExchange.h"

#include <string>

#include "connection/model/ServerConnection.h"
#include "connection/model/ShellOpenHelper.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/UrlCoding.h"

// Builds the dashboard address from the server's root address and opens it in the web browser.
// GoToDashboard takes the root from the connection, and DashboardAddress puts it in place of the
// leading marker, so a null root leaves just "/developer/".
kestrel::WideString CNBExchange::DashboardAddress(const kestrel::WideString& rootAddress) {
    std::u16string address = u"%HOSTNAME%/developer/";
    const std::u16string root = rootAddress.c_str() != nullptr ? rootAddress.c_str() : u"";
    address.replace(0, std::char_traits<char16_t>::length(u"%HOSTNAME%"), root);
    for (char16_t& c : address) {
        if (c == u'\\') {
            c = u'/';
        }
    }
    // Encoding comes last, after the backslashes are turned, so the encoder meets only "/" as
    // separator: "host\app" goes in as "host/app/developer/".
    return kestrel::util::urlEncode(address.c_str(), false, false);
}

void CNBExchange::GoToDashboard(CQNServerConnection* connection, void* parent) {
    kestrel::guarded(u"CNBExchange", u"GoToDashboard", [&] {
        if (connection == nullptr) {
            return;
        }
        const kestrel::WideString address = DashboardAddress(connection->GetRootAddress());
        CShellOpenHelper::GetInstance().OpenContentInWebBrowser(parent, address.c_str(), false, false);
    });
}
