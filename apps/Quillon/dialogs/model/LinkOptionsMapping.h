// CLinkOptionsMapping: where a reporting component keeps its link options (a row of an older
// format parameter, or a parameter of its own), and the format-value functions that find and
// remove the "Link Options" row.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

namespace kestrel {
struct iPropertyCollection;
}

class CLinkOptionsMapping {
public:
    using Texts = kestrel::Array<kestrel::WideString>;

    // The component's property collection (its parameters, "ComponentGUID" and "Link Options
    // Mapping" among them), held for the object's life; may be null.
    explicit CLinkOptionsMapping(kestrel::iPropertyCollection* component);
    ~CLinkOptionsMapping();
    CLinkOptionsMapping(const CLinkOptionsMapping&) = delete;
    CLinkOptionsMapping& operator=(const CLinkOptionsMapping&) = delete;

    // Whether the component's format list offers "Link Options": a component with a mapping never
    // does; otherwise one of the built-in reporting components does. The list is searched once.
    bool IsLinkOptionsFormatAllowed();
    // The value of the mapped format parameter; false without a component or without it.
    bool GetMappedFormatValue(Texts& out) const;
    // 1 and 2 for the two components whose link options are their results' display; 0 else.
    int GetComponentKind() const;
    void GetComponentGUID(kestrel::WideString& out) const;

    bool HasMapping() const { return m_hasMapping; }
    const kestrel::WideString& FormatParameter() const { return m_formatParameter; }
    const kestrel::WideString& LinkOptionsParameter() const { return m_linkOptionsParameter; }

    // Whether the identity is one of the reporting components (letters A to Z folded).
    static bool IsListedComponent(const char16_t* guid);

private:
    enum class Listed { Untested, No, Yes };

    kestrel::Ptr<kestrel::iPropertyCollection> m_component;
    kestrel::WideString m_formatParameter{u""};
    kestrel::WideString m_linkOptionsParameter{u""};
    bool m_hasMapping = false;
    Listed m_listed = Listed::Untested;
};

// The index of the value text of the first "Link Options" row of a format value (rows of name,
// value and condition from index 21 after the marker "400", else from 1), when that row has no
// condition; -1 otherwise. A row cut short fails with the array's index error.
int FindLinkOptionsValueIndex(const kestrel::Array<kestrel::WideString>& formatValue);
// Removes the row whose value text stands at the index (its condition, value and name).
void RemoveFormatRowAt(kestrel::Array<kestrel::WideString>& formatValue, int valueIndex);
