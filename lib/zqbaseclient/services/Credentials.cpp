// CCredentials and ClientSession: credentials strings and session keys, read and written.
#include "zqbaseclient/Credentials.h"

#include "AuthSettings.h"

#include <cstring>
#include <mutex>

#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/OnFailure.h"
#include "kestrel/Ptr.h"
#include "kestrel/iHash.h"
#include "kestrelCore/ByteCodecs.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/Unicode.h"
#include "zqcore/BlowFish.h"
#include "zqcore/Random.h"

KESTREL_DEFINE_CLASS(CCredentials, "Veltrane.CCredentials", kestrel::iSession)
KESTREL_DEFINE_CLASS(ClientSession, "Veltrane.ClientSession", kestrel::iClientSession)

namespace {

using kestrel::Array;
using kestrel::NarrowString;
using kestrel::WideString;
using Bytes = Array<unsigned char>;

const char16_t* const kClass = u"CCredentials";
const char16_t* const kSessionClass = u"ClientSession";
const char16_t* const kCredentialDebugTarget = u"CredentialDebug";

// The scrambler's default key text (the setting "ScramblerKeyText" changes it) and the checksum's
// start: every reader and writer of credentials strings must share them.
const char* const kScramblerKey = "Qv7Lr2Xw9Tn4Hc8Pz";
constexpr std::uint32_t kChecksumStart = 0x9E3779B9u;

const char16_t* const kSessionKeyPrefix = u"_v_1_";
const char16_t* const kSessionKeyData = u"_data_";

// What a message shows in place of a credentials string or session key.
WideString withheld(const WideString& text) {
    WideString shown;
    shown.format(u"(%u characters withheld)", text.getLength());
    return shown;
}

[[noreturn]] void throwInvalidBody() { throw kestrel::Exception(u"Invalid credentials body"); }

// Overwrites the text and leaves it empty, keeping its buffer: no allocation, so clearing cannot
// fail half way.
void wipe(WideString& text) {
    if (!text.isNull()) {
        explicit_bzero(text.getBuffer(), std::size_t{text.getCapacity()} * sizeof(char16_t));
        text.setLength(0);
    }
}

void wipe(Bytes& bytes) {
    if (bytes.getSize() > 0) {
        explicit_bzero(&bytes[0], bytes.getSize());
    }
    bytes.resize(0);
}

// ---- Little-endian fields

void putNumber(Bytes& out, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        out.add(static_cast<unsigned char>(value >> (8 * i)));
    }
}

void storeNumber(Bytes& token, std::uint32_t at, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        token[at + static_cast<std::uint32_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
    }
}

std::uint64_t loadNumber(const unsigned char* bytes, int size) {
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

void putString(Bytes& out, const WideString& text) {
    NarrowString utf8;
    kestrel::util::ConvertStringtoUTF8(text.c_str(), utf8, -1, false);
    const std::uint32_t length = utf8.getLength();
    if (length > CCredentials::kMaxStringBytes) {
        throw kestrel::Exception(u"String too long");
    }
    out.add(static_cast<unsigned char>(length));
    out.append(reinterpret_cast<const unsigned char*>(utf8.c_str()), length);
    explicit_bzero(utf8.getBuffer(), utf8.getCapacity());
}

void putRoleBits(Bytes& out, const kestrel::BitsetValue& bits) {
    unsigned char count[6];
    const int size = kestrel::util::ConvertUCStoUTF8(bits.getNumBits(), count, sizeof count);
    out.append(count, static_cast<std::uint32_t>(size));
    const std::uint32_t bytes = (bits.getNumBits() + 7) / 8;
    const unsigned char* image = bits.getBuffer();
    out.append(image, bytes);
}

// The clear body, read field by field; every length is checked against the body's end.
class BodyReader {
public:
    BodyReader(const unsigned char* data, std::uint32_t size) : m_data(data), m_size(size) {}

    std::uint64_t number(int size) {
        return loadNumber(take(static_cast<std::uint32_t>(size)), size);
    }

    void string(WideString& out) {
        const std::uint32_t length = *take(1);
        const unsigned char* bytes = take(length);
        out = u"";
        if (length > 0 && !kestrel::util::ConvertUTF8toString(out, bytes, static_cast<int>(length), false, false)) {
            throwInvalidBody();
        }
    }

    // The count in its UTF-8-like form (1 to 6 bytes), then the bits, 8 to a byte.
    void roleBits(kestrel::BitsetValue& bits) {
        const unsigned char lead = *take(1);
        int more = 0;
        std::uint32_t count = lead;
        if (lead >= 0x80) {
            static const struct {
                unsigned char mask, pattern;
                int more;
            } kForms[] = {{0xE0, 0xC0, 1}, {0xF0, 0xE0, 2}, {0xF8, 0xF0, 3}, {0xFC, 0xF8, 4}, {0xFE, 0xFC, 5}};
            for (const auto& form : kForms) {
                if ((lead & form.mask) == form.pattern) {
                    more = form.more;
                    count = lead & static_cast<unsigned char>(~form.mask);
                    break;
                }
            }
            if (more == 0) {
                throwInvalidBody();
            }
        }
        for (int i = 0; i < more; ++i) {
            const unsigned char next = *take(1);
            if ((next & 0xC0) != 0x80) {
                throwInvalidBody();
            }
            count = count << 6 | (next & 0x3F);
        }
        const std::uint32_t byteCount = static_cast<std::uint32_t>((std::uint64_t{count} + 7) / 8);
        const unsigned char* image = take(byteCount);
        bits.setFromBuffer(image, byteCount, count);
    }

private:
    const unsigned char* take(std::uint32_t count) {
        if (count > m_size - m_position) {
            throwInvalidBody();
        }
        const unsigned char* at = m_data + m_position;
        m_position += count;
        return at;
    }

    const unsigned char* m_data;
    std::uint32_t m_size;
    std::uint32_t m_position = 0;
};

// One process-wide generator for the random numbers, seeded from the kernel's source.
unsigned char drawRandomNumber() {
    static std::mutex lock;
    const std::lock_guard<std::mutex> hold(lock);
    static zqRandom generator;
    for (;;) {
        const auto number = static_cast<unsigned char>(generator.GetRandom(256));
        if (number != 0) {
            return number;
        }
    }
}

std::uint32_t addressValue(in_addr address) { return address.s_addr; }

}  // namespace

// ---- Construction and copies

CCredentials::CCredentials() { Clear(); }

CCredentials::CCredentials(const CCredentials& other)
    : kestrel::CountedObject(other), kestrel::iSession(other), kestrel::PooledObject(other) {
    kestrel::guarded(kClass, u"CCredentials", [&] { copyFrom(other); });
}

CCredentials::CCredentials(const char16_t* credentials) {
    kestrel::guarded(kClass, u"CCredentials", [&] {
        Clear();
        SetCredentialsString(credentials, nullptr);
    });
}

CCredentials& CCredentials::operator=(const CCredentials& other) {
    return kestrel::guarded(kClass, u"operator=", [&]() -> CCredentials& {
        if (this != &other) {
            copyFrom(other);
        }
        return *this;
    });
}

CCredentials::~CCredentials() {
    kestrel::guardedDestructor(kClass, [this] {
        wipe(m_password);
        wipe(m_token);
    });
}

void CCredentials::copyFrom(const CCredentials& other) {
    other.GetRandomNumber();
    m_token = other.m_token;
    m_formatVersion = other.m_formatVersion;
    m_randomNumber = other.m_randomNumber;
    m_encryptedSectionLength = other.m_encryptedSectionLength;
    m_quickChecksum = other.m_quickChecksum;
    m_headerFlags = other.m_headerFlags;
    m_bodyFlags = other.m_bodyFlags;
    m_serverIP = other.m_serverIP;
    m_clientIP = other.m_clientIP;
    m_loginTime = other.m_loginTime;
    m_username = other.m_username;
    m_loginUsername = other.m_loginUsername;
    m_password = other.m_password;
    m_clientDescription = other.m_clientDescription;
    m_clientMachineName = other.m_clientMachineName;
    m_clientVersion = other.m_clientVersion;
    m_domain = other.m_domain;
    m_tenant = other.m_tenant;
    m_xmldbEndPoint = other.m_xmldbEndPoint;
    m_logEndPoint = other.m_logEndPoint;
    m_locatorEndPoint = other.m_locatorEndPoint;
    m_roles = other.m_roles;
    m_rolesFromToken = other.m_rolesFromToken;
    m_isSessionKey = other.m_isSessionKey;
    m_accessToken = other.m_accessToken;
    m_refreshToken = other.m_refreshToken;
}

void CCredentials::Clear() {
    kestrel::guarded(kClass, u"Clear", [&] {
        wipe(m_token);
        m_formatVersion = kFormatVersion;
        m_randomNumber = 0;
        m_encryptedSectionLength = 0;
        m_quickChecksum = 0;
        m_headerFlags = 0;
        m_bodyFlags = 0;
        m_serverIP = in_addr{};
        m_clientIP = in_addr{};
        m_loginTime = 0;
        for (WideString* field : {&m_username, &m_loginUsername, &m_password, &m_clientDescription,
                                  &m_clientMachineName, &m_clientVersion, &m_domain, &m_tenant, &m_xmldbEndPoint,
                                  &m_logEndPoint, &m_locatorEndPoint, &m_accessToken, &m_refreshToken}) {
            wipe(*field);
        }
        m_roles.Clear();
        m_rolesFromToken = false;
        m_isSessionKey = false;
    });
}

void CCredentials::onActivate() {
    kestrel::guarded(kClass, u"onActivate", [&] { Clear(); });
}

void CCredentials::onDeactivate() {
    kestrel::guarded(kClass, u"onDeactivate", [&] {
        for (WideString* field : {&m_username, &m_loginUsername, &m_password, &m_clientDescription,
                                  &m_clientMachineName, &m_clientVersion, &m_domain, &m_tenant, &m_xmldbEndPoint,
                                  &m_logEndPoint, &m_locatorEndPoint, &m_accessToken, &m_refreshToken}) {
            wipe(*field);
            if (field->getCapacity() > 1000) {
                *field = WideString();
            }
        }
        wipe(m_token);
    });
}

// ---- Fields

void CCredentials::setString(WideString& field, const char16_t* text) {
    kestrel::guarded(kClass, u"setString", [&] {
        const std::uint32_t units = text != nullptr ? kestrel::textLength(text) : 0;
        NarrowString utf8;
        if (units <= kMaxStringBytes) {
            kestrel::util::ConvertStringtoUTF8(text, utf8, -1, false);
        }
        const bool fits = units <= kMaxStringBytes && utf8.getLength() <= kMaxStringBytes;
        if (!utf8.isNull()) {
            explicit_bzero(utf8.getBuffer(), utf8.getCapacity());
        }
        if (!fits) {
            throw kestrel::Exception(u"String too long");
        }
        field = text != nullptr ? text : u"";
    });
}

const char16_t* CCredentials::GetLoginUsername() const {
    return m_loginUsername.isEmpty() ? m_username.c_str() : m_loginUsername.c_str();
}

unsigned char CCredentials::GetRandomNumber() const {
    if (m_randomNumber == 0) {
        m_randomNumber = kestrel::guarded(kClass, u"GetRandomNumber", [] { return drawRandomNumber(); });
    }
    return m_randomNumber;
}

const char16_t* CCredentials::GetClientAPI() const {
    if ((m_bodyFlags & kClientAPI) == 0) {
        return nullptr;
    }
    switch (m_bodyFlags & 0x1F0) {
        case 0x30: return VLT_APITag_Java;
        case 0x50: return VLT_APITag_DotNet;
        case 0x90: return VLT_APITag_JavaScript;
        case 0x110: return VLT_APITag_C;
        default: return nullptr;
    }
}

bool CCredentials::IsDeadlock() const {
    const std::uint32_t f = m_bodyFlags;
    return (f & 0x50) == 0x40 || (f & 0x90) == 0x80 || (f & 0x110) == 0x110 || (f & 0x210) == 0x210 ||
           (f & 0x410) == 0x410;
}

void CCredentials::SetRoles(const CAuthRoles& roles) {
    kestrel::guarded(kClass, u"SetRoles", [&] {
        m_roles = roles;
        m_rolesFromToken = false;
    });
}

// ---- Permissions

bool CCredentials::HasPermission(const char16_t* name) const {
    return kestrel::guarded(kClass, u"HasPermission", [&] { return !m_rolesFromToken && m_roles.HasPermission(name); });
}

void CCredentials::GetPermissions(Array<WideString>& names) const {
    kestrel::guarded(kClass, u"GetPermissions", [&] {
        names.resize(0);
        if (!m_rolesFromToken) {
            m_roles.GetPermissions(names);
        }
    });
}

bool CCredentials::IsMemberOfGroup(const char16_t* group) const {
    return kestrel::guarded(kClass, u"IsMemberOfGroup", [&] { return !m_rolesFromToken && m_roles.IsMemberOfGroup(group); });
}

void CCredentials::GetGroups(Array<WideString>& groups) const {
    kestrel::guarded(kClass, u"GetGroups", [&] {
        groups.resize(0);
        if (!m_rolesFromToken) {
            m_roles.GetGroups(groups);
        }
    });
}

void CCredentials::SetIsActiveAdmin(bool on) {
    kestrel::guarded(kClass, u"SetIsActiveAdmin", [&] {
        if (!HasPermission(VLT_QNClientAdminRole) && !HasPermission(VLT_LegacyQNClientAdminRole)) {
            return;
        }
        m_bodyFlags = on ? (m_bodyFlags | kActiveAdmin) : (m_bodyFlags & ~kActiveAdmin);
    });
}

// ---- Reading

const WideString& CCredentials::GetSessionString() const {
    return kestrel::guarded(kClass, u"GetSessionString", []() -> const WideString& {
        throw kestrel::Exception(u"Not supported in CCredentials.");
    });
}

void CCredentials::SetCredentialsString(const char16_t* credentials, WideString* error) {
    kestrel::guarded(kClass, u"SetCredentialsString", [&] {
        WideString local;
        WideString& reason = error != nullptr ? *error : local;
        if (!Deserialize(credentials, reason)) {
            throw kestrel::Exception(kestrel::PlainText(reason.c_str()));
        }
    });
}

bool CCredentials::Deserialize(const char16_t* text, WideString& error) {
    return kestrel::guarded(kClass, u"Deserialize", [&] {
        if (text == nullptr || text[0] == 0) {
            error = u"Empty Credentials";
            return false;
        }
        Clear();
        WideString base64;
        const std::uint32_t prefixLength = kestrel::textLength(kSessionKeyPrefix);
        const char16_t* data = nullptr;
        if (kestrel::compareNoCase(text, kSessionKeyPrefix, prefixLength)) {
            data = kestrel::findText(text + prefixLength, kSessionKeyData);
        }
        if (data != nullptr) {
            const char16_t* start = data + kestrel::textLength(kSessionKeyData);
            const char16_t* end = start;
            while (*end != 0 && *end != u'_') {
                ++end;
            }
            base64.assign(start, static_cast<std::uint32_t>(end - start));
            m_isSessionKey = true;
        } else {
            base64 = text;
        }
        if (kestrel::util::Base64::Decode(base64.c_str(), m_token) != 0) {
            error.format(u"Error decoding: %ls...", withheld(base64).c_str());
            wipe(m_token);
            return false;
        }
        if (m_token.getSize() < kHeaderSize) {
            error.format(u"Invalid checksum decoding: %ls - not a valid session string", withheld(base64).c_str());
            return false;
        }
        readHeader();
        if (m_formatVersion > kFormatVersion) {
            throw kestrel::Exception(
                u"Incompatible session ID format version %i.  The maximum session format version that can be read is %i",
                static_cast<int>(m_formatVersion), static_cast<int>(kFormatVersion));
        }
        if (!VerifyChecksum()) {
            error.format(u"Invalid checksum decoding: %ls - not a valid session string", withheld(base64).c_str());
            return false;
        }
        return true;
    });
}

void CCredentials::readHeader() {
    const unsigned char* header = &m_token[0];
    m_formatVersion = header[0];
    m_randomNumber = header[1];
    m_encryptedSectionLength = static_cast<std::int16_t>(loadNumber(header + 2, 2));
    m_quickChecksum = static_cast<std::uint32_t>(loadNumber(header + 4, 4));
    m_headerFlags = static_cast<std::uint32_t>(loadNumber(header + 8, 4));
}

bool CCredentials::VerifyChecksum() const {
    if (m_encryptedSectionLength < 0 ||
        m_token.getSize() < kHeaderSize + static_cast<std::uint32_t>(m_encryptedSectionLength)) {
        return false;
    }
    return CalcChecksum() == m_quickChecksum;
}

std::uint32_t CCredentials::CalcChecksum() const {
    std::uint32_t sum = kChecksumStart;
    const std::uint32_t end = kHeaderSize + static_cast<std::uint32_t>(m_encryptedSectionLength);
    for (std::uint32_t i = kHeaderSize; i < end; ++i) {
        sum += m_token[i];
    }
    return sum;
}

void CCredentials::GetEncryptionSecret(NarrowString& /*key*/) const {}

CCredentials::DecryptStatusCode CCredentials::DecryptBody(bool throwOnError) {
    return kestrel::guarded(kClass, u"DecryptBody", [&] {
        const DecryptStatusCode status = DoDecryption(throwOnError);
        if (status != DecryptOK) {
            return status;
        }
        // A body read halfway leaves nothing behind.
        const kestrel::OnFailure clear([this] { Clear(); });
        readBody();
        return DecryptOK;
    });
}

CCredentials::DecryptStatusCode CCredentials::DoDecryption(bool throwOnError) {
    const auto fail = [&](const char16_t* message, DecryptStatusCode status) {
        kestrel::Exception::debug(kCredentialDebugTarget, u"%ls", message);
        if (throwOnError) {
            throw kestrel::Exception(message);
        }
        return status;
    };
    const std::int32_t length = m_encryptedSectionLength;
    if (length < 0 || m_token.getSize() < kHeaderSize + static_cast<std::uint32_t>(length)) {
        return fail(u"Decrypt failed", DecryptBlowfishFailed);
    }
    Bytes section;
    section.resize(static_cast<std::uint32_t>(length));
    if (length > 0) {
        std::memcpy(&section[0], &m_token[kHeaderSize], static_cast<std::size_t>(length));
    }
    NarrowString key;
    authKeySetting(u"ScramblerKeyText", kScramblerKey, key);
    GetEncryptionSecret(key);
    NarrowString base64;
    if (!zqBlowFish::Decrypt(key.c_str(), section, base64)) {
        return fail(u"Decrypt failed", DecryptBlowfishFailed);
    }
    Bytes body;
    const bool decoded = kestrel::util::Base64::Decode(base64.c_str(), body) == 0;
    explicit_bzero(base64.getBuffer(), base64.getCapacity());
    if (!decoded) {
        wipe(body);
        return fail(u"Decode failed", DecryptBase64Failed);
    }
    m_token.resize(kHeaderSize);
    m_token.append(body.getSize() > 0 ? &body[0] : nullptr, body.getSize());
    wipe(body);
    return DecryptOK;
}

void CCredentials::readBody() {
    BodyReader in(m_token.getSize() > kHeaderSize ? &m_token[kHeaderSize] : nullptr, m_token.getSize() - kHeaderSize);
    const unsigned version = m_formatVersion;
    m_bodyFlags = static_cast<std::uint32_t>(in.number(4));
    m_serverIP.s_addr = static_cast<std::uint32_t>(in.number(4));
    m_clientIP.s_addr = static_cast<std::uint32_t>(in.number(4));
    m_loginTime = version == 1 ? static_cast<std::int64_t>(in.number(4)) : static_cast<std::int64_t>(in.number(8));
    in.string(m_username);
    if (version >= 7) {
        in.string(m_loginUsername);
    }
    in.string(m_password);
    in.string(m_clientDescription);
    in.string(m_clientMachineName);
    in.string(m_clientVersion);
    in.string(m_domain);
    if (version >= 6) {
        in.string(m_tenant);
    }
    in.string(m_xmldbEndPoint);
    in.string(m_logEndPoint);
    in.string(m_locatorEndPoint);
    if (version >= 2) {
        in.roleBits(m_roles._GetRawRoleBits());
        // Anyone can write a token: the roles it names are kept and written back, never trusted.
        m_rolesFromToken = true;
    }
    if (version >= 3) {
        in.string(m_accessToken);
        in.string(m_refreshToken);
    }
    if (version == 4) {
        WideString dropped;
        for (int i = 0; i < 3; ++i) {
            in.string(dropped);
        }
    }
}

// ---- Writing

void CCredentials::writeBody(Bytes& body) const {
    putNumber(body, m_bodyFlags, 4);
    putNumber(body, addressValue(m_serverIP), 4);
    putNumber(body, addressValue(m_clientIP), 4);
    putNumber(body, static_cast<std::uint64_t>(m_loginTime), 8);
    for (const WideString* field : {&m_username, &m_loginUsername, &m_password, &m_clientDescription,
                                    &m_clientMachineName, &m_clientVersion, &m_domain, &m_tenant, &m_xmldbEndPoint,
                                    &m_logEndPoint, &m_locatorEndPoint}) {
        putString(body, *field);
    }
    putRoleBits(body, m_roles._GetRawRoleBits());
    putString(body, m_accessToken);
    putString(body, m_refreshToken);
}

void CCredentials::GenerateCredentialsString(WideString& credentials) {
    kestrel::guarded(kClass, u"GenerateCredentialsString", [&] {
        if (m_isSessionKey) {
            kestrel::Exception::traceCallStack(nullptr);
            throw kestrel::Exception(u"client Credentials object is read only");
        }
        m_formatVersion = kFormatVersion;
        wipe(m_token);
        putNumber(m_token, m_formatVersion, 1);
        putNumber(m_token, GetRandomNumber(), 1);
        putNumber(m_token, 0, 2);
        putNumber(m_token, 0, 4);
        putNumber(m_token, m_headerFlags, 4);
        writeBody(m_token);
        DoEncryption();
        m_quickChecksum = CalcChecksum();
        storeNumber(m_token, 4, m_quickChecksum, 4);
        kestrel::util::Base64::Encode(m_token, credentials);
    });
}

void CCredentials::DoEncryption() {
    Bytes body;
    body.append(&m_token[kHeaderSize], m_token.getSize() - kHeaderSize);
    NarrowString base64;
    kestrel::util::Base64::Encode(body, base64);
    wipe(body);
    NarrowString key;
    authKeySetting(u"ScramblerKeyText", kScramblerKey, key);
    GetEncryptionSecret(key);
    Bytes cipher;
    zqBlowFish::Encrypt(key.c_str(), base64.c_str(), cipher);
    explicit_bzero(base64.getBuffer(), base64.getCapacity());
    if (cipher.getSize() > 0x7FFF) {
        wipe(m_token);
        throw kestrel::Exception(u"Credentials too long: %u bytes to scramble", cipher.getSize());
    }
    explicit_bzero(&m_token[kHeaderSize], m_token.getSize() - kHeaderSize);
    m_token.resize(kHeaderSize);
    m_token.append(&cipher[0], cipher.getSize());
    m_encryptedSectionLength = static_cast<std::int16_t>(cipher.getSize());
    storeNumber(m_token, 2, cipher.getSize(), 2);
}

// ---- Conversation identifiers

void CCredentials::GetConversationKey(WideString& key, const char16_t* extra) {
    kestrel::guarded(kClass, u"GetConversationKey", [&] {
        WideString out(m_username.c_str() != nullptr ? m_username.c_str() : u"");
        if (!m_domain.isEmpty()) {
            const std::uint32_t length = out.getLength();
            if (length > 0 && out.c_str()[length - 1] == u'/') {
                out.getBuffer()[length - 1] = u'\\';
            } else if (length > 0) {
                out += u'\\';
            }
            const char16_t* domain = m_domain.c_str();
            while (*domain == u'\\' || *domain == u'/') {
                ++domain;
            }
            out += domain;
        }
        WideString tail;
        tail.format(u"|s%u|%u|", addressValue(m_serverIP), addressValue(m_clientIP));
        out += tail;
        if ((m_bodyFlags & kSPNEGO) != 0) {
            out += u'S';
            if ((m_bodyFlags & kSPNEGODelegation) != 0) {
                out += u'D';
            }
        }
        out += u'|';
        if (extra != nullptr && extra[0] != 0) {
            out += extra;
        } else {
            out += static_cast<unsigned int>(GetRandomNumber());
        }
        key = out;
    });
}

void CCredentials::GetConversationHash(NarrowString& hash) {
    kestrel::guarded(kClass, u"GetConversationHash", [&] {
        kestrel::ObjPtr<kestrel::Object> made(kestrel::newInstance(VLT_zqHashClassTag));
        const kestrel::Ptr<kestrel::iHash> digest(static_cast<kestrel::iHash*>(made->getAs(kestrel::iHash::Tag())));
        made.release();
        digest->SetAlgorithm(kestrel::Hash_MD5);
        digest->AddString(m_username.c_str() != nullptr ? m_username.c_str() : u"", false);
        if (!m_domain.isEmpty()) {
            digest->AddString(u"\\", false);
            digest->AddString(m_domain.c_str(), false);
        }
        Bytes fields;
        putNumber(fields, GetRandomNumber(), 1);
        putNumber(fields, addressValue(m_serverIP), 4);
        putNumber(fields, addressValue(m_clientIP), 4);
        putNumber(fields, m_bodyFlags & (kSPNEGO | kSPNEGODelegation), 4);
        digest->AddBytes(fields);
        digest->Finish(hash, false);
    });
}

// ---- ClientSession

ClientSession::ClientSession() = default;

ClientSession::ClientSession(const char16_t* credentials) {
    kestrel::guarded(kSessionClass, u"ClientSession", [&] {
        m_credentials.SetCredentialsString(credentials, nullptr);
        m_credentials.DecryptBody(true);
    });
}

ClientSession::ClientSession(const ClientSession& other)
    : kestrel::CountedObject(other), kestrel::iClientSession(other), m_credentials(other.m_credentials),
      m_sessionKey(other.m_sessionKey) {}

ClientSession::~ClientSession() {
    kestrel::guardedDestructor(kSessionClass, [this] { wipe(m_sessionKey); });
}

bool ClientSession::SetSessionKey(const char16_t* key, WideString* error) {
    try {
        kestrel::guarded(kSessionClass, u"SetSessionKey", [&] {
            m_sessionKey = key != nullptr ? key : u"";
            m_credentials.SetCredentialsString(key, nullptr);
            // A body that does not unscramble is no session: it fails here instead of leaving
            // empty credentials behind a key that seems accepted.
            m_credentials.DecryptBody(true);
        });
        return true;
    } catch (kestrel::Exception& e) {
        wipe(m_sessionKey);
        const WideString reason(e.what() != nullptr ? e.what() : u"");
        kestrel::Exception::warn(u"failed to resolve session from key: %ls", reason.c_str());
        if (error == nullptr) {
            throw;
        }
        error->format(u"SetSessionKey: %ls", reason.c_str());
        e.catchClass(kSessionClass, u"SetSessionKey");
        return false;
    }
}

void ClientSession::GetPermissions(Array<WideString>& permissions) const {
    kestrel::guarded(kSessionClass, u"GetPermissions", [&] { m_credentials.GetPermissions(permissions); });
}

void ClientSession::DecryptBody() {
    kestrel::guarded(kSessionClass, u"DecryptBody", [] { throw kestrel::Exception(u"THIS METHOD IS DEPRECATED"); });
}

void ClientSession::GenerateCredentialsString(WideString& credentials) const {
    kestrel::guarded(kSessionClass, u"GenerateCredentialsString", [&] { credentials = m_sessionKey; });
}

void ClientSession::SetRolesCache(CAuthRolesCache* cache) {
    kestrel::guarded(kSessionClass, u"SetRolesCache", [&] { m_credentials.SetRolesCache(cache); });
}
