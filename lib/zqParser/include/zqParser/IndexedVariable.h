// zqExpressionIndexedVariableImp: the script variable of one element of an array property, as in
// a[3], m[2][5] or t[b].
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Value.h"
#include "zqParser/ExpressionVariableInterface.h"
#include "zqParser/RefCount.h"
#include "zqParser/ValueExpr.h"

// Reads and writes reach the element that the indices address; list-level operations go to the
// base variable (the variable of the indexed name, which the indexing node hands over before each
// use); operations that would change the number of values are refused. Indices count from 1, and
// an index whose value is a text of one or two letters is a column letter: a is 1, z 26, aa 27.
class zqExpressionIndexedVariableImp final : public zqExpressionVariableInterface {
public:
    explicit zqExpressionIndexedVariableImp(const kestrel::Array<zqRefCount<zqValueExprImp>>& indexExpressions);
    zqExpressionIndexedVariableImp(const zqExpressionIndexedVariableImp&) = delete;
    zqExpressionIndexedVariableImp& operator=(const zqExpressionIndexedVariableImp&) = delete;

    void SetBaseVariable(zqRefCount<zqExpressionVariableInterface> base) { m_base = std::move(base); }
    const zqRefCount<zqExpressionVariableInterface>& GetBaseVariable() const { return m_base; }

    void Reset() override;
    void ResetCalculated() override {}
    void SetOtherPropertyList(kestrel::iPropertyCollection*, const char16_t*, const char16_t*,
                              const char16_t*) override {}
    PropertyType GetType() const override { return m_base->GetType(); }
    const kestrel::WideString& GetName() const override { return m_base->GetName(); }
    kestrel::iProperty* CalculateProperty(kestrel::ExpressionContext& context) override;
    void SetExplicitlyCalculated() override { m_base->SetExplicitlyCalculated(); }
    double GetDouble(kestrel::ExpressionContext& context) override;
    bool GetBoolean(kestrel::ExpressionContext& context) override;
    const kestrel::WideString& GetString(kestrel::ExpressionContext& context) override;
    void GetStringValues(kestrel::ExpressionContext& context, kestrel::Array<kestrel::WideString>& values) override;
    void GetByteArray(kestrel::ExpressionContext& context, kestrel::Array<unsigned char>& bytes) override;
    const kestrel::Value& GetRaw(kestrel::ExpressionContext& context) override;
    kestrel::Value& GetEditableRaw(kestrel::ExpressionContext& context) override;
    void SetDouble(kestrel::ExpressionContext& context, double value) override;
    void SetBoolean(kestrel::ExpressionContext& context, bool value) override;
    void SetString(kestrel::ExpressionContext& context, const char16_t* text) override;
    void AppendToString(kestrel::ExpressionContext& context, const kestrel::WideString& text) override;
    void AppendToString(kestrel::ExpressionContext& context, const char16_t* text) override;
    void SetByteArray(kestrel::ExpressionContext& context, const kestrel::Array<unsigned char>& bytes) override;
    void SetRaw(kestrel::ExpressionContext& context, const kestrel::Value& value) override;
    void AppendDouble(kestrel::ExpressionContext& context, double value) override;
    void AppendBoolean(kestrel::ExpressionContext& context, bool value) override;
    void AppendString(kestrel::ExpressionContext& context, const char16_t* text) override;
    void AppendValue(kestrel::ExpressionContext& context, const kestrel::Value& value) override;
    void InsertValue(kestrel::ExpressionContext& context, const kestrel::Value& value, int index) override;
    void RemoveValue(kestrel::ExpressionContext& context, int index) override;
    bool IsDefined(kestrel::ExpressionContext& context) override;
    void ContractText(kestrel::ExpressionContext& context, const char16_t* separator) override;
    void ExpandText(kestrel::ExpressionContext& context, const char16_t* separator) override;
    void Rename(kestrel::ExpressionContext& context, zqRefCount<zqExpressionVariableInterface> other) override;
    void Clear(kestrel::ExpressionContext& context) override { m_base->Clear(context); }
    int GetNumValues(kestrel::ExpressionContext& context, int dimension) override;
    int GetNumValues(kestrel::ExpressionContext& context) override;
    int GetNumDimensions(kestrel::ExpressionContext& context) override;
    void Resize(kestrel::ExpressionContext& context, const kestrel::Array<std::uint32_t>& sizes) override;
    void Resize(kestrel::ExpressionContext& context, int size) override;
    void SetArrayElementType(kestrel::ExpressionContext& context, const kestrel::WideString& type) override;
    bool ShouldRemoveIfCalculated(bool force) override { return m_base->ShouldRemoveIfCalculated(force); }
    void RemoveIfCalculated(kestrel::ExpressionContext& context, bool force) override;
    void Remove(kestrel::ExpressionContext& context) override { m_base->Remove(context); }
    void Invalidate() override { m_base->Invalidate(); }
    kestrel::iPropertyCollection* Plist(kestrel::ExpressionContext& context) override { return m_base->Plist(context); }
    kestrel::iProperty* PlistFind(kestrel::ExpressionContext& context, const char16_t* name) override;
    int PlistFindIndex(kestrel::ExpressionContext& context, const char16_t* name) override;
    int GetPropertyListIndex(kestrel::ExpressionContext& context) override;
    // The base variable's property; none fails with the missing-array message.
    kestrel::iProperty* GetProperty(kestrel::ExpressionContext& context) override;
    bool IsIndexed() const override { return true; }

private:
    int line() const;
    // The indices as the index expressions give them, counted from 0; a negative one is kept as its
    // unsigned 32-bit pattern, so that it fails every range check.
    void readIndices(kestrel::ExpressionContext& context);
    // The same, checked against the base variable's sizes.
    void validateIndices(kestrel::ExpressionContext& context);
    const kestrel::Value& element(kestrel::ExpressionContext& context, bool forWriting);
    // The array adapted to hold value, when its element class differs; null when it needs none.
    kestrel::ObjPtr<kestrel::Value> adaptedArray(const kestrel::Value& array, const kestrel::Value& value) const;

    zqRefCount<zqExpressionVariableInterface> m_base;
    kestrel::Array<zqRefCount<zqValueExprImp>> m_indexExpressions;
    kestrel::Array<std::uint32_t> m_indices;
    kestrel::WideString m_text;
    kestrel::WideString m_indexText;
    kestrel::ObjPtr<kestrel::Value> m_element;
};
