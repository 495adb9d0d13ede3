// CCredentials, a log-on session seen from the client with its credentials string, and
// ClientSession, the client's handle on a server session key.
#pragma once

#include <netinet/in.h>

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Class.h"
#include "kestrel/Object.h"
#include "kestrel/iSession.h"
#include "zqbaseclient/AuthRoles.h"

// The credentials string is the Base64 text of a token: a 12-byte clear header (format version,
// random number, length n of the scrambled section, its quick checksum, header flags; numbers
// little-endian), then n bytes: the clear body, Base64-encoded and enciphered with zqBlowFish under
// a fixed key text. The scrambling keeps the body from being read at a glance; it proves nothing
// about who wrote it, so the roles that a token carries grant nothing (see HasPermission).
//
// Passwords, credentials strings and session keys never go into a message or a log line: the
// messages that would name the text name only its length.
class CCredentials : public kestrel::iSession, public kestrel::PooledObject {
    KESTREL_CLASS(CCredentials, -1)

    enum DecryptStatusCode {
        DecryptOK = 0,
        DecryptBlowfishFailed = 1,
        DecryptBase64Failed = 2,
    };

    // The version written; later versions are refused.
    static constexpr unsigned char kFormatVersion = 7;
    static constexpr std::uint32_t kHeaderSize = 12;
    // The longest string: its UTF-8 form is stored after a length byte.
    static constexpr std::uint32_t kMaxStringBytes = 255;

    // Body flags.
    static constexpr std::uint32_t kSkipReauth = 0x1;
    static constexpr std::uint32_t kCustomAuth = 0x2;
    static constexpr std::uint32_t kSPNEGO = 0x4;
    static constexpr std::uint32_t kClientAPI = 0x10;
    static constexpr std::uint32_t kAnonymous = 0x800;
    static constexpr std::uint32_t kParallelSubprotocol = 0x1000;
    static constexpr std::uint32_t kBastionSSO = 0x2000;
    static constexpr std::uint32_t kActiveAdmin = 0x4000;
    static constexpr std::uint32_t kImpersonation = 0x8000;
    static constexpr std::uint32_t kServiceAccount = 0x20000;
    static constexpr std::uint32_t kSPNEGODelegation = 0x40000;

    CCredentials();
    CCredentials(const CCredentials& other);
    // Reads the header of a credentials string or session key; an unreadable one throws.
    explicit CCredentials(const char16_t* credentials);
    CCredentials& operator=(const CCredentials& other);
    ~CCredentials() override;

    // ---- kestrel::iSession
    const char16_t* GetUsername() const override { return orEmpty(m_username); }
    const char16_t* GetTenantID() const override { return orEmpty(m_tenant); }
    // Always throws "Not supported in CCredentials.".
    const kestrel::WideString& GetSessionString() const override;
    // Deserialize; a false becomes an exception whose message is the error text (written to error
    // when given).
    void SetCredentialsString(const char16_t* credentials, kestrel::WideString* error) override;
    // Reads and checks the header of a credentials string, or of the one inside a session key
    // ("_v_1_" ... "_data_" credentials ["_" ...]). False with the reason in error; a format version
    // above 7 throws. The body stays scrambled until DecryptBody.
    bool Deserialize(const char16_t* text, kestrel::WideString& error) override;

    // Unscrambles and reads the body. A failing unscramble is status 1 (Blowfish) or 2 (Base64), or
    // with throwOnError the exception "Decrypt failed" or "Decode failed". A body whose fields run
    // past its end throws "Invalid credentials body" and leaves the credentials cleared.
    virtual DecryptStatusCode DecryptBody(bool throwOnError);
    // Credentials read from a session key are read only: "client Credentials object is read only".
    virtual void GenerateCredentialsString(kestrel::WideString& credentials);
    // Answer from roles set on these credentials (SetRoles); roles read from a token answer false
    // and list nothing.
    virtual bool HasPermission(const char16_t* name) const;
    virtual void GetPermissions(kestrel::Array<kestrel::WideString>& names) const;
    virtual bool IsMemberOfGroup(const char16_t* group) const;
    virtual void GetGroups(kestrel::Array<kestrel::WideString>& groups) const;
    virtual bool IsServiceAccountCredential() const { return (m_bodyFlags & kServiceAccount) != 0; }

    // ---- kestrel::PooledObject
    void onActivate() override;
    void onDeactivate() override;

    void Clear();
    bool VerifyChecksum() const;
    // user[\domain]|s<server ip>|<client ip>|[S[D]]|<extra, or the random number>
    void GetConversationKey(kestrel::WideString& key, const char16_t* extra = nullptr);
    // MD5 (lower-case hexadecimal) over the user, domain, random number, IPs and SPNEGO flags.
    void GetConversationHash(kestrel::NarrowString& hash);
    // Sets or clears the active-administrator flag; only for holders of an administrator permission.
    void SetIsActiveAdmin(bool on);

    // ---- Header fields
    unsigned char GetFormatVersionNumber() const { return m_formatVersion; }
    void SetFormatVersionNumber(unsigned char version) { m_formatVersion = version; }
    unsigned char GetRandomNumberRaw() const { return m_randomNumber; }
    // Drawn once (1 to 255) when not drawn yet.
    unsigned char GetRandomNumber() const;
    void SetRandomNumber(unsigned char number) { m_randomNumber = number; }
    std::int16_t GetEncryptedSectionLength() const { return m_encryptedSectionLength; }
    void SetEncryptedSectionLength(std::int16_t length) { m_encryptedSectionLength = length; }
    std::uint32_t GetQuickChecksum() const { return m_quickChecksum; }
    void SetQuickChecksum(std::uint32_t checksum) { m_quickChecksum = checksum; }
    std::uint32_t GetHeaderFlags() const { return m_headerFlags; }
    void SetHeaderFlags(std::uint32_t flags) { m_headerFlags = flags; }

    // ---- Body fields
    std::uint32_t GetBodyFlags() const { return m_bodyFlags; }
    void SetBodyFlags(std::uint32_t flags) { m_bodyFlags = flags; }
    in_addr GetServerIP() const { return m_serverIP; }
    void SetServerIP(in_addr address) { m_serverIP = address; }
    in_addr GetClientIP() const { return m_clientIP; }
    void SetClientIP(in_addr address) { m_clientIP = address; }
    std::int64_t GetLoginTime() const { return m_loginTime; }

    bool SkipReauth() const { return (m_bodyFlags & kSkipReauth) != 0; }
    bool IsCustomAuth() const { return (m_bodyFlags & kCustomAuth) != 0; }
    bool IsSPNEGO() const { return (m_bodyFlags & kSPNEGO) != 0; }
    bool SPNEGODelegation() const { return (m_bodyFlags & (kSPNEGO | kSPNEGODelegation)) == (kSPNEGO | kSPNEGODelegation); }
    bool IsTrivault() const { return (m_bodyFlags & 0x30) == 0x20; }
    // The API tag of a programmatic client, or null.
    const char16_t* GetClientAPI() const;
    bool IsDeadlock() const;
    bool IsAnonymous() const { return (m_bodyFlags & kAnonymous) != 0; }
    bool IsParallelSubprotocol() const { return (m_bodyFlags & kParallelSubprotocol) != 0; }
    bool IsBastionSSO() const { return (m_bodyFlags & kBastionSSO) != 0; }
    bool IsActiveAdmin() const { return (m_bodyFlags & kActiveAdmin) != 0; }
    bool IsImpersonation() const { return (m_bodyFlags & kImpersonation) != 0; }

    // Every setter refuses, with "String too long", a text of more than 255 units or whose UTF-8
    // form is more than 255 bytes; the field keeps its value. A null text empties the field.
    const char16_t* GetLoginUsername() const;
    void SetUsername(const char16_t* text) { setString(m_username, text); }
    void SetLoginUsername(const char16_t* text) { setString(m_loginUsername, text); }
    const char16_t* GetPassword() const { return orEmpty(m_password); }
    void SetPassword(const char16_t* text) { setString(m_password, text); }
    const char16_t* GetClientDescription() const { return orEmpty(m_clientDescription); }
    void SetClientDescription(const char16_t* text) { setString(m_clientDescription, text); }
    const char16_t* GetClientMachineName() const { return orEmpty(m_clientMachineName); }
    void SetClientMachineName(const char16_t* text) { setString(m_clientMachineName, text); }
    const char16_t* GetClientVersion() const { return orEmpty(m_clientVersion); }
    void SetClientVersion(const char16_t* text) { setString(m_clientVersion, text); }
    const char16_t* GetDomain() const { return orEmpty(m_domain); }
    void SetDomain(const char16_t* text) { setString(m_domain, text); }
    void SetTenant(const char16_t* text) { setString(m_tenant, text); }
    const char16_t* GetXMLDBEndPoint() const { return orEmpty(m_xmldbEndPoint); }
    void SetXMLDBEndPoint(const char16_t* text) { setString(m_xmldbEndPoint, text); }
    const char16_t* GetLogEndPoint() const { return orEmpty(m_logEndPoint); }
    void SetLogEndPoint(const char16_t* text) { setString(m_logEndPoint, text); }
    const char16_t* GetLocatorEndPoint() const { return orEmpty(m_locatorEndPoint); }
    void SetLocatorEndPoint(const char16_t* text) { setString(m_locatorEndPoint, text); }
    const char16_t* GetAccessToken() const { return orEmpty(m_accessToken); }
    void SetAccessToken(const char16_t* text) { setString(m_accessToken, text); }
    const char16_t* GetRefreshToken() const { return orEmpty(m_refreshToken); }
    void SetRefreshToken(const char16_t* text) { setString(m_refreshToken, text); }

    // ---- Roles
    const CAuthRoles& GetRoles() const { return m_roles; }
    // Roles set here answer the permission questions.
    void SetRoles(const CAuthRoles& roles);
    void SetRolesCache(CAuthRolesCache* cache) { m_roles.SetRolesCache(cache); }
    // Whether the roles were read from a token (and so grant nothing).
    bool RolesFromToken() const { return m_rolesFromToken; }

    bool IsSessionKey() const { return m_isSessionKey; }

protected:
    // The key text of the scrambler; a derived class may change it, this one leaves it.
    virtual void GetEncryptionSecret(kestrel::NarrowString& key) const;

private:
    // The text of a field; never null.
    static const char16_t* orEmpty(const kestrel::WideString& text) {
        return text.isNull() ? u"" : text.c_str();
    }
    void setString(kestrel::WideString& field, const char16_t* text);
    void copyFrom(const CCredentials& other);
    void readHeader();
    void readBody();
    void writeBody(kestrel::Array<unsigned char>& body) const;
    DecryptStatusCode DoDecryption(bool throwOnError);
    void DoEncryption();
    std::uint32_t CalcChecksum() const;

    kestrel::Array<unsigned char> m_token;
    unsigned char m_formatVersion = kFormatVersion;
    mutable unsigned char m_randomNumber = 0;
    std::int16_t m_encryptedSectionLength = 0;
    std::uint32_t m_quickChecksum = 0;
    std::uint32_t m_headerFlags = 0;
    std::uint32_t m_bodyFlags = 0;
    in_addr m_serverIP{};
    in_addr m_clientIP{};
    std::int64_t m_loginTime = 0;
    kestrel::WideString m_username;
    kestrel::WideString m_loginUsername;
    kestrel::WideString m_password;
    kestrel::WideString m_clientDescription;
    kestrel::WideString m_clientMachineName;
    kestrel::WideString m_clientVersion;
    kestrel::WideString m_domain;
    kestrel::WideString m_tenant;
    kestrel::WideString m_xmldbEndPoint;
    kestrel::WideString m_logEndPoint;
    kestrel::WideString m_locatorEndPoint;
    CAuthRoles m_roles;
    bool m_rolesFromToken = false;
    bool m_isSessionKey = false;
    kestrel::WideString m_accessToken;
    kestrel::WideString m_refreshToken;
};

// The client's handle on a server session key and the credentials inside it.
class ClientSession : public kestrel::iClientSession {
    KESTREL_CLASS(ClientSession, kestrel::kNoPool)

    ClientSession();
    // The credentials are read from the string; the session key stays empty.
    explicit ClientSession(const char16_t* credentials);
    ClientSession(const ClientSession& other);
    ~ClientSession() override;

    const char16_t* GetSessionKey() const override { return m_sessionKey.isNull() ? u"" : m_sessionKey.c_str(); }
    // Reads the key's credentials and keeps the key. A key that cannot be read empties the stored
    // key and is a warning; then with error: false and "SetSessionKey: " and the reason, without:
    // the exception goes on.
    bool SetSessionKey(const char16_t* key, kestrel::WideString* error) override;
    const char16_t* GetUsername() const override { return m_credentials.GetUsername(); }
    const char16_t* GetDomain() const override { return m_credentials.GetDomain(); }
    const char16_t* GetXMLDBEndPoint() const override { return m_credentials.GetXMLDBEndPoint(); }
    const char16_t* GetLocatorEndPoint() const override { return m_credentials.GetLocatorEndPoint(); }
    void GetPermissions(kestrel::Array<kestrel::WideString>& permissions) const override;
    // Throws "THIS METHOD IS DEPRECATED".
    void DecryptBody() override;
    // A copy of the session key.
    void GenerateCredentialsString(kestrel::WideString& credentials) const override;
    void SetRolesCache(CAuthRolesCache* cache) override;

    const CCredentials& GetCredentials() const { return m_credentials; }

private:
    CCredentials m_credentials;
    kestrel::WideString m_sessionKey;
};
