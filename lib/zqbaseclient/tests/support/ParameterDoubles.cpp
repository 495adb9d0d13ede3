// The parameter doubles of zqbaseclientTestSupport/ParameterDoubles.h.
#include "zqbaseclientTestSupport/ParameterDoubles.h"

#include "kestrel/Constants.h"
#include "kestrel/PropertyLookup.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/Exception.h"

namespace zqtest {

// ---- ParameterDouble

KESTREL_DEFINE_CLASS(ParameterDouble, "Veltrane.test.ParameterDouble", CProperty, kestrel::iParameter)

void ParameterDouble::assignFrom(const kestrel::iParameter* source, int) {
    // The static_cast checks nothing itself, so the tag given to getAs has to name the same class
    // as the cast, and source has to be a ParameterDouble.
    const auto& other = *static_cast<const ParameterDouble*>(source->getAs(ParameterDouble::Tag()));
    // copyFrom is asked for name, value and metadata; type, flags and groups are carried over one
    // by one, so a further member would need its own line here.
    copyFrom(other, COPY_NAME | COPY_VALUE | COPY_METADATA);
    type = other.type;
    flags = other.flags;
    groups = other.groups;
}

void ParameterDouble::getGroups(kestrel::Array<kestrel::WideString>& names) const {
    // Drops what the caller's array held before, so that the result lists just this parameter's
    // groups.
    names.resize(0);
    for (const std::u16string& group : groups) {
        names.add(kestrel::WideString(group.c_str()));
    }
}

void ParameterDouble::revert() {
    // Looks for the record that setRevertable defines under the same metadata key; when there is
    // none, the throw comes before the parameter is changed.
    const kestrel::iProperty* record = kestrel::util::findMetadata(this, VLT_InitializeUsingRevertInfo);
    if (record == nullptr) {
        throw kestrel::Exception(u"no revert record");
    }
    const auto& fields = *static_cast<const kestrel::StringArrayValue*>(
        record->getRawValue().getAs(kestrel::StringArrayValue::Tag()));
    // The positions are fixed by setRevertable: 0 is the name, 1 the type, 2 the value as text.
    const kestrel::WideString name = fields[0];
    // A null text becomes an empty one, because a std::u16string must not be assigned from a null
    // pointer.
    type = fields[1].c_str() != nullptr ? fields[1].c_str() : u"";
    setValue(fields[2].c_str());
    SetName(name.c_str());
}

void ParameterDouble::setRevertable() {
    kestrel::StringArrayValue fields;
    // The order of the three add calls is the record's layout, which revert reads by index; change
    // both together.
    fields.add(getName());
    fields.add(type.c_str());
    kestrel::WideString text;
    getValue().getString(text);
    fields.add(text.c_str() != nullptr ? text.c_str() : u"");
    getInfo()->getMetaData()->define(VLT_InitializeUsingRevertInfo, fields, 0);
}

// ---- ParameterCollectionDouble

KESTREL_DEFINE_CLASS(ParameterCollectionDouble, "Veltrane.test.ParameterCollectionDouble", CPropertyCollection,
                     kestrel::iParameterCollection)

ParameterCollectionDouble::ParameterCollectionDouble() {
    // Binds the parameter class, so that the storage can make parameters by its tag.
    ParameterDouble::m_class();
    // With this tag the properties that define makes are ParameterDoubles, which the findAs in
    // parameter() relies on.
    SetPropertyClass(ParameterDouble::Tag());
}

ParameterCollectionDouble::ParameterCollectionDouble(const ParameterCollectionDouble& other)
    : CountedObject(other), CPropertyCollection(other), iParameterCollection(other) {}

ParameterDouble* ParameterCollectionDouble::parameter(const char16_t* name) const {
    kestrel::iProperty* property = find(name);
    return property != nullptr ? static_cast<ParameterDouble*>(property->findAs(ParameterDouble::Tag())) : nullptr;
}

ParameterDouble* ParameterCollectionDouble::add(const char16_t* name, const char16_t* type, const char16_t* value) {
    define(name, value, 0);
    ParameterDouble* made = parameter(name);
    made->setType(type);
    return made;
}

kestrel::iParameter* ParameterCollectionDouble::declare(const char16_t* name) {
    ++declared;
    // The lookup uses the name that the new property reports, not the argument.
    ParameterDouble* made = parameter(CPropertyCollection::define(name, u"", 0)->getName());
    made->flags = declaredFlags;
    return made;
}

// ---- ComponentDouble

KESTREL_DEFINE_CLASS(ComponentDouble, "Veltrane.test.ComponentDouble", kestrel::iComponentInfo)

ComponentDouble::ComponentDouble() : m_parameters(ParameterCollectionDouble::newInstance()) {}

kestrel::iPropertyCollection* ComponentDouble::getParameterValues() { return m_parameters.get(); }

const kestrel::iPropertyCollection* ComponentDouble::getParameterValues() const { return m_parameters.get(); }

}  // namespace zqtest
