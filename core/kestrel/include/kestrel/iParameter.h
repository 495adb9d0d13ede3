// The parameter interfaces: a component parameter (iParameter), a parameter that groups others
// (iGroupParameter), the parameter collection (iParameterCollection), and the enumerations they
// take.
//
// Operations are declared in the order of their operation table: implementations in several
// libraries share the one layout, so an operation is never moved or inserted between others.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Interface.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"

namespace kestrel {

class Value;
struct iContext;
struct iPropertyCollection;
struct iRunnerSoap;
struct iCopyParamScratch;

// 32-bit enumerations whose values the parameter library settles.
// Whether a parameter is an implementation parameter.
enum UserImplState : std::int32_t {};
// What a reference in a text stands for.
enum ReferencesFlags : std::uint32_t {};
// How a parameter group is copied between collections.
enum CopyParamGroupFlags : std::uint32_t {};
// Which descendants of a group parameter are listed.
enum DescendantFlags : std::uint32_t {};

// A parameter object is also an iProperty and an iMetaData, and a group parameter an
// iGroupParameter.
struct iParameter : public virtual CountedObject {
    VLT_INTERFACE(iParameter)

    virtual void assignFrom(const iParameter* source, int mask) = 0;
    virtual const char16_t* getHelp() const = 0;
    virtual void setHelp(const char16_t* help) = 0;
    virtual const char16_t* getType() const = 0;
    virtual void setType(const char16_t* type) = 0;
    virtual const char16_t* getGuid() const = 0;
    virtual void setGuid(const char16_t* guid) = 0;
    virtual bool isImplementation(const char16_t* text) const = 0;
    virtual UserImplState getUserImpl() = 0;
    virtual void setUserImpl(UserImplState state) = 0;
    virtual bool isBaseImpl(const char16_t* text) const = 0;
    virtual int getFlags() const = 0;
    virtual void setFlags(int flags) = 0;
    virtual const Array<WideString>& getLegalValues() const = 0;
    virtual const Array<WideString>& getStaticLegalValues() const = 0;
    virtual void setLegalValues(const Array<WideString>& values) = 0;
    virtual void clearLegalValues() = 0;
    virtual void setLegalValuesAreEnforced(bool enforced) = 0;
    virtual bool getLegalValuesAreEnforced() const = 0;
    virtual bool isLegalParam(const Value& value, WideString& message) const = 0;
    virtual bool isValidParam(const char16_t* componentName, bool strict, const Value& value,
                              Array<WideString>& messages) const = 0;
    virtual void getTextWithTokensReplaced(iContext* context, const iPropertyCollection* componentParameters,
                                           const iPropertyCollection* globalProperties,
                                           Array<WideString>& texts) const = 0;
    virtual void resetCalculableProperties() = 0;
    virtual bool isDataParam() const = 0;
    virtual bool isGroupParam() const = 0;
    virtual void getGroups(Array<WideString>& groups) const = 0;
    virtual bool getValid() const = 0;
    virtual const char16_t* getInvalidDetails() const = 0;
    virtual bool getEnabled() const = 0;
    virtual const char16_t* getDisabledDetails() const = 0;
    virtual void setValidationScript(const char16_t* script) = 0;
    virtual const char16_t* getValidationScript() const = 0;
    virtual void setEnablingScript(const char16_t* script) = 0;
    virtual const char16_t* getEnablingScript() const = 0;
    virtual void setLegalValuesScript(const char16_t* script) = 0;
    virtual const char16_t* getLegalValuesScript() const = 0;
    virtual void setValidationState(const iPropertyCollection* state) = 0;
    virtual const iPropertyCollection* getValidationState() const = 0;
    virtual void setEnablingState(const iPropertyCollection* state) = 0;
    virtual const iPropertyCollection* getEnablingState() const = 0;
    virtual void setLegalValuesState(const iPropertyCollection* state) = 0;
    virtual const iPropertyCollection* getLegalValuesState() const = 0;
    virtual void revalidate() const = 0;
    virtual void setReference(const char16_t* reference) = 0;
    virtual const char16_t* getReference() const = 0;
    virtual void setTagReference(ReferencesFlags what, const char16_t* reference) = 0;
    virtual const char16_t* getTagReference(ReferencesFlags what) const = 0;
    virtual void setValueWithReferencesResolved(const Value& value) = 0;
    virtual const Value& getValueWithReferencesResolved() const = 0;
    virtual void setIsDefinedOnComponent(bool defined) = 0;
    virtual bool isDefinedOnComponent() const = 0;
    virtual bool isInternal() const = 0;
    virtual bool canRevert(bool origType) const = 0;
    virtual void revert() = 0;
    virtual void setRevertable() = 0;
    virtual void setRevertType(const char16_t* type) = 0;
    virtual void clearRevertInfo() = 0;
};

struct iGroupParameter : public virtual CountedObject {
    VLT_INTERFACE(iGroupParameter)

    virtual void getMembers(Array<WideString>& names) const = 0;
    virtual std::uint32_t getMembersSize() const = 0;
    virtual void removeMember(const char16_t* name) = 0;
    virtual void addMember(const char16_t* name) = 0;
    virtual void renameMember(const char16_t* oldName, const char16_t* newName) = 0;
    virtual void insertMember(const char16_t* name, const char16_t* previousName) = 0;
    virtual bool isMember(const char16_t* name) const = 0;
    virtual void clearMembers() = 0;
    virtual bool isExpanded() const = 0;
    virtual void setExpanded(bool expanded) = 0;
};

// The class tag of the parameter library's parameter collection, which component definitions make
// for their parameters. (The parameter's own class tag is VLT_CParameterClassTag.)
inline constexpr char kParameterCollectionClassTag[] = "Veltrane.data.ParameterCollection";

// A parameter collection is also an iPropertyCollection.
struct iParameterCollection : public virtual CountedObject {
    VLT_INTERFACE(iParameterCollection)

    virtual iContext* getContext() const = 0;
    virtual void _setContext(iContext* context) = 0;
    virtual void getGroups(Array<Ptr<iGroupParameter>>& groups) const = 0;
    virtual iParameter* declare(const char16_t* name) = 0;
    virtual void revalidateParameters() const = 0;
    virtual void copyParameter(const iParameterCollection* source, const char16_t* name) = 0;
    virtual void setRunnerSoap(iRunnerSoap* runner) = 0;
    virtual iRunnerSoap* getRunnerSoap() const = 0;
    // names: the parameters to write, or null for all.
    virtual void serializeSubset(iByteOutputStream& out, Array<WideString>* names) const = 0;
    // Prepare and execute in one; the scratch is the caller's to look at afterwards.
    virtual bool copyParameterGroup(iParameterCollection* source, const char16_t* groupName, const char16_t* oldPrefix,
                                    const char16_t* newPrefix, CopyParamGroupFlags flags,
                                    Ptr<iCopyParamScratch>& scratch) = 0;
    virtual void copyParameterGroupPrepare(iParameterCollection* source, const char16_t* groupName,
                                           const char16_t* oldPrefix, const char16_t* newPrefix,
                                           CopyParamGroupFlags flags, Ptr<iCopyParamScratch>& scratch) = 0;
    virtual bool copyParameterGroupExecute(Ptr<iCopyParamScratch>& scratch) = 0;
    virtual void getDescendants(const iParameter* group, Array<WideString>& names, DescendantFlags flags) const = 0;
    // declare, the parameter then holding the value given, which it takes (value is left null): a
    // reader builds each value once in its final form instead of an empty text it then replaces.
    virtual iParameter* declareTaking(const char16_t* name, ObjPtr<Value>& value) = 0;
    // A number that changes with every change of the collection's parameters (a value set, a
    // parameter added, removed, renamed or moved, a group's members, a read or copy of the whole):
    // what was seen of them holds while the number stays the one it was seen at. No number is
    // given twice in a process, to this collection or another. 0: a collection that keeps none.
    virtual std::uint64_t getChangeStamp() const { return 0; }
};

}  // namespace kestrel
