// Doubles of the parameter library's classes over this library's real properties: a parameter, a
// parameter collection that declares such parameters, and a component that holds one.
#pragma once

#include <string>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Class.h"
#include "kestrel/Ptr.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrelTestSupport/UnusedInterfaces.h"
#include "zqbaseclient/Property.h"
#include "zqbaseclient/PropertyCollection.h"

namespace zqtest {

// A real property with the parameter fields the editing helpers use: a type, a flags word and the
// groups it belongs to. Its revert record, the metadata entry "VLT_InitializeUsingRevertInfo", is
// a text array of the name, type and value text that setRevertable saw; revert restores those
// three (the name through the collection).
class ParameterDouble : public CProperty, public kestrel::test::UnusedParameter {
    KESTREL_CLASS(ParameterDouble, kestrel::kNoPool)

    ParameterDouble() = default;
    ParameterDouble(const ParameterDouble&) = default;

    std::u16string type;
    int flags = 0;
    std::vector<std::u16string> groups;

    using CProperty::assignFrom;
    // Name, value, metadata and the fields above: the source must be a ParameterDouble.
    void assignFrom(const kestrel::iParameter* source, int mask) override;
    const char16_t* getType() const override { return type.c_str(); }
    void setType(const char16_t* text) override { type = text != nullptr ? text : u""; }
    int getFlags() const override { return flags; }
    void setFlags(int value) override { flags = value; }
    void getGroups(kestrel::Array<kestrel::WideString>& names) const override;
    // Without a record: "no revert record".
    void revert() override;
    void setRevertable() override;

protected:
    ~ParameterDouble() override = default;
};

// A real property collection whose properties are ParameterDoubles, with the parameter
// collection's declare. Declared under its own tag; tests bind the parameter collection's tag to it
// with kestrel::test::ScopedClass where a helper makes one by tag.
class ParameterCollectionDouble : public CPropertyCollection, public kestrel::iParameterCollection {
    KESTREL_CLASS(ParameterCollectionDouble, kestrel::kNoPool)

    ParameterCollectionDouble();
    ParameterCollectionDouble(const ParameterCollectionDouble& other);

    // The parameter of the name, or null.
    ParameterDouble* parameter(const char16_t* name) const;
    // A new parameter of the name, type and value.
    ParameterDouble* add(const char16_t* name, const char16_t* type, const char16_t* value);

    // How often declare was called, and the flags word a declared parameter starts with.
    int declared = 0;
    int declaredFlags = 0;

    // An empty text parameter of the name.
    kestrel::iParameter* declare(const char16_t* name) override;
    kestrel::iParameter* declareTaking(const char16_t*, kestrel::ObjPtr<kestrel::Value>&) override {
        kestrel::test::unusedOperation();
    }

    kestrel::iContext* getContext() const override { kestrel::test::unusedOperation(); }
    void _setContext(kestrel::iContext*) override { kestrel::test::unusedOperation(); }
    void getGroups(kestrel::Array<kestrel::Ptr<kestrel::iGroupParameter>>&) const override {
        kestrel::test::unusedOperation();
    }
    void revalidateParameters() const override { kestrel::test::unusedOperation(); }
    void copyParameter(const kestrel::iParameterCollection*, const char16_t*) override {
        kestrel::test::unusedOperation();
    }
    void setRunnerSoap(kestrel::iRunnerSoap*) override { kestrel::test::unusedOperation(); }
    kestrel::iRunnerSoap* getRunnerSoap() const override { kestrel::test::unusedOperation(); }
    void serializeSubset(kestrel::iByteOutputStream&, kestrel::Array<kestrel::WideString>*) const override {
        kestrel::test::unusedOperation();
    }
    bool copyParameterGroup(kestrel::iParameterCollection*, const char16_t*, const char16_t*, const char16_t*,
                            kestrel::CopyParamGroupFlags, kestrel::Ptr<kestrel::iCopyParamScratch>&) override {
        kestrel::test::unusedOperation();
    }
    void copyParameterGroupPrepare(kestrel::iParameterCollection*, const char16_t*, const char16_t*, const char16_t*,
                                   kestrel::CopyParamGroupFlags, kestrel::Ptr<kestrel::iCopyParamScratch>&) override {
        kestrel::test::unusedOperation();
    }
    bool copyParameterGroupExecute(kestrel::Ptr<kestrel::iCopyParamScratch>&) override {
        kestrel::test::unusedOperation();
    }
    void getDescendants(const kestrel::iParameter*, kestrel::Array<kestrel::WideString>&,
                        kestrel::DescendantFlags) const override {
        kestrel::test::unusedOperation();
    }

protected:
    ~ParameterCollectionDouble() override = default;
};

// A component whose parameter values are a ParameterCollectionDouble.
class ComponentDouble final : public kestrel::test::UnusedComponentInfo {
    KESTREL_CLASS(ComponentDouble, kestrel::kNoPool)

    ComponentDouble();

    ParameterCollectionDouble& parameters() { return *m_parameters; }

    kestrel::iPropertyCollection* getParameterValues() override;
    const kestrel::iPropertyCollection* getParameterValues() const override;

private:
    ComponentDouble(const ComponentDouble&) = default;
    ~ComponentDouble() override = default;

    kestrel::Ptr<ParameterCollectionDouble> m_parameters;
};

}  // namespace zqtest
