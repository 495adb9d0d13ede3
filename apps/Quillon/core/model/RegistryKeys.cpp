// CQNRegistryKeys: the key paths, built once from the product version.
#include "core/model/RegistryKeys.h"

#include <string>

#include "kestrelCore/ProductVersion.h"

// Derives every settings path from one version text and hands the finished strings out by
// reference. GetInstance makes the shared set from ProductVersion on first use, while the
// constructor can build a set for another version. The main key is put together first, and the
// subkeys are then formed from it through below.
const char16_t* const CQNRegistryKeys::ProductVersion = kestrel::ProductVersionText;

const CQNRegistryKeys& CQNRegistryKeys::GetInstance() {
    static const CQNRegistryKeys keys(ProductVersion);
    return keys;
}

CQNRegistryKeys::CQNRegistryKeys(const char16_t* productVersion) {
    std::u16string version(productVersion != nullptr ? productVersion : u"");
    // Only the last part is cut: "20.1.0.2208" becomes "20.1.0", and later "20_1_0" for key names.
    // A text without a dot is kept whole, and null counts as empty.
    const std::size_t lastDot = version.rfind(u'.');
    if (lastDot != std::u16string::npos) {
        version.resize(lastDot);
    }
    std::u16string underscored(version);
    for (char16_t& unit : underscored) {
        unit = unit == u'.' ? u'_' : unit;
    }
    m_root = u"Software\\Veltrane";
    m_shortVersion = version.c_str();
    m_profileName = u"Quillon_";
    m_profileName += underscored.c_str();
    m_mainKey = m_root;
    m_mainKey += u"\\";
    m_mainKey += m_profileName;
    // below reads m_mainKey, so that member must be complete before this line.
    m_find = below(u"Find");
    m_servers = below(u"Servers");
    m_favorites = below(u"Favorites");
    m_userInfo = below(u"UserInfo");
    m_version = below(u"Version");
    m_mirrorErrorLog = below(u"MirrorErrorLog");
    m_editorSettings = below(u"EditorSettings");
    m_searchStrings = below(u"FindInProtocolStrings");
    // This path is not under the main key, so it is written out in full.
    m_uninstall = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\VeltraneQuillon ";
    m_uninstall += underscored.c_str();
}

kestrel::WideString CQNRegistryKeys::GetSectionKey(const char16_t* section) const { return below(section); }

kestrel::WideString CQNRegistryKeys::below(const char16_t* name) const {
    kestrel::WideString key(m_mainKey);
    key += u"\\";
    key += name;
    return key;
}
