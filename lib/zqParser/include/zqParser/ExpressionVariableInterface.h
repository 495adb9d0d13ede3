// zqExpressionVariableInterface: what nodes and built-in functions see of a script variable, the
// object behind a name (or one element of an array property) that a script reads and writes.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/Object.h"
#include "zqParser/RefCount.h"

namespace kestrel {
class ExpressionContext;
class Value;
struct iProperty;
struct iPropertyCollection;
}  // namespace kestrel

// Operations are declared in their slot order, the same in every implementation. Indices of
// InsertValue and RemoveValue count from 1.
class zqExpressionVariableInterface : public virtual kestrel::CountedObject {
public:
    // Which property list a variable searches; a variable's kind never changes.
    enum PropertyType : std::int32_t {
        Global = 0,           // @name: the global list
        Local = 1,            // name or %name: the current data record's list
        ExpressionLocal = 2,  // #name: the script-local list
        Other = 3,            // a list that a built-in function hands over
    };

    zqExpressionVariableInterface() = default;
    zqExpressionVariableInterface(const zqExpressionVariableInterface&) = default;
    zqExpressionVariableInterface& operator=(const zqExpressionVariableInterface&) = default;
    ~zqExpressionVariableInterface() override = default;
    // Variables are counted objects of the system, made with new and held through zqRefCount.
    void deleteInstance() override { delete this; }

    virtual void Reset() = 0;
    virtual void ResetCalculated() = 0;
    virtual bool IsLocal() const { return GetType() == Local; }
    virtual bool IsExprLocal() const { return GetType() == ExpressionLocal; }
    virtual bool IsGlobal() const { return GetType() == Global; }
    // The list of a kind-3 variable: its kind of list, the owner's kind and the owner's name. The
    // texts are kept, not copied.
    virtual void SetOtherPropertyList(kestrel::iPropertyCollection* list, const char16_t* listKind,
                                      const char16_t* ownerKind, const char16_t* ownerName);
    virtual PropertyType GetType() const = 0;
    virtual const kestrel::WideString& GetName() const = 0;
    virtual kestrel::iProperty* CalculateProperty(kestrel::ExpressionContext& context) = 0;
    virtual void SetExplicitlyCalculated() = 0;
    virtual double GetDouble(kestrel::ExpressionContext& context) = 0;
    virtual bool GetBoolean(kestrel::ExpressionContext& context) = 0;
    virtual const kestrel::WideString& GetString(kestrel::ExpressionContext& context) = 0;
    // GetString's text put in text with first, else appended to it (a text join's step).
    virtual void JoinText(kestrel::ExpressionContext& context, kestrel::WideString& text, bool first);
    virtual void GetStringValues(kestrel::ExpressionContext& context, kestrel::Array<kestrel::WideString>& values) = 0;
    virtual void GetByteArray(kestrel::ExpressionContext& context, kestrel::Array<unsigned char>& bytes) = 0;
    virtual const kestrel::Value& GetRaw(kestrel::ExpressionContext& context) = 0;
    virtual kestrel::Value& GetEditableRaw(kestrel::ExpressionContext& context) = 0;
    virtual void SetDouble(kestrel::ExpressionContext& context, double value) = 0;
    virtual void SetBoolean(kestrel::ExpressionContext& context, bool value) = 0;
    virtual void SetString(kestrel::ExpressionContext& context, const char16_t* text) = 0;
    virtual void AppendToString(kestrel::ExpressionContext& context, const kestrel::WideString& text) = 0;
    virtual void AppendToString(kestrel::ExpressionContext& context, const char16_t* text) = 0;
    virtual void SetByteArray(kestrel::ExpressionContext& context, const kestrel::Array<unsigned char>& bytes) = 0;
    virtual void SetRaw(kestrel::ExpressionContext& context, const kestrel::Value& value) = 0;
    // SetRaw of a number or truth value (a DoubleValue or BooleanValue) that the caller holds, so
    // that no property's value is it and it is no text: a variable may then write it without
    // asking either.
    virtual void SetNumberOrTruth(kestrel::ExpressionContext& context, const kestrel::DoubleValue& value) {
        SetRaw(context, value);
    }
    virtual void SetNumberOrTruth(kestrel::ExpressionContext& context, const kestrel::BooleanValue& value) {
        SetRaw(context, value);
    }
    virtual void AppendDouble(kestrel::ExpressionContext& context, double value) = 0;
    virtual void AppendBoolean(kestrel::ExpressionContext& context, bool value) = 0;
    virtual void AppendString(kestrel::ExpressionContext& context, const char16_t* text) = 0;
    virtual void AppendValue(kestrel::ExpressionContext& context, const kestrel::Value& value) = 0;
    virtual void InsertValue(kestrel::ExpressionContext& context, const kestrel::Value& value, int index) = 0;
    virtual void RemoveValue(kestrel::ExpressionContext& context, int index) = 0;
    virtual bool IsDefined(kestrel::ExpressionContext& context) = 0;
    virtual void ContractText(kestrel::ExpressionContext& context, const char16_t* separator) = 0;
    virtual void ExpandText(kestrel::ExpressionContext& context, const char16_t* separator) = 0;
    virtual void Rename(kestrel::ExpressionContext& context, zqRefCount<zqExpressionVariableInterface> other) = 0;
    virtual void Clear(kestrel::ExpressionContext& context) = 0;
    // The size of one dimension, counted from 1.
    virtual int GetNumValues(kestrel::ExpressionContext& context, int dimension) = 0;
    virtual int GetNumValues(kestrel::ExpressionContext& context) = 0;
    virtual int GetNumDimensions(kestrel::ExpressionContext& context) = 0;
    virtual void Resize(kestrel::ExpressionContext& context, const kestrel::Array<std::uint32_t>& sizes) = 0;
    virtual void Resize(kestrel::ExpressionContext& context, int size) = 0;
    virtual void SetArrayElementType(kestrel::ExpressionContext& context, const kestrel::WideString& type) = 0;
    virtual bool ShouldRemoveIfCalculated(bool force) = 0;
    virtual void RemoveIfCalculated(kestrel::ExpressionContext& context, bool force) = 0;
    virtual void Remove(kestrel::ExpressionContext& context) = 0;
    virtual void Invalidate() = 0;
    // The slot of the data record's storage where the variable last found its property, for a
    // data-record variable that remembers one: records of one layout hold a name at one place, so
    // the parsed script asks the next record for what stands there before it runs.
    virtual bool GetRememberedSlot(std::uint32_t& /*slot*/) const { return false; }
    virtual kestrel::iPropertyCollection* Plist(kestrel::ExpressionContext& context) = 0;
    virtual kestrel::iProperty* PlistFind(kestrel::ExpressionContext& context, const char16_t* name) = 0;
    virtual int PlistFindIndex(kestrel::ExpressionContext& context, const char16_t* name) = 0;
    virtual int GetPropertyListIndex(kestrel::ExpressionContext& context) = 0;
    virtual kestrel::iProperty* GetProperty(kestrel::ExpressionContext& context) = 0;
    virtual bool IsIndexed() const = 0;
};

// Every variable of one parse, in order of creation; shared by the parse's variable factory, the
// parsed script and the built-ins that make variables forget what they found, so a counted array.
class zqVariableArray final : public kestrel::CountedObject,
                              public kestrel::Array<zqRefCount<zqExpressionVariableInterface>> {
public:
    zqVariableArray() = default;
    void deleteInstance() override { delete this; }

private:
    ~zqVariableArray() override = default;
};
