// CParameter, a component parameter: a property with its definition (help, type, GUID, flags,
// legal values), its scripts and their results, its references and its group members.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"
#include "kestrel/SlotReset.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/iContext.h"
#include "kestrel/iParameter.h"
#include "zqParser/ExpressionCache.h"
#include "zqbaseclient/Property.h"

namespace kestrel {
struct iComponentInfoProvider;
}

class CParameterCollection;
namespace parameter_read {
struct Scratch;
}
class CLegalValueList;

// The parent parameter collection supplies the context of evaluations and is told to revalidate
// its parameters when one that affects validation changes. Help texts and type names are interned
// in the unique-string table, and parameters whose static legal values are the same texts in the
// same order share one list (getStaticLegalValues hands out its texts without a copy per
// parameter). Used by one thread at a time: the const getters of validity, enabling and legal
// values (getValid, getEnabled, getLegalValues and their details) run the scripts and keep their
// results and states in the parameter; another thread works on a copy.
//
// VLT_CParameterClassTag, a pool of at most 1000 idle objects.
class CParameter : public CProperty, public kestrel::iParameter, public kestrel::iGroupParameter {
    KESTREL_CLASS(CParameter, 1000)

    // The kinds of check.
    static const int CheckingValidation;
    static const int CheckingEnabling;
    static const int CheckingLegalValues;

    // Bits of the flags word.
    static constexpr int FLAG_REQUIRED = 0x1;
    static constexpr int FLAG_VISIBLE = 0x2;
    static constexpr int FLAG_MULTIPLE = 0x4;
    static constexpr int FLAG_HIDDEN = 0x8;
    // Mask of copyFrom that copies the whole parameter; any bit above CProperty's three copies the
    // parameter's own fields.
    static constexpr int COPY_ALL = 0xFFFF;
    // The version of the parameter's record.
    static constexpr std::int32_t RECORD_VERSION = 18269;

    CParameter();
    CParameter(const CParameter& other);
    CParameter& operator=(const CParameter& other);

    // ---- kestrel::iProperty, where a parameter differs from a property
    // The stored value; an empty text value is first replaced by a one-element array of the empty
    // text.
    const kestrel::Value& getValue() const override;
    // The stored value, never the one getValue gives.
    const kestrel::Value& getRawValue() const override;
    // Both take the value handed out as changed (the collection's change stamp moves).
    kestrel::Value& getEditableRawValue() override;
    kestrel::Value& getEditableValue() override;
    // Each of these, and every other change of the parameter, moves its collection's change stamp.
    void attachValueFrom(kestrel::iProperty* source) override;
    kestrel::Value* DetachValue() override;
    void AttachValue(kestrel::Value* value) override;
    // As setValue(lasting): the collection revalidates when the parameter affects it.
    void ShareValue(const kestrel::Value& lasting) override;
    // Each of these first makes the parent collection revalidate when the parameter affects
    // validation.
    void setValue(double value) override;
    void setValue(const char16_t* value) override;
    void setValue(const kestrel::Value& value) override;
    void appendValue(const char16_t* value) override;
    void appendValue(const kestrel::Value& value) override;
    // The source's CProperty part (NotImplementedException for another class), copied with mask.
    void assignFrom(const kestrel::iProperty* source, int mask) override;
    // The low three bits are CProperty's parts; any other bit copies the parameter fields of a
    // parameter source.
    void copyFrom(const CProperty& source, int mask) override;
    void SetName(const char16_t* name) override;

    // ---- kestrel::iParameter
    void assignFrom(const kestrel::iParameter* source, int mask) override;
    const char16_t* getHelp() const override;
    void setHelp(const char16_t* help) override;
    // "StringType" when no type is set.
    const char16_t* getType() const override;
    // "ExpressionType" and "TextExpressionType" (letters A-Z in either case) also mark the value as
    // an expression in the metadata flags; no type clears that mark.
    void setType(const char16_t* type) override;
    const char16_t* getGuid() const override;
    void setGuid(const char16_t* guid) override;
    bool isImplementation(const char16_t* text) const override;
    kestrel::UserImplState getUserImpl() override;
    void setUserImpl(kestrel::UserImplState state) override;
    bool isBaseImpl(const char16_t* text) const override;
    int getFlags() const override;
    void setFlags(int flags) override;
    // The effective legal values of the last legal-value check.
    const kestrel::Array<kestrel::WideString>& getLegalValues() const override;
    const kestrel::Array<kestrel::WideString>& getStaticLegalValues() const override;
    void setLegalValues(const kestrel::Array<kestrel::WideString>& values) override;
    void clearLegalValues() override;
    void setLegalValuesAreEnforced(bool enforced) override;
    bool getLegalValuesAreEnforced() const override;
    bool isLegalParam(const kestrel::Value& value, kestrel::WideString& message) const override;
    bool isValidParam(const char16_t* componentName, bool strict, const kestrel::Value& value,
                      kestrel::Array<kestrel::WideString>& messages) const override;
    void getTextWithTokensReplaced(kestrel::iContext* context, const kestrel::iPropertyCollection* componentParameters,
                                   const kestrel::iPropertyCollection* globalProperties,
                                   kestrel::Array<kestrel::WideString>& texts) const override;
    void resetCalculableProperties() override;
    // True until a definition attribute is set.
    bool isDataParam() const override;
    // A parameter with members, or of the type "GroupType" (exactly).
    bool isGroupParam() const override;
    // The names of the parent collection's groups that hold this parameter, in collection order.
    void getGroups(kestrel::Array<kestrel::WideString>& groups) const override;
    // The group getGroups names first, as its property, without building the names; null when no
    // group holds this parameter. A grid asks this of every row it places under its group.
    const kestrel::iProperty* findFirstGroup() const;
    // getValid (true).
    bool getValid() const override;
    // Brings validation and enabling up to date; the bool is not used.
    bool getValid(bool unused) const;
    const char16_t* getInvalidDetails() const override;
    // getEnabled (false).
    bool getEnabled() const override;
    // Brings enabling up to date, and validation too when alsoValidate.
    bool getEnabled(bool alsoValidate) const;
    const char16_t* getDisabledDetails() const override;
    void setValidationScript(const char16_t* script) override;
    const char16_t* getValidationScript() const override;
    void setEnablingScript(const char16_t* script) override;
    const char16_t* getEnablingScript() const override;
    void setLegalValuesScript(const char16_t* script) override;
    const char16_t* getLegalValuesScript() const override;
    void setValidationState(const kestrel::iPropertyCollection* state) override;
    const kestrel::iPropertyCollection* getValidationState() const override;
    void setEnablingState(const kestrel::iPropertyCollection* state) override;
    const kestrel::iPropertyCollection* getEnablingState() const override;
    void setLegalValuesState(const kestrel::iPropertyCollection* state) override;
    const kestrel::iPropertyCollection* getLegalValuesState() const override;
    // Marks the three script results out of date.
    void revalidate() const override;
    void setReference(const char16_t* reference) override;
    const char16_t* getReference() const override;
    void setTagReference(kestrel::ReferencesFlags what, const char16_t* reference) override;
    // The stored text of the tag; else 2 the help, 8 the enabling, 16 the validation and 32 the
    // legal-values script; "The tag type %d is not supported" for any other tag.
    const char16_t* getTagReference(kestrel::ReferencesFlags what) const override;
    void setValueWithReferencesResolved(const kestrel::Value& value) override;
    // The resolved texts when any were set, else the raw value.
    const kestrel::Value& getValueWithReferencesResolved() const override;
    void setIsDefinedOnComponent(bool defined) override;
    bool isDefinedOnComponent() const override;
    bool isInternal() const override;
    bool canRevert(bool origType) const override;
    void revert() override;
    void setRevertable() override;
    void setRevertType(const char16_t* type) override;
    void clearRevertInfo() override;

    // ---- kestrel::iGroupParameter. Member names match with the letters A-Z folded; a null name
    // matches a null or empty member and the other way round. In a collection, getMembers and
    // isMember pass over a member whose user-interface implementation status differs from the
    // group's: the designer keeps the implementation's groups and the user's groups apart.
    void getMembers(kestrel::Array<kestrel::WideString>& names) const override;
    std::uint32_t getMembersSize() const override;
    void removeMember(const char16_t* name) override;
    // Nothing for a name already a member here or of any group of the parent, or the own name.
    void addMember(const char16_t* name) override;
    void renameMember(const char16_t* oldName, const char16_t* newName) override;
    // After previousName (nothing when it is no member), or at the front when it is null.
    void insertMember(const char16_t* name, const char16_t* previousName) override;
    bool isMember(const char16_t* name) const override;
    void clearMembers() override;
    bool isExpanded() const override;
    // The member list as stored, without getMembers's filter: what the collection's group table
    // carries, so that writing and reading a collection loses no member.
    const kestrel::Array<kestrel::WideString>& getStoredMembers() const { return members(); }
    // For the collection's read of its group table, which checks the table's members all at once
    // after it: count names read from in straight into the stored list, after what it holds,
    // without addMember's checks and without telling the member index (a name that fails to
    // arrive leaves no entry); and the stored list handed over whole (left empty here), for its
    // names to be added again one by one when that check finds a name addMember would pass over.
    void readStoredMembers(kestrel::iByteInputStream& in, std::int32_t count);
    void takeStoredMembers(kestrel::Array<kestrel::WideString>& into);
    void setExpanded(bool expanded) override;

    // ---- CParameter's own
    // The source's members (null: none).
    virtual void assignMembers(const kestrel::iGroupParameter* source);

    // ---- Token replacement
    // Bits of the evaluation flags.
    static constexpr unsigned int EVAL_TOKENS = 1;
    static constexpr unsigned int EVAL_EXPRESSIONS = 4;
    static constexpr unsigned int EVAL_REFERENCES = 8;

    // Replaces the tokens of text and appends the outcome to out: one entry, or one per value when
    // the whole text is one token of a list value (none for an empty list). tokenIndexHint is the
    // position of the first "$(" in text, or -1 when unknown. True when any token was replaced.
    // text may be left emptied.
    static bool ReplaceTokensInString(kestrel::iContext* context, const char16_t* parameterName,
                                      kestrel::WideString& text, std::uint32_t tokenIndexHint,
                                      const kestrel::iPropertyCollection* componentParameters,
                                      const kestrel::iPropertyCollection* globalProperties, unsigned int flags,
                                      kestrel::Array<kestrel::WideString>& out);

    // While one of these lives on a thread, a token naming a "PasswordType" parameter gives
    // "*****" (the empty text for an empty password) instead of the password: scripts hold one
    // while they run, so that no text a script reads carries a password in the clear.
    class MaskPasswordsScope {
    public:
        MaskPasswordsScope();
        ~MaskPasswordsScope();
        MaskPasswordsScope(const MaskPasswordsScope&) = delete;
        MaskPasswordsScope& operator=(const MaskPasswordsScope&) = delete;
        static bool active();

    private:
        // The thread's count of scopes, found once: a script holds a scope for each run, and the
        // library reaches its thread-local variables only through a call into the loader.
        int* m_depth;
    };

    // The text cut to maximum characters with "..." appended when it is longer.
    static kestrel::WideString& LimitStringLength(kestrel::WideString& text, std::uint32_t maximum);

    // The parsed form of one of the parameter's scripts, kept while the script text and its state
    // stay the same: revalidation runs the scripts again and again, parsing them once is enough. The
    // script's @ variables bind the state they were parsed under, so a state replaced by another
    // collection (a copy, or a state cleared and made again) needs a new parse. Those variables
    // hold the state they bound, so its address is not reused while the parse lives.
    struct ParsedScript {
        kestrel::WideString text;
        const kestrel::iPropertyCollection* state = nullptr;
        kestrel::Ptr<zqExpressionListImp> parsed;
    };

    // ---- kestrel::Object: the parameter's record
    // The version, the parameter's own fields, then CProperty's form. Members are not in it.
    void serialize(kestrel::iByteOutputStream& out) const override;
    // "Deserialization version mismatch (%ld , %ld)" for another version. Reading leaves the
    // members alone and marks the script results out of date; a state the record lacks stays.
    void deserialize(kestrel::iByteInputStream& in) override;

    // ---- kestrel::PooledObject
    void onActivate() override;
    void onDeactivate() override;
    // Also every line of the parameter: its own members lie past a plain property's lines.
    void AskForReleaseLines() const override;

protected:
    ~CParameter() override;
    // Whether a change revalidates the collection depends on the name: asked again, as SetName does.
    void RenamedByStorage() override;

    // Fills out with the evaluated texts; true when anything was replaced, resolved or evaluated.
    bool GetEvaluatedText(kestrel::iContext* context, const kestrel::iPropertyCollection* componentParameters,
                          const kestrel::iPropertyCollection* globalProperties, unsigned int flags,
                          kestrel::Array<kestrel::WideString>& out) const;
    bool DoReplaceMacroTokens(kestrel::iContext* context, const kestrel::iPropertyCollection* componentParameters,
                              const kestrel::iPropertyCollection* globalProperties, std::uint32_t tokenIndexHint,
                              const char16_t* parameterName, unsigned int flags,
                              kestrel::Array<kestrel::WideString>& texts) const;
    bool DoReplaceReferences(kestrel::iComponentInfoProvider* provider, const char16_t* parameterName,
                             kestrel::Array<kestrel::WideString>& texts) const;
    bool CheckIfExpression(kestrel::iContext* context, const kestrel::Array<kestrel::WideString>& texts) const;
    void DoExpressionEvaluation(kestrel::Array<kestrel::WideString>& texts) const;

private:
    struct TagReference {
        std::uint32_t tag = 0;
        kestrel::WideString text;
        friend void resetSlot(TagReference& slot) {
            slot.tag = 0;
            kestrel::resetSlot(slot.text);
        }
    };

    // ---- Validation, enabling and legal values
    void CheckValidation(int kinds) const;
    void validate(int kinds) const;
    void RunEnablingScript() const;
    void RunLegalValuesScript() const;
    void RunValidationScript() const;
    // Parses (or reuses) the script and prepares the context: the state becomes the validation
    // context's global properties and the working list is emptied.
    kestrel::Ptr<zqExpressionListImp> PrepareScript(ParsedScript& cache, const kestrel::WideString& text,
                                                    kestrel::iPropertyCollection* state) const;
    // groups: those that list the parameter, as ListingGroups finds them.
    void SetEnabledResults(kestrel::iPropertyCollection* results,
                           const kestrel::Array<kestrel::Ptr<kestrel::iGroupParameter>>& groups) const;
    void SetLegalValuesResults(kestrel::iPropertyCollection* results) const;
    void SetValidationResults(kestrel::iPropertyCollection* results) const;
    bool isRequiredWithNoValue() const;
    void CheckMemberParametersAreValid() const;
    bool IsCollapsedForValidationPurposes() const;
    bool IsCollapsedForValidationPurposes(kestrel::Array<const CParameter*>& visiting) const;
    // The parent's groups that list the parameter, in collection order (none without a parent).
    void ListingGroups(kestrel::Array<kestrel::Ptr<kestrel::iGroupParameter>>& groups) const;
    bool GetParentEnabled(const kestrel::Array<kestrel::Ptr<kestrel::iGroupParameter>>& groups) const;
    bool internalIsLegalParam(const kestrel::Value& value, kestrel::WideString& offending) const;
    void DefineCurrentValue(kestrel::iPropertyCollection* properties) const;
    // The parent's parameter of that name, or null.
    const CParameter* findSibling(const char16_t* name) const;
    // Lets go of what the script runs made: the context, the working list and the parsed scripts.
    void releaseScriptRuns();

    void GetRawText(kestrel::Array<kestrel::WideString>& out) const;
    // Cuts "$(veltraneroot)/data/" down to "data/"; true when it cut.
    static bool StripLegacyVltRootPrefix(kestrel::WideString& text);
    // The texts a found token stands for: a parameter's evaluation, else the property's value as
    // texts (its whole value for a token that is the whole text); a password under masking gives
    // its masked text.
    static void TokenValues(const kestrel::iProperty& found, kestrel::iContext* context,
                            const kestrel::iPropertyCollection* componentParameters,
                            const kestrel::iPropertyCollection* globalProperties, unsigned int flags,
                            const char16_t* parameterName, const kestrel::WideString& token, bool wholeText,
                            kestrel::Array<kestrel::WideString>& values);
    // getValue's evaluation step: the evaluated value, or null when the stored one stands.
    const kestrel::Value* findEvaluatedValue() const;
    bool isPasswordType() const;

    // Whether a change of this parameter makes its collection revalidate: visible parameters.
    bool affectsValidation() const;
    // CImplementationOptions::IsImplParam of the name, remembered until the name changes.
    bool hasImplementationName() const;
    // The parent's revalidateParameters when the parameter affects validation.
    void revalidateCollectionIfAffected() const;
    kestrel::iParameterCollection* parentCollection() const;
    // Tells the parent collection, when it is one of this library, that the parameter changed: its
    // storage keeps the note for the collection's change stamp.
    void noteChange() const;
    // Tells it when a change ends, however it ends.
    class ChangeNoted {
    public:
        explicit ChangeNoted(const CParameter& parameter) : m_parameter(parameter) {}
        ChangeNoted(const ChangeNoted&) = delete;
        ChangeNoted& operator=(const ChangeNoted&) = delete;
        ~ChangeNoted() { m_parameter.noteChange(); }

    private:
        const CParameter& m_parameter;
    };
    std::uint32_t FindMember(const char16_t* name) const;
    // What the parent's member index says of a name.
    struct MemberListing;
    MemberListing lookUpListing(const char16_t* name) const;
    // Whether the stored list holds the name (FindMember), without the walk when the listing shows
    // that it does not.
    bool listedHere(const char16_t* name, const MemberListing& listing) const;
    // Removes the member at the index, telling the parent collection's member index.
    void RemoveMember(std::uint32_t index);
    // The parent as a collection of this library, which keeps the member index; null otherwise.
    CParameterCollection* ownerCollection() const;
    // The groups of the parent that list the name, in collection order, from its member index;
    // false when there is no such index to ask (then every group must be asked).
    bool listingGroupsInOrder(const char16_t* name, kestrel::Array<const CParameter*>& listing) const;
    const kestrel::iProperty* holdingGroups(kestrel::Array<const kestrel::iProperty*>* all) const;
    // Tells the parent collection's member index of a listed name, or of a list replaced whole.
    void memberListed(const char16_t* name);
    void membersReplaced();
    bool isAlreadyMember(const char16_t* name) const;
    bool isAlreadyMember(const char16_t* name, const MemberListing& listing) const;
    // How a member name stands in the parent: absent, or held with the group's user-interface
    // implementation status or another one (a held property that is not a parameter fails).
    enum class MemberStanding { NotHeld, SameImpl, OtherImpl };
    MemberStanding memberStanding(const char16_t* name) const;
    // Reads the revert record in place; a record of another name renames through the parent.
    void readRevertRecord(const kestrel::Array<unsigned char>& bytes);
    // Copies the parameter fields of source, reusing state collections this one has.
    void copyParameterFields(const CParameter& source);
    // The part of it in the block of rarely set fields.
    void copyRareFields(const CParameter& source);
    void setDefaults();
    void releaseInterned();
    // The legal values the last check found (m_legalValues, or the static list they are).
    const kestrel::Array<kestrel::WideString>& legalValuesFound() const;
    // No legal values found: none held, none read from the static list.
    void forgetLegalValuesFound() const;
    // Before the static list changes or goes: the values found stay as they were found, a copy.
    void keepLegalValuesFound();

    // What reading, comparing and writing parameters touches comes first, in as few cache lines
    // as fit, and without holes between the fields: the parameter is the object a protocol holds
    // most of, and with no holes a pool hands out a block of one size class smaller. A write of
    // the value reads the flags and whether the parameter affects validation, beside the
    // property's own fields: they lie first, right after the interface pointers, so that a large
    // protocol's layout, which writes every member's point, meets one line fewer of each.
    int m_flags = 0;
    // -1 while not known, else 0 or 1 (the record's number, which only ever holds these).
    mutable std::int8_t m_affectsValidation = -1;
    // The kinds being checked right now: a check reached again through a membership cycle answers
    // the results as they stand instead of recursing without end.
    mutable std::uint8_t m_checkingKinds = 0;
    // One bit each, so that the small fields fill one word with the flags and the two above.
    bool m_expanded : 1 = false;
    bool m_dataParam : 1 = true;
    bool m_legalValuesAreEnforced : 1 = true;
    bool m_definedOnComponent : 1 = false;
    bool m_guidEmpty : 1 = false;
    mutable bool m_enabled : 1 = true;
    mutable bool m_valid : 1 = true;
    mutable bool m_validationDone : 1 = false;
    mutable bool m_enablingDone : 1 = false;
    mutable bool m_legalValuesDone : 1 = false;
    mutable bool m_legalValuesAreStatic : 1 = false;
    mutable const char16_t* m_type = nullptr;
    kestrel::UserImplState m_userImpl = kestrel::UserImplState(-1);
    // Whether the name is an implementation name (bit 0), remembered at the name's change count
    // plus one (the bits above; 0 while nothing is remembered). One word, read and written whole,
    // so that threads reading one parameter never see half of it.
    mutable std::atomic<std::uint32_t> m_implementationName{0};
    // An empty GUID, which every parameter a node declares has, is held as m_guidEmpty; any other in
    // a text of its own, which few parameters carry (null for none).
    std::unique_ptr<kestrel::WideString> m_guid;
    // Takes the GUID as these fields hold it, nothing else changing.
    void keepGuid(const kestrel::WideString& guid);
    // Null for none.
    std::shared_ptr<const CLegalValueList> m_staticLegalValues;
    const CLegalValueList* staticLegalValues() const { return m_staticLegalValues.get(); }
    void setStaticLegalValues(std::shared_ptr<const CLegalValueList> list) { m_staticLegalValues = std::move(list); }
    // The group members and the legal values a check found. Few parameters hold either: both live
    // in a block made on first need (lists()), and a parameter without it has none of either.
    struct Lists {
        kestrel::Array<kestrel::WideString> members;
        // The legal values the last check found, unless m_legalValuesAreStatic: then they are the
        // static list itself, read where it is shared rather than copied into every parameter.
        kestrel::Array<kestrel::WideString> found;
    };
    mutable std::unique_ptr<Lists> m_lists;
    Lists& lists() const;
    const kestrel::Array<kestrel::WideString>& members() const;
    kestrel::Array<kestrel::WideString>& editMembers() { return lists().members; }
    const char16_t* m_help = nullptr;
    // The generation of the parent collection the results were computed under; 0 outside one.
    mutable std::uint64_t m_validationGeneration = 0;
    // Marks the results out of date when the parent collection's generation is another one.
    void followCollectionGeneration() const;
    // The caches of the evaluation and what the script runs use, never copied. Most parameters
    // read from a record are never evaluated nor checked: the block is made on first use, so that
    // they are not made and torn down with every parameter.
    struct EvaluationCaches {
        kestrel::StringArrayValue evaluatedValues;
        kestrel::StringValue evaluatedValue;
        kestrel::Array<kestrel::WideString> replaceScratch;
        CExpressionCache expressionCache;
        // Made on the first script run.
        kestrel::Ptr<kestrel::iContext> validationContext;
        kestrel::Ptr<kestrel::iPropertyCollection> scriptProperties;
        ParsedScript parsedEnabling;
        ParsedScript parsedLegalValues;
        ParsedScript parsedValidation;
    };
    // The block, made when missing.
    EvaluationCaches& caches() const;
    mutable std::unique_ptr<EvaluationCaches> m_caches;
    // The fields few parameters ever set: scripts, their states and result details, references.
    // A protocol read from a document sets none of them for most parameters, so they live in a
    // block made on first need and a parameter without one carries a null pointer instead of
    // about 200 bytes to write and tear down. Without the block every field reads as a field
    // never set: null texts, no tag references, no resolved texts, no states. The block goes with
    // a reset and is never kept for a parameter copied from one that has none.
    struct RareFields {
        kestrel::WideString enablingScript;
        kestrel::WideString validationScript;
        kestrel::WideString legalValuesScript;
        kestrel::WideString disabledDetails;
        kestrel::WideString invalidDetails;
        kestrel::WideString reference;
        kestrel::Array<TagReference> tagReferences;
        kestrel::StringArrayValue valueWithReferencesResolved;
        kestrel::Ptr<kestrel::iPropertyCollection> validationState;
        kestrel::Ptr<kestrel::iPropertyCollection> enablingState;
        kestrel::Ptr<kestrel::iPropertyCollection> legalValuesState;
    };
    // The block, made when missing: only for a field about to hold something.
    RareFields& rare() const;
    // A field of the block as it reads: without the block, the field never set (so a field that
    // reads as set is the block's own).
    const kestrel::WideString& rareText(kestrel::WideString RareFields::*field) const;
    kestrel::iPropertyCollection* rareState(kestrel::Ptr<kestrel::iPropertyCollection> RareFields::*field) const;
    // Whether any of the three scripts is set.
    bool hasScripts() const;
    // A check that starts over forgets the details of the last one; without the block there are none.
    void clearRareText(kestrel::WideString RareFields::*field) const;
    // Reading a record's field of the block, making the block only for what the record holds.
    void readRareText(kestrel::iByteInputStream& in, kestrel::WideString RareFields::*field);
    // The record's help text, through the read's scratch.
    void readHelp(kestrel::iByteInputStream& in, parameter_read::Scratch& scratch, bool lent);
    // The record's static legal values, through the read's scratch.
    void readStaticLegalValues(kestrel::iByteInputStream& in, parameter_read::Scratch& scratch, bool lent);
    void readRareState(kestrel::iByteInputStream& in, kestrel::Ptr<kestrel::iPropertyCollection> RareFields::*field);
    mutable std::unique_ptr<RareFields> m_rare;
};
