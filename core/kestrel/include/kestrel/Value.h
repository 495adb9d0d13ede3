// kestrel::Value, the base of every property value, and the converters between value classes.
//
// A value has one owner (a property, an array, a caller's ObjPtr) and is handed back with
// deleteInstance, which returns it to its class pool. Copies are made with clone or cloneValue.
// Values of one class copy with assignToSameClass; values of different classes copy with assignTo,
// which finds the converter registered for the exact pair of class tags that getClassTag answers:
// a pair registered for a base class never serves a derived class.
//
// A value class declares itself like every class (kestrel/Object.h), naming its direct base, so
// that it answers its own tag and then the tags of its tagged bases:
//
//     class IntegerValue : public Value {                // header
//         KESTREL_CLASS(IntegerValue, -1)
//         ...the class's own members...
//     };
//     KESTREL_DEFINE_CLASS(IntegerValue, "Veltrane.value.IntegerValue", Value)   // source
//
// Each value class registers the converters it owns from its own static registerConverters(), one
// static FunctionConverter (or TypedValueConverter) per pair, which the library's initialiser calls
// after building the class's tag, class object and leak detector.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Class.h"
#include "kestrel/ClassTag.h"
#include "kestrel/Object.h"
#include "kestrel/Throw.h"
#include "kestrelCore/AllocBase.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace kestrel {

class Value;

// The converter of one ordered pair of value classes. The registry hands it only values whose class
// tags form its pair.
class ValueTypeConverter {
public:
    ValueTypeConverter(const ValueTypeConverter&) = delete;
    ValueTypeConverter& operator=(const ValueTypeConverter&) = delete;
    virtual ~ValueTypeConverter();
    // Writes the content of `from` into the existing value `to`; `from` is not changed.
    virtual void convert(const Value& from, Value& to) const = 0;

protected:
    ValueTypeConverter() = default;
};

// "Veltrane.value.Value"; abstract: creating or cloning one throws "It is invalid to create an
// interface instance: %hs" or "It is invalid to clone an interface: %hs".
class Value : public Object, public PooledObject {
    KESTREL_CLASS(Value, kAbstract)

    // ---- Object
    // The Value part writes and reads nothing; every value class calls these first.
    void serialize(iByteOutputStream& out) const override = 0;
    void deserialize(iByteInputStream& in) override = 0;

    // ---- Value
    // The number of items held: 1.
    virtual std::uint32_t getSize() const;
    // 0 for everything but the multi-dimensional arrays.
    virtual std::uint32_t getNumDimensions() const;
    virtual int getInteger() const = 0;
    virtual bool getBoolean() const = 0;
    // A new value of the same class and content from the class pool; the caller owns it.
    virtual Value* cloneValue() const = 0;
    virtual double getDouble() const = 0;
    // Replaces `out` with the value as text.
    virtual void getString(WideString& out) const = 0;
    // Replace `out` with the value as a list.
    virtual void getArray(Array<WideString>& out) const = 0;
    virtual void getArray(Array<double>& out) const = 0;
    virtual void getArray(Array<int>& out) const = 0;
    virtual void getArray(Array<bool>& out) const = 0;
    // Debugging text: findString's text, or "undefined" when it finds none; with bit 0 of flags the
    // tag name and ":" come first. Always true.
    virtual bool dump(WideString& out, int flags) const;

    // The class of the items this value holds: its own class unless it is a container.
    virtual const ClassTag& getItemValueType() const;
    // The array class that holds values of this class: the value array unless a class has a typed one.
    virtual const ClassTag& getArrayValueType() const;
    // Copies this value's content into `target`, which is of the same class.
    virtual void assignToSameClass(Value& target) const = 0;
    // The getter's result and true; a class that may hold no value answers false.
    virtual bool findDouble(double& out) const;
    virtual bool findInteger(int& out) const;
    virtual bool findBoolean(bool& out) const;
    virtual bool findString(WideString& out) const;
    // Negative, 0 or positive. Values of different classes order by class-tag name (see
    // compareClassNames). Not a strict weak order for every class (a NaN double compares greater
    // than anything, itself included): never hand it to a sorting algorithm or an ordered container.
    virtual int compare(const Value& other) const = 0;
    // The value's text for an XML document and the name of its XML type (empty for none); false
    // when the value has no text. By default getString's text, an empty type name and true.
    virtual bool getXMLText(WideString& text, WideString& typeName) const;
    // By default the text is converted into this value from a StringValue, so a class without a
    // conversion from StringValue fails with "Could not convert from %hs to %hs". typeName is not
    // used.
    virtual void setFromXMLText(const WideString& text, const WideString& typeName);
    // Back to the class's empty state.
    virtual void clear() = 0;

    // ---- PooledObject
    // clear, each time the pool hands the value out.
    void onActivate() override;

    // ---- Conversion between classes
    // Whether assignTo into a value of class `target` can succeed: the same class always can,
    // another only when a converter is registered for the pair.
    bool canAssignTo(const ClassTag& target) const;
    // Copies this value into `target`: the same class through assignToSameClass, another through
    // the converter of the pair; none throws "Could not convert from %hs to %hs" (this value's tag
    // name, the target's), leaving the target unchanged. A failing conversion may leave the target
    // partly written.
    void assignTo(Value& target) const;
    // Queue the converter of a pair, or its withdrawal; the map is updated at the next search, and
    // the last entry for a pair wins. Both do nothing once the registry is closed at unload. The
    // registry keeps references to the tags and the converter, which must outlive it.
    static void RegisterTypeConverter(const ClassTag& from, const ClassTag& to, ValueTypeConverter* converter);
    static void UnRegisterTypeConverter(const ClassTag& from, const ClassTag& to);
    // Builds the registry's lock and the guard that closes the registry when the library unloads.
    // Called once by the library's initialiser; the converters registered before it withdraw
    // their pairs after the registry is closed, so those withdrawals do nothing.
    static void openConverterRegistry();
    // What the guard does at unload: drops the queue and the map, and from then on registrations
    // and withdrawals return without effect. The registry stays closed for the rest of the process.
    static void closeConverterRegistry();

protected:
    Value() = default;
    Value(const Value& other) : Object(other), PooledObject(other) {}
    Value& operator=(const Value&) { return *this; }
    ~Value() override;

    // The order of two values of different classes: the other's tag name against this value's, byte
    // by byte as signed characters; the other's byte minus this one's at the first difference, 0 when
    // the names are equal. A missing name of the other gives -1 (0 when both are missing); a missing
    // own name gives 1.
    int compareClassNames(const Value& other) const;

    // Another value of T's class tag, as a T, for the same-class operations of T. Every class answers
    // its own tag or that of a base it presents itself as (KESTREL_DEFINE_CLASS checks that it
    // derives from it), so a value of T's tag is a T and is converted directly, without the walk of
    // getAs; a value of any other tag is asked through getAs, which throws as always when it has no
    // T part.
    template <class T>
    static T& sameClass(Value& other) {
        if (other.getClassTag() == T::Tag()) {
            return static_cast<T&>(other);
        }
        return *static_cast<T*>(other.getAs(T::Tag()));
    }
    template <class T>
    static const T& sameClass(const Value& other) {
        return sameClass<T>(const_cast<Value&>(other));
    }

private:
    // Folds the queued registrations into the converter map, creating the map on first use.
    static void SyncMap();
};

// The converter of the pair (From, To). Constructing one registers the pair with this object;
// destroying it withdraws the pair. Each registered pair is one class derived from it that
// implements convertTyped, with one static instance.
template <class From, class To>
class TypedValueConverter : public ValueTypeConverter {
public:
    TypedValueConverter() { Value::RegisterTypeConverter(From::Tag(), To::Tag(), this); }
    ~TypedValueConverter() override {
        guardedDestructor(u"ValueTypeConverter", [] { Value::UnRegisterTypeConverter(From::Tag(), To::Tag()); });
    }

    // The two values are reached as From and To through their tags, so a value that is not of
    // the pair's classes fails with NotImplementedException instead of being misread.
    void convert(const Value& from, Value& to) const final {
        convertTyped(*static_cast<const From*>(from.getAs(From::Tag())), *static_cast<To*>(to.getAs(To::Tag())));
    }

protected:
    // Reads `from` through its public operations and writes `to` in place.
    virtual void convertTyped(const From& from, To& to) const = 0;
};

// A pair whose conversion is one plain function: one static FunctionConverter<From, To, &function>
// per pair.
template <class From, class To, void (*Function)(const From&, To&)>
class FunctionConverter final : public TypedValueConverter<From, To> {
protected:
    void convertTyped(const From& from, To& to) const override { Function(from, to); }
};

}  // namespace kestrel
