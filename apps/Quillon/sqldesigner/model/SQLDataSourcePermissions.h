// The permission entries of a data source as its editor keeps them, and the rules of the dialog in
// which one entry is written.
#pragma once

#include <cstdint>
#include <optional>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

// One entry per role: "everybody", or an entity's name, ";" and its type. The last entry is always
// "everybody", which holds the privilege of every other user and never more than the others
// leave it (the cap): privileges rank Write, Read, Execute, None.
class CSQLDataSourcePermissions {
public:
    using Texts = kestrel::Array<kestrel::WideString>;

    static constexpr const char16_t* kEverybody = u"everybody";

    // The arrays of the record's "SecurityRole" and "SecurityPrivilege", then rebuilt. Arrays of
    // different lengths are refused with an index failure.
    void Load(const Texts& roles, const Texts& privileges);
    const Texts& GetRoles() const { return m_roles; }
    const Texts& GetPrivileges() const { return m_privileges; }

    // Makes the last entry "everybody" (added with "Write" when missing), recomputes the cap and
    // holds "everybody" to it; the lines as the list shows them.
    void LoadSecurity();
    const Texts& GetLines() const { return m_lines; }
    const kestrel::WideString& GetCap() const { return m_cap; }

    // Stores one entry at the index, or as a new one just before "everybody" for -1, and rebuilds;
    // the index of the entry stored.
    int SetSecurityEntry(int index, const char16_t* role, const char16_t* privilege);
    // Removes the entry unless it is "everybody" (the last), then rebuilds.
    void Delete(int index);
    std::uint32_t GetCount() const { return m_roles.getSize(); }

    // A role as the list shows it: "<type>:<name>" for a role with a type, else the role; then " - "
    // and the privilege's label.
    static kestrel::WideString LineOf(const kestrel::WideString& role, const kestrel::WideString& privilege);
    static kestrel::WideString LabelOf(const kestrel::WideString& privilege);
    static bool IsEverybody(const kestrel::WideString& role);

private:
    void checkLengths() const;

    Texts m_roles;
    Texts m_privileges;
    Texts m_lines;
    kestrel::WideString m_cap;
};

// The entry dialog's rules: what its boxes offer, how the role it is given splits, and what OK
// makes of the user's input.
class CSQLSecurityEntryRules {
public:
    using Texts = kestrel::Array<kestrel::WideString>;

    // "role" the entry's role (empty for a new one); "cap" the highest privilege offered (empty:
    // none); "otherEntries" whether the list holds other entries than the one edited.
    CSQLSecurityEntryRules(const char16_t* role, const char16_t* privilege, const char16_t* cap, bool otherEntries,
                           const char16_t* authenticationMethod);

    // What the dialog shows. A role other than "everybody" without ";" is refused with
    // "Did not find ';' in security role '<role>'".
    void Initialize();

    bool IsEverybody() const { return m_everybody; }
    // The type box's items (none for "everybody", whose name and type are fixed).
    const Texts& GetTypeItems() const { return m_typeItems; }
    // The privilege box: values and their texts, item by item.
    const Texts& GetPrivilegeValues() const { return m_privilegeValues; }
    const Texts& GetPrivilegeTexts() const { return m_privilegeTexts; }
    // The preselected type (-1: none), name and privilege item.
    int GetTypeSelection() const { return m_typeSelection; }
    const kestrel::WideString& GetName() const { return m_name; }
    int GetPrivilegeSelection() const { return m_privilegeSelection; }

    // What OK does with the input: a refusal text keeps the dialog open; otherwise the entry's new
    // role and privilege, or "unchanged" when a typed entry was given no type.
    struct Answer {
        kestrel::WideString refusal;
        bool unchanged = false;
        kestrel::WideString role;
        kestrel::WideString privilege;
    };
    Answer Accept(const char16_t* name, int typeSelection, int privilegeSelection) const;

private:
    kestrel::WideString m_role;
    kestrel::WideString m_privilege;
    kestrel::WideString m_cap;
    bool m_otherEntries;
    kestrel::WideString m_authenticationMethod;
    bool m_everybody = false;
    Texts m_typeItems;
    Texts m_privilegeValues;
    Texts m_privilegeTexts;
    int m_typeSelection = -1;
    kestrel::WideString m_name;
    int m_privilegeSelection = -1;
};
