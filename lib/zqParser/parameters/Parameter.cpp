// CParameter: the parameter's fields, their copying, values, definition attributes, legal values,
// scripts and states, references and group members.
#include "zqParser/Parameter.h"
#include "FoldedNames.h"
#include "LegalValueList.h"
#include "ParameterText.h"
#include "RecordReadScratch.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kestrel/ByteStream.h"
#include "kestrel/CText.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/OnFailure.h"
#include "kestrel/StringValue.h"
#include "kestrel/Value.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqbaseclient/MemoryHints.h"
#include "zqbaseclient/PropertyCollectionData.h"
#include "zqParser/ImplementationOptions.h"
#include "zqParser/ParameterCollection.h"
#include "zqcore/UniqueStrings.h"

using kestrel::guarded;
using kestrel::WideString;

namespace {

constexpr const char16_t* kClass = u"CParameter";

// The tags whose reference text falls back to a field of the parameter.
constexpr std::uint32_t kTagHelp = 2;
constexpr std::uint32_t kTagEnablingScript = 8;
constexpr std::uint32_t kTagValidationScript = 16;
constexpr std::uint32_t kTagLegalValuesScript = 32;

// The metadata flag that marks a value as an expression.
using parameter_text::kExpressionFlag;

// Passes the old shared copy back and answers the table's copy of text.
const char16_t* intern(const char16_t* text, const char16_t* previous) {
    return zqUniqueStrings::GetUniqueString(text, previous, nullptr);
}

// intern for a text read, which the last record read mostly carried too: its copy, remembered in
// last, is then held again through the copy.
const char16_t* internRead(const kestrel::WideString& text, const char16_t* previous, parameter_read::HeldText& last) {
    if (const char16_t* known = last.copyOf(text)) {
        const char16_t* const taken = zqUniqueStrings::HoldAgain(known);
        zqUniqueStrings::ReleaseHeld(previous);
        return taken;
    }
    const char16_t* const taken = intern(text.c_str(), previous);
    if (taken != nullptr) {
        // The copy's own length: the table keeps a text up to its first zero unit.
        last.remember(taken, static_cast<std::uint32_t>(std::char_traits<char16_t>::length(taken)));
    }
    return taken;
}

// The copy is the table's and this parameter holds it, so the hold goes back through the copy
// itself: no search of the table, and no lock unless it is the copy's last hold.
void giveUp(const char16_t*& interned) {
    zqUniqueStrings::ReleaseHeld(std::exchange(interned, nullptr));
}

// A copy of another parameter's text: the source holds it while this runs, so one more hold is
// taken through the copy, without measuring the text again or searching the table.
void holdCopyOf(const char16_t*& interned, const char16_t* held) {
    const char16_t* taken = zqUniqueStrings::HoldAgain(held);
    zqUniqueStrings::ReleaseHeld(std::exchange(interned, taken));
}

using folded::foldAZ;

using parameter_text::isEmptyText;

using parameter_text::sameNameNoCase;

bool sameTextExactly(const char16_t* a, const char16_t* b) {
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    for (; *a != 0 && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}

bool isScriptWhiteSpace(char16_t unit) {
    return (unit >= 0x09 && unit <= 0x0D) || unit == 0x20 || unit == 0x85 || unit == 0xA0 || unit == 0x1680 ||
           unit == 0x180E || (unit >= 0x2000 && unit <= 0x200A) || unit == 0x2028 || unit == 0x2029 ||
           unit == 0x202F || unit == 0x205F || unit == 0x3000;
}

// The script text without white space at either end.
void storeTrimmed(WideString& target, const char16_t* script) {
    if (script == nullptr) {
        target = static_cast<const char16_t*>(nullptr);
        return;
    }
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    while (script[end] != 0) {
        ++end;
    }
    while (begin < end && isScriptWhiteSpace(script[begin])) {
        ++begin;
    }
    while (end > begin && isScriptWhiteSpace(script[end - 1])) {
        --end;
    }
    target.assign(script + begin, end - begin);
}

// Refills target from source, reusing target's collection; none when source has none.
void refillState(kestrel::Ptr<kestrel::iPropertyCollection>& target, const kestrel::iPropertyCollection* source) {
    if (source == nullptr) {
        target = nullptr;
        return;
    }
    if (target.get() == nullptr) {
        target = CPropertyCollection::newInstance();
    }
    target->assignFrom(source, true);
}

// Appends a copy of text to list, making only the copy in its slot; nothing changes when the copy
// cannot be made.
void appendText(kestrel::Array<WideString>& list, const char16_t* text) {
    const std::uint32_t at = list.getSize();
    list.resize(at + 1);
    kestrel::undoOnFailure([&] { list.resize(at); }, [&] { list[at] = text; });
}

}  // namespace

const int CParameter::CheckingValidation = 1;
const int CParameter::CheckingEnabling = 2;
const int CParameter::CheckingLegalValues = 4;

KESTREL_DEFINE_CLASS(CParameter, VLT_CParameterClassTag, CProperty, kestrel::iParameter, kestrel::iGroupParameter)

// ---- Construction, copying, life cycle

CParameter::CParameter() = default;

CParameter::CParameter(const CParameter& other)
    : kestrel::CountedObject(other),
      kestrel::PooledObject(other),
      CProperty(other),
      kestrel::iParameter(other),
      kestrel::iGroupParameter(other) {
    kestrel::OnFailure cleanUp([this] { releaseInterned(); });
    copyParameterFields(other);
}

CParameter& CParameter::operator=(const CParameter& other) {
    copyFrom(other, COPY_ALL);
    return *this;
}

CParameter::~CParameter() {
    kestrel::guardedDestructor(kClass, [this] {
        releaseInterned();
        membersReplaced();
        m_lists = nullptr;
        m_rare = nullptr;
    });
}

void CParameter::releaseInterned() {
    giveUp(m_help);
    giveUp(m_type);
    // Only a parameter going away or back to its pool comes here: nothing reads what was found.
    m_legalValuesAreStatic = false;
    m_staticLegalValues = nullptr;
}

CParameter::Lists& CParameter::lists() const {
    if (m_lists == nullptr) {
        m_lists = std::make_unique<Lists>();
    }
    return *m_lists;
}

const kestrel::Array<WideString>& CParameter::members() const {
    static const kestrel::Array<WideString> none;
    return m_lists != nullptr ? m_lists->members : none;
}

const kestrel::Array<WideString>& CParameter::legalValuesFound() const {
    static const kestrel::Array<WideString> none;
    if (m_legalValuesAreStatic) {
        return CParameter::getStaticLegalValues();
    }
    return m_lists != nullptr ? m_lists->found : none;
}

void CParameter::forgetLegalValuesFound() const {
    if (m_lists != nullptr) {
        m_lists->found.resize(0);
    }
    m_legalValuesAreStatic = false;
}

void CParameter::keepLegalValuesFound() {
    if (m_legalValuesAreStatic) {
        // Without a static list the values found are none, and forgetting them emptied the block.
        if (staticLegalValues() != nullptr) {
            lists().found = CParameter::getStaticLegalValues();
        }
        m_legalValuesAreStatic = false;
    }
}

void CParameter::copyParameterFields(const CParameter& source) {
    if (&source == this) {
        return;
    }
    holdCopyOf(m_help, source.m_help);
    holdCopyOf(m_type, source.m_type);
    m_guid = source.m_guid != nullptr ? std::make_unique<WideString>(*source.m_guid) : nullptr;
    m_guidEmpty = source.m_guidEmpty;
    m_flags = source.m_flags;
    if (source.m_lists != nullptr) {
        lists().found = source.m_lists->found;
    } else if (m_lists != nullptr) {
        m_lists->found.resize(0);
    }
    m_staticLegalValues = source.m_staticLegalValues;
    m_legalValuesAreStatic = source.m_legalValuesAreStatic;
    m_dataParam = source.m_dataParam;
    membersReplaced();
    if (source.m_lists != nullptr) {
        lists().members = source.m_lists->members;
    } else if (m_lists != nullptr) {
        m_lists->members.resize(0);
    }
    m_expanded = source.m_expanded;
    m_userImpl = source.m_userImpl;
    m_definedOnComponent = source.m_definedOnComponent;
    m_validationGeneration = source.m_validationGeneration;
    m_validationDone = source.m_validationDone;
    m_enablingDone = source.m_enablingDone;
    m_legalValuesDone = source.m_legalValuesDone;
    m_enabled = source.m_enabled;
    m_legalValuesAreEnforced = source.m_legalValuesAreEnforced;
    m_valid = source.m_valid;
    m_affectsValidation = source.m_affectsValidation;
    copyRareFields(source);
}

void CParameter::copyRareFields(const CParameter& source) {
    // A copy of fields never set leaves this one's fields never set, whatever they held.
    if (source.m_rare == nullptr) {
        m_rare = nullptr;
        return;
    }
    const RareFields& from = *source.m_rare;
    RareFields& to = rare();
    to.validationScript = from.validationScript;
    to.enablingScript = from.enablingScript;
    to.legalValuesScript = from.legalValuesScript;
    to.reference = from.reference;
    to.tagReferences = from.tagReferences;
    to.valueWithReferencesResolved.resize(0);
    from.valueWithReferencesResolved.assignTo(to.valueWithReferencesResolved);
    to.disabledDetails = from.disabledDetails;
    to.invalidDetails = from.invalidDetails;
    refillState(to.validationState, from.validationState.get());
    refillState(to.enablingState, from.enablingState.get());
    refillState(to.legalValuesState, from.legalValuesState.get());
}

void CParameter::copyFrom(const CProperty& source, int mask) {
    const ChangeNoted noted(*this);
    guarded(kClass, u"copyFrom", [&] {
        if ((mask & 0xFFF8) != 0) {
            const auto* parameter = static_cast<const CParameter*>(source.findAs(CParameter::Tag()));
            if (parameter != nullptr) {
                copyParameterFields(*parameter);
            }
        }
        CProperty::copyFrom(source, mask);
    });
}

void CParameter::assignFrom(const kestrel::iProperty* source, int mask) {
    copyFrom(*static_cast<const CProperty*>(source->getAs(CProperty::Tag())), mask);
}

void CParameter::assignFrom(const kestrel::iParameter* source, int mask) {
    copyFrom(*static_cast<const CProperty*>(source->getAs(CProperty::Tag())), mask);
}

void CParameter::setDefaults() {
    m_dataParam = true;
    forgetLegalValuesFound();
    releaseInterned();
    m_guid = nullptr;
    m_guidEmpty = false;
    // Only a deactivated parameter comes here, and deactivating let the block go.
    m_rare = nullptr;
    m_flags = 0;
    m_expanded = false;
    m_definedOnComponent = false;
    m_userImpl = kestrel::UserImplState(-1);
    m_legalValuesAreEnforced = true;
    m_enabled = true;
    m_valid = true;
    m_affectsValidation = -1;
    revalidate();
}

void CParameter::onActivate() {
    setDefaults();
    CProperty::onActivate();
}

void CParameter::onDeactivate() {
    releaseInterned();
    m_rare = nullptr;
    membersReplaced();
    // An idle parameter keeps its lists' room, as the next record read into it mostly needs it.
    if (m_lists != nullptr) {
        m_lists->members.resize(0);
        m_lists->found.resize(0);
    }
    if (m_caches != nullptr) {
        m_caches->expressionCache.Clear();
        m_caches->replaceScratch.resize(0);
    }
    releaseScriptRuns();
    CProperty::onDeactivate();
}

void CParameter::AskForReleaseLines() const {
    zqb::prefetchObject(this, sizeof(CParameter));
    CProperty::AskForReleaseLines();
}

CParameter::EvaluationCaches& CParameter::caches() const {
    if (m_caches == nullptr) {
        m_caches = std::make_unique<EvaluationCaches>();
    }
    return *m_caches;
}

CParameter::RareFields& CParameter::rare() const {
    if (m_rare == nullptr) {
        m_rare = std::make_unique<RareFields>();
    }
    return *m_rare;
}

const WideString& CParameter::rareText(WideString RareFields::*field) const {
    static const WideString unset;
    return m_rare != nullptr ? (*m_rare).*field : unset;
}

kestrel::iPropertyCollection* CParameter::rareState(kestrel::Ptr<kestrel::iPropertyCollection> RareFields::*field) const {
    return m_rare != nullptr ? ((*m_rare).*field).get() : nullptr;
}

bool CParameter::hasScripts() const {
    return rareText(&RareFields::validationScript).getLength() != 0 ||
           rareText(&RareFields::enablingScript).getLength() != 0 ||
           rareText(&RareFields::legalValuesScript).getLength() != 0;
}

void CParameter::clearRareText(WideString RareFields::*field) const {
    if (m_rare != nullptr) {
        (*m_rare).*field = static_cast<const char16_t*>(nullptr);
    }
}

// ---- The parent collection

kestrel::iParameterCollection* CParameter::parentCollection() const {
    kestrel::iPropertyCollection* parent = getParent();
    if (parent == nullptr) {
        return nullptr;
    }
    // Every read of a value asks this. A parent of exactly this library's collection class answers
    // with its own part, which the casts reach without the search through the parent's bases.
    if (parent->getClassTag() == CParameterCollection::Tag()) {
        return static_cast<CParameterCollection*>(static_cast<CPropertyCollection*>(parent));
    }
    return static_cast<kestrel::iParameterCollection*>(parent->findAs(kestrel::iParameterCollection::Tag()));
}

bool CParameter::affectsValidation() const {
    return guarded(kClass, u"affectsValidation", [&] {
        if (m_affectsValidation == -1) {
            m_affectsValidation =
                (getFlags() & FLAG_VISIBLE) != 0 || CImplementationOptions::HasParameterOption(getName(), 15) != 0 ? 1 : 0;
        }
        return m_affectsValidation == 1;
    });
}

void CParameter::revalidateCollectionIfAffected() const {
    if (affectsValidation()) {
        if (kestrel::iParameterCollection* collection = parentCollection()) {
            collection->revalidateParameters();
        }
    }
}

// ---- Values

const kestrel::Value& CParameter::getValue() const {
    return guarded(kClass, u"getValue", [&]() -> const kestrel::Value& {
        // Read once: every read of a parameter's value comes here.
        const kestrel::Value& stored = CProperty::getValue();
        const kestrel::ClassTag& storedTag = stored.getClassTag();
        if (storedTag != kestrel::StringValue::Tag() && storedTag != kestrel::StringArrayValue::Tag()) {
            return stored;
        }
        if (stored.getSize() == 0) {
            kestrel::StringArrayValue oneEmpty;
            oneEmpty.add(u"");
            const_cast<CParameter*>(this)->setValue(oneEmpty);
            return CProperty::getValue();
        }
        if (const kestrel::Value* evaluated = findEvaluatedValue()) {
            return *evaluated;
        }
        return CProperty::getValue();
    });
}

const kestrel::Value& CParameter::getRawValue() const { return CProperty::getValue(); }

// A value handed out to be changed is taken as changed.
kestrel::Value& CParameter::getEditableRawValue() {
    noteChange();
    return CProperty::getEditableValue();
}

kestrel::Value& CParameter::getEditableValue() {
    noteChange();
    return CProperty::getEditableValue();
}

void CParameter::attachValueFrom(kestrel::iProperty* source) {
    const ChangeNoted noted(*this);
    if (source != nullptr) {
        if (const auto* parameter = static_cast<const CParameter*>(source->findAs(CParameter::Tag()))) {
            parameter->noteChange();
        }
    }
    CProperty::attachValueFrom(source);
}

kestrel::Value* CParameter::DetachValue() {
    const ChangeNoted noted(*this);
    return CProperty::DetachValue();
}

void CParameter::AttachValue(kestrel::Value* value) {
    const ChangeNoted noted(*this);
    CProperty::AttachValue(value);
}

void CParameter::noteChange() const {
    // The note goes to the parent's storage, which the parameter's first line points at, rather
    // than through it to the collection, whose class and stamp lie on two more lines that a large
    // protocol's point writes find cold. The collection takes the note when its stamp is read
    // (CParameterCollection::getChangeStamp); a parent of another class never reads it.
    if (const CPropertyCollectionData* storage = ParentStorage()) {
        storage->NoteHeldChange();
    }
}

void CParameter::setValue(double value) {
    const ChangeNoted noted(*this);
    guarded(kClass, u"setValue (double)", [&] {
        revalidateCollectionIfAffected();
        CProperty::setValue(value);
    });
}

void CParameter::setValue(const char16_t* value) {
    const ChangeNoted noted(*this);
    guarded(kClass, u"setValue (string)", [&] {
        revalidateCollectionIfAffected();
        CProperty::setValue(value);
    });
}

void CParameter::ShareValue(const kestrel::Value& lasting) {
    const ChangeNoted noted(*this);
    guarded(kClass, u"ShareValue", [&] {
        revalidateCollectionIfAffected();
        CProperty::ShareValue(lasting);
    });
}

void CParameter::setValue(const kestrel::Value& value) {
    const ChangeNoted noted(*this);
    guarded(kClass, u"setValue (value)", [&] {
        revalidateCollectionIfAffected();
        CProperty::setValue(value);
    });
}

void CParameter::appendValue(const char16_t* value) {
    const ChangeNoted noted(*this);
    guarded(kClass, u"appendValue (string)", [&] {
        revalidateCollectionIfAffected();
        CProperty::appendValue(value);
    });
}

void CParameter::appendValue(const kestrel::Value& value) {
    const ChangeNoted noted(*this);
    guarded(kClass, u"appendValue (value)", [&] {
        revalidateCollectionIfAffected();
        CProperty::appendValue(value);
    });
}

void CParameter::SetName(const char16_t* name) {
    const ChangeNoted noted(*this);
    guarded(kClass, u"SetName", [&] {
        m_affectsValidation = -1;
        CProperty::SetName(name);
    });
}

void CParameter::RenamedByStorage() {
    m_affectsValidation = -1;
    noteChange();
}

// ---- Definition attributes

const char16_t* CParameter::getHelp() const { return m_help; }

void CParameter::setHelp(const char16_t* help) {
    m_dataParam = false;
    m_help = intern(help, m_help);
}

const char16_t* CParameter::getType() const { return isEmptyText(m_type) ? VLT_StringType : m_type; }

void CParameter::setType(const char16_t* type) {
    m_type = intern(type, m_type);
    if (sameNameNoCase(type, VLT_ExpressionType) || sameNameNoCase(type, VLT_TextExpressionType)) {
        if (!isEmptyText(type)) {
            getInfo()->getMetaDataFlags().set(kExpressionFlag);
        }
    }
    m_dataParam = false;
}

const char16_t* CParameter::getGuid() const {
    if (m_guidEmpty) {
        return u"";
    }
    return m_guid != nullptr ? m_guid->c_str() : nullptr;
}

void CParameter::setGuid(const char16_t* guid) {
    m_dataParam = false;
    m_guidEmpty = guid != nullptr && guid[0] == 0;
    if (guid == nullptr || m_guidEmpty) {
        m_guid = nullptr;
    } else if (m_guid != nullptr) {
        *m_guid = guid;
    } else {
        m_guid = std::make_unique<WideString>(guid);
    }
}

void CParameter::keepGuid(const WideString& guid) {
    m_guidEmpty = !guid.isNull() && guid.getLength() == 0;
    if (guid.isNull() || m_guidEmpty) {
        m_guid = nullptr;
    } else if (m_guid != nullptr) {
        *m_guid = guid;
    } else {
        m_guid = std::make_unique<WideString>(guid);
    }
}

kestrel::UserImplState CParameter::getUserImpl() { return m_userImpl; }

void CParameter::setUserImpl(kestrel::UserImplState state) {
    m_dataParam = false;
    m_userImpl = state;
}

bool CParameter::isDataParam() const { return m_dataParam; }

void CParameter::setIsDefinedOnComponent(bool defined) { m_definedOnComponent = defined; }

bool CParameter::isDefinedOnComponent() const { return m_definedOnComponent; }

void CParameter::setLegalValuesAreEnforced(bool enforced) { m_legalValuesAreEnforced = enforced; }

bool CParameter::getLegalValuesAreEnforced() const { return m_legalValuesAreEnforced; }

int CParameter::getFlags() const { return m_flags; }

void CParameter::setFlags(int flags) {
    if (flags == m_flags) {
        return;
    }
    m_dataParam = false;
    m_flags = flags;
    m_affectsValidation = -1;
    revalidateCollectionIfAffected();
}

// ---- Legal values

void CParameter::setLegalValues(const kestrel::Array<WideString>& values) {
    m_dataParam = false;
    // The list is made before the old one goes: values may be the texts of the old one.
    std::shared_ptr<const CLegalValueList> list = CLegalValueList::of(values);
    keepLegalValuesFound();
    static_cast<kestrel::iParameter*>(this)->clearLegalValues();
    setStaticLegalValues(std::move(list));
}

void CParameter::clearLegalValues() {
    kestrel::iPropertyCollection* state = rareState(&RareFields::legalValuesState);
    if (state != nullptr && state->isDefined(VLT_ValidationLegalValues)) {
        state->remove(VLT_ValidationLegalValues);
    }
    keepLegalValuesFound();
    setStaticLegalValues(nullptr);
    m_affectsValidation = -1;
    revalidateCollectionIfAffected();
}

// The shared list's texts: reading them copies nothing.
const kestrel::Array<WideString>& CParameter::getStaticLegalValues() const {
    static const kestrel::Array<WideString> none;
    const CLegalValueList* statics = staticLegalValues();
    return statics != nullptr ? statics->texts() : none;
}

// ---- Scripts, their states and results

void CParameter::setValidationScript(const char16_t* script) {
    if (script != nullptr || m_rare != nullptr) {
        storeTrimmed(rare().validationScript, script);
    }
    m_validationDone = false;
}

const char16_t* CParameter::getValidationScript() const { return rareText(&RareFields::validationScript).c_str(); }

void CParameter::setEnablingScript(const char16_t* script) {
    if (script != nullptr || m_rare != nullptr) {
        storeTrimmed(rare().enablingScript, script);
    }
    m_enablingDone = false;
}

const char16_t* CParameter::getEnablingScript() const { return rareText(&RareFields::enablingScript).c_str(); }

void CParameter::setLegalValuesScript(const char16_t* script) {
    if (script != nullptr || m_rare != nullptr) {
        storeTrimmed(rare().legalValuesScript, script);
    }
    m_validationDone = false;
    m_legalValuesDone = false;
}

const char16_t* CParameter::getLegalValuesScript() const { return rareText(&RareFields::legalValuesScript).c_str(); }

void CParameter::setValidationState(const kestrel::iPropertyCollection* state) {
    guarded(kClass, u"setValidationState", [&] {
        if (state != nullptr || m_rare != nullptr) {
            refillState(rare().validationState, state);
        }
        m_validationDone = false;
    });
}

const kestrel::iPropertyCollection* CParameter::getValidationState() const {
    return rareState(&RareFields::validationState);
}

void CParameter::setEnablingState(const kestrel::iPropertyCollection* state) {
    guarded(kClass, u"setEnablingState", [&] {
        if (state != nullptr || m_rare != nullptr) {
            refillState(rare().enablingState, state);
        }
        m_enablingDone = false;
    });
}

const kestrel::iPropertyCollection* CParameter::getEnablingState() const {
    return rareState(&RareFields::enablingState);
}

void CParameter::setLegalValuesState(const kestrel::iPropertyCollection* state) {
    guarded(kClass, u"setLegalValuesState", [&] {
        if (state != nullptr || m_rare != nullptr) {
            refillState(rare().legalValuesState, state);
        }
        m_validationDone = false;
        m_legalValuesDone = false;
    });
}

const kestrel::iPropertyCollection* CParameter::getLegalValuesState() const {
    return rareState(&RareFields::legalValuesState);
}

void CParameter::revalidate() const {
    m_validationDone = false;
    m_enablingDone = false;
    m_legalValuesDone = false;
}

// CImplementationOptions::isImplementation and isBaseImpl, with the name's test remembered.
bool CParameter::isImplementation(const char16_t* componentGuid) const {
    if (m_userImpl == 1) {
        return true;
    }
    return m_userImpl == -1 && isBaseImpl(componentGuid);
}

bool CParameter::isBaseImpl(const char16_t* componentGuid) const {
    return CImplementationOptions::isForeignDefinition(getGuid(), componentGuid, getParent()) ||
           hasImplementationName();
}

bool CParameter::hasImplementationName() const {
    // Every comparison of two protocols asks this of each parameter, several times.
    const std::uint32_t remembered = m_implementationName.load(std::memory_order_relaxed);
    const std::uint32_t current = (NameChanges() + 1) << 1;
    if (remembered != 0 && (remembered & ~1u) == current) {
        return (remembered & 1u) != 0;
    }
    const bool answer = CImplementationOptions::IsImplParam(getName());
    m_implementationName.store(current | (answer ? 1u : 0u), std::memory_order_relaxed);
    return answer;
}

bool CParameter::isInternal() const { return CImplementationOptions::isInternal(getName()); }

// ---- References

void CParameter::setReference(const char16_t* reference) {
    m_dataParam = false;
    if (reference != nullptr || m_rare != nullptr) {
        rare().reference = reference;
    }
}

const char16_t* CParameter::getReference() const { return rareText(&RareFields::reference).c_str(); }

void CParameter::setTagReference(kestrel::ReferencesFlags what, const char16_t* reference) {
    kestrel::Array<TagReference>& references = rare().tagReferences;
    for (std::uint32_t i = 0; i < references.getSize(); ++i) {
        if (references[i].tag == what) {
            references[i].text = reference;
            return;
        }
    }
    TagReference entry;
    entry.tag = what;
    entry.text = reference;
    references.add(entry);
}

const char16_t* CParameter::getTagReference(kestrel::ReferencesFlags what) const {
    return guarded(kClass, u"getTagReference", [&]() -> const char16_t* {
        const std::uint32_t count = m_rare != nullptr ? m_rare->tagReferences.getSize() : 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            if (m_rare->tagReferences[i].tag == what) {
                return m_rare->tagReferences[i].text.c_str();
            }
        }
        switch (static_cast<std::uint32_t>(what)) {
            case kTagHelp:
                return getHelp();
            case kTagEnablingScript:
                return getEnablingScript();
            case kTagValidationScript:
                return getValidationScript();
            case kTagLegalValuesScript:
                return getLegalValuesScript();
            default:
                throw kestrel::Exception(u"The tag type %d is not supported", static_cast<int>(what));
        }
    });
}

void CParameter::setValueWithReferencesResolved(const kestrel::Value& value) {
    value.assignTo(rare().valueWithReferencesResolved);
}

const kestrel::Value& CParameter::getValueWithReferencesResolved() const {
    if (m_rare != nullptr && m_rare->valueWithReferencesResolved.getSize() > 0) {
        return m_rare->valueWithReferencesResolved;
    }
    return getRawValue();
}

// ---- Revert

bool CParameter::canRevert(bool origType) const {
    return guarded(kClass, u"canRevert", [&] {
        const kestrel::iMetaData* info = findInfo();
        const kestrel::iPropertyCollection* list = info != nullptr ? info->findMetaData() : nullptr;
        if (list == nullptr) {
            return false;
        }
        return list->isDefined(origType ? VLT_InitializeUsingOrigType : VLT_InitializeUsingRevertInfo);
    });
}

void CParameter::setRevertType(const char16_t* type) {
    guarded(kClass, u"setRevertType", [&] {
        getInfo()->getMetaData()->define(VLT_InitializeUsingOrigType, type, 128);
    });
}

void CParameter::clearRevertInfo() {
    guarded(kClass, u"clearRevertInfo", [&] {
        kestrel::iMetaData* info = getInfo();
        if (info->findMetaData() != nullptr) {
            kestrel::iPropertyCollection* list = info->getMetaData();
            list->remove(VLT_InitializeUsingRevertInfo);
            list->remove(VLT_InitializeUsingOrigType);
        }
    });
}

// ---- Groups and members

bool CParameter::isGroupParam() const {
    return members().getSize() > 0 || sameTextExactly(m_type, VLT_GroupType);
}

void CParameter::getGroups(kestrel::Array<WideString>& groups) const {
    guarded(kClass, u"getGroups", [&] {
        groups.resize(0);
        kestrel::Array<const kestrel::iProperty*> holding;
        holdingGroups(&holding);
        for (std::uint32_t i = 0; i < holding.getSize(); ++i) {
            groups.add(WideString(holding[i]->getName()));
        }
    });
}

const kestrel::iProperty* CParameter::findFirstGroup() const {
    return guarded(kClass, u"findFirstGroup", [&] { return holdingGroups(nullptr); });
}

// The first of the parent collection's groups that hold this parameter; with a list, that list
// gets them all, in collection order. The collection holds the groups, so they outlive the list.
const kestrel::iProperty* CParameter::holdingGroups(kestrel::Array<const kestrel::iProperty*>* all) const {
    kestrel::iPropertyCollection* parent = getParent();
    if (parent == nullptr) {
        return nullptr;
    }
    const kestrel::iProperty* first = nullptr;
    const auto hold = [&](const kestrel::iProperty* group) {
        first = first != nullptr ? first : group;
        if (all != nullptr) {
            all->add(group);
        }
        return all == nullptr;
    };
    kestrel::Array<const CParameter*> listing;
    if (listingGroupsInOrder(getName(), listing)) {
        for (std::uint32_t i = 0; i < listing.getSize(); ++i) {
            if (listing[i]->isMember(getName()) && hold(listing[i])) {
                break;
            }
        }
        return first;
    }
    const auto* collection =
        static_cast<const kestrel::iParameterCollection*>(parent->getAs(kestrel::iParameterCollection::Tag()));
    kestrel::Array<kestrel::Ptr<kestrel::iGroupParameter>> groups;
    collection->getGroups(groups);
    for (std::uint32_t i = 0; i < groups.getSize(); ++i) {
        if (groups[i]->isMember(getName()) &&
            hold(static_cast<const kestrel::iProperty*>(groups[i]->getAs(kestrel::iProperty::Tag())))) {
            break;
        }
    }
    return first;
}

std::uint32_t CParameter::FindMember(const char16_t* name) const {
    // Members of a group mostly share a long prefix: a stored length shorter than the name, or the
    // same length with another last unit, tells a different name without the walk. (A stored text
    // may hold a zero before its length, so a longer one is always compared.)
    const std::uint32_t length = static_cast<std::uint32_t>(folded::viewOf(name).size());
    const kestrel::Array<WideString>& listed = members();
    for (std::uint32_t i = 0; i < listed.getSize(); ++i) {
        const WideString& member = listed[i];
        const std::uint32_t stored = member.getLength();
        if (stored < length ||
            (stored == length && length > 0 && folded::foldAZ(member.c_str()[length - 1]) != folded::foldAZ(name[length - 1]))) {
            continue;
        }
        if (sameNameNoCase(member.c_str(), name)) {
            return i;
        }
    }
    return static_cast<std::uint32_t>(-1);
}

void CParameter::RemoveMember(std::uint32_t index) {
    if (index < members().getSize()) {
        if (CParameterCollection* owner = ownerCollection()) {
            owner->memberUnlisted(this, m_lists->members[index].c_str());
        }
        m_lists->members.remove(index);
    }
}

bool CParameter::listingGroupsInOrder(const char16_t* name, kestrel::Array<const CParameter*>& listing) const {
    CParameterCollection* owner = ownerCollection();
    if (owner == nullptr) {
        return false;
    }
    std::vector<CParameter*> found;
    if (!owner->findListingGroups(CParameterCollection::memberHash(name), found)) {
        return false;
    }
    if (found.size() <= 1) {
        // Most names are listed by one group or by none: nothing to order.
        for (const CParameter* group : found) {
            listing.add(group);
        }
        return true;
    }
    // A group listed twice is asked once, as a walk over the groups asks it.
    std::vector<std::pair<std::uint32_t, const CParameter*>> ordered;
    ordered.reserve(found.size());
    for (const CParameter* group : found) {
        ordered.emplace_back(owner->getIndex(group->getName()), group);
    }
    std::sort(ordered.begin(), ordered.end());
    ordered.erase(std::unique(ordered.begin(), ordered.end()), ordered.end());
    for (const auto& entry : ordered) {
        listing.add(entry.second);
    }
    return true;
}

// The parent as a collection of this library (null otherwise) and, when its member index
// answered, the groups that list the name (null: none).
struct CParameter::MemberListing {
    CParameterCollection* owner = nullptr;
    bool answered = false;
    // The name's hash in the index, which a listing made after the look reports.
    std::uint64_t hash = 0;
    std::vector<CParameter*> groups;
};

CParameter::MemberListing CParameter::lookUpListing(const char16_t* name) const {
    MemberListing listing;
    listing.owner = ownerCollection();
    if (listing.owner != nullptr) {
        listing.hash = CParameterCollection::memberHash(name);
        listing.answered = listing.owner->findListingGroups(listing.hash, listing.groups);
    }
    return listing;
}

// FindMember's answer, without a walk over the list when the parent's member index shows that
// this group does not list the name.
bool CParameter::listedHere(const char16_t* name, const MemberListing& listing) const {
    if (listing.answered && std::find(listing.groups.begin(), listing.groups.end(), this) == listing.groups.end()) {
        return false;
    }
    return FindMember(name) != static_cast<std::uint32_t>(-1);
}

CParameterCollection* CParameter::ownerCollection() const {
    kestrel::iPropertyCollection* parent = getParent();
    if (parent == nullptr) {
        return nullptr;
    }
    // Script runs and group edits ask this: a parent of exactly this class is reached by the casts,
    // as in parentCollection, without the search through its bases.
    if (parent->getClassTag() == CParameterCollection::Tag()) {
        return static_cast<CParameterCollection*>(static_cast<CPropertyCollection*>(parent));
    }
    return static_cast<CParameterCollection*>(parent->findAs(CParameterCollection::Tag()));
}

void CParameter::membersReplaced() {
    if (CParameterCollection* owner = ownerCollection()) {
        owner->memberListsChanged();
    }
}

void CParameter::memberListed(const char16_t* name) {
    if (CParameterCollection* owner = ownerCollection()) {
        owner->memberListed(this, CParameterCollection::memberHash(name));
    }
}

bool CParameter::isAlreadyMember(const char16_t* name) const { return isAlreadyMember(name, lookUpListing(name)); }

bool CParameter::isAlreadyMember(const char16_t* name, const MemberListing& listing) const {
    return guarded(kClass, u"isAlreadyMember", [&] {
        kestrel::iPropertyCollection* parent = getParent();
        if (parent == nullptr) {
            return false;
        }
        // Only the groups that list the name can hold it.
        if (listing.answered) {
            for (const CParameter* group : listing.groups) {
                if (group->isMember(name)) {
                    return true;
                }
            }
            return false;
        }
        const auto* collection =
            static_cast<const kestrel::iParameterCollection*>(parent->getAs(kestrel::iParameterCollection::Tag()));
        kestrel::Array<kestrel::Ptr<kestrel::iGroupParameter>> all;
        collection->getGroups(all);
        for (std::uint32_t i = 0; i < all.getSize(); ++i) {
            if (all[i]->isMember(name)) {
                return true;
            }
        }
        return false;
    });
}

// Without a parent every member is given; in a collection only those it holds with the group's
// status.
void CParameter::getMembers(kestrel::Array<WideString>& names) const {
    guarded(kClass, u"getMembers", [&] {
        names.resize(0);
        const bool inCollection = getParent() != nullptr;
        const kestrel::Array<WideString>& stored = members();
        for (std::uint32_t i = 0; i < stored.getSize(); ++i) {
            if (!inCollection || memberStanding(stored[i].c_str()) == MemberStanding::SameImpl) {
                names.add(stored[i]);
            }
        }
    });
}

std::uint32_t CParameter::getMembersSize() const {
    return guarded(kClass, u"getMembersSize", [&] {
        // Most parameters are no groups: nothing to count.
        if (members().getSize() == 0) {
            return 0u;
        }
        kestrel::Array<WideString> names;
        getMembers(names);
        return names.getSize();
    });
}

void CParameter::removeMember(const char16_t* name) {
    guarded(kClass, u"removeMember", [&] { RemoveMember(FindMember(name)); });
}

void CParameter::addMember(const char16_t* name) {
    guarded(kClass, u"addMember", [&] {
        // One look into the parent's member index answers both whether this group lists the name
        // and whether any group holds it.
        const MemberListing listing = lookUpListing(name);
        if (listedHere(name, listing) || sameNameNoCase(name, getName()) || isAlreadyMember(name, listing)) {
            return;
        }
        appendText(editMembers(), name);
        if (listing.owner != nullptr) {
            listing.owner->memberListed(this, listing.hash);
        }
    });
}

void CParameter::takeStoredMembers(kestrel::Array<WideString>& into) {
    into = m_lists != nullptr ? std::move(m_lists->members) : kestrel::Array<WideString>();
    if (m_lists != nullptr) {
        m_lists->members = kestrel::Array<WideString>();
    }
}

void CParameter::renameMember(const char16_t* oldName, const char16_t* newName) {
    guarded(kClass, u"renameMember", [&] {
        const std::uint32_t index = FindMember(oldName);
        if (index != static_cast<std::uint32_t>(-1)) {
            if (CParameterCollection* owner = ownerCollection()) {
                owner->memberUnlisted(this, m_lists->members[index].c_str());
            }
            m_lists->members[index] = newName;
            memberListed(newName);
        }
    });
}

void CParameter::insertMember(const char16_t* name, const char16_t* previousName) {
    guarded(kClass, u"insertMember", [&] {
        if (isAlreadyMember(name)) {
            return;
        }
        if (previousName == nullptr) {
            editMembers().insertAt(0, WideString(name));
            memberListed(name);
            return;
        }
        const std::uint32_t index = FindMember(previousName);
        if (index != static_cast<std::uint32_t>(-1)) {
            m_lists->members.insertAt(index + 1, WideString(name));
            memberListed(name);
        }
    });
}

// A listed name that the parent does not hold (or a group without a parent) still counts.
bool CParameter::isMember(const char16_t* name) const {
    return guarded(kClass, u"isMember", [&] {
        if (FindMember(name) == static_cast<std::uint32_t>(-1)) {
            return false;
        }
        return getParent() == nullptr || memberStanding(name) != MemberStanding::OtherImpl;
    });
}

CParameter::MemberStanding CParameter::memberStanding(const char16_t* name) const {
    const kestrel::iProperty* held = getParent()->find(name);
    if (held == nullptr) {
        return MemberStanding::NotHeld;
    }
    auto* member = static_cast<kestrel::iParameter*>(held->getAs(kestrel::iParameter::Tag()));
    // The status is only read; iParameter's getUserImpl is not const.
    auto& self = const_cast<CParameter&>(*this);
    return CImplementationOptions::isUIImpl(*member) == CImplementationOptions::isUIImpl(self)
               ? MemberStanding::SameImpl
               : MemberStanding::OtherImpl;
}

void CParameter::clearMembers() {
    guarded(kClass, u"clearMembers", [&] {
        while (members().getSize() > 0) {
            RemoveMember(members().getSize() - 1);
        }
    });
}

bool CParameter::isExpanded() const { return m_expanded; }

void CParameter::setExpanded(bool expanded) {
    guarded(kClass, u"setExpanded", [&] {
        if (expanded == m_expanded) {
            return;
        }
        m_expanded = expanded;
        revalidateCollectionIfAffected();
    });
}

void CParameter::assignMembers(const kestrel::iGroupParameter* source) {
    guarded(kClass, u"assignMembers", [&] {
        membersReplaced();
        if (source == nullptr) {
            if (m_lists != nullptr) {
                m_lists->members.resize(0);
            }
        } else {
            source->getMembers(editMembers());
        }
    });
}

// ---- The record

namespace parameter_read {

namespace {
thread_local Scratch* t_lentScratch = nullptr;

}  // namespace

HeldText::~HeldText() {
    for (const char16_t* copy : m_copies) {
        zqUniqueStrings::ReleaseHeld(copy);
    }
}

const char16_t* HeldText::copyOf(const kestrel::WideString& text) const {
    const char16_t* const units = text.c_str();
    if (units == nullptr) {
        return nullptr;
    }
    const std::uint32_t length = text.getLength();
    for (std::uint32_t i = 0; i < kCopies; ++i) {
        if (m_copies[i] != nullptr && m_lengths[i] == length &&
            kestrel::sameFewBytes(units, m_copies[i], std::size_t{length} * sizeof(char16_t))) {
            return m_copies[i];
        }
    }
    return nullptr;
}

void HeldText::remember(const char16_t* copy, std::uint32_t length) {
    const char16_t* const taken = zqUniqueStrings::HoldAgain(copy);
    zqUniqueStrings::ReleaseHeld(std::exchange(m_copies[m_next], taken));
    m_lengths[m_next] = length;
    m_next = (m_next + 1) % kCopies;
}

bool StoredBytes::passOver(kestrel::iByteInputStream& in) const {
    std::uint32_t available = 0;
    const unsigned char* const ahead = in.windowAhead(available);
    const std::uint32_t count = m_bytes.getSize();
    if (count == 0 || ahead == nullptr || available < count || in.m_version != m_version ||
        !kestrel::sameFewBytes(ahead, &m_bytes[0], count)) {
        return false;
    }
    in.readInPlace(count);
    return true;
}

void StoredBytes::remember(const kestrel::iByteInputStream& in, const unsigned char* from) {
    m_bytes.resize(0);
    std::uint32_t available = 0;
    const unsigned char* const to = in.windowAhead(available);
    if (from == nullptr || to == nullptr || to <= from) {
        return;
    }
    const auto count = static_cast<std::uint32_t>(to - from);
    try {
        m_bytes.resize(count);
    } catch (...) {
        // Nothing remembered: the next record's value is decoded, as without the bytes.
        m_bytes.resize(0);
        return;
    }
    std::memcpy(&m_bytes[0], from, count);
    m_version = in.m_version;
}

HeldBytes::~HeldBytes() { zqUniqueStrings::ReleaseHeld(m_copy); }

const char16_t* HeldBytes::passOver(kestrel::iByteInputStream& in) const {
    return m_copy != nullptr && m_bytes.passOver(in) ? m_copy : nullptr;
}

void HeldBytes::remember(const kestrel::iByteInputStream& in, const unsigned char* from, const char16_t* copy) {
    zqUniqueStrings::ReleaseHeld(std::exchange(m_copy, nullptr));
    m_bytes.forget();
    if (copy == nullptr) {
        return;
    }
    m_bytes.remember(in, from);
    if (!m_bytes.isEmpty()) {
        m_copy = zqUniqueStrings::HoldAgain(copy);
    }
}

ScratchLoan::ScratchLoan(Scratch& scratch) : m_previous(t_lentScratch) { t_lentScratch = &scratch; }

ScratchLoan::~ScratchLoan() { t_lentScratch = m_previous; }

Scratch* ScratchLoan::current() { return t_lentScratch; }

}  // namespace parameter_read

namespace {

void writeTexts(kestrel::iByteOutputStream& out, const kestrel::Array<WideString>& texts) {
    out.writeInt(static_cast<std::int32_t>(texts.getSize()));
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        out.writeString(texts[i]);
    }
}

// A state: its presence byte, then the collection's own form.
void writeState(kestrel::iByteOutputStream& out, const kestrel::iPropertyCollection* state) {
    out.writeBool(state != nullptr);
    if (state != nullptr) {
        state->serialize(out);
    }
}

// A count the stream announces; a list grows only as its texts actually arrive.
std::int32_t readCount(kestrel::iByteInputStream& in, std::uint32_t& reservable) {
    std::int32_t count = 0;
    in.readInt(count);
    // One byte at least per text: its length code. Most counts a record holds are 0, which allows
    // nothing to be allocated without asking the stream.
    reservable = count == 0 ? 0 : in.allocatableCount(count, 1);
    return count;
}

// Each text is read straight into its slot; a text that fails to arrive leaves no slot for it. The
// slots the array's room already holds are taken at once, the rest one at a time as texts arrive.
void readTextsAfterCount(kestrel::iByteInputStream& in, std::int32_t count, kestrel::Array<WideString>& texts) {
    std::uint32_t left = count > 0 ? static_cast<std::uint32_t>(count) : 0;
    while (left > 0) {
        const std::uint32_t at = texts.getSize();
        const std::uint32_t room = texts.getCapacity() - at;
        const std::uint32_t batch = room == 0 ? 1 : std::min(room, left);
        texts.resize(at + batch);
        std::uint32_t read = 0;
        kestrel::undoOnFailure([&] { texts.resize(at + read); }, [&] {
            for (; read < batch; ++read) {
                in.readString(texts[at + read]);
            }
        });
        left -= batch;
    }
}

void readTexts(kestrel::iByteInputStream& in, kestrel::Array<WideString>& texts) {
    std::uint32_t reservable = 0;
    const std::int32_t count = readCount(in, reservable);
    texts.resize(0);
    texts.reserve(reservable);
    readTextsAfterCount(in, count, texts);
}

}  // namespace

void CParameter::readStoredMembers(kestrel::iByteInputStream& in, std::int32_t count) {
    // One byte at least per name: its length code.
    kestrel::Array<WideString>& stored = editMembers();
    stored.reserve(stored.getSize() + in.allocatableCount(count, 1));
    readTextsAfterCount(in, count, stored);
}

void CParameter::serialize(kestrel::iByteOutputStream& out) const {
    guarded(kClass, u"serialize", [&] {
        out.writeInt(RECORD_VERSION);
        out.writeBool(m_dataParam);
        out.writeString(m_help);
        out.writeString(m_type);
        static const WideString noGuid;
        if (m_guidEmpty) {
            out.writeString(u"");
        } else {
            out.writeString(m_guid != nullptr ? *m_guid : noGuid);
        }
        out.writeInt(m_flags);
        // Without the block its fields are written as the fields never set they stand for.
        const RareFields* rareFields = m_rare.get();
        out.writeString(rareText(&RareFields::validationScript));
        out.writeString(rareText(&RareFields::enablingScript));
        out.writeString(rareText(&RareFields::legalValuesScript));
        out.writeBool(m_legalValuesAreEnforced);
        out.writeBool(m_enabled);
        out.writeString(rareText(&RareFields::disabledDetails));
        out.writeBool(m_valid);
        out.writeString(rareText(&RareFields::invalidDetails));
        out.writeInt(m_affectsValidation);
        out.writeBool(m_expanded);
        out.writeInt(m_userImpl);
        out.writeString(rareText(&RareFields::reference));
        out.writeBool(m_definedOnComponent);
        const std::uint32_t references = rareFields != nullptr ? rareFields->tagReferences.getSize() : 0;
        out.writeInt(static_cast<std::int32_t>(references));
        for (std::uint32_t i = 0; i < references; ++i) {
            out.writeInt(static_cast<std::int32_t>(rareFields->tagReferences[i].tag));
            out.writeString(rareFields->tagReferences[i].text);
        }
        const std::uint32_t resolved = rareFields != nullptr ? rareFields->valueWithReferencesResolved.getSize() : 0;
        out.writeInt(static_cast<std::int32_t>(resolved));
        for (std::uint32_t i = 0; i < resolved; ++i) {
            out.writeString(rareFields->valueWithReferencesResolved[i]);
        }
        writeTexts(out, legalValuesFound());
        const kestrel::Array<const char16_t*> noStatics;
        const kestrel::Array<const char16_t*>& statics =
            staticLegalValues() != nullptr ? staticLegalValues()->interned() : noStatics;
        out.writeInt(static_cast<std::int32_t>(statics.getSize()));
        for (std::uint32_t i = 0; i < statics.getSize(); ++i) {
            out.writeString(statics[i]);
        }
        writeState(out, rareState(&RareFields::validationState));
        writeState(out, rareState(&RareFields::enablingState));
        writeState(out, rareState(&RareFields::legalValuesState));
        CProperty::serialize(out);
    });
}

// A field of the block read as the stream would read it into the field: a null text read into a
// field never set leaves it never set, so the block is made only for a text that is there.
void CParameter::readRareText(kestrel::iByteInputStream& in, WideString RareFields::*field) {
    if (m_rare != nullptr) {
        in.readString((*m_rare).*field);
        return;
    }
    WideString read;
    in.readString(read);
    if (!read.isNull()) {
        (rare().*field) = std::move(read);
    }
}

// A state the record lacks leaves the field as it was, and a field never set stays so.
void CParameter::readRareState(kestrel::iByteInputStream& in, kestrel::Ptr<kestrel::iPropertyCollection> RareFields::*field) {
    bool present = false;
    in.readBool(present);
    if (!present) {
        return;
    }
    kestrel::Ptr<kestrel::iPropertyCollection>& state = rare().*field;
    if (state.get() == nullptr) {
        state = CPropertyCollection::newInstance();
    }
    state->deserialize(in);
}

// The help text as in.readString and internRead would take it. Under a collection's read (lent) the
// same bytes as the last help text read give its copy without being decoded again.
void CParameter::readHelp(kestrel::iByteInputStream& in, parameter_read::Scratch& scratch, bool lent) {
    if (const char16_t* copy = lent ? scratch.helpBytes.passOver(in) : nullptr) {
        const char16_t* const taken = zqUniqueStrings::HoldAgain(copy);
        zqUniqueStrings::ReleaseHeld(std::exchange(m_help, taken));
        return;
    }
    std::uint32_t available = 0;
    const unsigned char* const from = lent ? in.windowAhead(available) : nullptr;
    in.readString(scratch.text);
    m_help = internRead(scratch.text, m_help, scratch.help);
    if (lent) {
        scratch.helpBytes.remember(in, from, m_help);
    }
}

// The static legal values: any list of the same texts is the same list, as none ever changes once
// made. Under a collection's read (lent) the same bytes as those that gave the last list read give
// that list without being decoded again.
void CParameter::readStaticLegalValues(kestrel::iByteInputStream& in, parameter_read::Scratch& scratch, bool lent) {
    if (lent && scratch.lastLegalValues != nullptr && scratch.legalValueBytes.passOver(in)) {
        setStaticLegalValues(scratch.lastLegalValues);
        return;
    }
    std::uint32_t available = 0;
    const unsigned char* const from = in.windowAhead(available);
    std::uint32_t reservable = 0;
    const std::int32_t statics = readCount(in, reservable);
    setStaticLegalValues(nullptr);
    kestrel::Array<WideString>& staticTexts = scratch.texts;
    staticTexts.resize(0);
    staticTexts.reserve(reservable);
    readTextsAfterCount(in, statics, staticTexts);
    if (scratch.lastLegalValues != nullptr && scratch.lastLegalValues->holdsTexts(staticTexts)) {
        setStaticLegalValues(scratch.lastLegalValues);
    } else {
        std::shared_ptr<const CLegalValueList> list = CLegalValueList::of(staticTexts, scratch.pointers);
        if (list == nullptr) {
            return;
        }
        setStaticLegalValues(list);
        scratch.lastLegalValues = std::move(list);
    }
    if (lent) {
        scratch.legalValueBytes.remember(in, from);
    } else {
        scratch.legalValueBytes.forget();
    }
}

void CParameter::deserialize(kestrel::iByteInputStream& in) {
    const ChangeNoted noted(*this);
    guarded(kClass, u"deserialize", [&] {
        std::int32_t version = 0;
        in.readInt(version);
        if (version != RECORD_VERSION) {
            throw kestrel::Exception(u"Deserialization version mismatch (%ld , %ld)", version, RECORD_VERSION);
        }
        // A bool of the record into a one-bit field, which stays as it was when the bool fails.
        const auto readFlag = [&in](bool now) {
            bool read = now;
            in.readBool(read);
            return read;
        };
        m_dataParam = readFlag(m_dataParam);
        // A record read alone makes its own scratch; one of a collection's read makes none, as
        // the scratch's holds are given back one by one when it goes.
        std::optional<parameter_read::Scratch> own;
        parameter_read::Scratch* const lent = parameter_read::ScratchLoan::current();
        parameter_read::Scratch& scratch = lent != nullptr ? *lent : own.emplace();
        WideString& text = scratch.text;
        readHelp(in, scratch, lent != nullptr);
        in.readString(text);
        m_type = internRead(text, m_type, scratch.type);
        in.readString(scratch.guid);
        keepGuid(scratch.guid);
        in.readInt(m_flags);
        readRareText(in, &RareFields::validationScript);
        readRareText(in, &RareFields::enablingScript);
        readRareText(in, &RareFields::legalValuesScript);
        revalidate();
        m_legalValuesAreEnforced = readFlag(m_legalValuesAreEnforced);
        m_enabled = readFlag(m_enabled);
        readRareText(in, &RareFields::disabledDetails);
        m_valid = readFlag(m_valid);
        readRareText(in, &RareFields::invalidDetails);
        std::int32_t number = 0;
        in.readInt(number);
        m_affectsValidation = static_cast<std::int8_t>(number);
        m_expanded = readFlag(m_expanded);
        in.readInt(number);
        m_userImpl = kestrel::UserImplState(number);
        readRareText(in, &RareFields::reference);
        m_definedOnComponent = readFlag(m_definedOnComponent);

        std::uint32_t reservable = 0;
        const std::int32_t references = readCount(in, reservable);
        for (std::int32_t i = 0; i < references; ++i) {
            in.readInt(number);
            in.readString(text);
            setTagReference(kestrel::ReferencesFlags(static_cast<std::uint32_t>(number)), text.c_str());
        }
        kestrel::Array<WideString>& resolved = scratch.texts;
        readTexts(in, resolved);
        if (resolved.getSize() > 0 || m_rare != nullptr) {
            kestrel::StringArrayValue& kept = rare().valueWithReferencesResolved;
            kept.resize(0);
            for (std::uint32_t i = 0; i < resolved.getSize(); ++i) {
                kept.add(resolved[i].c_str());
            }
        }
        m_legalValuesAreStatic = false;
        // The block is made only for a record that lists found values.
        const std::int32_t found = readCount(in, reservable);
        if (found > 0 || m_lists != nullptr) {
            kestrel::Array<WideString>& into = lists().found;
            into.resize(0);
            into.reserve(reservable);
            readTextsAfterCount(in, found, into);
        }
        readStaticLegalValues(in, scratch, lent != nullptr);
        readRareState(in, &RareFields::validationState);
        readRareState(in, &RareFields::enablingState);
        readRareState(in, &RareFields::legalValuesState);
        CProperty::deserialize(in);
        if (lent != nullptr && members().getSize() == 0) {
            ++lent->recordsWithoutMembers;
        }
    });
}
