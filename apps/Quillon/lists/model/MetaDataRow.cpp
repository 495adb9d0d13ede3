// The two fields of a metadata item.
#include "lists/model/MetaDataRow.h"

#include "kestrelCore/Exception.h"

namespace {
[[noreturn]] void refuseField(int index) {
    throw kestrel::Exception(u"Metadata field index %d is out of range!", index);
}
}  // namespace

MetaDataCell& MetaDataRow::Field(int index) {
    return const_cast<MetaDataCell&>(static_cast<const MetaDataRow&>(*this).Field(index));
}

const MetaDataCell& MetaDataRow::Field(int index) const {
    if (index == NameField) {
        return m_name;
    }
    if (index == ValueField) {
        return m_value;
    }
    refuseField(index);
}
