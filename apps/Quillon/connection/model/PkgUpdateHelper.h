// PkgUpdateHelper: which installed packages the user of the primary server may update, and which of
// them the user confirmed for overwriting without being asked again.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class CQNServerConnection;

// One for the process (GetInstance, made on first use). The list is built from the primary
// connection's permissions and package editor list over the application's collections, and built
// again whenever the primary connection's roles were loaded after the last build; the confirmed
// states are kept per server in the settings store ("PackageDeveloper" under GetQNPermissionsKey)
// and written through at every change. Identifiers and permission texts compare without case of
// A-Z. Failures pass on with "PkgUpdateHelper" and the operation's name; without a server,
// InvalidIndexException (0, -1).
class PkgUpdateHelper {
public:
    using Texts = kestrel::Array<kestrel::WideString>;

    static PkgUpdateHelper& GetInstance();

    PkgUpdateHelper() = default;
    PkgUpdateHelper(const PkgUpdateHelper&) = delete;
    PkgUpdateHelper& operator=(const PkgUpdateHelper&) = delete;

    // Only for the primary connection (the very object): true when some package is updatable and
    // the server's database offers "RegisterPackageComponent".
    bool CanUpdatePackages(CQNServerConnection* connection);
    // The identifiers of the updatable packages in list order; empty unless CanUpdatePackages.
    void GetUpdatablePackages(CQNServerConnection* connection, Texts& ids);
    // Whether the package (its identifier, or its display name) is updatable.
    bool CanUpdatePackage(CQNServerConnection* connection, const char16_t* name, bool isDisplayName);
    // Whether the package is in the list and confirmed; the list is not refreshed.
    bool OmniPackageUpdate(const char16_t* name, bool isDisplayName);
    // Stores the package's state (1 confirmed, 0 not); a change is written to the settings store.
    void ChangePermissionState(const char16_t* id, int state);
    // Rebuilds the list when it is older than the primary connection's roles.
    void EnsurePkgDevInfoCurrent();
    // The designer's main key, "\Permissions" and, when known, "\" and the primary's host and port.
    kestrel::WideString GetQNPermissionsKey();

private:
    struct Package {
        kestrel::WideString id;
        int state = 0;
    };

    void ReloadPkgUpdatePermissions();
    void LoadAllInstalledPkgs(bool editMaker);
    void ParseAndAddPkgDevByPermission(const kestrel::WideString& permission, bool editMaker);
    void AddPkgDevByName(const kestrel::WideString& name, bool editMaker);
    void RestorePkgDevConfirmedState();
    void SetPkgDevConfirmedState(const char16_t* id, bool confirmed);
    // The entry of the identifier; null when the list has none.
    Package* find(const char16_t* id);
    void append(const kestrel::WideString& id);
    // The identifier of a name given as a display name or an identifier; null when unknown.
    static const char16_t* identifierOf(const char16_t* name, bool isDisplayName);

    std::vector<Package> m_packages;
    std::int64_t m_stamp = -1;  // the roles' load time at the last build
};
