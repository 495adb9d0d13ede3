// CAuthUtils: password text, method names, user names, legacy role names and job sharing.
#include "zqbaseclient/AuthUtils.h"

#include "AuthSettings.h"

#include <cstdint>
#include <cstring>

#include "kestrel/BooleanArrayValue.h"
#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/ByteCodecs.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/Unicode.h"
#include "zqcore/BlowFish.h"
#include "zqcore/ServerConfig.h"
#include "zqcore/Settings.h"

namespace Authentication {

const char16_t* const DEFAULT_ADMIN_GROUP_NAME = u"VeltraneAdministrator";
const char16_t* const ADMIN_GROUP_NAME = u"AdministratorGroupName";
const char16_t* const ADMIN_GROUPS_NAME = u"AdministrativeGroups";
const char16_t* const kDefaultAdminUName = u"veltraneadmin";
const char16_t* const AdminGroupFieldSeparator = u";";
const char16_t* const RoleMemberFieldSeparator = u":";
const char16_t GroupMemberFieldSeparator[2] = u":";
const char16_t GroupMemberFieldSeparatorChar = u':';
const char16_t* const ModificationState_Plus = u"+";
const char16_t ModificationState_PlusChar = u'+';
const char16_t* const ModificationState_Minus = u"-";
const char16_t ModificationState_MinusChar = u'-';
const char16_t* const ACLEntrySeparator = u";";
const char16_t* const ACLEntryAccessSeparator = u",";
const char16_t TypeComplementIndicator = u'~';
const char* const kDefaultKeyText = "KPLXVB";

}  // namespace Authentication

const char16_t* const VLT_Auth_Custom_Requirements_Unknown = u"Unknown";
const char16_t* const VLT_Auth_Custom_Requirements_UsernamePassword = u"UsernamePassword";
const char16_t* const VLT_Auth_Custom_Requirements_Headers = u"Headers";
const char16_t* const VLT_Auth_Custom_Requirements_Body = u"Body";
const char16_t* const VLT_AuthAdmins = u"AuthAdmins";
const char16_t* const VLT_AuthConfig = u"AuthConfig";
const char16_t* const VLT_AuthRoles = u"AuthzAssignments";
const char16_t* const VLT_AuthUsers = u"AuthUsers";
const char16_t* const VLT_AuthzLookup = u"DeprecatedAuthzLookup";
const char16_t* const VLT_AuthzRegistryObjectName = u"AuthzRegistry";

namespace {

using kestrel::Array;
using kestrel::NarrowString;
using kestrel::WideString;

const char16_t* const kClass = u"CAuthUtils";


// The server configuration parameter as a number; false when it is not configured.
bool serverConfigNumber(const char16_t* name, std::int32_t& value) {
    return zqServerConfig::GetParameter(name, value, 9999, false);
}

// Overwrites a narrow text that held a clear password before its buffer is let go.
void wipe(NarrowString& text) {
    if (!text.isNull()) {
        explicit_bzero(text.getBuffer(), text.getCapacity());
        text = "";
    }
}

struct WipedNarrow {
    NarrowString text;
    ~WipedNarrow() { wipe(text); }
};

void chooseKey(const char* keyText, NarrowString& key) {
    if (keyText != nullptr && keyText[0] != 0) {
        key = keyText;
    } else {
        CAuthUtils::DefaultKeyText(key);
    }
}

bool sameNoCase(const char16_t* a, const char16_t* b) { return kestrel::compareNoCase(a, b) == 0; }

}  // namespace

void authKeySetting(const char16_t* name, const char* fallback, NarrowString& key) {
    key = "";
    zqSettingValue value;
    if (zqSettings::GetValue(kAuthSettingsPath, name, value) && value.type == zqSettingValue::Type::Text) {
        kestrel::util::ConvertStringtoUTF8(value.text.c_str(), key, -1, false);
    }
    if (key.isEmpty()) {
        key = fallback;
    }
}

void CAuthUtils::DefaultKeyText(NarrowString& key) {
    kestrel::guarded(kClass, u"DefaultKeyText",
                     [&] { authKeySetting(u"DefaultKeyText", Authentication::kDefaultKeyText, key); });
}

void CAuthUtils::EncryptPassword(const char16_t* clear, WideString& passwordText, const char* keyText) {
    kestrel::guarded(kClass, u"EncryptPassword", [&] {
        passwordText = u"";
        WipedNarrow utf8;
        kestrel::util::ConvertStringtoUTF8(clear, utf8.text, -1, false);
        if (utf8.text.isEmpty()) {
            return;
        }
        WipedNarrow key;
        chooseKey(keyText, key.text);
        Array<unsigned char> bytes;
        zqBlowFish::Encrypt(key.text.c_str(), utf8.text.c_str(), bytes);
        WideString text;
        kestrel::util::Base64::Encode(bytes, text);
        passwordText = text;
    });
}

void CAuthUtils::DecryptPassword(const char16_t* passwordText, WideString& clear, const char* keyText) {
    kestrel::guarded(kClass, u"DecryptPassword", [&] {
        clear = u"";
        if (passwordText == nullptr || passwordText[0] == 0) {
            return;
        }
        Array<unsigned char> bytes;
        if (kestrel::util::Base64::Decode(passwordText, bytes) != 0) {
            throw kestrel::Exception(u"Error in Decode");
        }
        WipedNarrow key;
        chooseKey(keyText, key.text);
        WipedNarrow utf8;
        if (!zqBlowFish::Decrypt(key.text.c_str(), bytes, utf8.text)) {
            throw kestrel::Exception(u"Error in Decrypt");
        }
        // The converter's own message would show the bytes, which are the password: quietly, then
        // the one message of a text that does not decipher.
        WideString text;
        if (!kestrel::util::ConvertUTF8toString(text, utf8.text.c_str(), static_cast<int>(utf8.text.getLength()),
                                                false, false)) {
            throw kestrel::Exception(u"Error in Decrypt");
        }
        clear = text;
    });
}

Authentication::METHOD CAuthUtils::decodeMethodString(const char16_t* text, bool* complement) {
    if (complement != nullptr) {
        *complement = false;
    }
    if (text == nullptr || text[0] == 0) {
        return Authentication::METHOD_NONE;
    }
    if (text[0] == Authentication::TypeComplementIndicator) {
        if (complement != nullptr) {
            *complement = true;
        }
        ++text;
    }
    static const struct {
        const char16_t* const* name;
        Authentication::METHOD method;
    } kNames[] = {
        {&VLT_Auth_Local, Authentication::METHOD_LOCAL},   {&VLT_Auth_Domain, Authentication::METHOD_DOMAIN},
        {&VLT_Auth_File, Authentication::METHOD_FILE},     {&VLT_Auth_QNGroup, Authentication::METHOD_FILE},
        {&VLT_Auth_User, Authentication::METHOD_USER},     {&VLT_Auth_Custom, Authentication::METHOD_CUSTOM},
        {&VLT_Auth_Saml, Authentication::METHOD_SAML},     {&VLT_Auth_Trivault, Authentication::METHOD_TRIVAULT},
    };
    for (const auto& entry : kNames) {
        if (sameNoCase(text, *entry.name)) {
            return entry.method;
        }
    }
    return Authentication::METHOD_NONE;
}

const char16_t* CAuthUtils::convertMethodToString(Authentication::METHOD method) {
    switch (method) {
        case Authentication::METHOD_FILE: return VLT_Auth_File;
        case Authentication::METHOD_LOCAL: return VLT_Auth_Local;
        case Authentication::METHOD_DOMAIN: return VLT_Auth_Domain;
        case Authentication::METHOD_USER: return VLT_Auth_User;
        case Authentication::METHOD_OTHER: return VLT_Auth_Other;
        case Authentication::METHOD_CUSTOM: return VLT_Auth_Custom;
        case Authentication::METHOD_SAML: return VLT_Auth_Saml;
        case Authentication::METHOD_TRIVAULT: return VLT_Auth_Trivault;
        default: return VLT_Auth_None;
    }
}

Authentication::CustomAuthRequirements CAuthUtils::decodeCustomAuthRequirementsString(const char16_t* text) {
    if (text == nullptr) {
        return Authentication::CustomAuthRequirements_Unknown;
    }
    if (sameNoCase(text, VLT_Auth_Custom_Requirements_UsernamePassword)) {
        return Authentication::CustomAuthRequirements_UsernamePassword;
    }
    if (sameNoCase(text, VLT_Auth_Custom_Requirements_Headers)) {
        return Authentication::CustomAuthRequirements_Headers;
    }
    if (sameNoCase(text, VLT_Auth_Custom_Requirements_Body)) {
        return Authentication::CustomAuthRequirements_Body;
    }
    return Authentication::CustomAuthRequirements_Unknown;
}

const char16_t* CAuthUtils::convertCustomAuthRequirementsToString(Authentication::CustomAuthRequirements value) {
    switch (value) {
        case Authentication::CustomAuthRequirements_UsernamePassword: return VLT_Auth_Custom_Requirements_UsernamePassword;
        case Authentication::CustomAuthRequirements_Headers: return VLT_Auth_Custom_Requirements_Headers;
        case Authentication::CustomAuthRequirements_Body: return VLT_Auth_Custom_Requirements_Body;
        default: return VLT_Auth_Custom_Requirements_Unknown;
    }
}

void CAuthUtils::ExtractDomainFromUsername(WideString& username, WideString& domain) {
    kestrel::guarded(kClass, u"ExtractDomainFromUsername", [&] {
        if (username.isEmpty()) {
            return;
        }
        const char16_t* text = username.c_str();
        std::uint32_t separator = WideString::npos;
        for (std::uint32_t i = username.getLength(); i > 0; --i) {
            if (text[i - 1] == u'/' || text[i - 1] == u'\\') {
                separator = i - 1;
                break;
            }
        }
        if (separator == WideString::npos) {
            return;
        }
        WideString before;
        WideString after;
        username.mid(0, separator, before);
        username.mid(separator + 1, username.getLength() - separator - 1, after);
        domain = before;
        username = after;
    });
}

void CAuthUtils::UsernameIsEmail(WideString& username, WideString& domain) {
    kestrel::guarded(kClass, u"UsernameIsEmail", [&] {
        if (username.isEmpty()) {
            return;
        }
        const std::uint32_t at = username.find(u"@");
        if (at == WideString::npos || at == 0) {
            return;
        }
        WideString before;
        WideString after;
        username.mid(0, at, before);
        username.mid(at + 1, username.getLength() - at - 1, after);
        domain = after;
        username = before;
    });
}

bool CAuthUtils::IsMultitenantConfigured() {
    return kestrel::guarded(kClass, u"IsMultitenantConfigured", [&] {
        std::int32_t value = 0;
        return serverConfigNumber(VLT_Multitenant, value) && value != 0;
    });
}

const char16_t* CAuthUtils::mapPermissionName(const char16_t* name, bool& substituted, bool& userRole) {
    static const struct {
        const char16_t* legacy;
        const char16_t* const* permission;
        bool userRole;
    } kLegacy[] = {
        {u"QNClient/Administrator", &VLT_QNClientAdminRole, false},
        {u"QNClient", &VLT_QNClientUserRole, true},
        {u"Admin Portal", &VLT_AdminPortalUserRole, false},
        {u"Cadence", &VLT_CadenceRole, true},
        {u"Tessary", &VLT_TessaryRole, true},
    };
    substituted = true;
    if (name != nullptr) {
        for (const auto& entry : kLegacy) {
            if (sameNoCase(name, entry.legacy)) {
                userRole = entry.userRole;
                return *entry.permission;
            }
        }
    }
    substituted = false;
    return name;
}

void CAuthUtils::SetJobSharingProps(const Array<WideString>& users, const Array<WideString>& groups,
                                    kestrel::iPropertyCollection& properties) {
    kestrel::guarded(kClass, u"SetJobSharingProps", [&] {
        const std::uint32_t count = users.getSize() + groups.getSize();
        if (count == 0) {
            return;
        }
        kestrel::StringArrayValue names;
        kestrel::StringArrayValue types;
        kestrel::BooleanArrayValue includes;
        names.getArray().resize(count);
        types.getArray().resize(count);
        includes.getArray().resize(count);
        std::uint32_t index = 0;
        for (const auto* list : {&users, &groups}) {
            const char16_t* type = list == &users ? VLT_Auth_User : VLT_Auth_File;
            for (std::uint32_t i = 0; i < list->getSize(); ++i, ++index) {
                names.getArray()[index] = (*list)[i];
                types.getArray()[index] = type;
                includes.getArray()[index] = true;
            }
        }
        properties.define(VLT_JobInfoAccessNames, names, 0);
        properties.define(VLT_JobInfoAccessTypes, types, 0);
        properties.define(VLT_JobInfoAccessIncludes, includes, 0);
    });
}

void CAuthUtils::GetJobSharingProps(Array<WideString>& users, Array<WideString>& groups,
                                    const kestrel::iPropertyCollection* properties) {
    kestrel::guarded(kClass, u"GetJobSharingProps", [&] {
        if (properties == nullptr) {
            return;
        }
        const kestrel::iProperty* names = properties->find(VLT_JobInfoAccessNames);
        const kestrel::iProperty* types = properties->find(VLT_JobInfoAccessTypes);
        const kestrel::iProperty* includes = properties->find(VLT_JobInfoAccessIncludes);
        const auto address = [](const void* p) {
            return static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(p));
        };
        kestrel::Exception::debug(VLT_Auth_check_access_Target,
                                  u"CAuthUtils::GetJobSharingProps: namesProp = 0x%x, typesProp = 0x%x, includesProp = 0x%x",
                                  address(names), address(types), address(includes));
        if (names == nullptr || types == nullptr || includes == nullptr) {
            return;
        }
        Array<WideString> nameList;
        Array<WideString> typeList;
        Array<bool> includeList;
        names->getRawValue().getArray(nameList);
        types->getRawValue().getArray(typeList);
        includes->getRawValue().getArray(includeList);
        users.resize(0);
        groups.resize(0);
        for (std::uint32_t i = 0; i < nameList.getSize(); ++i) {
            if (!includeList[i]) {
                continue;
            }
            const WideString& type = typeList[i];
            if (type.equalsNoCase(VLT_Auth_User)) {
                users.add(nameList[i]);
            } else if (type.equalsNoCase(VLT_Auth_File)) {
                groups.add(nameList[i]);
            }
        }
    });
}
