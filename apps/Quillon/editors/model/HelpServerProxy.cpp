// CHelpServerProxy: the help server's properties, its check, and its pages opened where they belong.
#include "editors/model/HelpServerProxy.h"

#include "connection/model/ShellOpenHelper.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/UrlCoding.h"
#include "zqcore/Http.h"

using kestrel::WideString;

namespace {

constexpr const char16_t* kClass = u"CHelpServerProxy";
constexpr std::uint32_t kCheckTimeoutMs = 5000;
constexpr int kNoAddress = 1;

long httpStatusOf(const WideString& address) {
    CHttp http;
    http.SetConnectTimeout(kCheckTimeoutMs);
    http.AddValidResponseCode(404);
    try {
        return http.Open(address.c_str()) ? http.GetStatus() : 0;
    } catch (kestrel::Exception& e) {
        e.catchClass(kClass, u"CheckBaseLocation");
        return 0;
    }
}

}  // namespace

CHelpServerProxy::CHelpServerProxy(StatusOf statusOf)
    : m_statusOf(statusOf ? std::move(statusOf) : StatusOf(httpStatusOf)) {}

void CHelpServerProxy::ResetConnections() {
    m_enabled = false;
    m_properties.clear();
}

void CHelpServerProxy::SetHelpProperties(kestrel::iPropertyCollection* properties) {
    kestrel::guarded(kClass, u"SetHelpProperties", [&] {
        m_properties.clear();
        if (properties != nullptr) {
            for (std::uint32_t i = 0; i < properties->getSize(); ++i) {
                const kestrel::iProperty* property = properties->get(i);
                WideString value;
                property->getValue().getString(value);
                m_properties[std::u16string(property->getName())] = value.isEmpty() ? u"" : value.c_str();
            }
        }
        m_enabled = true;
    });
}

WideString CHelpServerProxy::GetProperty(const char16_t* name) const {
    const auto found = m_properties.find(std::u16string(name));
    return WideString(found != m_properties.end() ? found->second.c_str() : u"");
}

void CHelpServerProxy::CheckBaseLocation() {
    kestrel::guarded(kClass, u"CheckBaseLocation", [&] {
        const WideString base = GetProperty(kBaseLocation);
        m_enabled = m_enabled && shellopen::IsHttpAddress(base.c_str()) && m_statusOf(base) == 200;
    });
}

int CHelpServerProxy::ShowHelp() {
    return kestrel::guarded(kClass, u"ShowHelp", [&] { return open(GetProperty(kBaseLocation)); });
}

int CHelpServerProxy::NavigateToComponentTopic(const char16_t* guid, const char16_t* user) {
    return kestrel::guarded(kClass, u"NavigateToComponentTopic", [&] {
        // The identity and the user go into an address: both are encoded as its parameters.
        const WideString guidText = kestrel::util::urlEncode(guid != nullptr ? guid : u"", true, false);
        const WideString userText = kestrel::util::urlEncode(user != nullptr ? user : u"", true, false);
        WideString address = GetProperty(kComponentNavigation);
        address.replace(u"%guid%", guidText.c_str());
        address.replace(u"%user%", userText.c_str());
        return open(address);
    });
}

int CHelpServerProxy::NavigateToUserGuideTopic(const char16_t* topic) {
    return kestrel::guarded(kClass, u"NavigateToUserGuideTopic", [&] { return open(below(topic)); });
}

int CHelpServerProxy::NavigateToApplicationDoc(const char16_t* topic) {
    return kestrel::guarded(kClass, u"NavigateToApplicationDoc", [&] { return open(below(topic)); });
}

WideString CHelpServerProxy::below(const char16_t* topic) const {
    std::u16string base(GetProperty(kBaseLocation).c_str());
    std::u16string page(topic != nullptr ? topic : u"");
    for (char16_t& c : page) {
        c = c == u'\\' ? u'/' : c;
    }
    while (!base.empty() && base.back() == u'/') {
        base.pop_back();
    }
    while (!page.empty() && page.front() == u'/') {
        page.erase(0, 1);
    }
    return WideString((base + u"/" + page).c_str());
}

int CHelpServerProxy::open(const WideString& address) {
    // Only web addresses of the help server are shown; anything else is no help page.
    if (!shellopen::IsHttpAddress(address.c_str())) {
        return kNoAddress;
    }
    if (m_browserOption && m_pages != nullptr) {
        m_pages->ShowPage(address);
        return 0;
    }
    const int result = CShellOpenHelper::GetInstance().OpenContentInWebBrowser(nullptr, address.c_str(), false, false);
    return result == 0 ? 0 : kNoAddress;
}
