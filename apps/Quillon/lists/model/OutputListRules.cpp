// The output table's type tags and edit decisions.
#include "lists/model/OutputListRules.h"

namespace {

constexpr const char16_t* kTypeTags[] = {
    u"Veltrane.value.BooleanValue",           u"Veltrane.value.IntegerValue",
    u"Veltrane.value.DoubleValue",            u"Veltrane.value.StringValue",
    u"Veltrane.value.ByteArrayValue",         u"Veltrane.value.DoubleFingerprintValue",
    u"Veltrane.value.BitFingerprintValue",    u"Veltrane.value.IntegerFingerprintValue",
    u"Veltrane.value.StringFingerprintValue", u"Veltrane.value.FlexValue",
};

}  // namespace

const kestrel::Array<kestrel::WideString>& COutputListRules::TypeTags() {
    static const kestrel::Array<kestrel::WideString> tags = [] {
        kestrel::Array<kestrel::WideString> list;
        for (const char16_t* tag : kTypeTags) {
            list.add(kestrel::WideString(tag));
        }
        return list;
    }();
    return tags;
}

const char16_t* COutputListRules::NewOutputTypeTag() { return kTypeTags[9]; }

OutputEditStep COutputListRules::StepFor(const char16_t* text, int column) {
    if (text == nullptr) {
        // Only a name edit can belong to a new row: a row with a name refuses a second name edit.
        return column == NameColumn ? OutputEditStep::RemoveRow : OutputEditStep::EndOnly;
    }
    switch (column) {
    case NameColumn:
        return OutputEditStep::NameNewOutput;
    case TypeColumn:
        return OutputEditStep::ChangeType;
    default:
        return OutputEditStep::ChangeCategory;
    }
}
