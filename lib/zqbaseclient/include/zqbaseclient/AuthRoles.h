// CAuthRolesCache, the table of role names and bit numbers, and CAuthRoles, one user's roles as a
// bit set over such a table.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/BitsetValue.h"
#include "kestrel/Class.h"
#include "kestrel/HashMap.h"
#include "kestrel/Object.h"
#include "kestrel/Ptr.h"

// Filled once from the server's role map, then shared (counted) and only read. Names compare with
// A-Z folded. A name once given to a bit keeps finding that bit after the bit is renamed.
class CAuthRolesCache : public virtual kestrel::CountedObject {
    KESTREL_CLASS(CAuthRolesCache, kestrel::kNoPool)

    using BitMap = kestrel::HashMap<unsigned int, kestrel::WideString>;
    using NameMap = kestrel::HashMapNoCase<kestrel::WideString, unsigned int>;

    // GetBit's answer for a name that is neither known nor substitutable (-1 as a signed number).
    static constexpr unsigned int kNoBit = 0xFFFFFFFF;

    CAuthRolesCache();
    CAuthRolesCache(const CAuthRolesCache& other);
    CAuthRolesCache& operator=(const CAuthRolesCache& other);

    // The table becomes the bits and names of the map.
    void SetRoleBitValues(const BitMap& bits);
    void GetRoleBitValues(BitMap& bits) const;
    // Adds the bit or renames it; the name finds the bit from then on.
    void SetRole(unsigned int bit, const char16_t* name);
    // The name of the bit, or null.
    const char16_t* GetRole(unsigned int bit) const;
    // The bit of the name, or else of its current permission name (CAuthUtils::mapPermissionName);
    // kNoBit when neither is known.
    unsigned int GetBit(const char16_t* name) const;
    bool isRoleDefined(const char16_t* name) const;
    // The number of bits that have a name.
    std::uint32_t getSize() const;
    // One more than the highest bit that has a name; 0 for an empty table. A set of this many bits
    // holds every role of the table, however sparse its bit numbers.
    std::uint32_t getBitLimit() const;
    void Clear();

    void SetCreationTime(std::int64_t time) { m_creationTime = time; }
    std::int64_t GetCreationTime() const { return m_creationTime; }

protected:
    ~CAuthRolesCache() override;
    // The current permission name of a legacy name, into substitute; false (substitute untouched)
    // when the name is not a legacy one.
    bool FindSubstituteRole(const char16_t* name, kestrel::WideString& substitute) const;

private:
    unsigned int findBit(const char16_t* name) const;

    BitMap m_bitToName{31};
    NameMap m_nameToBit{31};
    std::int64_t m_creationTime = 0;
};

// One user's roles. Every question needs the cache; without one it throws "The authorization role
// lookup cache has not been initialized". Copies share the cache.
class CAuthRoles : public kestrel::Object {
    KESTREL_CLASS(CAuthRoles, kestrel::kNoPool)

    // The prefix of the roles that are groups.
    static const char16_t* const GroupRoleTag;  // "Group:"

    CAuthRoles();
    explicit CAuthRoles(CAuthRolesCache* cache);
    CAuthRoles(const CAuthRoles& other);
    CAuthRoles& operator=(const CAuthRoles& other);
    ~CAuthRoles() override;

    void SetRolesCache(CAuthRolesCache* cache);
    CAuthRolesCache* GetRolesCache() const { return m_cache.get(); }

    // The set holds exactly the named roles, sized to the cache's bit limit. An unknown name throws
    // "Role %ls not found in Quillon configuration.  Please have your administrator check that all
    // packages are installed correctly."; the roles named before it stay on.
    void SetRoles(const kestrel::Array<kestrel::WideString>& names);
    // The names of the roles held, by increasing bit (an empty entry for a bit without a name).
    void GetRoles(kestrel::Array<kestrel::WideString>& names) const;
    // Grows the set when the role's bit lies beyond it; an unknown name throws as SetRoles does.
    void AddToRole(const char16_t* name);
    // An unknown name is a warning in the error log, nothing more.
    void RemoveFromRole(const char16_t* name);
    void Clear();
    void AssignRoles(const CAuthRoles& other);

    bool HasPermission(const char16_t* name) const;
    // The roles held that are not groups.
    void GetPermissions(kestrel::Array<kestrel::WideString>& names) const;
    bool IsMemberOfGroup(const char16_t* group) const;
    // The groups held, without the prefix.
    void GetGroups(kestrel::Array<kestrel::WideString>& groups) const;

    kestrel::BitsetValue& _GetRawRoleBits() { return m_bits; }
    const kestrel::BitsetValue& _GetRawRoleBits() const { return m_bits; }

private:
    const CAuthRolesCache& CheckRoleCache() const;
    // The bit of a role that must exist, or the role-not-found error.
    unsigned int requiredBit(const char16_t* name) const;
    bool isHeld(unsigned int bit) const;

    kestrel::BitsetValue m_bits;
    kestrel::Ptr<CAuthRolesCache> m_cache;
};
