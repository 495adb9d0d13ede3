// CHelpServerProxy: the help server's properties, its check, and its pages opened where they belong.
#include "editors/model/HelpServerProxy.h"

#include "connection/model/ShellOpenHelper.h"
#include "kestrel/CText.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/UrlCoding.h"
#include "zqcore/Http.h"

using kestrel::WideString;

namespace {

// Keeps the help properties a server publishes and turns them into addresses that are opened in
// the browser pane or by the desktop. SetHelpProperties fills the map, the address builders fill
// placeholders in templates read from it, and NavigateTo wraps the page into the start page's
// address. Pages other than PDFs end in ShowUrlInBrowser, which chooses where they appear. The
// properties must be set before the availability check or a navigation, as both read the base
// location from the map.
constexpr const char16_t* kClass = u"CHelpServerProxy";
constexpr std::uint32_t kCheckTimeoutMs = 5000;
constexpr int kNoAddress = 1;

// The probe used when the constructor is given none. A failed Open and a kestrel::Exception both
// give 0, which the availability check reads as not up.
long httpStatusOf(const WideString& address) {
    CHttp http;
    http.SetConnectTimeout(kCheckTimeoutMs);
    http.AddValidResponseCode(404);
    try {
        return http.Open(address.c_str()) ? http.GetStatus() : 0;
    } catch (kestrel::Exception& e) {
        e.catchClass(kClass, u"CheckHelpServerAvailable");
        return 0;
    }
}

// Used for storing and for looking up, so both sides fold a name the same way. A null name becomes
// the empty key.
std::u16string helpKey(const char16_t* name) {
    std::u16string key(name != nullptr ? name : u"");
    for (char16_t& c : key) {
        c = kestrel::foldAscii(c);
    }
    return key;
}

// A value of blanks alone becomes empty, and GetHelpProperty then reports it like a missing one.
std::u16string helpTrimmed(WideString value) {
    value.trimLeft();
    value.trimRight();
    return value.isEmpty() ? u"" : value.c_str();
}

// The first placeholder only, or every one; what was put in is not searched again.
std::u16string helpFilled(std::u16string text, const std::u16string& placeholder, const std::u16string& value,
                          bool every) {
    std::size_t at = text.find(placeholder);
    while (at != std::u16string::npos) {
        text.replace(at, placeholder.size(), value);
        if (!every) {
            break;
        }
        // Going on behind the inserted value also ends the loop when that value contains the
        // placeholder itself; searching from the old position would find it again forever.
        at = text.find(placeholder, at + value.size());
    }
    return text;
}

// A value that becomes a parameter of an address is encoded, so that it cannot add parameters.
std::u16string helpParameter(const char16_t* text) {
    const WideString encoded = kestrel::util::urlEncode(text != nullptr ? text : u"", true, false);
    return encoded.isEmpty() ? u"" : encoded.c_str();
}

bool helpEndsWithPdf(const std::u16string& address) {
    const std::u16string suffix = u".pdf";
    // The size test comes first because the subtraction is unsigned and would wrap for a text
    // shorter than the four characters of the suffix.
    return address.size() >= suffix.size() && address.compare(address.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

CHelpServerProxy::CHelpServerProxy(StatusOf statusOf)
    : m_statusOf(statusOf ? std::move(statusOf) : StatusOf(httpStatusOf)) {}

// Only the state that belongs to a server is dropped; the probe, the pages object and the browser
// option stay.
void CHelpServerProxy::ResetConnections() {
    m_enabled = false;
    m_properties.clear();
}

// A null collection stores nothing but still switches help on. Since entries are merged into the
// map, changing to another server needs ResetConnections first, or names the new one lacks keep
// their old values.
void CHelpServerProxy::SetHelpProperties(kestrel::iPropertyCollection* properties) {
    kestrel::guarded(kClass, u"SetHelpProperties", [&] {
        if (properties != nullptr) {
            for (std::uint32_t i = 0; i < properties->getSize(); ++i) {
                const kestrel::iProperty* property = properties->get(i);
                WideString value;
                property->getValue().getString(value);
                m_properties[helpKey(property->getName())] = helpTrimmed(value);
            }
        }
        m_enabled = true;
    });
}

bool CHelpServerProxy::GetHelpProperty(const char16_t* name, WideString& value) const {
    const auto found = m_properties.find(helpKey(name));
    value = WideString(found != m_properties.end() ? found->second.c_str() : u"");
    return !value.isEmpty();
}

WideString CHelpServerProxy::GetProperty(const char16_t* name) const {
    WideString value;
    GetHelpProperty(name, value);
    return value;
}

void CHelpServerProxy::CheckHelpServerAvailable() {
    // Cleared before the probe, so an exception on the way leaves help off.
    m_enabled = false;
    const WideString base = GetProperty(kBaseLocation);
    // The probe's errors end here: help then falls back to the installed pages.
    kestrel::guardedCatch(kClass, u"CheckHelpServerAvailable", [&] {
        // The address test stands first: without a web address no request is made.
        m_enabled = shellopen::IsHttpAddress(base.c_str()) && m_statusOf(base) == 200;
    });
}

int CHelpServerProxy::ShowHelp() {
    return kestrel::guarded(kClass, u"ShowHelp", [&] { return ShowUrlInBrowser(GetProperty(kBaseLocation)); });
}

int CHelpServerProxy::NavigateToComponentTopic(const char16_t* guid, const char16_t* user) {
    return kestrel::guarded(kClass, u"NavigateToComponentTopic", [&] {
        std::u16string address(GetProperty(kComponentNavigation).c_str());
        // Both values are encoded here as parameters of the page's address. Unless the result ends
        // in ".pdf", NavigateTo encodes the whole address once more as the content value.
        address = helpFilled(address, u"%guid%", helpParameter(guid), false);
        address = helpFilled(address, u"%user%", helpParameter(user), false);
        return NavigateTo(address.c_str());
    });
}

int CHelpServerProxy::NavigateToUserGuideTopic(const char16_t* topic) {
    return kestrel::guarded(kClass, u"NavigateToUserGuideTopic", [&] {
        WideString address;
        GetUserGuideTopicUrl(topic, nullptr, address);
        return NavigateTo(address.c_str());
    });
}

int CHelpServerProxy::NavigateToApplicationDoc(const char16_t* topic) {
    return kestrel::guarded(kClass, u"NavigateToApplicationDoc", [&] {
        WideString address;
        GetAppsURL(topic, address);
        return NavigateTo(address.c_str());
    });
}

void CHelpServerProxy::GetUserGuideTopicUrl(const char16_t* topic, const char16_t* search, WideString& address) const {
    std::u16string text(GetProperty(kUserGuideWithHighlights).c_str());
    text = helpFilled(text, u"%path%", topic != nullptr ? topic : u"", false);
    // Null and empty differ: null leaves the placeholder standing in the address, while an empty
    // text replaces it with nothing.
    if (search != nullptr) {
        text = helpFilled(text, u"%search%", helpParameter(search), true);
    }
    address = WideString(text.c_str());
}

void CHelpServerProxy::GetAppsURL(const char16_t* topic, WideString& address) const {
    const std::u16string text(GetProperty(kAppsNavigation).c_str());
    address = WideString(helpFilled(text, u"%path%", topic != nullptr ? topic : u"", false).c_str());
}

void CHelpServerProxy::GetKestrelScriptHelpPrefix(WideString& prefix) const {
    prefix = GetProperty(kKestrelScriptPrefix);
}

int CHelpServerProxy::NavigateTo(const char16_t* address) {
    return kestrel::guarded(kClass, u"NavigateTo", [&] {
        std::u16string page(address != nullptr ? address : u"");
        // Tested before the backslashes are changed, so a PDF address is passed on exactly as it
        // came.
        if (helpEndsWithPdf(page)) {
            // Only a web address goes to the desktop: the template comes from the server.
            if (!shellopen::IsHttpAddress(page.c_str())) {
                return kNoAddress;
            }
            return CShellOpenHelper::GetInstance().ShellOpenContent(nullptr, page.c_str(), false, false);
        }
        // This has to happen before the encoding below, after which a backslash would no longer be
        // there to replace.
        for (char16_t& c : page) {
            c = c == u'\\' ? u'/' : c;
        }
        const std::u16string base(GetProperty(kBaseLocation).c_str());
        // Joined with "&", so the base location must already carry a query for content to count as
        // a parameter. With no base location the result starts with "&content=" and is turned down
        // as no web address.
        return ShowUrlInBrowser(WideString((base + u"&content=" + helpParameter(page.c_str())).c_str()));
    });
}

int CHelpServerProxy::ShowUrlInBrowser(const WideString& address) {
    // Only web addresses of the help server are shown; anything else is no help page.
    if (!shellopen::IsHttpAddress(address.c_str())) {
        return kNoAddress;
    }
    // The pane needs both the option and a pages object; with either missing the page goes to the
    // desktop's browser.
    if (m_browserOption && m_pages != nullptr) {
        m_pages->ShowPage(address);
        return 0;
    }
    const int result = CShellOpenHelper::GetInstance().OpenContentInWebBrowser(nullptr, address.c_str(), false, true);
    // Whatever non-zero code the desktop call gives is reported as kNoAddress.
    return result == 0 ? 0 : kNoAddress;
}
