// CParameterCollection: the ordered collection of a component's parameters, which keeps group member
// lists in step with renames and removals and carries the context and runner client of scripts.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"
#include "kestrel/iParameter.h"
#include "zqbaseclient/PropertyCollection.h"

// Every property the collection defines is a CParameter. The context is not counted: whoever sets
// it clears it again.
//
// "Veltrane.data.ParameterCollection", a pool without limit.
class CParameterCollection : public CPropertyCollection, public kestrel::iParameterCollection {
    KESTREL_CLASS(CParameterCollection, -1)

    // The version of the binary form.
    static constexpr std::uint32_t PARAMETER_COLLECTION_VERSION = 201;

    // Bits of kestrel::DescendantFlags.
    static constexpr std::uint32_t DescendantSkipParentLinks = 1;
    static constexpr std::uint32_t DescendantIncludeSelf = 2;
    static constexpr std::uint32_t DescendantNested = 4;
    static constexpr std::uint32_t DescendantAppend = 8;

    CParameterCollection& operator=(const CParameterCollection& other);

    // ---- kestrel::iParameterCollection
    kestrel::iContext* getContext() const override;
    void _setContext(kestrel::iContext* context) override;
    // Appends every group parameter, in collection order.
    void getGroups(kestrel::Array<kestrel::Ptr<kestrel::iGroupParameter>>& groups) const override;
    // The parameter of the name, made when missing; an existing one has its value reset to the
    // empty text.
    kestrel::iParameter* declare(const char16_t* name) override;
    void revalidateParameters() const override;
    // Declares the name here as a full copy of the source's parameter; a group brings its members,
    // in the source's order. Fails naming the group when a group is, through others, its own member.
    void copyParameter(const kestrel::iParameterCollection* source, const char16_t* name) override;
    void setRunnerSoap(kestrel::iRunnerSoap* runner) override;
    kestrel::iRunnerSoap* getRunnerSoap() const override;
    void serializeSubset(kestrel::iByteOutputStream& out, kestrel::Array<kestrel::WideString>* names) const override;
    bool copyParameterGroup(kestrel::iParameterCollection* source, const char16_t* groupName,
                            const char16_t* oldPrefix, const char16_t* newPrefix, kestrel::CopyParamGroupFlags flags,
                            kestrel::Ptr<kestrel::iCopyParamScratch>& scratch) override;
    void copyParameterGroupPrepare(kestrel::iParameterCollection* source, const char16_t* groupName,
                                   const char16_t* oldPrefix, const char16_t* newPrefix,
                                   kestrel::CopyParamGroupFlags flags,
                                   kestrel::Ptr<kestrel::iCopyParamScratch>& scratch) override;
    bool copyParameterGroupExecute(kestrel::Ptr<kestrel::iCopyParamScratch>& scratch) override;
    // The group and everything below it, in collection order unless nested. Fails naming the group
    // when a group is, through others, its own member.
    void getDescendants(const kestrel::iParameter* group, kestrel::Array<kestrel::WideString>& names,
                        kestrel::DescendantFlags flags) const override;

    // ---- kestrel::iPropertyCollection, where the groups follow
    // Every group that lists the old name lists the new one.
    void rename(const char16_t* oldName, const char16_t* newName) override;
    void remove(std::uint32_t index) override;
    bool remove(const char16_t* name) override;

    // ---- kestrel::Object: the version, the base collection's body, then the groups with their
    // members.
    void serialize(kestrel::iByteOutputStream& out) const override;
    // "Deserialization version mismatch (%ld , %ld)" for another version; what was read before a
    // failure stays.
    void deserialize(kestrel::iByteInputStream& in) override;

    // ---- kestrel::PooledObject
    void onActivate() override;
    void onDeactivate() override;

protected:
    CParameterCollection();
    CParameterCollection(const CParameterCollection& other);
    ~CParameterCollection() override;

    // The binary form; with names, only those parameters and the groups they name.
    void internalSerialize(kestrel::iByteOutputStream& out, kestrel::Array<kestrel::WideString>* names) const override;

private:
    void serializeGroups(kestrel::iByteOutputStream& out, const kestrel::Array<kestrel::WideString>* names) const;
    void deserializeGroups(kestrel::iByteInputStream& in);
    void removePropertyFromGroups(const char16_t* name);
    // getDescendants with the groups open on the way down in path.
    void collectDescendants(const kestrel::iParameter* group, kestrel::Array<kestrel::WideString>& names,
                            std::uint32_t flags, kestrel::Array<kestrel::WideString>& path) const;
    void copyParameterAlong(const kestrel::iParameterCollection* source, const char16_t* name,
                            kestrel::Array<kestrel::WideString>& path);
    void sortByPosition(kestrel::Array<kestrel::WideString>& names) const;

    kestrel::iContext* m_context = nullptr;
    kestrel::Ptr<kestrel::iRunnerSoap> m_runnerSoap;
};
