// The property interfaces: one named property holding a value (iProperty), the ordered collection
// of properties (iPropertyCollection) and the metadata of properties and nodes (iMetaData).
//
// Operations are declared in the order of their operation table: implementations in several
// libraries share the one layout, so an operation is never moved or inserted between others.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Interface.h"

namespace kestrel {

class Value;
class MetaDataFlags;
struct iMetaData;

struct iProperty : public virtual CountedObject {
    VLT_INTERFACE(iProperty)

    virtual const char16_t* getName() const = 0;
    // The value as the property presents it; a property that computes its value (a parameter)
    // answers that here and its stored value through getRawValue.
    virtual const Value& getValue() const = 0;
    virtual Value& getEditableValue() = 0;
    virtual void setValue(double value) = 0;
    virtual void setValue(const char16_t* value) = 0;
    virtual void setValue(const Value& value) = 0;
    virtual bool hasNullValue() const = 0;
    virtual void appendValue(const char16_t* value) = 0;
    virtual void appendValue(const Value& value) = 0;
    virtual void assignFrom(const iProperty* source, int options) = 0;
    // Takes over the other property's value.
    virtual void attachValueFrom(iProperty* source) = 0;
    // The value, now owned by the caller.
    virtual Value* DetachValue() = 0;
    // The value becomes owned by the property.
    virtual void AttachValue(Value* value) = 0;
    // The stored value.
    virtual const Value& getRawValue() const = 0;
    virtual Value& getEditableRawValue() = 0;
    virtual iMetaData* getInfo() = 0;
    virtual const iMetaData* findInfo() const = 0;
    virtual void clearInfo() = 0;
};

// The option words of define are the implementation's. Made by the class tag
// VLT_PropertyCollectionClassTag (kestrel/Constants.h), served by the data-node library.
struct iPropertyCollection : public virtual CountedObject {
    VLT_INTERFACE(iPropertyCollection)

    virtual iProperty* get(std::uint32_t index) const = 0;
    virtual iProperty* get(const char16_t* name) const = 0;
    virtual iProperty* find(const char16_t* name) const = 0;
    virtual iProperty* define(const char16_t* name, double value, std::uint32_t options) = 0;
    virtual iProperty* define(const char16_t* name, const char16_t* value, std::uint32_t options) = 0;
    virtual iProperty* define(const char16_t* name, const Value& value, std::uint32_t options) = 0;
    virtual iProperty* define(const char16_t* name, std::uint32_t options) = 0;
    virtual void rename(const char16_t* oldName, const char16_t* newName) = 0;
    virtual bool isDefined(const char16_t* name) const = 0;
    virtual std::uint32_t getSize() const = 0;
    // Negative when absent.
    virtual int findIndex(const char16_t* name) const = 0;
    virtual std::uint32_t getIndex(const char16_t* name) const = 0;
    virtual void remove(std::uint32_t index) = 0;
    // Whether it was there.
    virtual bool remove(const char16_t* name) = 0;
    virtual void removeAll() = 0;
    virtual void reorderProperty(std::uint32_t from, std::uint32_t to) = 0;
    virtual void reorder(const Array<WideString>& names, bool defineMissing) = 0;
    virtual void keep(const Array<WideString>& names, bool defineMissing) = 0;
    virtual void assignFrom(const iPropertyCollection* source, bool replace) = 0;
    virtual void attachFrom(const iPropertyCollection* source, bool replace) = 0;
    virtual void appendFrom(const iPropertyCollection* source) = 0;
    virtual const Object* findOwner() const = 0;
    virtual void _setOwner(const Object* owner) = 0;
    // names: the properties to write, or null for all.
    virtual void internalSerialize(iByteOutputStream& out, Array<WideString>* names) const = 0;
};

struct iMetaData : public virtual CountedObject {
    VLT_INTERFACE(iMetaData)

    virtual void setMetaDataFlags(const MetaDataFlags& flags) = 0;
    virtual MetaDataFlags& getMetaDataFlags() = 0;
    virtual const MetaDataFlags& getMetaDataFlags() const = 0;
    virtual const iPropertyCollection* findMetaData() const = 0;
    // Created on demand.
    virtual iPropertyCollection* getMetaData() = 0;
    virtual void assignMetaDataFrom(const iMetaData* source) = 0;
    virtual void clearMetaData() = 0;
};

}  // namespace kestrel
