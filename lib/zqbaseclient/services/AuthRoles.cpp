// CAuthRolesCache and CAuthRoles: role names to bits and back, and a user's roles over them.
#include "zqbaseclient/AuthRoles.h"

#include "kestrel/CText.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqbaseclient/AuthUtils.h"

KESTREL_DEFINE_CLASS(CAuthRolesCache, "\"Veltrane.data.CAuthRolesCache\"", kestrel::CountedObject)
KESTREL_DEFINE_CLASS(CAuthRoles, "\"Veltrane.data.AuthRoles\"", kestrel::Object)

namespace {

using kestrel::Array;
using kestrel::WideString;

const char16_t* const kCacheClass = u"CAuthRolesCache";
const char16_t* const kRolesClass = u"CAuthRoles";
const char16_t* const kRoleNotFound =
    u"Role %ls not found in Quillon configuration.  Please have your administrator check that all packages are "
    u"installed correctly.";

// Case-sensitive, as the server writes the prefix.
bool isGroupName(const WideString& name) {
    const char16_t* text = name.c_str();
    if (text == nullptr) {
        return false;
    }
    for (const char16_t* prefix = CAuthRoles::GroupRoleTag; *prefix != 0; ++prefix, ++text) {
        if (*text != *prefix) {
            return false;
        }
    }
    return true;
}

}  // namespace

// ---- CAuthRolesCache

CAuthRolesCache::CAuthRolesCache() = default;

CAuthRolesCache::CAuthRolesCache(const CAuthRolesCache& other) : kestrel::CountedObject(other) {
    kestrel::guarded(kCacheClass, u"CAuthRolesCache", [&] { *this = other; });
}

CAuthRolesCache& CAuthRolesCache::operator=(const CAuthRolesCache& other) {
    return kestrel::guarded(kCacheClass, u"operator=", [&]() -> CAuthRolesCache& {
        m_bitToName = other.m_bitToName;
        m_nameToBit = other.m_nameToBit;
        m_creationTime = other.m_creationTime;
        return *this;
    });
}

CAuthRolesCache::~CAuthRolesCache() = default;

void CAuthRolesCache::SetRoleBitValues(const BitMap& bits) {
    kestrel::guarded(kCacheClass, u"SetRoleBitValues", [&] {
        m_bitToName = bits;
        m_nameToBit.clear();
        for (const BitMap::Node& entry : m_bitToName) {
            m_nameToBit.put(entry.getValue(), entry.getKey());
        }
    });
}

void CAuthRolesCache::GetRoleBitValues(BitMap& bits) const {
    kestrel::guarded(kCacheClass, u"GetRoleBitValues", [&] { bits = m_bitToName; });
}

void CAuthRolesCache::SetRole(unsigned int bit, const char16_t* name) {
    kestrel::guarded(kCacheClass, u"SetRole", [&] {
        const WideString text(name != nullptr ? name : u"");
        const auto byBit = m_bitToName.find(bit);
        if (byBit == m_bitToName.end()) {
            m_bitToName.put(bit, text);
        } else {
            byBit->getValue() = text;
        }
        const auto byName = m_nameToBit.find(text);
        if (byName == m_nameToBit.end()) {
            m_nameToBit.put(text, bit);
        } else {
            byName->getValue() = bit;
        }
    });
}

const char16_t* CAuthRolesCache::GetRole(unsigned int bit) const {
    const auto found = m_bitToName.find(bit);
    return found == m_bitToName.end() ? nullptr : found->getValue().c_str();
}

unsigned int CAuthRolesCache::findBit(const char16_t* name) const {
    if (name == nullptr) {
        return kNoBit;
    }
    const auto found = m_nameToBit.find(name);
    return found == m_nameToBit.end() ? kNoBit : found->getValue();
}

unsigned int CAuthRolesCache::GetBit(const char16_t* name) const {
    return kestrel::guarded(kCacheClass, u"GetBit", [&] {
        const unsigned int bit = findBit(name);
        if (bit != kNoBit) {
            return bit;
        }
        WideString substitute;
        if (FindSubstituteRole(name, substitute) && !substitute.isEmpty()) {
            return findBit(substitute.c_str());
        }
        return kNoBit;
    });
}

bool CAuthRolesCache::isRoleDefined(const char16_t* name) const {
    return kestrel::guarded(kCacheClass, u"isRoleDefined", [&] { return GetBit(name) != kNoBit; });
}

bool CAuthRolesCache::FindSubstituteRole(const char16_t* name, WideString& substitute) const {
    return kestrel::guarded(kCacheClass, u"FindSubstituteRole", [&] {
        bool substituted = false;
        bool userRole = false;
        const char16_t* permission = CAuthUtils::mapPermissionName(name, substituted, userRole);
        if (substituted) {
            substitute = permission;
        }
        return substituted;
    });
}

std::uint32_t CAuthRolesCache::getSize() const { return m_bitToName.getCount(); }

std::uint32_t CAuthRolesCache::getBitLimit() const {
    std::uint32_t limit = 0;
    for (const BitMap::Node& entry : m_bitToName) {
        if (entry.getKey() >= limit) {
            limit = entry.getKey() + 1;
        }
    }
    return limit;
}

void CAuthRolesCache::Clear() {
    m_bitToName.clear();
    m_nameToBit.clear();
}

// ---- CAuthRoles

const char16_t* const CAuthRoles::GroupRoleTag = u"Group:";

CAuthRoles::CAuthRoles() = default;

CAuthRoles::CAuthRoles(CAuthRolesCache* cache) : m_cache(cache) {}

CAuthRoles::CAuthRoles(const CAuthRoles& other) : kestrel::Object(other), m_bits(other.m_bits), m_cache(other.m_cache) {}

CAuthRoles& CAuthRoles::operator=(const CAuthRoles& other) {
    AssignRoles(other);
    return *this;
}

CAuthRoles::~CAuthRoles() = default;

void CAuthRoles::SetRolesCache(CAuthRolesCache* cache) { m_cache = cache; }

const CAuthRolesCache& CAuthRoles::CheckRoleCache() const {
    if (m_cache.get() == nullptr) {
        throw kestrel::Exception(u"The authorization role lookup cache has not been initialized");
    }
    return *m_cache;
}

unsigned int CAuthRoles::requiredBit(const char16_t* name) const {
    const unsigned int bit = CheckRoleCache().GetBit(name);
    if (bit == CAuthRolesCache::kNoBit) {
        throw kestrel::Exception(kRoleNotFound, name != nullptr ? name : u"");
    }
    return bit;
}

bool CAuthRoles::isHeld(unsigned int bit) const {
    return bit != CAuthRolesCache::kNoBit && bit < m_bits.getNumBits() && m_bits.isOn(bit);
}

void CAuthRoles::SetRoles(const Array<WideString>& names) {
    kestrel::guarded(kRolesClass, u"SetRoles", [&] {
        // Sized to the highest bit, not to the number of roles: a table whose bit numbers have gaps
        // must still fit its last role.
        const std::uint32_t limit = CheckRoleCache().getBitLimit();
        if (limit > kestrel::BitsetValue::kMaxBits) {
            throw kestrel::Exception(u"Role bit %u is beyond the largest role set", limit - 1);
        }
        m_bits.resize(limit);
        m_bits.setAll(false);
        for (std::uint32_t i = 0; i < names.getSize(); ++i) {
            m_bits.setOn(requiredBit(names[i].c_str()));
        }
    });
}

void CAuthRoles::GetRoles(Array<WideString>& names) const {
    kestrel::guarded(kRolesClass, u"GetRoles", [&] {
        const CAuthRolesCache& cache = CheckRoleCache();
        names.resize(0);
        names.reserve(m_bits.getNumBitsOn());
        for (int bit = -1; m_bits.getNext(bit);) {
            const char16_t* name = cache.GetRole(static_cast<unsigned int>(bit));
            names.add(WideString(name != nullptr ? name : u""));
        }
    });
}

void CAuthRoles::AddToRole(const char16_t* name) {
    kestrel::guarded(kRolesClass, u"AddToRole", [&] {
        const unsigned int bit = requiredBit(name);
        if (bit >= m_bits.getNumBits()) {
            if (bit >= kestrel::BitsetValue::kMaxBits) {
                throw kestrel::Exception(u"Role bit %u is beyond the largest role set", bit);
            }
            m_bits.resize(bit + 1);
        }
        m_bits.setOn(bit);
    });
}

void CAuthRoles::RemoveFromRole(const char16_t* name) {
    kestrel::guarded(kRolesClass, u"RemoveFromRole", [&] {
        const unsigned int bit = CheckRoleCache().GetBit(name);
        if (bit == CAuthRolesCache::kNoBit) {
            kestrel::Exception::warn(kRoleNotFound, name != nullptr ? name : u"");
            return;
        }
        if (bit < m_bits.getNumBits()) {
            m_bits.setOff(bit);
        }
    });
}

void CAuthRoles::Clear() { m_bits.resize(0); }

void CAuthRoles::AssignRoles(const CAuthRoles& other) {
    kestrel::guarded(kRolesClass, u"AssignRoles", [&] {
        if (this != &other) {
            m_bits = other.m_bits;
            m_cache = other.m_cache.get();
        }
    });
}

bool CAuthRoles::HasPermission(const char16_t* name) const {
    return kestrel::guarded(kRolesClass, u"HasPermission", [&] {
        const CAuthRolesCache& cache = CheckRoleCache();
        unsigned int bit = cache.GetBit(name);
        if (bit == CAuthRolesCache::kNoBit || bit >= m_bits.getNumBits()) {
            bool substituted = false;
            bool userRole = false;
            const char16_t* permission = CAuthUtils::mapPermissionName(name, substituted, userRole);
            if (!substituted) {
                return false;
            }
            bit = cache.GetBit(permission);
        }
        return isHeld(bit);
    });
}

void CAuthRoles::GetPermissions(Array<WideString>& names) const {
    kestrel::guarded(kRolesClass, u"GetPermissions", [&] {
        Array<WideString> roles;
        GetRoles(roles);
        names.resize(0);
        for (std::uint32_t i = 0; i < roles.getSize(); ++i) {
            if (!isGroupName(roles[i])) {
                names.add(roles[i]);
            }
        }
    });
}

bool CAuthRoles::IsMemberOfGroup(const char16_t* group) const {
    return kestrel::guarded(kRolesClass, u"IsMemberOfGroup", [&] {
        WideString name(GroupRoleTag);
        name += group != nullptr ? group : u"";
        return isHeld(CheckRoleCache().GetBit(name.c_str()));
    });
}

void CAuthRoles::GetGroups(Array<WideString>& groups) const {
    kestrel::guarded(kRolesClass, u"GetGroups", [&] {
        Array<WideString> roles;
        GetRoles(roles);
        groups.resize(0);
        const std::uint32_t prefix = WideString(GroupRoleTag).getLength();
        for (std::uint32_t i = 0; i < roles.getSize(); ++i) {
            if (isGroupName(roles[i])) {
                WideString rest;
                roles[i].mid(prefix, roles[i].getLength() - prefix, rest);
                groups.add(rest);
            }
        }
    });
}
