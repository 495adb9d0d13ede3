// zqExpressionVariableImp: the script variable of one name, which stands for the property of that
// name in one of the evaluation's property lists.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iComponent.h"
#include "kestrel/iContext.h"
#include "kestrel/iProperty.h"
#include "zqParser/ExpressionVariableInterface.h"
#include "zqbaseclient/Property.h"
#include "zqbaseclient/PropertyCollectionData.h"
#include "zqbaseclient/XmlQuery.h"

class zqExpressionVariableFactory;

// The variable holds no value: every read and write goes to its property. It searches the property
// once per binding and keeps it until Invalidate (which the parsed script calls before each
// evaluation), first at the position where it last found its property (records of one layout
// hold each name at the same position) and by name only when that one is not it; a data-record
// variable looks at that position as the parsed script begins its run over a record. It answers
// GetString from a text cache, and prepares a path query again only when a
// different path arrives, so that reads and writes inside script loops do not search each time.
// A property is created on its first write, with the class of what is written. A data-record
// property that is missing when it is read is calculated on demand when the server's component
// database names a component that calculates it; the runner of that component is kept across
// evaluations, and only the database's change count is compared again after ResetCalculated.
class zqExpressionVariableImp final : public zqExpressionVariableInterface {
public:
    // A variable without a name, which a built-in function names at run time with SetName.
    zqExpressionVariableImp(const zqExpressionVariableFactory& factory, PropertyType kind);
    zqExpressionVariableImp(const zqExpressionVariableFactory& factory, const char16_t* name, PropertyType kind);
    zqExpressionVariableImp(const zqExpressionVariableImp&) = delete;
    zqExpressionVariableImp& operator=(const zqExpressionVariableImp&) = delete;
    ~zqExpressionVariableImp() override;
    // Each variable begins a cache line of its own, so that the fields a run over a record reads
    // and resets (the first ones, with the interface pointer) lie on one line and not across two.
    static void* operator new(std::size_t size);
    static void operator delete(void* block) noexcept;

    // A name that differs from the current one other than in the case of A-Z drops what was
    // prepared for calculating the old one; the variable is invalidated in every case.
    void SetName(const char16_t* name);

    void Reset() override;
    void ResetCalculated() override;
    void SetOtherPropertyList(kestrel::iPropertyCollection* list, const char16_t* listKind, const char16_t* ownerKind,
                              const char16_t* ownerName) override;
    PropertyType GetType() const override { return m_kind; }
    const kestrel::WideString& GetName() const override { return m_name; }
    kestrel::iProperty* CalculateProperty(kestrel::ExpressionContext& context) override;
    void SetExplicitlyCalculated() override { m_calculationState = ExplicitlyCalculated; }
    // Inline, so that a reference node that holds the variable as itself reads it without a call.
    // A plain property's number or truth value is read in place (CProperty::FindPlainValue).
    double GetDouble(kestrel::ExpressionContext& context) override {
        const kestrel::iProperty& property = bindForReading(context);
        if (const auto* number = CProperty::FindPlainValue<kestrel::DoubleValue>(property)) {
            return number->getDouble();
        }
        const kestrel::Value& value = property.getValue();
        return value.getSize() == 0 ? 0.0 : value.getDouble();
    }
    bool GetBoolean(kestrel::ExpressionContext& context) override {
        const kestrel::iProperty& property = bindForReading(context);
        if (const auto* truth = CProperty::FindPlainValue<kestrel::BooleanValue>(property)) {
            return truth->getBoolean();
        }
        const kestrel::Value& value = property.getValue();
        return value.getSize() == 0 ? false : value.getBoolean();
    }
    const kestrel::WideString& GetString(kestrel::ExpressionContext& context) override;
    // A text the property holds is joined as it stands, without a copy in the text cache.
    void JoinText(kestrel::ExpressionContext& context, kestrel::WideString& text, bool first) override;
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
    // Written in place into a plain property that holds a value of the same class
    // (CProperty::AssignPlainInPlace), else as SetRaw writes it.
    void SetNumberOrTruth(kestrel::ExpressionContext& context, const kestrel::DoubleValue& value) override {
        writeNumberOrTruth(context, value);
    }
    void SetNumberOrTruth(kestrel::ExpressionContext& context, const kestrel::BooleanValue& value) override {
        writeNumberOrTruth(context, value);
    }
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
    void Clear(kestrel::ExpressionContext& context) override;
    int GetNumValues(kestrel::ExpressionContext& context, int dimension) override;
    int GetNumValues(kestrel::ExpressionContext& context) override;
    int GetNumDimensions(kestrel::ExpressionContext& context) override;
    void Resize(kestrel::ExpressionContext& context, const kestrel::Array<std::uint32_t>& sizes) override;
    void Resize(kestrel::ExpressionContext& context, int size) override;
    void SetArrayElementType(kestrel::ExpressionContext& context, const kestrel::WideString& type) override;
    bool ShouldRemoveIfCalculated(bool force) override;
    void RemoveIfCalculated(kestrel::ExpressionContext& context, bool force) override;
    void Remove(kestrel::ExpressionContext& context) override;
    // Inline, as the parsed script calls it for every variable before each record.
    void Invalidate() override {
        m_listIndex = -1;
        m_bound = false;
        m_property = nullptr;
        m_textCacheValid = false;
        m_calculationState = NotCalculated;
    }
    bool GetRememberedSlot(std::uint32_t& slot) const override;
    // A run's start over a data record (the parsed script's startRecord): Invalidate, then bind at
    // once to the property that the first search would find where a data-record variable last
    // found its property (GetPropertyNamedAt), asked of the record's slots. Whether it bound.
    // Inline, as it is asked of every variable before each record.
    bool StartRecord(const CPropertyCollectionData::NamedSlots& slots) {
        const char16_t* name = m_kind == Local ? m_lastName : nullptr;
        CProperty* found = CPropertyCollectionData::FindPropertyNamedAt(slots, name, m_lastPosition);
        StartRecord(found);
        return found != nullptr;
    }
    // Invalidate, binding at once to found when there is one.
    void StartRecord(kestrel::iProperty* found) {
        Invalidate();
        if (found != nullptr) {
            bind(found);
        }
    }
    kestrel::iPropertyCollection* Plist(kestrel::ExpressionContext& context) override;
    kestrel::iProperty* PlistFind(kestrel::ExpressionContext& context, const char16_t* name) override;
    int PlistFindIndex(kestrel::ExpressionContext& context, const char16_t* name) override;
    int GetPropertyListIndex(kestrel::ExpressionContext& context) override;
    kestrel::iProperty* GetProperty(kestrel::ExpressionContext& context) override;
    bool IsIndexed() const override { return false; }

private:
    enum CalculationState : int { NotCalculated = 0, CalculatedOnDemand = 1, ExplicitlyCalculated = 2 };

    void bindGlobalList();
    // The property for a read: an absent one is calculated when it can be, else the read is unbound.
    kestrel::iProperty& bindForReading(kestrel::ExpressionContext& context) {
        return m_bound && m_property != nullptr ? *m_property : bindForReadingFirst(context);
    }
    kestrel::iProperty& bindForReadingFirst(kestrel::ExpressionContext& context);
    // The failure of Plist for the variable's kind when its list is missing.
    [[noreturn]] void throwNoList() const;
    // The property for a write: searched unless bound, never calculated; null when absent.
    kestrel::iProperty* findForWriting(kestrel::ExpressionContext& context) {
        return m_bound ? m_property : GetProperty(context);
    }
    void bind(kestrel::iProperty* property) {
        m_property = property;
        m_bound = true;
    }
    // The property of the variable's own name in its list, as PlistFind finds it.
    kestrel::iProperty* findOwnProperty(kestrel::ExpressionContext& context);
    // Remembers where the property that a search by name found stands, and its name text.
    void rememberPosition(const CPropertyCollectionData& data, const kestrel::iProperty& property);
    void forgetPosition();
    // Defines the property on the variable's list (at a hierarchical location when the name holds
    // one) and binds to it.
    template <class V>
    void define(kestrel::ExpressionContext& context, const V& value);
    // Writes the value into the property found for writing (null: defines it), as SetRaw does once
    // it has settled that the value is neither the property's own nor a text.
    void writeValue(kestrel::ExpressionContext& context, kestrel::iProperty* property, const kestrel::Value& value);
    template <class V>
    void writeNumberOrTruth(kestrel::ExpressionContext& context, const V& value) {
        kestrel::iProperty* property = findForWriting(context);
        if (property != nullptr && CProperty::AssignPlainInPlace<V>(*property, value)) {
            m_textCacheValid = false;
            return;
        }
        writeValue(context, property, value);
    }
    kestrel::iProperty* findByPath(kestrel::ExpressionContext& context, const char16_t* name);
    kestrel::iNode* pathStartNode(kestrel::ExpressionContext& context);
    // Whether a server could calculate a missing property of this name; prepares the runner of the
    // component that calculates it.
    bool HaveServerForProperty();
    // Whether the component of the runner held is still the system's own after the database changed.
    bool runnerStillCurrent(kestrel::iServerConfigAndDB& database);
    void makeRunner();
    [[noreturn]] void throwUnbound(kestrel::ExpressionContext& context);
    void setCache(const kestrel::WideString& text);
    // GetString's text of the property's value, from the text cache (filled when it is not valid).
    const kestrel::WideString& textOf(const kestrel::Value& value);

    // What every evaluation reads and resets comes first, on as few cache lines as can be: a script
    // runs over many records, each of which brings its own properties into the cache.
    kestrel::iProperty* m_property = nullptr;
    // Where the property was last found by name, and its name text (an interned copy held by the
    // variable; null when nothing is remembered).
    const char16_t* m_lastName = nullptr;
    std::uint32_t m_lastPosition = 0;
    PropertyType m_kind;
    int m_listIndex = -1;
    CalculationState m_calculationState = NotCalculated;
    bool m_bound = false;
    bool m_textCacheValid = false;
    bool m_calculatorsFetched = false;
    bool m_calculationInfoStale = true;
    // The name begins with "/": decided when the variable is named, so that finding the property
    // does not read the name's text.
    bool m_nameIsPath = false;
    kestrel::WideString m_name;
    kestrel::WideString m_textCache;
    kestrel::Ptr<kestrel::iContext> m_context;
    kestrel::Ptr<kestrel::iPropertyCollection> m_globalList;
    kestrel::Ptr<kestrel::iPropertyCollection> m_otherList;
    kestrel::Ptr<kestrel::iRunComponent> m_runner;
    kestrel::Array<kestrel::WideString> m_calculators;
    const char16_t* m_otherListKind = nullptr;
    const char16_t* m_otherOwnerKind = nullptr;
    const char16_t* m_otherOwnerName = nullptr;
    kestrel::StringArrayValue m_textList;
    bool m_pathInAttributeForm = false;
    bool m_pathEndsInAttribute = false;
    kestrel::WideString m_lastPath;
    XMLQuery m_query;
    kestrel::Array<QueryResult> m_queryResults;
    int m_databaseChangeCount = 0;
};
