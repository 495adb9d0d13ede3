// CParameter: enabling, legal values and validity, computed on demand from the definition and the
// parameter's scripts; and the conversion check of a value against the parameter's type.
#include "kestrel/Constants.h"
#include "FoldedNames.h"
#include "ParameterText.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/Value.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/CriticalSection.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ListParsing.h"
#include "kestrelCore/NumberText.h"
#include "zqParser/ExpressionExceptions.h"
#include "zqParser/ExpressionParser.h"
#include "zqParser/Parameter.h"
#include "zqParser/ParameterCollection.h"
#include "zqParser/ValidationContext.h"
#include "zqbaseclient/ParameterUtils.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqcore/UniqueStrings.h"

using kestrel::guarded;
using kestrel::WideString;

namespace {

// Passed to guarded as the class name by the CParameter methods in this file, next to a method
// name. That name is not always the C++ one: getInvalidDetails reports itself as getValidHelpText,
// and ListingGroups as getGroups.
constexpr const char16_t* kClass = u"CParameter";
// Tail of a sentence. SetValidationResults puts either the quoted offending text or "The value "
// before it, so it must keep starting in lower case with a verb.
constexpr const char16_t* kNotLegal = u"is not a member of the defined legal values";
// Scratch entries longer than this give their buffers back after a check.
constexpr std::uint32_t kScratchKeepLimit = 1000;
constexpr std::uint32_t kMessageTextLimit = 200;
constexpr unsigned int kScratchLockTimeout = 60000;

using folded::foldAZ;

using parameter_text::isEmptyText;

// Texts equal with A-Z folded; a null or empty text equals a null or empty one.
bool sameTextNoCase(const char16_t* a, const char16_t* b) {
    // Handles null before either pointer is read. Two empty texts are equal and an empty text
    // never equals a non-empty one, so the loop below starts with both pointers valid.
    if (isEmptyText(a) || isEmptyText(b)) {
        return isEmptyText(a) && isEmptyText(b);
    }
    for (; *a != 0 && foldAZ(*a) == foldAZ(*b); ++a, ++b) {
    }
    // The loop stops at the end of a or at the first difference, so comparing the characters it
    // stopped on settles the result. For "ab" and "abc" it compares 0 with 'c' and answers false.
    return foldAZ(*a) == foldAZ(*b);
}

// A "$(" with a ")" at or after it.
bool holdsToken(const char16_t* text) {
    if (text == nullptr) {
        return false;
    }
    for (const char16_t* at = text; at[0] != 0; ++at) {
        if (at[0] == u'$' && at[1] == u'(') {
            for (const char16_t* end = at; *end != 0; ++end) {
                if (*end == u')') {
                    return true;
                }
            }
            // No ")" follows this "$(", so none can follow a later one either and the search can
            // end here. "x$(A)" gives true, while "$(A" and ")$(" give false.
            return false;
        }
    }
    return false;
}

// Looser than holdsToken: "$(" alone is enough, so "$(A" passes here and fails there. The
// non-strict conversion check uses this form, the legal-value check the other.
bool holdsTokenStart(const char16_t* text) {
    if (text == nullptr) {
        return false;
    }
    for (const char16_t* at = text; at[0] != 0; ++at) {
        if (at[0] == u'$' && at[1] == u'(') {
            return true;
        }
    }
    return false;
}

// The scratch list that every parameter's legal-value check shares, and its lock.
struct LegalValueScratch {
    kestrel::AutoCriticalSection lock;
    kestrel::Array<WideString> texts;
};

LegalValueScratch& legalValueScratch() {
    // Created on first use and never deleted, so the reference stays valid until the process ends,
    // even for code that runs during static destruction.
    static LegalValueScratch* scratch = new LegalValueScratch();
    return *scratch;
}

// Holds the scratch lock for one scope, so that early returns and exceptions release it too.
// Copying is deleted because a second object would unlock the same lock again.
class ScratchLock {
public:
    explicit ScratchLock(kestrel::AutoCriticalSection& lock) : m_lock(lock) { m_lock.lock(kScratchLockTimeout, false); }
    ~ScratchLock() { m_lock.unlock(); }
    ScratchLock(const ScratchLock&) = delete;
    ScratchLock& operator=(const ScratchLock&) = delete;

private:
    kestrel::AutoCriticalSection& m_lock;
};

// Must be called with the scratch lock held, since the array is shared by all parameters. A text
// of exactly 1000 characters is kept; one of 1001 is set to null.
void releaseLongScratchTexts(kestrel::Array<WideString>& texts) {
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        if (texts[i].getLength() > kScratchKeepLimit) {
            texts[i] = static_cast<const char16_t*>(nullptr);
        }
    }
}

// A new state when there is none; otherwise the named result property of the last run goes.
kestrel::iPropertyCollection* freshState(kestrel::Ptr<kestrel::iPropertyCollection>& state,
                                         const char16_t* resultName) {
    // The state object is created once and then reused, so values in it carry over from run to
    // run. Keeping the same object also matters to PrepareScript, which parses again when the
    // state pointer changes. A null resultName leaves the existing contents untouched.
    if (state.get() == nullptr) {
        state = CPropertyCollection::newInstance();
    } else if (resultName != nullptr && state->isDefined(resultName)) {
        state->remove(resultName);
    }
    return state.get();
}

void propertyText(const kestrel::iProperty* property, WideString& out) { property->getValue().getString(out); }

// A group's own enabling, without its validation.
bool groupEnabled(const kestrel::iGroupParameter& group) {
    // Asks for enabling only. Validating a group can validate its members, and those ask their
    // groups for enabling again, so a full validation here would send the check round in circles.
    // A group that is not a CParameter answers through the general interface.
    if (const auto* parameter = static_cast<const CParameter*>(group.findAs(CParameter::Tag()))) {
        return parameter->getEnabled(false);
    }
    return static_cast<const kestrel::iParameter*>(group.getAs(kestrel::iParameter::Tag()))->getEnabled();
}

}  // namespace

// ---- Results

bool CParameter::getValid() const { return getValid(true); }

// The argument is ignored, so both forms give the same answer. Enabling is requested along with
// validity because a disabled parameter counts as valid.
bool CParameter::getValid(bool) const {
    return guarded(kClass, u"getValid", [&] {
        CheckValidation(CheckingValidation | CheckingEnabling);
        return m_valid;
    });
}

bool CParameter::getEnabled() const { return getEnabled(false); }

bool CParameter::getEnabled(bool alsoValidate) const {
    return guarded(kClass, u"getEnabled", [&] {
        // With false, neither the validation script nor the members are touched. With true,
        // validity is brought up to date in the same run, although only the enabled state is
        // returned.
        CheckValidation(alsoValidate ? CheckingValidation | CheckingEnabling : CheckingEnabling);
        return m_enabled;
    });
}

const char16_t* CParameter::getInvalidDetails() const {
    return guarded(kClass, u"getValidHelpText", [&] {
        CheckValidation(CheckingValidation | CheckingEnabling);
        // The pointer leads into the stored text. A later check that clears or rewrites the
        // details can make it invalid, so copy the text if it must outlive the next call on this
        // parameter.
        return rareText(&RareFields::invalidDetails).c_str();
    });
}

const char16_t* CParameter::getDisabledDetails() const {
    return guarded(kClass, u"getEnabledHelpText", [&] {
        CheckValidation(CheckingEnabling);
        return rareText(&RareFields::disabledDetails).c_str();
    });
}

// Hands out a reference, not a copy. The list is emptied and filled again when the legal values
// are next computed, so do not keep the reference across changes to the parameter or its
// collection.
const kestrel::Array<WideString>& CParameter::getLegalValues() const {
    return guarded(kClass, u"getLegalValues", [&]() -> const kestrel::Array<WideString>& {
        CheckValidation(CheckingLegalValues);
        return legalValuesFound();
    });
}

// On a false result, message holds the bare offending text and not a sentence. It can be empty
// even then, when the entry that failed was itself empty.
bool CParameter::isLegalParam(const kestrel::Value& value, WideString& message) const {
    return guarded(kClass, u"isLegalParam", [&] {
        message = static_cast<const char16_t*>(nullptr);
        CheckValidation(CheckingLegalValues);
        return internalIsLegalParam(value, message);
    });
}

// ---- Checks

void CParameter::CheckValidation(int kinds) const {
    guarded(kClass, u"CheckValidation", [&] {
        // Must come before the done flags are read, because a changed generation makes the stored
        // results stale and the flags would otherwise vouch for them.
        followCollectionGeneration();
        // A kind that was not asked for counts as done, so the early return needs only the
        // requested kinds to be up to date.
        const bool validDone = (kinds & CheckingValidation) == 0 || m_validationDone;
        const bool enabledDone = (kinds & CheckingEnabling) == 0 || m_enablingDone;
        const bool legalDone = (kinds & CheckingLegalValues) == 0 || m_legalValuesDone;
        if (validDone && enabledDone && legalDone) {
            return;
        }
        // Reached again through a cycle of groups: the results as they stand.
        if ((m_checkingKinds & kinds) != 0) {
            return;
        }
        // The earlier bits are put back afterwards instead of being cleared, since an outer check
        // of other kinds may still be running on this parameter. The failure handler does the same
        // when validate throws; a bit left set would block every later check of that kind.
        const int before = m_checkingKinds;
        m_checkingKinds |= kinds;
        kestrel::OnFailure restore([&] { m_checkingKinds = before; });
        validate(kinds);
        m_checkingKinds = before;
    });
}

// Results computed under another generation of the collection, or in a collection the parameter
// has left, are out of date.
void CParameter::followCollectionGeneration() const {
    const CParameterCollection* owner = ownerCollection();
    // A parameter outside a collection uses generation 0. One that was checked under generation 7
    // and then removed sees 0 against 7 and drops its results.
    const std::uint64_t generation = owner != nullptr ? owner->getValidationGeneration() : 0;
    if (generation != m_validationGeneration) {
        m_validationGeneration = generation;
        revalidate();
    }
}

// Runs the requested checks in a fixed order: enabling, legal values, validity. Each later step
// reads what the earlier ones stored: the legal values decide whether the validation script runs
// at all, and a disabled parameter is never reported invalid.
void CParameter::validate(int kinds) const {
    guarded(kClass, u"validate", [&] {
        const bool checkValid = (kinds & CheckingValidation) != 0;
        const bool checkEnabled = (kinds & CheckingEnabling) != 0;
        // Validity depends on the legal values, so they are computed here as well unless they are
        // already known. A request for enabling alone leaves them untouched.
        const bool checkLegal = (kinds & CheckingLegalValues) != 0 || (checkValid && !m_legalValuesDone);
        if (checkValid) {
            // Validity starts as true, so a validation script that is missing or skipped leaves
            // the parameter valid until SetValidationResults finds a reason against it.
            m_valid = true;
            clearRareText(&RareFields::invalidDetails);
        }
        if (checkLegal) {
            forgetLegalValuesFound();
        }
        // The groups that list the parameter, found once: the collection's group list is a scan
        // of all its parameters, and revalidation asks it of every parameter.
        kestrel::Array<kestrel::Ptr<kestrel::iGroupParameter>> groups;
        if (checkEnabled) {
            ListingGroups(groups);
            // A starting value taken from the groups. If it is false, the enabling script is not
            // run.
            m_enabled = GetParentEnabled(groups);
            clearRareText(&RareFields::disabledDetails);
        }
        // Without scripts the results come from groups, flags and members only, so no context or
        // property collection is created. The Set methods accept null results for this case and
        // still mark their kind as done.
        if (!hasScripts()) {
            if (checkEnabled) {
                SetEnabledResults(nullptr, groups);
            }
            if (checkLegal) {
                SetLegalValuesResults(nullptr);
            }
            if (checkValid) {
                SetValidationResults(nullptr);
            }
            return;
        }
        guarded(kClass, u"validate (expr)", [&] {
            EvaluationCaches& runs = caches();
            if (runs.validationContext.get() == nullptr) {
                runs.validationContext = kestrel::Ptr<CValidationContext>(CValidationContext::newInstance()).get();
            }
            // The context does not count the collection: given again on every run, it never names a
            // collection the parameter has left.
            static_cast<CValidationContext*>(runs.validationContext.get())->setParameters(parentCollection());
            if (runs.scriptProperties.get() == nullptr) {
                runs.scriptProperties = CPropertyCollection::newInstance();
            }
            // All the scripts write into the one scriptProperties collection, and PrepareScript
            // empties it before each run. Each Set call must therefore directly follow its Run
            // call, or the next script wipes the results it should read.
            if (checkEnabled) {
                RunEnablingScript();
                SetEnabledResults(runs.scriptProperties.get(), groups);
            }
            if (checkLegal) {
                RunLegalValuesScript();
                SetLegalValuesResults(runs.scriptProperties.get());
            }
            if (checkValid) {
                RunValidationScript();
                SetValidationResults(runs.scriptProperties.get());
            }
        });
    });
}

// Gets the shared context ready for one script and returns its parsed form, from the cache when
// possible. validate must have created the validation context and the script properties first, as
// both are used here without a null check.
kestrel::Ptr<zqExpressionListImp> CParameter::PrepareScript(ParsedScript& cache, const WideString& text,
                                                            kestrel::iPropertyCollection* state) const {
    EvaluationCaches& runs = caches();
    static_cast<CValidationContext*>(runs.validationContext.get())->setGlobalProperties(state);
    runs.scriptProperties->removeAll();
    // The parsed form is reused only for the same text and the same state object. Either one
    // changing forces a new parse, because the parse is made against a context that holds that
    // state.
    if (cache.parsed.get() == nullptr || !(cache.text == text) || cache.state != state) {
        // Dropped before parsing, so that when the parser throws the cache is left empty and the
        // next call parses again. The text and state are recorded only after a successful parse.
        cache.parsed = nullptr;
        cache.parsed = zqExpressionParser::ParseExpression(text, runs.validationContext.get());
        cache.text = text;
        cache.state = state;
    }
    return cache.parsed;
}

// Runs script under the working list with the parameter as the current one, handing the evaluation
// to run; scripts never see a password in the clear.
namespace {
template <class Run>
void runScript(const kestrel::Ptr<zqExpressionListImp>& script, kestrel::iContext* context,
               kestrel::iPropertyCollection* properties, kestrel::iRunnerSoap* runner, const char16_t* name, Run run) {
    // The masking and the evaluation context live until run returns, so the evaluation has to
    // happen inside the callback. Keeping the evaluation for later would lose both.
    CParameter::MaskPasswordsScope masking;
    kestrel::ExpressionContext evaluation(context, static_cast<kestrel::iDataRecord*>(nullptr), properties,
                                          script->GetRandom(), runner);
    evaluation.setCurrentParameter(name);
    run(*script, evaluation);
}

kestrel::iRunnerSoap* runnerOf(kestrel::iParameterCollection* collection) {
    return collection != nullptr ? collection->getRunnerSoap() : nullptr;
}
}  // namespace

void CParameter::RunEnablingScript() const {
    // A parameter already disabled through its groups skips its script, so a script cannot enable
    // it again.
    if (!m_enabled || rareText(&RareFields::enablingScript).getLength() == 0) {
        return;
    }
    try {
        kestrel::iPropertyCollection* state = freshState(m_rare->enablingState, nullptr);
        EvaluationCaches& runs = caches();
        kestrel::Ptr<zqExpressionListImp> script = PrepareScript(runs.parsedEnabling, m_rare->enablingScript, state);
        runScript(script, runs.validationContext.get(), runs.scriptProperties.get(), runnerOf(parentCollection()), getName(),
                  [&](zqExpressionListImp& parsed, kestrel::ExpressionContext& evaluation) {
                      m_enabled = parsed.getBool(evaluation);
                  });
    } catch (...) {
        // Constructing the exception records it in the error log; the parameter stays usable.
        kestrel::Exception logged(u"Parameter \"%ls\": error in validation script", getName());
        // A script that cannot be parsed or evaluated leaves the parameter enabled, so a broken
        // script does not lock the user out of it.
        m_enabled = true;
    }
}

void CParameter::RunLegalValuesScript() const {
    if (rareText(&RareFields::legalValuesScript).getLength() == 0) {
        return;
    }
    kestrel::iPropertyCollection* state = freshState(m_rare->legalValuesState, VLT_ValidationLegalValues);
    try {
        EvaluationCaches& runs = caches();
        kestrel::Ptr<zqExpressionListImp> script = PrepareScript(runs.parsedLegalValues, m_rare->legalValuesScript, state);
        runScript(script, runs.validationContext.get(), runs.scriptProperties.get(), runnerOf(parentCollection()), getName(),
                  [&](zqExpressionListImp& parsed, kestrel::ExpressionContext& evaluation) {
                      // The value of the expression is not used. The script delivers its list by
                      // defining the legal values property, which SetLegalValuesResults reads
                      // afterwards.
                      parsed.evaluate(evaluation, true);
                  });
    } catch (...) {
        // Logged as a failing enabling script is, so that a broken script does not go unseen.
        kestrel::Exception logged(u"Parameter \"%ls\": error in legal values script", getName());
        if (state != nullptr && state->isDefined(VLT_ValidationLegalValues)) {
            state->remove(VLT_ValidationLegalValues);
        }
    }
}

void CParameter::RunValidationScript() const {
    // An enforced, non-empty list of legal values replaces the validation script:
    // SetValidationResults then decides by the list alone. The script does run when the list is
    // empty or not enforced.
    if (!m_enabled || rareText(&RareFields::validationScript).getLength() == 0 ||
        (m_legalValuesAreEnforced && legalValuesFound().getSize() > 0)) {
        return;
    }
    try {
        kestrel::iPropertyCollection* state = freshState(m_rare->validationState, VLT_ValidationInvalidDetails);
        EvaluationCaches& runs = caches();
        kestrel::Ptr<zqExpressionListImp> script = PrepareScript(runs.parsedValidation, m_rare->validationScript, state);
        runScript(script, runs.validationContext.get(), runs.scriptProperties.get(), runnerOf(parentCollection()), getName(),
                  [&](zqExpressionListImp& parsed, kestrel::ExpressionContext& evaluation) {
                      m_valid = parsed.getBool(evaluation);
                  });
    } catch (const GlobalTokenInParamException&) {
        m_valid = true;
    } catch (const LinkInParamException&) {
        m_valid = true;
    } catch (const kestrel::Exception& failure) {
        // Unlike a failing enabling script, a failing validation script counts against the
        // parameter, and the reason goes into the details shown to the user.
        m_valid = false;
        WideString& details = rare().invalidDetails;
        details = u"Validation script failed: ";
        details += failure.what();
    } catch (...) {
        m_valid = false;
        rare().invalidDetails = u"Validation script failed: Severe Error Caught";
    }
}

// ---- Results of the checks

void CParameter::SetEnabledResults(kestrel::iPropertyCollection* results,
                                   const kestrel::Array<kestrel::Ptr<kestrel::iGroupParameter>>& groups) const {
    guarded(kClass, u"SetEnabledResults", [&] {
        m_enablingDone = true;
        if (results != nullptr) {
            const kestrel::iProperty* type = results->find(VLT_SetEnabledType);
            // The script can change the type only while the parameter is enabled and its current
            // type is not a link type. The new name replaces m_type, so later checks that call
            // getType work with it.
            if (m_enabled && type != nullptr && CParameterUtils::getParamLinkType(getType()) == 0) {
                WideString name;
                propertyText(type, name);
                m_type = zqUniqueStrings::GetUniqueString(name.c_str(), m_type, nullptr);
            }
            const kestrel::iProperty* details = results->find(VLT_ValidationDisabledDetails);
            if (!m_enabled && details != nullptr) {
                propertyText(details, rare().disabledDetails);
            }
        }
        // A parameter that is already disabled leaves here, so a reason given by its script is not
        // overwritten by the group message below.
        if (!m_enabled || getParent() == nullptr) {
            return;
        }
        // Stops at the first disabled group. The groups are asked again here, after the script has
        // run.
        for (std::uint32_t i = 0; i < groups.getSize() && m_enabled; ++i) {
            m_enabled = groupEnabled(*groups[i]);
        }
        if (!m_enabled) {
            rare().disabledDetails = u"Parent group is disabled.";
        }
    });
}

void CParameter::SetLegalValuesResults(kestrel::iPropertyCollection* results) const {
    guarded(kClass, u"SetLegalValuesResults", [&] {
        m_legalValuesDone = true;
        // The found list is emptied before it is filled, so a script that defines no values leaves
        // an empty list. An empty list means that every value is legal.
        forgetLegalValuesFound();
        if (rareText(&RareFields::legalValuesScript).getLength() == 0) {
            m_legalValuesAreStatic = true;
        } else if (results != nullptr) {
            if (const kestrel::iProperty* values = results->find(VLT_ValidationLegalValues)) {
                values->getValue().getArray(lists().found);
            }
        }
    });
}

// Settles validity in order of precedence: disabled, required but empty, enforced legal values,
// script result, and last the members of a collapsed group. The first two return at once, so the
// later rules cannot replace their verdict.
void CParameter::SetValidationResults(kestrel::iPropertyCollection* results) const {
    guarded(kClass, u"SetValidationResults", [&] {
        m_validationDone = true;
        if (!m_enabled) {
            m_valid = true;
            clearRareText(&RareFields::invalidDetails);
            return;
        }
        if (isRequiredWithNoValue()) {
            m_valid = false;
            rare().invalidDetails = u"This parameter is required.";
            return;
        }
        if (m_legalValuesAreEnforced && legalValuesFound().getSize() > 0) {
            WideString offending;
            // Overwrites whatever m_valid held. With legal values A and B, the value C gives "'C'
            // is not a member of the defined legal values". An empty offending text gives "The
            // value is not a member of the defined legal values".
            m_valid = internalIsLegalParam(getRawValue(), offending);
            if (!m_valid) {
                WideString& details = rare().invalidDetails;
                if (offending.getLength() > 0) {
                    details = u"'";
                    details += offending;
                    details += u"' ";
                } else {
                    details = u"The value ";
                }
                details += kNotLegal;
            }
        } else if (!m_valid && results != nullptr) {
            if (const kestrel::iProperty* details = results->find(VLT_ValidationInvalidDetails)) {
                propertyText(details, rare().invalidDetails);
            }
        }
        CheckMemberParametersAreValid();
    });
}

bool CParameter::isRequiredWithNoValue() const {
    return guarded(kClass, u"isRequiredWithNoValue", [&] {
        if ((m_flags & FLAG_REQUIRED) == 0) {
            return false;
        }
        const kestrel::Value& value = getRawValue();
        // Both tests are needed: a value can have no entries at all, or have an entry whose text
        // is empty. Either one fails a required parameter.
        if (value.getSize() == 0) {
            return true;
        }
        WideString text;
        value.getString(text);
        return text.getLength() == 0;
    });
}

void CParameter::CheckMemberParametersAreValid() const {
    guarded(kClass, u"CheckMemberParametersAreValid", [&] {
        // Members count only while the group is collapsed, directly or through a group that
        // contains it. An expanded group stays valid even when a member is not. A group already
        // found invalid keeps its own details.
        if (!m_valid || getParent() == nullptr || !IsCollapsedForValidationPurposes()) {
            return;
        }
        kestrel::Array<WideString> members;
        getMembers(members);
        for (std::uint32_t i = 0; i < members.getSize() && m_valid; ++i) {
            const CParameter* member = findSibling(members[i].c_str());
            // A member that lists this group again (a cycle) answers from CheckValidation's guard.
            if (member != nullptr && member != this) {
                m_valid = member->getValid(false);
            }
        }
        // m_valid was true on entry, so false here can only have come from a member.
        if (!m_valid) {
            rare().invalidDetails = u"One or more group members are invalid.";
        }
    });
}

bool CParameter::IsCollapsedForValidationPurposes() const {
    return guarded(kClass, u"IsCollapsedForValidationPurposes", [&] {
        kestrel::Array<const CParameter*> visiting;
        return IsCollapsedForValidationPurposes(visiting);
    });
}

// True when this parameter or any group above it is not expanded. An expanded group G inside a
// collapsed group H gives true. The search climbs through findSibling, so names that do not
// resolve to a CParameter are passed over.
bool CParameter::IsCollapsedForValidationPurposes(kestrel::Array<const CParameter*>& visiting) const {
    if (!isExpanded()) {
        return true;
    }
    for (std::uint32_t i = 0; i < visiting.getSize(); ++i) {
        // Ends cycles: if G and H are both expanded and list each other, H finds G already visited
        // and answers false. Entries are never removed, which is correct because a true answer
        // ends the whole search, so a parameter met again has not yielded one.
        if (visiting[i] == this) {
            return false;
        }
    }
    visiting.add(this);
    kestrel::Array<WideString> groups;
    getGroups(groups);
    for (std::uint32_t i = 0; i < groups.getSize(); ++i) {
        const CParameter* group = findSibling(groups[i].c_str());
        if (group != nullptr && group != this && group->IsCollapsedForValidationPurposes(visiting)) {
            return true;
        }
    }
    return false;
}

void CParameter::ListingGroups(kestrel::Array<kestrel::Ptr<kestrel::iGroupParameter>>& groups) const {
    guarded(kClass, u"getGroups", [&] {
        // Emptied first, so a parameter outside a collection ends with no groups, which
        // GetParentEnabled treats as enabled.
        groups.resize(0);
        kestrel::iParameterCollection* collection = parentCollection();
        if (collection == nullptr) {
            return;
        }
        // Only the groups that list the name can hold it; they are taken in collection order.
        kestrel::Array<const CParameter*> listing;
        // When this lookup answers false, the slower scan of all the collection's groups below
        // takes over. Both paths confirm the membership with isMember.
        if (listingGroupsInOrder(getName(), listing)) {
            for (std::uint32_t i = 0; i < listing.getSize(); ++i) {
                if (listing[i]->isMember(getName())) {
                    groups.add(const_cast<CParameter*>(listing[i]));
                }
            }
            return;
        }
        kestrel::Array<kestrel::Ptr<kestrel::iGroupParameter>> all;
        collection->getGroups(all);
        for (std::uint32_t i = 0; i < all.getSize(); ++i) {
            if (all[i]->isMember(getName())) {
                groups.add(all[i]);
            }
        }
    });
}

// One enabled group is enough here, and a parameter in no group is enabled too. It is false only
// when groups exist and all of them are disabled.
bool CParameter::GetParentEnabled(const kestrel::Array<kestrel::Ptr<kestrel::iGroupParameter>>& groups) const {
    return guarded(kClass, u"GetParentEnabled", [&] {
        for (std::uint32_t i = 0; i < groups.getSize(); ++i) {
            if (groupEnabled(*groups[i])) {
                return true;
            }
        }
        return groups.getSize() == 0;
    });
}

// Tests each entry of a value against the found list and stops at the first that fails, which is
// returned in offending. It works on the list as it stands, so callers must have computed the
// legal values first.
bool CParameter::internalIsLegalParam(const kestrel::Value& value, WideString& offending) const {
    return guarded(kClass, u"internalIsLegalParam", [&] {
        offending = static_cast<const char16_t*>(nullptr);
        if (legalValuesFound().getSize() == 0 || !m_legalValuesAreEnforced) {
            return true;
        }
        LegalValueScratch& scratch = legalValueScratch();
        ScratchLock hold(scratch.lock);
        // Declared after the lock, so it is destroyed before it and the cleanup still happens
        // while the lock is held.
        kestrel::OnFailure tidy([&] { releaseLongScratchTexts(scratch.texts); });
        scratch.texts.resize(0);
        value.getArray(scratch.texts);
        const kestrel::Array<WideString>& texts = scratch.texts;
        const kestrel::Array<WideString>& allowed = legalValuesFound();
        bool legal = true;
        // A value that is empty as a whole is legal; the required flag is what rejects it. An
        // empty entry among several gets no such exception: "a" and "" against the list A, B fail
        // on the second entry.
        if (!(texts.getSize() == 0 || (texts.getSize() == 1 && texts[0].getLength() == 0))) {
            const bool boolType = sameTextNoCase(getType(), VLT_BoolType);
            const bool linkType = CParameterUtils::isLinkType(getType());
            for (std::uint32_t i = 0; i < texts.getSize() && legal; ++i) {
                const char16_t* text = texts[i].c_str();
                // Some entries pass without being listed: any text that converts to a boolean for
                // a boolean type, text holding a complete "$(...)" token, and every entry of a
                // link type.
                bool found = (boolType && text != nullptr && kestrel::util::canCoerceToBoolean(text)) ||
                             holdsToken(text) || linkType;
                for (std::uint32_t j = 0; j < allowed.getSize() && !found; ++j) {
                    found = sameTextNoCase(allowed[j].c_str(), text);
                }
                if (!found) {
                    // Copied out before the cleanup below, which may set this very scratch text to
                    // null.
                    offending = texts[i];
                    legal = false;
                }
            }
        }
        releaseLongScratchTexts(scratch.texts);
        return legal;
    });
}

void CParameter::DefineCurrentValue(kestrel::iPropertyCollection* properties) const {
    guarded(kClass, u"DefineCurrentValue", [&] {
        if (kestrel::iProperty* current = properties->find(VLT_ValidationCurrentParameter)) {
            current->setValue(getRawValue());
        } else {
            properties->define(VLT_ValidationCurrentParameter, getRawValue(), 0);
        }
    });
}

// Gives null when the parameter has no parent, the name is unknown, or the property found is not a
// CParameter. Callers have to test for it.
const CParameter* CParameter::findSibling(const char16_t* name) const {
    kestrel::iPropertyCollection* parent = getParent();
    const kestrel::iProperty* held = parent != nullptr ? parent->find(name) : nullptr;
    return held != nullptr ? static_cast<const CParameter*>(held->findAs(CParameter::Tag())) : nullptr;
}

// The parsed scripts go together with the context they were parsed against, and the next validate
// creates both anew. The results already computed stay in place. Clearing the running kinds keeps
// the next check from being taken for a cycle.
void CParameter::releaseScriptRuns() {
    if (m_caches != nullptr) {
        m_caches->validationContext = nullptr;
        m_caches->scriptProperties = nullptr;
        m_caches->parsedEnabling = ParsedScript();
        m_caches->parsedLegalValues = ParsedScript();
        m_caches->parsedValidation = ParsedScript();
    }
    m_checkingKinds = 0;
}

// ---- Conversion check of a value

bool CParameter::isValidParam(const char16_t* componentName, bool strict, const kestrel::Value& value,
                              kestrel::Array<WideString>& messages) const {
    return guarded(kClass, u"isValidParam", [&] {
        WideString text;
        value.getString(text);
        WideString prefix;
        if (componentName != nullptr) {
            prefix = u"Component ";
            prefix += componentName;
            prefix += u": ";
        }
        const char16_t* type = getType();
        const char16_t* target = nullptr;
        bool converts = true;
        // Expressions are parsed only in strict mode; otherwise any text passes. Messages are
        // appended, so whatever the caller already has in the array stays.
        if (sameTextNoCase(type, VLT_ExpressionType) || sameTextNoCase(type, VLT_TextExpressionType)) {
            kestrel::Array<WideString> errors;
            if (!strict || !zqExpressionParser::CheckExpression(text, errors) || errors.getSize() == 0) {
                return true;
            }
            // Adds the errors from the last down to the second; the first goes into the full
            // message added after them. For e0, e1, e2 the array receives e2, e1 and then the
            // message with e0.
            for (std::uint32_t i = errors.getSize(); i-- > 1;) {
                messages.add(errors[i]);
            }
            WideString message(prefix);
            message += u"Error parsing expression for parameter \"";
            message += getName();
            message += u"\":\n";
            message += errors[0];
            messages.add(message);
            return false;
        }
        // A null text is checked as an empty one, so the conversion helpers get a real pointer.
        const char16_t* raw = text.c_str() != nullptr ? text.c_str() : u"";
        if (sameTextNoCase(type, VLT_BoolType)) {
            target = u"BOOL";
            converts = kestrel::util::canCoerceToBoolean(raw);
        } else if (sameTextNoCase(type, VLT_LongType) || sameTextNoCase(type, VLT_Int64Type)) {
            target = u"LONG";
            converts = kestrel::util::canCoerceToInteger(raw, true);
        } else if (sameTextNoCase(type, VLT_DoubleType)) {
            target = u"DOUBLE";
            converts = kestrel::util::canCoerceToDouble(raw, true);
        }
        // Types without a conversion rule keep converts true and leave here, so target is set
        // whenever the message below is built. Non-strict mode also lets through link types and
        // text holding "$(", which need not look like the final value.
        if (converts || (!strict && (CParameterUtils::isLinkType(type) || holdsTokenStart(raw)))) {
            return true;
        }
        WideString shown(text);
        // Shortens a copy for the message only; the conversion was tested on the full text.
        LimitStringLength(shown, kMessageTextLimit);
        WideString message(prefix);
        message += u"Parameter \"";
        message += getName();
        message += u"\": Unable to convert \"";
        message += shown;
        message += u"\" to a ";
        message += target;
        messages.add(message);
        return false;
    });
}
