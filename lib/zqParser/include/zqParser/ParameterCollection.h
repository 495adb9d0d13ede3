// CParameterCollection: the ordered collection of a component's parameters, which keeps group member
// lists in step with renames and removals and carries the context and runner client of scripts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/HashMap.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iParameter.h"
#include "zqbaseclient/PropertyCollection.h"

namespace kestrel {
struct iComponentInfo;
struct iProtocolInfo;
}  // namespace kestrel

class CParameter;

// Every property the collection defines is a CParameter. The context is not counted: whoever sets
// it clears it again.
//
// kestrel::kParameterCollectionClassTag, a pool without limit.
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
    // The same with the value taken as the parameter's, or, for an existing one, set as its value.
    kestrel::iParameter* declareTaking(const char16_t* name, kestrel::ObjPtr<kestrel::Value>& value) override;
    // Moves with every change of a parameter (each CParameter tells its collection), with every
    // parameter the storage gains, loses or moves, and with every read, copy or assignment of the
    // collection as a whole.
    std::uint64_t getChangeStamp() const override;
    void revalidateParameters() const override;
    // Declares the name here as a full copy of the source's parameter; a group brings its members,
    // in the source's order. Fails naming the group when a group is, through others, its own member.
    void copyParameter(const kestrel::iParameterCollection* source, const char16_t* name) override;
    void setRunnerSoap(kestrel::iRunnerSoap* runner) override;
    kestrel::iRunnerSoap* getRunnerSoap() const override;
    void serializeSubset(kestrel::iByteOutputStream& out, kestrel::Array<kestrel::WideString>* names) const override;
    bool copyParameterGroup(kestrel::iParameterCollection* source, const char16_t* groupName, const char16_t* oldPrefix,
                            const char16_t* newPrefix, kestrel::CopyParamGroupFlags flags,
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
    // ---- kestrel::iPropertyCollection, as the base does, with the change stamp moved: they may
    // change values of parameters held without a call on the parameter.
    void assignFrom(const kestrel::iPropertyCollection* source, bool replace) override;
    void attachFrom(const kestrel::iPropertyCollection* source, bool replace) override;
    void appendFrom(const kestrel::iPropertyCollection* source) override;

    // ---- kestrel::Object: the version, the base collection's body, then the groups with their
    // members.
    void serialize(kestrel::iByteOutputStream& out) const override;
    // "Deserialization version mismatch (%ld , %ld)" for another version; what was read before a
    // failure stays.
    void deserialize(kestrel::iByteInputStream& in) override;

    // ---- kestrel::PooledObject
    void onActivate() override;
    void onDeactivate() override;

    // ---- Links
    // Resolves every link parameter of the collection against the component, its protocol and the
    // global properties (each may be null). Parameters that a parent link adds are not visited.
    static void resolve(kestrel::iParameterCollection* collection, const kestrel::iPropertyCollection* globals,
                        kestrel::iComponentInfo* component, kestrel::iProtocolInfo* protocol);
    // The same pass as resolve; the designer runs both, so the second sees what the first added.
    static void resolvePromotions(kestrel::iParameterCollection* collection,
                                  const kestrel::iPropertyCollection* globals, kestrel::iComponentInfo* component,
                                  kestrel::iProtocolInfo* protocol);
    // A parent link copies the protocol's group of its value under its own name; a global-property
    // link takes value and metadata from the component's, the protocol's or the global property; a
    // text link becomes a "URLType" naming a private file that holds the text. A target that
    // cannot be found leaves the parameter as it is.
    static void resolveParameter(kestrel::iParameter* parameter, kestrel::iParameterCollection* collection,
                                 const kestrel::iPropertyCollection* globals, kestrel::iComponentInfo* component,
                                 kestrel::iProtocolInfo* protocol);
    // Member name to the name of the last group that lists it.
    static void createMemberToParentHash(const kestrel::iParameterCollection* collection,
                                         kestrel::HashMapNoCase<kestrel::WideString, kestrel::WideString>& map);

    // ---- The member index, for the collection's own parameters: which groups list a member name
    // (A-Z folded), found by the name rather than by asking every group. It is built on first use
    // and again after parameters came or went; groups report the changes of their lists as they
    // make them.
    // The hash under which the index keeps a member name.
    static std::uint64_t memberHash(const char16_t* member);
    // Appends the groups whose stored lists may hold a name of that hash (a group may come more
    // than once, and every answer is to be checked against the group's own list). False when the
    // index cannot say (a group of another class is held, or there was no memory for the index):
    // the caller then asks every group.
    bool findListingGroups(std::uint64_t hash, std::vector<CParameter*>& groups) const;
    void memberListed(CParameter* group, std::uint64_t hash);
    void memberUnlisted(CParameter* group, const char16_t* member);
    // A group's list changed as a whole.
    void memberListsChanged();

    // ---- Revalidation by generation: revalidateParameters gives the collection a new generation,
    // and a CParameter whose results were computed under another one computes them again when
    // next asked. So marking all results out of date costs the same for any number of parameters.
    std::uint64_t getValidationGeneration() const { return m_validationGeneration; }

    // ---- The change stamp (getChangeStamp): a parameter of the collection changed.
    void noteChange() const;

protected:
    CParameterCollection();
    CParameterCollection(const CParameterCollection& other);
    ~CParameterCollection() override;

    // The binary form; with names, only those parameters and the groups they name.
    void internalSerialize(kestrel::iByteOutputStream& out, kestrel::Array<kestrel::WideString>* names) const override;

private:
    // Sets the collection to make parameters, where it does not yet.
    void makeParameters();
    // Replaces the "$(" tokens of a text value from the collection's parameters; a token that
    // gives several texts makes the value a list.
    void doTokenReplacement(kestrel::iProperty* property, const kestrel::iPropertyCollection* collection);
    // The new names of copied parameters, from the prefix rule or their parent groups.
    static void renameMembers(const kestrel::iPropertyCollection& source,
                              const kestrel::Array<kestrel::WideString>& oldNames, const char16_t* oldPrefix,
                              const char16_t* newPrefix, bool unpromote, bool parentRule,
                              kestrel::Array<kestrel::WideString>& newNames);
    // Rewrites the old names that the parameter's three scripts quote.
    static void fixScripts(kestrel::iParameter& parameter, const kestrel::Array<kestrel::WideString>& oldNames,
                           const kestrel::Array<kestrel::WideString>& newNames);
    static bool fixScript(const kestrel::Array<kestrel::WideString>& oldNames,
                          const kestrel::Array<kestrel::WideString>& newNames, const char16_t* script,
                          std::u16string& output);
    static bool fixScriptInternal(const kestrel::Array<kestrel::WideString>& oldNames,
                                  const kestrel::Array<kestrel::WideString>& newNames, std::u16string_view opening,
                                  std::u16string_view closing, std::u16string& output);
    // One position of a group copy.
    void copyPosition(kestrel::iCopyParamScratch& s, std::uint32_t i);

    void serializeGroups(kestrel::iByteOutputStream& out, const kestrel::Array<kestrel::WideString>* names) const;
    // indexStartedEmpty: the member index was started empty after the parameters were read.
    void deserializeGroups(kestrel::iByteInputStream& in, bool indexStartedEmpty);
    // The members of one group of the table, each added as addMember adds it.
    void readGroupMembers(kestrel::iByteInputStream& in, kestrel::iGroupParameter& group);
    struct UncheckedGroups;
    void readGroupMembersUnchecked(kestrel::iByteInputStream& in, CParameter& group, UncheckedGroups& read);
    // afterFailure: the read stopped part way, and every name goes through addMember.
    void settleUncheckedGroups(UncheckedGroups& read, bool afterFailure);
    void removePropertyFromGroups(const char16_t* name);
    // getDescendants with the groups open on the way down in path.
    void collectDescendants(const kestrel::iParameter* group, kestrel::Array<kestrel::WideString>& names,
                            std::uint32_t flags, kestrel::Array<kestrel::WideString>& path) const;
    void copyParameterAlong(const kestrel::iParameterCollection* source, const char16_t* name,
                            kestrel::Array<kestrel::WideString>& path);
    void sortByPosition(kestrel::Array<kestrel::WideString>& names) const;

    // The change stamp, and the storage's arrangement and slot count it was last given for: the
    // storage arranges and appends without the collection being asked. They come first, beside the
    // interface's table pointer that a call of getChangeStamp reads too: a load reads every
    // member's stamp, and a large protocol's collections are not in the cache.
    mutable std::uint64_t m_changeStamp = 0;
    mutable std::uint64_t m_stampedArrangement = 0;
    mutable std::uint32_t m_stampedSlots = 0;
    kestrel::iContext* m_context = nullptr;
    kestrel::Ptr<kestrel::iRunnerSoap> m_runnerSoap;
    struct MemberIndex;
    // Marks the member index for building again when next asked.
    void dropMemberIndex() const;
    // Starts the member index after the parameters were read, when it can be known to be empty.
    // True when it did.
    bool startMemberIndexAfterRead(std::uint32_t recordsWithoutMembers);
    mutable std::unique_ptr<MemberIndex> m_memberIndex;
    mutable std::uint64_t m_validationGeneration = 0;
    // Moves the change stamp when a step that changes the collection ends, however it ends: a step
    // that fails part-way may have changed some of the parameters.
    class ChangeStampWhenDone {
    public:
        explicit ChangeStampWhenDone(const CParameterCollection& collection) : m_collection(collection) {}
        ChangeStampWhenDone(const ChangeStampWhenDone&) = delete;
        ChangeStampWhenDone& operator=(const ChangeStampWhenDone&) = delete;
        ~ChangeStampWhenDone() { m_collection.noteChange(); }

    private:
        const CParameterCollection& m_collection;
    };
    // A generation no collection had before.
    static std::uint64_t newGeneration();
};
