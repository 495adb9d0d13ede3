// ClientUpdateRules: the client update's decisions and texts.
#include "shell/model/ClientUpdateRules.h"

#include <string>

#include "connection/model/ClientCompatibility.h"
#include "core/model/RegistryKeys.h"
#include "connection/model/WyvNetUtils.h"
#include "zqcore/File.h"
#include "zqcore/Registry.h"

namespace ClientUpdateRules {

namespace {

constexpr const char16_t* kIgnoreVersion = u"IgnoreVersion";

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

kestrel::WideString trimmed(const std::u16string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && isBlank(text[end - 1])) {
        --end;
    }
    return kestrel::WideString(text.substr(begin, end - begin).c_str());
}

// The first line of a text file, empty when it cannot be read.
std::u16string firstLine(const kestrel::WideString& path) {
    zqFile file;
    if (!file.Open(path.c_str(), zqFile::ModeRead, zqFile::EncodingUTF8, false)) {
        return std::u16string();
    }
    std::u16string line;
    char16_t buffer[512];
    int length = 0;
    while (file.ReadString(buffer, 512, length) != nullptr && length > 0) {
        line.append(buffer, static_cast<std::size_t>(length));
        if (line.back() == u'\n') {
            break;
        }
    }
    file.Close();
    const std::size_t end = line.find_first_of(u"\r\n");
    return end == std::u16string::npos ? line : line.substr(0, end);
}

}  // namespace

bool IsIncompatibilityCode(int code) { return code >= 2 && code <= 5; }

kestrel::WideString InstallNewText(int code, const char16_t* clientVersion, const char16_t* serverVersion,
                                   const char16_t* extraText, bool anotherServer) {
    kestrel::WideString message;
    ClientCompatibility::GetCompatibilityMessage(code, clientVersion, serverVersion, message);
    kestrel::WideString text(u"Client/Server incompatibility detected!\n\n");
    text += message;
    text += u"\n\nTo download and install a compatible client version for your server, click Download.";
    text += u"\n\n";
    text += u"Note: You can replace your client software with a new installation, or keep your existing software "
            u"and install a compatible version in a different location.";
    text += u"\n\nTo prevent the installation process";
    if (anotherServer) {
        text += u" and connect to another server";
    }
    text += u", click Cancel.";
    if (extraText != nullptr) {
        text += u"\n\n";
        text += extraText;
    }
    return text;
}

kestrel::WideString IncompatibleText(int code, const char16_t* clientVersion, const char16_t* serverVersion) {
    kestrel::WideString message;
    ClientCompatibility::GetCompatibilityMessage(code, clientVersion, serverVersion, message);
    kestrel::WideString text(u"Client/Server incompatibility detected!\n\n");
    text += message;
    text += u"\n\nThis server is configured to disallow automatic client installation.";
    text += u"\nPlease contact your administrator to arrange a new client install.";
    text += u"\n\nClick OK to connect to a different server.";
    return text;
}

kestrel::WideString UpdateClientText(const char16_t* currentVersion, const char16_t* availableVersion,
                                     const char16_t* extraText) {
    kestrel::WideString formatted;
    formatted.format(
        u"There is an update available for this client.\nYou are currently using version %ls.\nVersion %ls is "
        u"available for download.\n\nPress \"Yes\" to download and install the latest client software from this "
        u"server.\nPress \"No\" to continue connecting to the server without applying the update.\nPress "
        u"\"Ignore\" if you do want to notified until the next version is available.\n",
        currentVersion, availableVersion);
    std::u16string text;
    for (const char16_t* unit = formatted.c_str(); unit != nullptr && *unit != 0; ++unit) {
        if (*unit == u'\n') {
            text += u"\r\n";
        } else {
            text += *unit;
        }
    }
    if (extraText != nullptr && extraText[0] != 0) {
        text += u"\n";
        text += extraText;
    }
    return kestrel::WideString(text.c_str());
}

bool IsNewerVersionAvailable(const char16_t* installerLocation, const char16_t* currentVersion,
                             kestrel::WideString& availableVersion) {
    availableVersion = u"";
    kestrel::WideString path(installerLocation != nullptr ? installerLocation : u"");
    path += u".version";
    availableVersion = trimmed(firstLine(path));
    return !availableVersion.isEmpty() &&
           CWyvNetUtils::CompareVersions(currentVersion, availableVersion.c_str(), 3) == 0 &&
           CWyvNetUtils::CompareVersions(currentVersion, availableVersion.c_str(), 4) < 0;
}

bool IsVersionIgnored(const CQNRegistryKeys& keys, const char16_t* availableVersion) {
    zqRegistry registry;
    kestrel::WideString ignored;
    return registry.Connect(zqRegistry::keyCurrentUser) &&
           registry.Open(keys.GetVersionKey().c_str(), zqRegistry::AccessAll) &&
           registry.GetValue(kIgnoreVersion, ignored) && !ignored.isEmpty() &&
           CWyvNetUtils::CompareVersions(ignored.c_str(), availableVersion, 4) >= 0;
}

void IgnoreVersion(const CQNRegistryKeys& keys, const char16_t* availableVersion) {
    zqRegistry registry;
    if (registry.Connect(zqRegistry::keyCurrentUser) &&
        registry.Create(keys.GetVersionKey().c_str(), 0, zqRegistry::AccessAll)) {
        registry.SetValue(kIgnoreVersion, availableVersion);
    }
}

}  // namespace ClientUpdateRules
