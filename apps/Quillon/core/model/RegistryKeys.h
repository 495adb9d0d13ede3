// CQNRegistryKeys: the paths of the designer's per-user settings keys, one set per product version.
#pragma once

#include "kestrel/BaseString.h"

// Every per-user setting of the designer lives below one key per product version,
// "Software\Veltrane\Quillon_<major>_<minor>_<release>"; the application's profile sections
// ("Options", "Recent File List", "WorkSpaceTabs") are its subkeys. All subsystems ask this one
// object for the paths. It is immutable once made.
class CQNRegistryKeys {
public:
    // The product version of this build, "20.1.0.2208".
    static const char16_t* const ProductVersion;

    // The process-wide set for ProductVersion, made on first use.
    static const CQNRegistryKeys& GetInstance();

    // The set for another product version ("<a>.<b>.<c>.<build>"): the short version is the text
    // before its last ".".
    explicit CQNRegistryKeys(const char16_t* productVersion);

    const kestrel::WideString& GetRoot() const { return m_root; }                  // "Software\Veltrane"
    const kestrel::WideString& GetProfileName() const { return m_profileName; }    // "Quillon_20_1_0"
    const kestrel::WideString& GetShortVersion() const { return m_shortVersion; }  // "20.1.0"
    const kestrel::WideString& GetMainKey() const { return m_mainKey; }
    const kestrel::WideString& GetFindKey() const { return m_find; }
    const kestrel::WideString& GetServersKey() const { return m_servers; }
    const kestrel::WideString& GetFavoritesKey() const { return m_favorites; }
    const kestrel::WideString& GetUserInfoKey() const { return m_userInfo; }
    const kestrel::WideString& GetVersionKey() const { return m_version; }
    const kestrel::WideString& GetMirrorErrorLogKey() const { return m_mirrorErrorLog; }
    const kestrel::WideString& GetEditorSettingsKey() const { return m_editorSettings; }
    const kestrel::WideString& GetSearchStringsKey() const { return m_searchStrings; }
    const kestrel::WideString& GetUninstallKey() const { return m_uninstall; }
    // The key of a profile section: the main key, "\", the section.
    kestrel::WideString GetSectionKey(const char16_t* section) const;

private:
    kestrel::WideString below(const char16_t* name) const;

    kestrel::WideString m_root;
    kestrel::WideString m_shortVersion;
    kestrel::WideString m_profileName;
    kestrel::WideString m_mainKey;
    kestrel::WideString m_find;
    kestrel::WideString m_servers;
    kestrel::WideString m_favorites;
    kestrel::WideString m_userInfo;
    kestrel::WideString m_version;
    kestrel::WideString m_mirrorErrorLog;
    kestrel::WideString m_editorSettings;
    kestrel::WideString m_searchStrings;
    kestrel::WideString m_uninstall;
};
