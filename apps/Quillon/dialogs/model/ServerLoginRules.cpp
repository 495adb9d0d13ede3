// ServerLoginRules: login name split, heading, about box location and endpoint texts.
#include "dialogs/model/ServerLoginRules.h"

#include "kestrel/Constants.h"
#include "zqcore/File.h"

namespace ServerLoginRules {

kestrel::WideString JoinUserName(const kestrel::WideString& domain, const kestrel::WideString& user) {
    kestrel::WideString name;
    if (!domain.isEmpty()) {
        name = domain;
        name += u"\\";
    }
    name += user;
    return name;
}

kestrel::WideString GetUserPart(const kestrel::WideString& name) {
    kestrel::WideString user(name);
    user.replace(u"/", u"\\");
    const int at = zqFile::FindFirstPathDelimiter(user.c_str());
    if (at < 0) {
        return user;
    }
    kestrel::WideString rest;
    user.mid(static_cast<std::uint32_t>(at) + 1, kestrel::WideString::npos, rest);
    return rest;
}

kestrel::WideString GetDomainPart(const kestrel::WideString& name) {
    const int at = zqFile::FindFirstPathDelimiter(name.c_str());
    kestrel::WideString domain;
    if (at > 0) {
        name.mid(0, static_cast<std::uint32_t>(at), domain);
    }
    return domain;
}

kestrel::WideString HeaderText(const kestrel::WideString& title, bool allServers,
                               const kestrel::WideString& serverName) {
    if (!title.isEmpty()) {
        return title;
    }
    if (allServers) {
        return kestrel::WideString(u"Update credentials for all connected servers");
    }
    kestrel::WideString text(u"Login to server ");
    text += serverName;
    return text;
}

kestrel::WideString CheckUserName(const kestrel::WideString& name) {
    return name.isEmpty() ? kestrel::WideString(u"Your username cannot be blank") : kestrel::WideString();
}

kestrel::WideString AboutLocationText(bool useHttp, const kestrel::WideString& root) {
    if (!useHttp) {
        return kestrel::WideString(u"Standalone configuration");
    }
    if (root.getLength() < 2) {
        return kestrel::WideString(u"Undefined");
    }
    kestrel::WideString location(root);
    if (location.find(u"http:") == kestrel::WideString::npos &&
        location.find(u"https:") == kestrel::WideString::npos) {
        location = u"http://localhost:";
        location += VLT_DefaultHttpPort;
    }
    const std::uint32_t length = location.getLength();
    if (length == 0 || location.c_str()[length - 1] != u'/') {
        location += u"/";
    }
    return location;
}

kestrel::WideString EndPointDataText(const kestrel::WideString& locator, const kestrel::WideString& runner,
                                     const kestrel::WideString& xmldb, const kestrel::WideString& file) {
    kestrel::WideString text(u"End Point Data\n");
    text += u"\nLocator:\t\t";
    text += locator;
    text += u"\nRunner (primary):\t";
    text += runner;
    text += u"\nXMLDB:\t\t";
    text += xmldb;
    text += u"\nFile System:\t";
    text += file;
    return text;
}

}  // namespace ServerLoginRules
