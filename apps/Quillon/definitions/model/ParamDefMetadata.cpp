// paramdefmeta: the metadata page's entries, commits and deletes on the real metadata collection.
#include "definitions/model/ParamDefMetadata.h"

#include "kestrel/CText.h"
#include "kestrel/MetaDataFlags.h"
#include "kestrel/PropertyLookup.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"

namespace paramdefmeta {

// Keeps the rows of a metadata grid and the collection behind them in step. ListedEntries reads
// what is shown, and Commit and Delete write one row's change straight into the collection passed
// in. Commit does not test for duplicates itself, so a caller asks IsDuplicate with the grid's
// names first. No state is kept here between calls.
const char16_t* const kDefaultHelp = u"Click on a metadata property in the grid to view its help.";
const char16_t* const kUserDefinedHelp = u"Customer defined metadata property. \nHelp is not available.";

namespace {

kestrel::WideString metadataValueText(const kestrel::iProperty& property) {
    kestrel::WideString text;
    property.getValue().getString(text);
    return text.isNull() ? kestrel::WideString(u"") : text;
}

// An entry without info has no flags and counts as shown.
bool isHidden(const kestrel::iProperty& property) {
    const kestrel::iMetaData* info = property.findInfo();
    return info != nullptr && info->getMetaDataFlags().isSet(kHiddenMetadata);
}

void defineEntry(kestrel::iPropertyCollection& metadata, const kestrel::WideString& name,
                 const kestrel::WideString& value) {
    metadata.define(name.c_str(), 0U)->setValue(value.c_str() != nullptr ? value.c_str() : u"");
}

}  // namespace

std::vector<Entry> ListedEntries(const kestrel::iPropertyCollection& metadata) {
    std::vector<Entry> entries;
    for (std::uint32_t i = 0; i < metadata.getSize(); ++i) {
        const kestrel::iProperty* property = metadata.get(i);
        // The null test must come first, as the other two use the property. Skipped entries leave
        // no gap, so a row's number need not be the entry's index in the collection.
        if (property == nullptr || kestrel::util::isReservedMetadataName(property->getName()) || isHidden(*property)) {
            continue;
        }
        entries.push_back({kestrel::WideString(property->getName()), metadataValueText(*property)});
    }
    return entries;
}

kestrel::WideString Commit(kestrel::iPropertyCollection& metadata, bool newRow, const kestrel::WideString& oldName,
                           const kestrel::WideString& name, const kestrel::WideString& value) {
    // An empty name is not looked up and counts as not found, which lets a cleared name reach the
    // removal below.
    kestrel::iProperty* existing = name.isEmpty() ? nullptr : metadata.find(name.c_str());
    if (newRow) {
        if (existing != nullptr) {
            // The typed value is dropped in favour of the stored one. If a hidden entry holds "a"
            // and the new row says "b", the entry is shown again and "a" is answered.
            existing->getInfo()->getMetaDataFlags().clear(kHiddenMetadata);
            return metadataValueText(*existing);
        }
        if (!name.isEmpty()) {
            defineEntry(metadata, name, value);
        }
        return value;
    }
    if (existing != nullptr) {
        existing->setValue(value.c_str() != nullptr ? value.c_str() : u"");
        return value;
    }
    // Reached when the new name is empty or not yet in the collection. Renaming A to B removes A
    // and defines B, with only the value passed in carried over; clearing the name just removes A.
    if (!oldName.isEmpty()) {
        metadata.remove(oldName.c_str());
    }
    if (!name.isEmpty()) {
        defineEntry(metadata, name, value);
    }
    return value;
}

void Delete(kestrel::iPropertyCollection& metadata, const kestrel::WideString& name) {
    if (!name.isEmpty()) {
        metadata.remove(name.c_str());
    }
}

// The row itself is left out by its index, so a negative row compares with all names. Null and
// empty names are equal, so two unnamed rows are duplicates.
bool IsDuplicate(const kestrel::Array<kestrel::WideString>& names, const char16_t* name, int row) {
    for (std::uint32_t i = 0; i < names.getSize(); ++i) {
        if (static_cast<int>(i) != row &&
            kestrel::compareNoCase(names[i].c_str() != nullptr ? names[i].c_str() : u"", name != nullptr ? name : u"") ==
                0) {
            return true;
        }
    }
    return false;
}

kestrel::WideString HelpText(const kestrel::WideString& name, const kestrel::WideString* predefinedHelp) {
    // The pointer decides, not its text: a predefined help that is empty is still the one shown.
    if (predefinedHelp != nullptr) {
        return *predefinedHelp;
    }
    return kestrel::WideString(name.isEmpty() ? kDefaultHelp : kUserDefinedHelp);
}

}  // namespace paramdefmeta
