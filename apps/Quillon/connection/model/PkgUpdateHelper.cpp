// PkgUpdateHelper: which installed packages the user of the primary server may update.
#include "connection/model/PkgUpdateHelper.h"

#include "connection/model/Collections.h"
#include "Farwire2/XmldbSoap.h"
#include "connection/model/QNPackageUtils.h"
#include "core/model/RegistryKeys.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerList.h"
#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqcore/Registry.h"

namespace {

// Works out which packages the primary server's user may update and remembers which of them are
// confirmed. CanUpdatePackages and ChangePermissionState first call EnsurePkgDevInfoCurrent, which
// rebuilds m_packages when the roles are newer than m_stamp. A rebuild collects identifiers from
// the installed collections or from the roles and the editor list, then lays the stored
// confirmations over them. Pointers from find lead into m_packages, so they hold only until the
// next append or rebuild.
constexpr const char16_t* kClass = u"PkgUpdateHelper";
// The value of the confirmed packages: the role word as its name.
constexpr const char16_t* kConfirmedValue = u"PackageDeveloper";

bool sameNoCase(const kestrel::WideString& a, const char16_t* b) {
    // Null counts as an empty text on both sides, so a null matches an empty identifier; callers
    // that must tell them apart test for null first.
    return kestrel::compareNoCase(a.c_str() != nullptr ? a.c_str() : u"", b != nullptr ? b : u"") == 0;
}

bool listedNoCase(const std::vector<kestrel::WideString>& texts, const char16_t* wanted) {
    for (const kestrel::WideString& text : texts) {
        if (sameNoCase(text, wanted)) {
            return true;
        }
    }
    return false;
}

// The text before the first "/", when the "/" stands after the first character; else empty.
kestrel::WideString firstPart(const kestrel::WideString& text) {
    kestrel::WideString part;
    const std::uint32_t slash = text.find(u"/");
    // "veltrane/tool" gives "veltrane", while "veltrane" alone and "/tool" give an empty text and
    // so do not count as the maker's namespace.
    if (slash != kestrel::WideString::npos && slash > 0) {
        text.mid(0, slash, part);
    }
    return part;
}

// A package of the maker's own namespace, which only the maker's developers may update.
bool inMakersNamespace(const kestrel::WideString& id) { return sameNoCase(firstPart(id), u"veltrane"); }

// The confirmed identifiers as the settings store holds them; none when the key or value is missing.
std::vector<kestrel::WideString> readConfirmed(const kestrel::WideString& key) {
    std::vector<kestrel::WideString> confirmed;
    zqRegistry registry;
    // A store that cannot be reached reads the same as one without confirmations: the result is
    // empty and nothing is thrown.
    if (registry.Connect(zqRegistry::keyCurrentUser) && registry.Open(key.c_str(), zqRegistry::AccessAll)) {
        registry.GetValue(kConfirmedValue, confirmed);
    }
    return confirmed;
}

}  // namespace

PkgUpdateHelper& PkgUpdateHelper::GetInstance() {
    static PkgUpdateHelper helper;
    return helper;
}

bool PkgUpdateHelper::CanUpdatePackages(CQNServerConnection* connection) {
    return kestrel::guarded(kClass, u"CanUpdatePackages", [&] {
        if (connection == nullptr || !CQNServerList::GetInstance().IsPrimary(connection)) {
            return false;
        }
        EnsurePkgDevInfoCurrent();
        if (m_packages.empty()) {
            return false;
        }
        // The database is asked last, only for the primary connection and only when the list holds
        // a package.
        const RemoteXmldbHolder database(connection);
        return database->IsMethodSupported(u"RegisterPackageComponent", database->GetSoapEndpoint());
    });
}

void PkgUpdateHelper::GetUpdatablePackages(CQNServerConnection* connection, Texts& ids) {
    kestrel::guarded(kClass, u"GetUpdatablePackages", [&] {
        // Emptied before the check, so a refused caller does not keep old identifiers.
        ids.resize(0);
        if (!CanUpdatePackages(connection)) {
            return;
        }
        for (const Package& package : m_packages) {
            ids.add(package.id);
        }
    });
}

bool PkgUpdateHelper::CanUpdatePackage(CQNServerConnection* connection, const char16_t* name, bool isDisplayName) {
    return kestrel::guarded(kClass, u"CanUpdatePackage", [&] {
        // CanUpdatePackages also refreshes the list, so it must run before the find below.
        if (name == nullptr || name[0] == 0 || !CanUpdatePackages(connection)) {
            return false;
        }
        const char16_t* id = identifierOf(name, isDisplayName);
        return id != nullptr && find(id) != nullptr;
    });
}

bool PkgUpdateHelper::OmniPackageUpdate(const char16_t* name, bool isDisplayName) {
    return kestrel::guarded(kClass, u"OmniPackageUpdate", [&] {
        if (name == nullptr || name[0] == 0) {
            return false;
        }
        const char16_t* id = identifierOf(name, isDisplayName);
        const Package* package = id != nullptr ? find(id) : nullptr;
        // Until some other call has built the list, this answers false for every package.
        return package != nullptr && package->state == 1;
    });
}

void PkgUpdateHelper::ChangePermissionState(const char16_t* id, int state) {
    kestrel::guarded(kClass, u"ChangePermissionState", [&] {
        // The refresh comes before find because a rebuild clears the entries and would leave the
        // pointer dangling.
        EnsurePkgDevInfoCurrent();
        Package* package = find(id);
        if (package == nullptr || package->state == state) {
            return;
        }
        package->state = state;
        // Only state 1 is stored as confirmed; any other value takes the identifier out of the
        // stored list.
        SetPkgDevConfirmedState(id, state == 1);
    });
}

void PkgUpdateHelper::EnsurePkgDevInfoCurrent() {
    kestrel::guarded(kClass, u"EnsurePkgDevInfoCurrent", [&] {
        const kestrel::Ptr<CQNServerConnection> primary = CQNServerList::GetInstance().GetServerConnection(0);
        // A negative stamp means never built. With a stamp of 100, a load time of 100 keeps the
        // list and one of 105 rebuilds it, after which the stamp is 105.
        if (m_stamp < 0 || m_stamp < primary->GetUserPermissions().GetLoadTime()) {
            ReloadPkgUpdatePermissions();
        }
    });
}

kestrel::WideString PkgUpdateHelper::GetQNPermissionsKey() {
    return kestrel::guarded(kClass, u"GetQNPermissionsKey", [&] {
        const kestrel::Ptr<CQNServerConnection> primary = CQNServerList::GetInstance().GetServerConnection(0);
        kestrel::WideString key = CQNRegistryKeys::GetInstance().GetMainKey();
        key += u"\\Permissions";
        kestrel::WideString hostAndPort;
        primary->GetServerHostAndPort(hostAndPort);
        // Without a known host the key ends at "\Permissions", so confirmations made in that state
        // are not tied to a server.
        if (!hostAndPort.isEmpty()) {
            key += u"\\";
            key += hostAndPort;
        }
        return key;
    });
}

void PkgUpdateHelper::ReloadPkgUpdatePermissions() {
    kestrel::guarded(kClass, u"ReloadPkgUpdatePermissions", [&] {
        m_packages.clear();
        const kestrel::Ptr<CQNServerConnection> primary = CQNServerList::GetInstance().GetServerConnection(0);
        const CQNUserPermissions& permissions = primary->GetUserPermissions();
        const std::vector<kestrel::WideString>& texts = permissions.GetRoles();
        const bool editMaker = listedNoCase(texts, VLT_EditHALCYRAPackagesPermission);
        const bool editAny = listedNoCase(texts, VLT_EditAnyPackagePermission);
        // The right to edit any package makes the roles and the editor list needless, as all
        // installed packages are taken. The maker right adds no package by itself; it only lifts
        // the filter on the maker's namespace.
        if (editAny) {
            LoadAllInstalledPkgs(editMaker);
        } else {
            for (const kestrel::WideString& text : texts) {
                const char16_t* role = text.c_str() != nullptr ? kestrel::findTextNoCase(text.c_str(), VLT_PackageDeveloperRole) : nullptr;
                // A coarse filter: the role word must occur somewhere after the start, since at
                // the start there is no room for a package before it.
                // ParseAndAddPkgDevByPermission makes the exact test.
                if (role != nullptr && role != text.c_str()) {
                    ParseAndAddPkgDevByPermission(text, editMaker);
                }
            }
            const Texts& names = primary->GetPackageEditorList();
            for (std::uint32_t i = 0; i < names.getSize(); ++i) {
                AddPkgDevByName(names[i], editMaker);
            }
        }
        if (!m_packages.empty()) {
            // Must follow the appends, which enter each package with state 0.
            RestorePkgDevConfirmedState();
        }
        // Set last, so that a rebuild that throws leaves the old stamp and the next check tries
        // again. It is the roles' load time, not the time of the build, because that is what the
        // check compares.
        m_stamp = permissions.GetLoadTime();
    });
}

void PkgUpdateHelper::LoadAllInstalledPkgs(bool editMaker) {
    kestrel::guarded(kClass, u"LoadAllInstalledPkgs", [&] {
        const CQNCollections& collections = CQNCollections::GetInstance();
        for (int i = 0; i < collections.GetCount(); ++i) {
            const kestrel::WideString& id = collections.GetCollection(i).id;
            // Without the maker right, packages under "veltrane/" are left out even for a user who
            // may edit any other package.
            if (editMaker || !inMakersNamespace(id)) {
                append(id);
            }
        }
    });
}

void PkgUpdateHelper::ParseAndAddPkgDevByPermission(const kestrel::WideString& permission, bool editMaker) {
    kestrel::guarded(kClass, u"ParseAndAddPkgDevByPermission", [&] {
        kestrel::WideString text = permission;
        text.trimLeft();
        text.trimRight();
        if (!editMaker && inMakersNamespace(text)) {
            return;
        }
        // The last slash splits off the role, as the package part may hold slashes itself. With R
        // for the role word, "acme/tool/R" has its last slash at 9 and length 11, so the role is
        // the 11 - 9 - 1 = 1 character from 10, and the part is "acme/tool". "/R" names no package
        // and is dropped.
        const std::uint32_t slash = text.findLast(u"/");
        if (slash == kestrel::WideString::npos || slash == 0) {
            return;
        }
        kestrel::WideString role;
        text.mid(slash + 1, text.getLength() - slash - 1, role);
        if (!sameNoCase(role, VLT_PackageDeveloperRole)) {
            return;
        }
        kestrel::WideString part;
        text.mid(0, slash, part);
        Texts ids;
        // The part is tried as a namespace first, which can stand for several packages; only when
        // that fails is it taken as a single package identifier, if it is a valid one.
        if (!QNPackageUtils::GetPkgIDsFromNamespace(part.c_str(), ids) && QNPackageUtils::IsValidPackageID(part.c_str())) {
            ids.add(part);
        }
        for (std::uint32_t i = 0; i < ids.getSize(); ++i) {
            append(ids[i]);
        }
    });
}

void PkgUpdateHelper::AddPkgDevByName(const kestrel::WideString& name, bool editMaker) {
    kestrel::guarded(kClass, u"AddPkgDevByName", [&] {
        if (name.isEmpty()) {
            return;
        }
        if (!editMaker && kestrel::compareNoCase(name.c_str(), u"veltrane/", 9)) {
            return;
        }
        // Editor list entries are bare identifiers without a role word; an invalid one is skipped
        // silently.
        if (QNPackageUtils::IsValidPackageID(name.c_str())) {
            append(name);
        }
    });
}

void PkgUpdateHelper::RestorePkgDevConfirmedState() {
    kestrel::guarded(kClass, u"RestorePkgDevConfirmedState", [&] {
        for (const kestrel::WideString& id : readConfirmed(GetQNPermissionsKey())) {
            Package* package = find(id.c_str());
            // A stored identifier without an entry is passed over but stays in the store, so its
            // confirmation returns if the user regains the right to that package.
            if (package != nullptr) {
                package->state = 1;
            }
        }
    });
}

void PkgUpdateHelper::SetPkgDevConfirmedState(const char16_t* id, bool confirmed) {
    kestrel::guarded(kClass, u"SetPkgDevConfirmedState", [&] {
        if (id == nullptr || id[0] == 0) {
            return;
        }
        const kestrel::WideString key = GetQNPermissionsKey();
        // The value holds the whole list and is written back whole, so it is read afresh here;
        // building it from m_packages would lose confirmations of packages not listed now.
        std::vector<kestrel::WideString> stored = readConfirmed(key);
        const bool present = listedNoCase(stored, id);
        if (confirmed && !present) {
            stored.emplace_back(id);
        } else if (!confirmed && present) {
            // Removes every spelling: with "acme/a" and "Acme/A" stored, withdrawing "acme/a"
            // takes out both.
            std::erase_if(stored, [&](const kestrel::WideString& text) { return sameNoCase(text, id); });
        } else {
            return;
        }
        zqRegistry registry;
        // The key may not exist before the first confirmation, so it is created rather than
        // opened. Unlike a failed read, a failed write throws, so the caller learns that the
        // choice was not stored.
        if (!registry.Connect(zqRegistry::keyCurrentUser) || !registry.Create(key.c_str(), 0, zqRegistry::AccessAll)) {
            throw kestrel::Exception(u"Failed to create registry key \"%ls\"", key.c_str());
        }
        if (!registry.SetValue(kConfirmedValue, stored)) {
            throw kestrel::Exception(u"Failed to write registry value \"%ls\" of \"%ls\"", kConfirmedValue, key.c_str());
        }
    });
}

PkgUpdateHelper::Package* PkgUpdateHelper::find(const char16_t* id) {
    for (Package& package : m_packages) {
        if (sameNoCase(package.id, id)) {
            return &package;
        }
    }
    return nullptr;
}

void PkgUpdateHelper::append(const kestrel::WideString& id) {
    // The same package can come from a role and from the editor list; the first spelling and
    // position stay, and a confirmed state is not reset.
    if (find(id.c_str()) == nullptr) {
        m_packages.push_back(Package{id, 0});
    }
}

const char16_t* PkgUpdateHelper::identifierOf(const char16_t* name, bool isDisplayName) {
    // An identifier comes back as the caller's own pointer, so it lives only as long as name does.
    // A display name can give null, which callers test before find.
    return isDisplayName ? QNPackageUtils::GetPkgPathFromDisplayName(name) : name;
}
