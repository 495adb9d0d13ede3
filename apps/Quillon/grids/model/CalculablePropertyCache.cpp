// CCalculablePropertyCache: the names of the primary server's calculable properties, fetched once.
#include "grids/model/CalculablePropertyCache.h"

#include <algorithm>
#include <string>
#include <vector>

#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerList.h"
#include "Farwire2/XmldbSoap.h"
#include "kestrel/CText.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Unicode.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

constexpr std::uint32_t kCalculableBuckets = 31;

// Orders names by UTF-16 units with A to Z folded to lower case (0x41 + 0x20 = 0x61); other
// letters are compared as they are. A null text counts as empty.
bool calculableFoldedLess(const kestrel::WideString& a, const kestrel::WideString& b) {
    const char16_t* x = a.c_str() != nullptr ? a.c_str() : u"";
    const char16_t* y = b.c_str() != nullptr ? b.c_str() : u"";
    for (;; ++x, ++y) {
        const char16_t fx = (*x >= u'A' && *x <= u'Z') ? static_cast<char16_t>(*x + 0x20) : *x;
        const char16_t fy = (*y >= u'A' && *y <= u'Z') ? static_cast<char16_t>(*y + 0x20) : *y;
        // The loop ends at the first difference or at the common end. For "log" and "logp" it
        // compares 0 with 'p' and gives true; for "LogP" and "logp" it gives false both ways, as a
        // sort needs for equal names.
        if (fx != fy || fx == 0) {
            return fx < fy;
        }
    }
}

}  // namespace

CCalculablePropertyCache::CCalculablePropertyCache() : m_names(kCalculableBuckets) {}

CCalculablePropertyCache::~CCalculablePropertyCache() = default;

CCalculablePropertyCache& CCalculablePropertyCache::GetApplicationCache() {
    static CCalculablePropertyCache cache;
    return cache;
}

// Null, empty and dollar-prefixed names are kept out of both the map and the text.
bool CCalculablePropertyCache::IsExpOK(const char16_t* name) {
    return name != nullptr && name[0] != 0 && name[0] != u'$';
}

// m_loaded is left alone here, so a caller that wants a new fetch has to reset it as Clear does.
void CCalculablePropertyCache::empty() {
    m_names.clear();
    m_categories = nullptr;
    m_namesText = "";
    m_lowerCaseNames = "";
}

void CCalculablePropertyCache::load() {
    empty();
    // This reference is held to the end of the method, since the holder below is given just the
    // raw pointer.
    kestrel::Ptr<CQNServerConnection> primary = CQNServerList::GetInstance().GetServerConnection(0);
    RemoteXmldbHolder database(primary.get());
    m_categories = CPropertyCollection::newInstance();
    database->GetCalculablePropertiesByCategory(m_categories.get());
    CXmldbSoap::Texts fetched;
    database->GetCalculableProperties(fetched);

    std::vector<kestrel::WideString> names;
    for (std::uint32_t i = 0; i < fetched.getSize(); ++i) {
        names.push_back(fetched[i]);
    }
    // The sort settles the order of the lines in m_namesText. Being stable, it leaves names that
    // differ in case alone in the order the server sent them.
    std::stable_sort(names.begin(), names.end(), calculableFoldedLess);
    for (const kestrel::WideString& name : names) {
        if (!IsExpOK(name.c_str())) {
            continue;
        }
        const auto found = m_names.find(name);
        // A name that is already in the map adds no second line to the text.
        if (found != m_names.end()) {
            found->getValue() = 1;
            continue;
        }
        // The break goes before every name but the first, so two names A and B give "A\nB" with no
        // break at the end.
        if (!m_namesText.isEmpty()) {
            m_namesText += "\n";
        }
        kestrel::NarrowString utf8;
        kestrel::util::ConvertStringtoUTF8(name, utf8);
        m_namesText += utf8;
        m_names.put(name, 1);
    }
    // Set last, so that a fetch that throws leaves it false: the next accessor tries again, and
    // load starts by dropping what was half filled.
    m_loaded = true;
}

bool CCalculablePropertyCache::ConfirmCalculableProperties() {
    // False here means that no fetch was needed, so callers must not read it as a lack of data.
    if (m_loaded) {
        return false;
    }
    return kestrel::guardedCatch(u"CCalculablePropertyCache", u"ConfirmCalculableProperties", [this] { load(); });
}

kestrel::iPropertyCollection* CCalculablePropertyCache::GetPropertiesByCategory() {
    ConfirmCalculableProperties();
    // The pointer is borrowed: Clear and Refresh make the cache let go of the collection.
    return m_categories.get();
}

const CCalculablePropertyCache::NameMap& CCalculablePropertyCache::GetPropertyMap() {
    ConfirmCalculableProperties();
    return m_names;
}

const kestrel::NarrowString& CCalculablePropertyCache::GetPropertyNames() {
    ConfirmCalculableProperties();
    return m_namesText;
}

const kestrel::NarrowString& CCalculablePropertyCache::GetLowerCasePropertyNames() {
    ConfirmCalculableProperties();
    // The folded copy is built on first request and kept. empty() drops it along with the names,
    // so it cannot outlast the text it was made from.
    if (m_lowerCaseNames.isEmpty() && !m_namesText.isEmpty()) {
        m_lowerCaseNames = m_namesText;
        std::string lower = m_lowerCaseNames.c_str();
        for (char& unit : lower) {
            // Bytes of multi-byte UTF-8 characters lie outside A to Z, so they pass through
            // unchanged.
            if (unit >= 'A' && unit <= 'Z') {
                unit = static_cast<char>(unit + 0x20);
            }
        }
        m_lowerCaseNames = lower.c_str();
    }
    return m_lowerCaseNames;
}

bool CCalculablePropertyCache::IsCalculableProperty(const char16_t* name) {
    ConfirmCalculableProperties();
    GetApplicationCache().ConfirmCalculableProperties();
    // The null test guards the WideString and comes after the loading, so even a null name can
    // start the first fetch.
    return name != nullptr && m_names.find(kestrel::WideString(name)) != m_names.end();
}

void CCalculablePropertyCache::Clear() {
    m_loaded = false;
    empty();
}

bool CCalculablePropertyCache::Refresh() {
    // Without this, m_loaded would still be set and ConfirmCalculableProperties would return false
    // without fetching anything.
    Clear();
    return ConfirmCalculableProperties();
}
