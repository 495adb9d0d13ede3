// CCalculablePropertyCache: the names of the primary server's calculable properties, fetched once.
#pragma once

#include "kestrel/BaseString.h"
#include "kestrel/HashMap.h"
#include "kestrel/Ptr.h"

namespace kestrel {
struct iPropertyCollection;
}

// The names are asked of the application's primary server on the first question and kept until
// Clear (or Refresh). The script editors take the names text as keywords (the lower-case one for
// lexers without case), the parameter grid offers the map's names in its completion list, a tree
// shows the categories and the format grid accepts a name the map knows. UI thread only; no lock.
//
// The names text is UTF-8, the encoding of the editors' keyword lists, so that every name the
// server knows can stand in it.
class CCalculablePropertyCache {
public:
    using NameMap = kestrel::HashMapNoCase<kestrel::WideString, int>;

    CCalculablePropertyCache();
    ~CCalculablePropertyCache();
    CCalculablePropertyCache(const CCalculablePropertyCache&) = delete;
    CCalculablePropertyCache& operator=(const CCalculablePropertyCache&) = delete;

    // The application's cache, made on first use.
    static CCalculablePropertyCache& GetApplicationCache();

    // Loads when not loaded; true only when it loaded now. A failure is logged, answers false and
    // leaves the cache not loaded, so that the next question tries again.
    bool ConfirmCalculableProperties();
    // A name that may stand as a calculable property: not empty and not beginning with "$".
    static bool IsExpOK(const char16_t* name);

    // Each confirms first.
    kestrel::iPropertyCollection* GetPropertiesByCategory();
    const NameMap& GetPropertyMap();
    const kestrel::NarrowString& GetPropertyNames();
    const kestrel::NarrowString& GetLowerCasePropertyNames();
    // Confirms this cache and the application's, then asks this one's map.
    bool IsCalculableProperty(const char16_t* name);

    void Clear();
    bool Refresh();
    bool IsLoaded() const { return m_loaded; }

private:
    void load();
    void empty();

    bool m_loaded = false;
    NameMap m_names;
    kestrel::Ptr<kestrel::iPropertyCollection> m_categories;
    kestrel::NarrowString m_namesText;
    kestrel::NarrowString m_lowerCaseNames;
};
