/*
 * Keeps a data source's permission list consistent and works out what the dialog for one entry
 * offers and returns. Roles and privileges sit in two parallel arrays; Load, SetSecurityEntry and
 * Delete change them and then go through LoadSecurity, which restores the closing "everybody"
 * entry, the cap and the display lines. CSQLSecurityEntryRules works on copies of one entry and a
 * cap. Its Initialize must run before Accept, because Accept reads the selections as indices into
 * the item lists that Initialize fills.
 */
#include "sqldesigner/model/SQLDataSourcePermissions.h"

#include "kestrel/Constants.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"

namespace {

const char16_t* const kPrivilegeWrite = u"Write";
const char16_t* const kPrivilegeRead = u"Read";
const char16_t* const kPrivilegeExecute = u"Execute";
const char16_t* const kPrivilegeNone = u"None";

kestrel::WideString orEmptyText(const char16_t* text) { return kestrel::WideString(text != nullptr ? text : u""); }

// The role's type and name: the text after the first ";" and the text before it; no type without one.
bool splitSecurityRole(const kestrel::WideString& role, kestrel::WideString& name, kestrel::WideString& type) {
    // For "ann;QN Group" the semicolon is at 3 and the length is 12, so the name is the first 3
    // characters and the type the 8 from index 4.
    const std::uint32_t semicolon = role.find(u";");
    if (semicolon == kestrel::WideString::npos) {
        name = role;
        type = u"";
        return false;
    }
    role.mid(0, semicolon, name);
    role.mid(semicolon + 1, role.getLength() - semicolon - 1, type);
    return true;
}

kestrel::WideString trimmedEntity(const char16_t* text) {
    kestrel::WideString out = orEmptyText(text);
    out.trimLeft();
    out.trimRight();
    return out;
}

}  // namespace

bool CSQLDataSourcePermissions::IsEverybody(const kestrel::WideString& role) {
    return !role.isEmpty() && role.equalsNoCase(kEverybody);
}

kestrel::WideString CSQLDataSourcePermissions::LabelOf(const kestrel::WideString& privilege) {
    if (privilege == kPrivilegeWrite) {
        return kestrel::WideString(u"Edit Data Source");
    }
    if (privilege == kPrivilegeRead) {
        return kestrel::WideString(u"View Data Source");
    }
    if (privilege == kPrivilegeExecute) {
        return kestrel::WideString(u"Use Data Source");
    }
    // "None" and values unknown here are shown as they are stored.
    return privilege;
}

kestrel::WideString CSQLDataSourcePermissions::LineOf(const kestrel::WideString& role,
                                                      const kestrel::WideString& privilege) {
    kestrel::WideString name;
    kestrel::WideString type;
    kestrel::WideString line;
    // "ann;User" with "Write" gives "User:ann - Edit Data Source"; "everybody" has no type and
    // gives "everybody - Edit Data Source".
    if (splitSecurityRole(role, name, type)) {
        line = type;
        line += u":";
        line += name;
    } else {
        line = role;
    }
    line += u" - ";
    line += LabelOf(privilege);
    return line;
}

// Entry i is m_roles[i] with m_privileges[i], so both arrays must have the same length before
// either is indexed. The exception carries the last index of each.
void CSQLDataSourcePermissions::checkLengths() const {
    if (m_roles.getSize() != m_privileges.getSize()) {
        throw kestrel::InvalidIndexException(static_cast<int>(m_roles.getSize()) - 1,
                                             static_cast<int>(m_privileges.getSize()) - 1);
    }
}

void CSQLDataSourcePermissions::Load(const Texts& roles, const Texts& privileges) {
    m_roles = roles;
    m_privileges = privileges;
    LoadSecurity();
}

void CSQLDataSourcePermissions::LoadSecurity() {
    checkLengths();
    m_lines.resize(0);
    const std::uint32_t count = m_roles.getSize();
    // Only the last position is tested. An empty list also gets the entry here, so from this point
    // on there is at least one element and the index of the last one cannot wrap below zero.
    if (count == 0 || !IsEverybody(m_roles[count - 1])) {
        m_roles.add(kestrel::WideString(kEverybody));
        m_privileges.add(kestrel::WideString(kPrivilegeWrite));
    }
    const std::uint32_t last = m_roles.getSize() - 1;
    m_cap = u"";
    // The cap ends one rank below the lowest privilege among the other entries, whatever their
    // order. Write then Read goes from Read to Execute; Read then Write sets Execute at once, and
    // the later Write is ignored because the cap is no longer empty. A privilege of another
    // spelling leaves the cap as it is.
    for (std::uint32_t i = 0; i < last; ++i) {
        const kestrel::WideString& privilege = m_privileges[i];
        if (privilege == kPrivilegeWrite) {
            if (m_cap.isEmpty()) {
                m_cap = kPrivilegeRead;
            }
        } else if (privilege == kPrivilegeRead) {
            // None is the lowest cap and must stick: a Read entry after an Execute entry may not
            // raise it to Execute again.
            if (!(m_cap == kPrivilegeNone)) {
                m_cap = kPrivilegeExecute;
            }
        } else if (privilege == kPrivilegeExecute || privilege == kPrivilegeNone) {
            m_cap = kPrivilegeNone;
        }
    }
    // Taken after the additions above, since growing the array could move the element this refers
    // to. The branches below only lower the privilege to the cap: with "ann;User" at Read the cap
    // is Execute, and an "everybody" at Write drops to Execute.
    kestrel::WideString& everybody = m_privileges[last];
    if (m_cap == kPrivilegeRead) {
        if (everybody == kPrivilegeWrite) {
            everybody = kPrivilegeRead;
        }
    } else if (m_cap == kPrivilegeExecute) {
        if (everybody == kPrivilegeWrite || everybody == kPrivilegeRead) {
            everybody = kPrivilegeExecute;
        }
    } else if (m_cap == kPrivilegeNone) {
        everybody = kPrivilegeNone;
    } else {
        // No other entry set a cap. None for "everybody" would then leave nobody with access, so
        // it is raised to Execute, and the cap becomes Write so that the full range can be
        // offered.
        if (everybody == kPrivilegeNone) {
            everybody = kPrivilegeExecute;
        }
        m_cap = kPrivilegeWrite;
    }
    for (std::uint32_t i = 0; i <= last; ++i) {
        m_lines.add(LineOf(m_roles[i], m_privileges[i]));
    }
}

int CSQLDataSourcePermissions::SetSecurityEntry(int index, const char16_t* newRole, const char16_t* newPrivilege) {
    checkLengths();
    if (index < 0) {
        // An empty list first gets its "everybody" entry, because the new entry is placed relative
        // to it.
        if (m_roles.getSize() == 0) {
            LoadSecurity();
        }
        const std::uint32_t everybody = m_roles.getSize() - 1;
        // Copies first: adding may move the elements.
        const kestrel::WideString role = m_roles[everybody];
        const kestrel::WideString privilege = m_privileges[everybody];
        // Inserts before the last entry by doubling that entry and overwriting its old slot: [ann,
        // everybody] becomes [ann, everybody, everybody], and index 1 then takes the new entry.
        m_roles.add(role);
        m_privileges.add(privilege);
        index = static_cast<int>(everybody);
    }
    if (static_cast<std::uint32_t>(index) >= m_roles.getSize()) {
        throw kestrel::InvalidIndexException(index, static_cast<int>(m_roles.getSize()) - 1);
    }
    m_roles[static_cast<std::uint32_t>(index)] = orEmptyText(newRole);
    m_privileges[static_cast<std::uint32_t>(index)] = orEmptyText(newPrivilege);
    LoadSecurity();
    // The index still fits after the rebuild, since LoadSecurity adds at the end and never
    // reorders.
    return index;
}

void CSQLDataSourcePermissions::Delete(int index) {
    checkLengths();
    // Adding 1 on the left instead of subtracting on the right keeps the test correct for an empty
    // list. An index that fails it removes nothing and raises no error.
    if (index >= 0 && static_cast<std::uint32_t>(index) + 1 < m_roles.getSize()) {
        m_roles.remove(static_cast<std::uint32_t>(index));
        m_privileges.remove(static_cast<std::uint32_t>(index));
    }
    // The cap may rise after a removal, but "everybody" does not follow it up: with "ann;User" at
    // Read removed, "everybody" stays at Execute while the cap becomes Write. Only None is lifted,
    // to Execute, once no other entry sets a cap.
    LoadSecurity();
}

CSQLSecurityEntryRules::CSQLSecurityEntryRules(const char16_t* role, const char16_t* privilege, const char16_t* cap,
                                               bool otherEntries, const char16_t* authenticationMethod)
    : m_role(orEmptyText(role)),
      m_privilege(orEmptyText(privilege)),
      m_cap(orEmptyText(cap)),
      m_otherEntries(otherEntries),
      m_authenticationMethod(orEmptyText(authenticationMethod)) {}

void CSQLSecurityEntryRules::Initialize() {
    m_everybody = CSQLDataSourcePermissions::IsEverybody(m_role);
    m_typeItems.resize(0);
    m_privilegeValues.resize(0);
    m_privilegeTexts.resize(0);
    if (!m_everybody) {
        m_typeItems.add(kestrel::WideString(u"User"));
        m_typeItems.add(kestrel::WideString(u"QN Group"));
        if (m_authenticationMethod == VLT_Auth_Local || m_authenticationMethod == VLT_Auth_Domain) {
            m_typeItems.add(kestrel::WideString(u"Local Group"));
        }
        if (m_authenticationMethod == VLT_Auth_Domain) {
            m_typeItems.add(kestrel::WideString(u"Domain Group"));
        }
    }
    // A working copy, since the steps below use it up. The first privilege that matches the cap
    // empties it, and an empty cap lets every lower one through: a cap of Read skips Write, then
    // offers Read and Execute. A cap of None matches none of the three.
    kestrel::WideString cap = m_cap;
    const auto offer = [&](const char16_t* value, const char16_t* text) {
        m_privilegeValues.add(kestrel::WideString(value));
        m_privilegeTexts.add(kestrel::WideString(text));
    };
    if (cap.isEmpty() || cap == kPrivilegeWrite) {
        offer(kPrivilegeWrite, u"Edit Data Source");
        cap = u"";
    }
    if (cap.isEmpty() || cap == kPrivilegeRead) {
        offer(kPrivilegeRead, u"View Data Source");
        cap = u"";
    }
    if (cap.isEmpty() || cap == kPrivilegeExecute) {
        offer(kPrivilegeExecute, u"Use Data Source");
    }
    // None is offered for "everybody" alone, and only while other entries remain that can still
    // grant access.
    if (m_otherEntries && m_role == CSQLDataSourcePermissions::kEverybody) {
        offer(kPrivilegeNone, u"None");
    }

    kestrel::WideString type;
    if (m_role.isEmpty()) {
        type = u"User";
        m_name = u"";
    } else if (m_everybody) {
        m_name = m_role;
    } else if (!splitSecurityRole(m_role, m_name, type)) {
        throw kestrel::Exception(u"Did not find ';' in security role '%ls'", m_role.c_str());
    }
    // Stays -1 for "everybody" and for a type that is not among the items, such as "ann;Domain
    // Group" under VLT_Auth_Local. Accept relies on that to leave such an entry as it was.
    m_typeSelection = -1;
    for (std::uint32_t i = 0; !type.isEmpty() && i < m_typeItems.getSize(); ++i) {
        if (m_typeItems[i].equalsNoCase(type)) {
            m_typeSelection = static_cast<int>(i);
            break;
        }
    }
    // Falls back to the first item, the highest privilege offered, when the entry's own privilege
    // is not in the list.
    m_privilegeSelection = m_privilegeValues.getSize() > 0 ? 0 : -1;
    for (std::uint32_t i = 0; i < m_privilegeValues.getSize(); ++i) {
        if (m_privilegeValues[i] == m_privilege) {
            m_privilegeSelection = static_cast<int>(i);
            break;
        }
    }
}

CSQLSecurityEntryRules::Answer CSQLSecurityEntryRules::Accept(const char16_t* name, int typeSelection,
                                                              int privilegeSelection) const {
    Answer answer;
    const kestrel::WideString entity = trimmedEntity(name);
    // A selection outside the list leaves the answer's privilege empty.
    if (privilegeSelection >= 0 && static_cast<std::uint32_t>(privilegeSelection) < m_privilegeValues.getSize()) {
        answer.privilege = m_privilegeValues[static_cast<std::uint32_t>(privilegeSelection)];
    }
    if (typeSelection >= 0 && static_cast<std::uint32_t>(typeSelection) < m_typeItems.getSize()) {
        if (entity.isEmpty()) {
            answer.refusal = u"Must specify an entity name";
        } else if (CSQLDataSourcePermissions::IsEverybody(entity)) {
            // LoadSecurity alone maintains the "everybody" entry, so a typed entry may not take
            // its name.
            answer.refusal = u"Cannot specify an additional entry for the name 'everybody'";
        } else {
            answer.role = entity;
            answer.role += u";";
            answer.role += m_typeItems[static_cast<std::uint32_t>(typeSelection)];
        }
        return answer;
    }
    if (!CSQLDataSourcePermissions::IsEverybody(entity)) {
        // An entry of a type this dialog does not offer keeps its role and privilege: emptying them
        // would drop the permission it grants.
        answer.unchanged = true;
        answer.role = m_role;
        answer.privilege = m_privilege;
        return answer;
    }
    // Without a type, only "everybody" gets here; its role is the bare name with no ";".
    answer.role = entity;
    return answer;
}
