// MetaDataRow: one metadata item as the metadata page and its table exchange it.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

// A field's text and its legal values (for a value: those of the predefined metadata of that
// name; none for metadata the user defined).
struct MetaDataCell {
    kestrel::WideString text;
    kestrel::Array<kestrel::WideString> legalValues;
};

// Field 0 is the name, field 1 the value; any other index is refused.
class MetaDataRow {
public:
    static constexpr int NameField = 0;
    static constexpr int ValueField = 1;

    MetaDataCell& Field(int index);
    const MetaDataCell& Field(int index) const;

private:
    MetaDataCell m_name;
    MetaDataCell m_value;
};
