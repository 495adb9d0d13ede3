// CAuthUtils: password text, authentication methods, user-name splitting, legacy role names and the
// job-sharing properties; the constants of the Authentication namespace.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace kestrel {
struct iPropertyCollection;
}

namespace Authentication {

enum METHOD {
    METHOD_NONE = 0,
    METHOD_FILE = 1,
    METHOD_LOCAL = 2,
    METHOD_DOMAIN = 3,
    METHOD_USER = 4,
    METHOD_OTHER = 5,
    METHOD_CUSTOM = 6,
    METHOD_SAML = 7,
    METHOD_TRIVAULT = 8,
};

// What a custom authentication protocol needs from the request.
enum CustomAuthRequirements {
    CustomAuthRequirements_Unknown = 0,
    CustomAuthRequirements_UsernamePassword = 1,
    CustomAuthRequirements_Headers = 2,
    CustomAuthRequirements_Body = 3,
};

extern const char16_t* const DEFAULT_ADMIN_GROUP_NAME;   // "VeltraneAdministrator"
extern const char16_t* const ADMIN_GROUP_NAME;           // "AdministratorGroupName"
extern const char16_t* const ADMIN_GROUPS_NAME;          // "AdministrativeGroups"
extern const char16_t* const kDefaultAdminUName;         // "veltraneadmin"
extern const char16_t* const AdminGroupFieldSeparator;   // ";"
extern const char16_t* const RoleMemberFieldSeparator;   // ":"
extern const char16_t GroupMemberFieldSeparator[2];      // ":"
extern const char16_t GroupMemberFieldSeparatorChar;     // ':'
extern const char16_t* const ModificationState_Plus;     // "+"
extern const char16_t ModificationState_PlusChar;        // '+'
extern const char16_t* const ModificationState_Minus;    // "-"
extern const char16_t ModificationState_MinusChar;       // '-'
extern const char16_t* const ACLEntrySeparator;          // ";"
extern const char16_t* const ACLEntryAccessSeparator;    // ","
extern const char16_t TypeComplementIndicator;           // '~'
// The built-in default key of password texts. The key actually used when a caller passes none is
// the setting that CAuthUtils::DefaultKeyText reads, whose default is this text.
extern const char* const kDefaultKeyText;                // "KPLXVB"

}  // namespace Authentication

extern const char16_t* const VLT_Auth_Custom_Requirements_Unknown;           // "Unknown"
extern const char16_t* const VLT_Auth_Custom_Requirements_UsernamePassword;  // "UsernamePassword"
extern const char16_t* const VLT_Auth_Custom_Requirements_Headers;           // "Headers"
extern const char16_t* const VLT_Auth_Custom_Requirements_Body;              // "Body"
// Configuration names that no code of the system reads; kept for the server's configuration.
extern const char16_t* const VLT_AuthAdmins;               // "AuthAdmins"
extern const char16_t* const VLT_AuthConfig;               // "AuthConfig"
extern const char16_t* const VLT_AuthRoles;                // "AuthzAssignments"
extern const char16_t* const VLT_AuthUsers;                // "AuthUsers"
extern const char16_t* const VLT_AuthzLookup;              // "DeprecatedAuthzLookup"
extern const char16_t* const VLT_AuthzRegistryObjectName;  // "AuthzRegistry"

// Static helpers; none keeps state. Clear passwords, password texts and key texts never go into a
// message or a log line.
class CAuthUtils {
public:
    // Password text: the Base64 text of the zqBlowFish bytes of the password's UTF-8 form, under
    // the caller's key text, or the default key (DefaultKeyText) for a null or empty one. An empty
    // or null password is the empty text. On failure the output is left empty.
    static void EncryptPassword(const char16_t* clear, kestrel::WideString& passwordText, const char* keyText);
    // Throws "Error in Decode" for text that is not Base64 and "Error in Decrypt" when the bytes do
    // not decipher under the key (or not into UTF-8). The empty text gives the empty password.
    static void DecryptPassword(const char16_t* passwordText, kestrel::WideString& clear, const char* keyText);
    // The key text used for a null or empty one: the setting "DefaultKeyText" of
    // "Software\Veltrane\Authentication" in the settings store, Authentication::kDefaultKeyText
    // when the setting is missing or empty.
    static void DefaultKeyText(kestrel::NarrowString& key);

    // "~" in front sets the complement flag. "other" and "none" decode to 0 like any unknown text.
    static Authentication::METHOD decodeMethodString(const char16_t* text, bool* complement = nullptr);
    // "none" for values outside 1-8.
    static const char16_t* convertMethodToString(Authentication::METHOD method);
    static Authentication::CustomAuthRequirements decodeCustomAuthRequirementsString(const char16_t* text);
    static const char16_t* convertCustomAuthRequirementsToString(Authentication::CustomAuthRequirements value);

    // "domain\user" or "domain/user": split at the last separator. Without one, nothing changes.
    static void ExtractDomainFromUsername(kestrel::WideString& username, kestrel::WideString& domain);
    // "user@domain": split at the first "@" when it is not the first character.
    static void UsernameIsEmail(kestrel::WideString& username, kestrel::WideString& domain);

    // Whether the server configuration parameter "Multitenant" is present and not 0.
    static bool IsMultitenantConfigured();

    // The permission name that the role cache knows for a legacy role or client name; the name
    // itself (substituted false, userRole untouched) when it is not one of them.
    static const char16_t* mapPermissionName(const char16_t* name, bool& substituted, bool& userRole);

    // The three parallel job-sharing properties: users first ("user"), then groups ("file"), all
    // included. Nothing is written when both arrays are empty.
    static void SetJobSharingProps(const kestrel::Array<kestrel::WideString>& users,
                                   const kestrel::Array<kestrel::WideString>& groups,
                                   kestrel::iPropertyCollection& properties);
    // The included users and groups; the outputs stay as they were when a property is missing.
    static void GetJobSharingProps(kestrel::Array<kestrel::WideString>& users,
                                   kestrel::Array<kestrel::WideString>& groups,
                                   const kestrel::iPropertyCollection* properties);
};
