// CAutoParamMap: the automatic parameters a protocol document was asked for, and whether each has
// been added to its top-level protocol node.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "kestrel/BaseString.h"

// Names compare with A-Z folded. The map only grows; Clear empties it when the document's server
// connection changes. The adder adds one parameter and answers whether it was added.
class CAutoParamMap {
public:
    using Adder = std::function<bool(const char16_t* name)>;

    // Adds the name once: a name already asked for is not tried again here.
    void Ensure(const char16_t* name, const Adder& add);
    // Tries again every name not added yet; true when any entry changed. A failure of the adder is
    // logged and ends the walk with the answer so far.
    bool Update(const Adder& add);
    void Clear() { m_entries.clear(); }
    bool Has(const char16_t* name) const;
    bool IsAdded(const char16_t* name) const;
    std::size_t GetCount() const { return m_entries.size(); }

private:
    static std::u16string key(const char16_t* name);

    struct Entry {
        std::u16string name;
        bool added = false;
    };
    std::map<std::u16string, Entry> m_entries;
};
