// CProtocolDiffing: the comparison of two matched components, parameter by parameter, and of two
// parameters, aspect by aspect.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "ComponentDiffItem.h"
#include "DiffTexts.h"
#include "ParameterDiffItem.h"
#include "Xylem/ComponentIdentity.h"
#include "Xylem/ComponentInfo.h"
#include "XylemClient/ProtocolDiffUtilities.h"
#include "XylemClient/ProtocolDiffing.h"
#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrel/NameSet.h"
#include "kestrel/StringValue.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/TextLists.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqbaseclient/WSResultSpec.h"

namespace {

using kestrel::guarded;
using kestrel::iComponentInfo;
using kestrel::iParameter;
using kestrel::iProperty;
using kestrel::Ptr;
using kestrel::WideString;
using Kind = kestrel::iParameterDiffItem::ParameterDiffItemType;
using Texts = kestrel::Array<WideString>;

constexpr const char16_t* kClass = u"CProtocolDiffing";

// The bits of a parameter's flag word.
constexpr int kRequired = 1;
constexpr int kVisible = 2;
constexpr int kMultiSelect = 4;
constexpr int kAdvanced = 8;

// The result-file flags whose names make the default result-file options.
constexpr std::int32_t kDefaultResultFileFlags = 3;

// Never compared although not infrastructure parameters.
const char16_t* const kNeverCompared[] = {VLT_ComponentID, VLT_RegistrationComments, VLT_RegistrationTags};
// Compared although infrastructure parameters.
const char16_t* const kAlwaysCompared[] = {VLT_ComponentDisplayName, VLT_ComponentAttributes, VLT_OnGeneralError,
                                           VLT_OnDataTypeError,      VLT_ComponentDisabled,   VLT_ComponentGUID,
                                           VLT_ProtocolOptions,      VLT_RunParallel};

// Asked of every parameter name compared, like the infrastructure names themselves; built on first
// use and never destroyed.
const kestrel::NameSet& neverCompared() {
    static const kestrel::NameSet* const set = new kestrel::NameSet(kNeverCompared, std::size(kNeverCompared));
    return *set;
}

const kestrel::NameSet& alwaysCompared() {
    static const kestrel::NameSet* const set = new kestrel::NameSet(kAlwaysCompared, std::size(kAlwaysCompared));
    return *set;
}

bool sameName(const char16_t* a, const char16_t* b) { return kestrel::compareNoCase(a, b) == 0; }

const iParameter& parameterOf(const iProperty& property) {
    return *static_cast<const iParameter*>(property.getAs(iParameter::Tag()));
}

const iProperty& propertyOf(const iParameter& parameter) {
    return *static_cast<const iProperty*>(parameter.getAs(iProperty::Tag()));
}

bool isVisible(const iParameter& parameter) { return (parameter.getFlags() & kVisible) != 0; }

Texts textsOf(const kestrel::Value& value) {
    Texts texts;
    value.getArray(texts);
    return texts;
}

// Texts are equal when their units are; an absent text equals an empty one.
bool sameText(const WideString& a, const WideString& b) {
    return a.getLength() == b.getLength() && (a.getLength() == 0 || a == b);
}

// The units are exactly those of the terminated text name.
bool sameUnits(const std::u16string& units, const char16_t* name) {
    const std::size_t length = units.size();
    const char16_t* held = units.data();
    for (std::size_t i = 0; i < length; ++i) {
        if (held[i] != name[i]) {
            return false;
        }
    }
    return name[length] == 0;
}

// A value of exactly the single-text class, whose texts (getArray) are its one text.
bool isSingleText(const kestrel::Value& value) { return value.getClassTag() == kestrel::StringValue::Tag(); }

const WideString& singleText(const kestrel::Value& value) {
    return static_cast<const kestrel::StringValue&>(value).getString();
}

// Orders texts by their units, an absent text as an empty one.
bool textBefore(const WideString* a, const WideString* b) {
    const char16_t* x = a->isNull() ? u"" : a->c_str();
    const char16_t* y = b->isNull() ? u"" : b->c_str();
    return std::lexicographical_compare(x, x + a->getLength(), y, y + b->getLength());
}

// The texts in sorted order, as pointers into the array.
std::vector<const WideString*> sortedTexts(const Texts& texts) {
    std::vector<const WideString*> sorted;
    sorted.reserve(texts.getSize());
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        sorted.push_back(&texts[i]);
    }
    std::sort(sorted.begin(), sorted.end(), textBefore);
    return sorted;
}

bool holds(const std::vector<const WideString*>& sorted, const WideString& text) {
    const auto found = std::lower_bound(sorted.begin(), sorted.end(), &text, textBefore);
    return found != sorted.end() && sameText(**found, text);
}

// Every text of a is among the texts of b.
bool allHeldBy(const Texts& a, const Texts& b) {
    if (b.getSize() == 1) {
        for (std::uint32_t i = 0; i < a.getSize(); ++i) {
            if (!sameText(a[i], b[0])) {
                return false;
            }
        }
        return true;
    }
    const std::vector<const WideString*> sorted = sortedTexts(b);
    for (std::uint32_t i = 0; i < a.getSize(); ++i) {
        if (!holds(sorted, a[i])) {
            return false;
        }
    }
    return true;
}

bool sameInOrder(const Texts& a, const Texts& b) {
    // Parameters with the same legal values may hand out one shared list.
    if (&a == &b) {
        return true;
    }
    if (a.getSize() != b.getSize()) {
        return false;
    }
    for (std::uint32_t i = 0; i < a.getSize(); ++i) {
        if (!sameText(a[i], b[i])) {
            return false;
        }
    }
    return true;
}

// The texts joined by the separator, an absent text contributing nothing.
WideString joined(const Texts& texts) {
    WideString text(u"");
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        if (i > 0) {
            text += diff::kValueSeparator;
        }
        text += texts[i];
    }
    return text;
}

WideString trimmed(const WideString& text) {
    WideString copy(text.isNull() ? u"" : text.c_str());
    copy.trimLeft();
    copy.trimRight();
    return copy;
}

Ptr<kestrel::iParameterDiffItem> newParameterItem() {
    return Ptr<kestrel::iParameterDiffItem>(CParameterDiffItem::newInstance());
}

Ptr<kestrel::iComponentDiffItem> newComponentItem() {
    return Ptr<kestrel::iComponentDiffItem>(CComponentDiffItem::newInstance());
}

}  // namespace

const CProtocolDiffing::IParamScript CProtocolDiffing::kScripts[3] = {
    {&iParameter::getEnablingScript, Kind::DeletedEnablingScript, Kind::ModifiedEnablingScript,
     Kind::NewEnablingScript},
    {&iParameter::getValidationScript, Kind::DeletedValidationScript, Kind::ModifiedValidationScript,
     Kind::NewValidationScript},
    {&iParameter::getLegalValuesScript, Kind::DeletedLegalValuesScript, Kind::ModifiedLegalValuesScript,
     Kind::NewLegalValuesScript},
};

bool CProtocolDiffing::CompareComponents(const iComponentInfo* left, const iComponentInfo* right,
                                         ComponentDiffs& result, int) {
    return guarded(kClass, u"CompareComponents", [&] {
        result = ComponentDiffs();
        if (left == nullptr || right == nullptr) {
            return true;
        }
        m_leftGuid.component = nullptr;
        m_rightGuid.component = nullptr;
        m_leftProtocolParameters.protocol = nullptr;
        m_rightProtocolParameters.protocol = nullptr;
        m_matchedRight.clear();
        // A component without parameters compares as one whose collection is empty.
        const kestrel::iPropertyCollection* leftParameters = left->getParameterValues();
        const kestrel::iPropertyCollection* rightParameters = right->getParameterValues();
        const std::uint32_t leftCount = leftParameters == nullptr ? 0 : leftParameters->getSize();
        const std::uint32_t rightCount = rightParameters == nullptr ? 0 : rightParameters->getSize();
        const auto findIn = [](const kestrel::iPropertyCollection* parameters, const char16_t* name) {
            return parameters == nullptr ? nullptr : parameters->find(name);
        };
        // The two sides mostly hold the same names in the same order, so a left name is first
        // looked for at its own position on the right, where the storage can tell at once.
        const auto* rightStorage =
            rightParameters == nullptr
                ? nullptr
                : static_cast<const CPropertyCollection*>(rightParameters->findAs(CPropertyCollection::Tag()));
        // Left parameters whose right one is at the same position: when every right position is
        // taken so, no right parameter is left over.
        std::uint32_t matchedAtOwnPosition = 0;
        for (std::uint32_t i = 0; i < leftCount; ++i) {
            const iProperty& leftProperty = *leftParameters->get(i);
            const char16_t* name = leftProperty.getName();
            const KnownExclusion& exclusions = ExclusionsAt(i, name);
            bool atOwnPosition = false;
            if (exclusions.excluded) {
                // Its namesake at the same position on the right is found on the left again, so
                // it is not left over either.
                if (rightStorage != nullptr && rightStorage->findAt(name, i, &atOwnPosition) != nullptr && atOwnPosition) {
                    ++matchedAtOwnPosition;
                }
                continue;
            }
            const iProperty* rightProperty =
                rightStorage != nullptr ? rightStorage->findAt(name, i, &atOwnPosition) : findIn(rightParameters, name);
            // A name held as another text of the same units (a private copy) is found by name.
            if (atOwnPosition || (rightProperty != nullptr && i < rightCount && rightParameters->get(i) == rightProperty)) {
                ++matchedAtOwnPosition;
            }
            if (rightProperty != nullptr) {
                m_matchedRight.push_back(rightProperty);
                // The item copies the list, which the next pair empties.
                ParameterDiffs& diffs = m_pairDiffs;
                if (!CompareParameterPair(leftProperty, parameterOf(leftProperty), *rightProperty,
                                          parameterOf(*rightProperty), left, right, exclusions.legalValuesExcluded,
                                          diffs)) {
                    Ptr<kestrel::iComponentDiffItem> item = newComponentItem();
                    item->SetModifiedParameter(name, diffs);
                    result.add(item);
                }
            } else if (sameName(name, VLT_ResultFilesOptions)) {
                GetResultFileOptionsParamDiff(&leftProperty, nullptr, result);
            } else if (isVisible(parameterOf(leftProperty)) || !IsPropertyEmpty(&leftProperty)) {
                Ptr<kestrel::iComponentDiffItem> item = newComponentItem();
                item->SetDeletedParameter(name);
                result.add(item);
            }
        }
        // A right parameter that a left name found is found by its own name on the left. The two
        // sides mostly hold the same names in the same order, so the right parameter at a position
        // is first looked for at the same position of the found ones; the others are searched
        // among them sorted, made at the first that is not.
        bool sortedMade = false;
        for (std::uint32_t i = 0; i < rightCount && matchedAtOwnPosition < rightCount; ++i) {
            const iProperty& rightProperty = *rightParameters->get(i);
            if (i < m_matchedRight.size() && m_matchedRight[i] == &rightProperty) {
                continue;
            }
            if (!sortedMade) {
                m_matchedRightSorted.assign(m_matchedRight.begin(), m_matchedRight.end());
                std::sort(m_matchedRightSorted.begin(), m_matchedRightSorted.end());
                sortedMade = true;
            }
            if (std::binary_search(m_matchedRightSorted.begin(), m_matchedRightSorted.end(), &rightProperty)) {
                continue;
            }
            const char16_t* name = rightProperty.getName();
            if (findIn(leftParameters, name) != nullptr || IsParamExcludedFromDiff(name)) {
                continue;
            }
            if (sameName(name, VLT_ResultFilesOptions)) {
                GetResultFileOptionsParamDiff(nullptr, &rightProperty, result);
            } else if (isVisible(parameterOf(rightProperty)) || !IsPropertyEmpty(&rightProperty)) {
                Ptr<kestrel::iComponentDiffItem> item = newComponentItem();
                item->SetNewParameter(name);
                result.add(item);
            }
        }
        return result.getSize() == 0;
    });
}

bool CProtocolDiffing::CompareParameters(const iParameter* left, const iParameter* right,
                                         const iComponentInfo* leftComponent, const iComponentInfo* rightComponent,
                                         ParameterDiffs& result, int) {
    if (left == nullptr || right == nullptr) {
        return guarded(kClass, u"CompareParameters", [&] {
            result = ParameterDiffs();
            return true;
        });
    }
    const iProperty& leftProperty = propertyOf(*left);
    return CompareParameterPair(leftProperty, *left, propertyOf(*right), *right, leftComponent, rightComponent,
                                IsParamLegalValuesExcludedFromDiff(leftProperty.getName()), result);
}

bool CProtocolDiffing::CompareParameterPair(const iProperty& leftProperty, const iParameter& leftParameter,
                                            const iProperty& rightProperty, const iParameter& rightParameter,
                                            const iComponentInfo* leftComponent, const iComponentInfo* rightComponent,
                                            bool legalValuesExcluded, ParameterDiffs& result) {
    return guarded(kClass, u"CompareParameters", [&] {
        if (result.getSize() != 0) {
            result = ParameterDiffs();
        }
        const iParameter* left = &leftParameter;
        const iParameter* right = &rightParameter;

        // Values: the same texts on both sides, whatever their order and repetition. Each side's
        // texts are looked up among the other's, so that A, A against A, B differs.
        // The lists are emptied first: a value that leaves a text unset gives an empty one, which the
        // comparison takes as the absent text a fresh list would give.
        const kestrel::Value& leftValue = leftProperty.getRawValue();
        const kestrel::Value& rightValue = rightProperty.getRawValue();
        // Two equal single texts, the usual case, are compared where they are held: copying them
        // would be most of the work.
        const bool sameSingleText = isSingleText(leftValue) && isSingleText(rightValue) &&
                                    sameText(singleText(leftValue), singleText(rightValue));
        if (!sameSingleText) {
            Texts& leftValues = m_leftValues;
            Texts& rightValues = m_rightValues;
            leftValues.resize(0);
            rightValues.resize(0);
            leftValue.getArray(leftValues);
            rightValue.getArray(rightValues);
            if (leftValues.getSize() != rightValues.getSize()) {
                CreateModifiedArrayDiff(result, leftValues, rightValues);
            } else if (leftValues.getSize() > 0 && !sameInOrder(leftValues, rightValues) &&
                       !(allHeldBy(leftValues, rightValues) && allHeldBy(rightValues, leftValues))) {
                CreateModifiedArrayDiff(result, leftValues, rightValues);
            }
        }

        if ((isVisible(*left) || isVisible(*right)) && !legalValuesExcluded) {
            CreateAddRemoveArrayDiff(result, left->getStaticLegalValues(), right->getStaticLegalValues(),
                                     Kind::NewLegalValue, Kind::DeletedLegalValue);
        }

        // Types compare unit for unit; two missing types are equal, a missing and a present one not.
        if (!kestrel::compare(left->getType(), right->getType())) {
            Ptr<kestrel::iParameterDiffItem> item = newParameterItem();
            item->SetModifiedType(left->getType(), right->getType());
            result.add(item);
        }

        if (left->getFlags() != right->getFlags()) {
            WideString leftAttributes;
            WideString rightAttributes;
            GetAttributesString(leftAttributes, left->getFlags());
            GetAttributesString(rightAttributes, right->getFlags());
            Ptr<kestrel::iParameterDiffItem> item = newParameterItem();
            item->SetModifiedAttributes(leftAttributes.c_str(), rightAttributes.c_str());
            result.add(item);
        }

        // Members are compared only when their numbers differ.
        const auto& leftGroup = *static_cast<const kestrel::iGroupParameter*>(left->getAs(kestrel::iGroupParameter::Tag()));
        const auto& rightGroup =
            *static_cast<const kestrel::iGroupParameter*>(right->getAs(kestrel::iGroupParameter::Tag()));
        if (leftGroup.getMembersSize() != rightGroup.getMembersSize()) {
            Texts leftMembers;
            Texts rightMembers;
            leftGroup.getMembers(leftMembers);
            rightGroup.getMembers(rightMembers);
            CreateAddRemoveArrayDiff(result, leftMembers, rightMembers, Kind::NewGroupMember, Kind::DeletedGroupMember);
        }

        for (const IParamScript& script : kScripts) {
            AppendParameterScriptComparison(script, *left, *right, result);
        }

        // Promotion into the protocols that hold the two components; never for a protocol's own
        // parameters, which are compared while the stacks are empty.
        if (m_leftStack.getSize() > 0 && m_rightStack.getSize() > 0) {
            const kestrel::iProtocolInfo* leftProtocol = m_leftStack.top();
            const kestrel::iProtocolInfo* rightProtocol = m_rightStack.top();
            const auto promoted = [&](const kestrel::iPropertyCollection* parameters, const iProperty& property) {
                return parameters != nullptr &&
                       ProtocolDiffUtilities::CheckParameterIsPromoted(*parameters, property);
            };
            const bool leftPromoted = promoted(parametersOf(leftProtocol, m_leftProtocolParameters), leftProperty);
            const bool rightPromoted = promoted(parametersOf(rightProtocol, m_rightProtocolParameters), rightProperty);
            if (leftPromoted != rightPromoted) {
                Ptr<kestrel::iParameterDiffItem> item = newParameterItem();
                if (leftPromoted) {
                    item->SetParameterUnpromoted(kestrel::GetDisplayName(leftProtocol).c_str());
                } else {
                    item->SetParameterPromoted(kestrel::GetDisplayName(rightProtocol).c_str());
                }
                result.add(item);
            }
        }

        const bool leftImplementation =
            ProtocolDiffUtilities::CheckImplementationParameter(*left, guidOf(leftComponent, m_leftGuid));
        const bool rightImplementation =
            ProtocolDiffUtilities::CheckImplementationParameter(*right, guidOf(rightComponent, m_rightGuid));
        if (leftImplementation != rightImplementation) {
            Ptr<kestrel::iParameterDiffItem> item = newParameterItem();
            if (leftImplementation) {
                item->SetChangedFromImplementationParameter();
            } else {
                item->SetChangedIntoImplementationParameter();
            }
            result.add(item);
        }
        return result.getSize() == 0;
    });
}

// The parameters of one component pair are compared one after another: the identity is read once
// for the pair, and again at the next pair (a component's identity does not change meanwhile).
const WideString& CProtocolDiffing::guidOf(const iComponentInfo* component, KnownGuid& known) {
    if (known.component != component || component == nullptr) {
        known.guid = ProtocolDiffUtilities::GetComponentGuid(component);
        known.component = component;
    }
    return known.guid;
}

// The stacks' tops stay the same while one component pair is compared (CompareComponents forgets
// what it knew at the next pair).
const kestrel::iPropertyCollection* CProtocolDiffing::parametersOf(const kestrel::iProtocolInfo* protocol,
                                                                   KnownParameters& known) {
    if (known.protocol != protocol || protocol == nullptr) {
        known.parameters = kestrel::GetPropertyCollection(protocol);
        known.protocol = protocol;
    }
    return known.parameters;
}

bool CProtocolDiffing::AppendParameterScriptComparison(const IParamScript& script, const iParameter& left,
                                                       const iParameter& right, ParameterDiffs& result) {
    return guarded(kClass, u"AppendParameterScriptComparison", [&] {
        const char16_t* leftScript = script.text(left);
        const char16_t* rightScript = script.text(right);
        const bool leftEmpty = leftScript == nullptr || *leftScript == 0;
        const bool rightEmpty = rightScript == nullptr || *rightScript == 0;
        if (leftEmpty && rightEmpty) {
            return false;
        }
        Ptr<kestrel::iParameterDiffItem> item = newParameterItem();
        if (rightEmpty) {
            item->SetNewOrDeletedScript(script.deletedKind(), leftScript);
        } else if (leftEmpty) {
            item->SetNewOrDeletedScript(script.newKind(), rightScript);
        } else if (kestrel::compareNoCase(leftScript, rightScript) != 0) {
            item->SetModifiedScript(script.modifiedKind(), leftScript, rightScript);
        } else {
            return false;
        }
        result.add(item);
        return true;
    });
}

void CProtocolDiffing::CreateModifiedArrayDiff(ParameterDiffs& result, const Texts& left, const Texts& right) {
    guarded(kClass, u"CreateModifiedArrayDiff", [&] {
        const auto oneEmptyText = [](const Texts& texts) { return texts.getSize() == 1 && texts[0].isEmpty(); };
        if ((oneEmptyText(left) && right.getSize() == 0) || (oneEmptyText(right) && left.getSize() == 0)) {
            return;
        }
        Ptr<kestrel::iParameterDiffItem> item = newParameterItem();
        item->SetModifiedValue(joined(left).c_str(), joined(right).c_str());
        result.add(item);
    });
}

bool CProtocolDiffing::CreateAddRemoveArrayDiff(ParameterDiffs& result, const Texts& left, const Texts& right,
                                                Kind addedKind, Kind removedKind) {
    return guarded(kClass, u"CreateAddRemoveArrayDiff", [&] {
        // Lists that are the same in the same order add and remove nothing.
        if (sameInOrder(left, right)) {
            return true;
        }
        Texts added;
        Texts removed;
        BuildAddedArray(right, left, added);
        BuildAddedArray(left, right, removed);
        CleanAddedArrays(added, removed);
        const auto appendItems = [&](const Texts& texts, Kind kind) {
            for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
                Ptr<kestrel::iParameterDiffItem> item = newParameterItem();
                item->SetNewOrDeletedItem(kind, texts[i].c_str());
                result.add(item);
            }
        };
        appendItems(added, addedKind);
        appendItems(removed, removedKind);
        return added.getSize() == 0 && removed.getSize() == 0;
    });
}

void CProtocolDiffing::BuildAddedArray(const Texts& a, const Texts& b, Texts& out) {
    guarded(kClass, u"BuildAddedArray", [&] {
        out = Texts();
        const std::vector<const WideString*> sorted = sortedTexts(b);
        for (std::uint32_t i = 0; i < a.getSize(); ++i) {
            if (!holds(sorted, a[i])) {
                out.add(a[i]);
            }
        }
    });
}

// Each added text takes the first removed text that is the same once both are trimmed and that no
// earlier added text took; the two leave their lists.
void CProtocolDiffing::CleanAddedArrays(Texts& added, Texts& removed) {
    guarded(kClass, u"CleanAddedArrays", [&] {
        if (added.getSize() == 0 || removed.getSize() == 0) {
            return;
        }
        std::vector<WideString> trimmedRemoved;
        trimmedRemoved.reserve(removed.getSize());
        for (std::uint32_t i = 0; i < removed.getSize(); ++i) {
            trimmedRemoved.push_back(trimmed(removed[i]));
        }
        std::vector<bool> taken(removed.getSize(), false);
        std::vector<bool> paired(added.getSize(), false);
        for (std::uint32_t i = 0; i < added.getSize(); ++i) {
            const WideString text = trimmed(added[i]);
            for (std::uint32_t j = 0; j < removed.getSize(); ++j) {
                if (!taken[j] && sameText(trimmedRemoved[j], text)) {
                    taken[j] = true;
                    paired[i] = true;
                    break;
                }
            }
        }
        Texts keptAdded;
        Texts keptRemoved;
        for (std::uint32_t i = 0; i < added.getSize(); ++i) {
            if (!paired[i]) {
                keptAdded.add(added[i]);
            }
        }
        for (std::uint32_t j = 0; j < removed.getSize(); ++j) {
            if (!taken[j]) {
                keptRemoved.add(removed[j]);
            }
        }
        added = std::move(keptAdded);
        removed = std::move(keptRemoved);
    });
}

void CProtocolDiffing::GetAttributesString(WideString& out, int flags) {
    guarded(kClass, u"GetAttributesString", [&] {
        if (flags == 0) {
            out = u"NONE";
            return;
        }
        out = u"";
        if ((flags & kRequired) != 0) {
            AppendAttribute(out, u"Required");
        }
        if ((flags & kMultiSelect) != 0) {
            AppendAttribute(out, u"MultiSelect");
        }
        if ((flags & kVisible) == 0) {
            AppendAttribute(out, u"Nevershow");
        } else if ((flags & kAdvanced) != 0) {
            AppendAttribute(out, u"Advanced");
        } else {
            AppendAttribute(out, u"Visible");
        }
    });
}

void CProtocolDiffing::AppendAttribute(WideString& text, const char16_t* attribute) {
    guarded(kClass, u"AppendAttribute", [&] {
        if (!text.isEmpty()) {
            text += u", ";
        }
        text += attribute;
    });
}

bool CProtocolDiffing::IsParamExcludedFromDiff(const char16_t* name) {
    return guarded(kClass, u"IsParamExcludedFromDiff", [&] {
        return (kestrel::CComponentInfo::isInfrastructureParam(name) || neverCompared().contains(name)) &&
               !alwaysCompared().contains(name);
    });
}

// The answer depends on the name's units alone. The same address is the same units only for a text
// that is sure to be alive still (interned names of one text share one address); any other name is
// compared unit by unit.
const CProtocolDiffing::KnownExclusion& CProtocolDiffing::ExclusionsAt(std::uint32_t position, const char16_t* name) {
    if (position >= m_exclusions.size()) {
        m_exclusions.resize(position + 1);
    }
    KnownExclusion& known = m_exclusions[position];
    if (known.known && name != nullptr && (name == known.address || sameUnits(known.name, name))) {
        return known;
    }
    known.known = false;
    known.excluded = IsParamExcludedFromDiff(name);
    known.legalValuesExcluded = IsParamLegalValuesExcludedFromDiff(name);
    if (name != nullptr) {
        known.name = name;
        known.address = m_loadedReferences.getSize() == 0 ? name : nullptr;
        known.known = true;
    }
    return known;
}

bool CProtocolDiffing::IsParamLegalValuesExcludedFromDiff(const char16_t* name) {
    return name != nullptr && sameName(name, VLT_ParallelProcessingServerList);
}

bool CProtocolDiffing::IsPropertyEmpty(const iProperty* property) {
    return guarded(kClass, u"IsParameterEmpty", [&] {
        const Texts texts = textsOf(property->getRawValue());
        return texts.getSize() == 0 || (texts.getSize() == 1 && texts[0].isEmpty());
    });
}

// The item is made even when the value on the one side is the default.
void CProtocolDiffing::GetResultFileOptionsParamDiff(const iProperty* left, const iProperty* right,
                                                     ComponentDiffs& result) {
    guarded(kClass, u"GetResultFileOptionsParamDiff", [&] {
        if ((left == nullptr) == (right == nullptr)) {
            return;
        }
        const Texts texts = textsOf((left != nullptr ? left : right)->getRawValue());
        WideString actual(u"");
        if (texts.getSize() == 1) {
            actual += texts[0];
        } else if (texts.getSize() > 1) {
            kestrel::util::multipleStringsToSingleString(texts, diff::kValueSeparator, actual);
        }
        WideString defaults;
        util_GetDefaultResultFileOptionsInString(defaults);
        Ptr<kestrel::iParameterDiffItem> value = newParameterItem();
        if (left != nullptr) {
            value->SetModifiedValue(actual.c_str(), defaults.c_str());
        } else {
            value->SetModifiedValue(defaults.c_str(), actual.c_str());
        }
        ParameterDiffs diffs;
        diffs.add(value);
        Ptr<kestrel::iComponentDiffItem> item = newComponentItem();
        item->SetModifiedParameter(VLT_ResultFilesOptions, diffs);
        result.add(item);
    });
}

void CProtocolDiffing::util_GetDefaultResultFileOptionsInString(WideString& out) {
    guarded(kClass, u"util_GetDefaultResultFileOptionsInString", [&] {
        Texts names;
        CWSResultSpec::ConvertResultFileFlagsToStrings(kDefaultResultFileFlags, names);
        kestrel::util::multipleStringsToSingleString(names, diff::kValueSeparator, out);
    });
}
