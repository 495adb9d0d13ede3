// Name checks and end-of-edit decisions of the metadata table.
#include "lists/model/ParamDefListRules.h"

#include "kestrel/PropertyLookup.h"

namespace {
constexpr const char16_t* kTryAnother = u"Please type or choose a different metadata name.";
}

kestrel::WideString CParamDefListRules::ValidateMetaDataName(const char16_t* name, bool duplicate) {
    kestrel::WideString message;
    if (name == nullptr || *name == 0) {
        message = u"Name is required for a metadata.";
    } else if (kestrel::util::isReservedMetadataName(name)) {
        message.format(u"\"%ls\" is a reserved metadata name. %ls", name, kTryAnother);
    } else if (duplicate) {
        message.format(u"Duplicate found. %ls", kTryAnother);
    }
    return message;
}

bool CParamDefListRules::IsRowDisabled(bool hasOwner, bool ownerShowsReserved, const char16_t* name) {
    if (hasOwner && !ownerShowsReserved) {
        return false;
    }
    return kestrel::util::isReservedMetadataName(name);
}

MetadataEditStep CParamDefListRules::FirstStep(int flags, const char16_t* text, bool newRow, int column,
                                               const kestrel::WideString& nameMessage) {
    if ((flags & kEditCancelled) != 0 || text == nullptr) {
        return newRow ? MetadataEditStep::RemoveNewRow : MetadataEditStep::KeepRow;
    }
    if (column == MetaDataRow::NameField && !nameMessage.isNull()) {
        return MetadataEditStep::ReportName;
    }
    return MetadataEditStep::Store;
}

void CParamDefListRules::NextCellAfterStore(bool newRow, int column, int& nextRow, int& nextColumn, int row) {
    if (nextRow < 0 && nextColumn < 0 && newRow && column == MetaDataRow::NameField) {
        nextRow = row;
        nextColumn = MetaDataRow::ValueField;
    }
}
