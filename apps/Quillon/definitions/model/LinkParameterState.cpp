// CLinkParameterState: the link parameter dialog's choices and what its answer writes.
#include "definitions/model/LinkParameterState.h"

#include "kestrel/BooleanValue.h"
#include "kestrel/Constants.h"
#include "kestrel/PropertyLookup.h"
#include "kestrel/Throw.h"
#include "kestrel/iParameter.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqbaseclient/ParameterUtils.h"

namespace {

// Holds a link choice as starting and current values, so that a change can be told without asking
// the property again. One constructor reads them from a property, the other takes a finished
// answer and has no property behind it. Choosing a type or setting a text changes this object
// only. A parameter changes when UpdateProperty writes type, value and refresh entry, or
// UpdatePropertyRefresh the entry alone, and both write to the property passed in, not to the
// stored one. The static functions need no object and work from their arguments.
constexpr char16_t kClass[] = u"CLinkPropertyDlg";
// The metadata name that refreshOf reads and UpdatePropertyRefresh writes; both must use the same
// one.
constexpr char16_t kRefreshForEachData[] = u"RefreshForEachData";

const kestrel::iParameter* parameterOf(const kestrel::iProperty* property) {
    return property != nullptr ? static_cast<const kestrel::iParameter*>(property->findAs(kestrel::iParameter::Tag()))
                               : nullptr;
}

// Whatever findString leaves, the caller gets a string that is not null: the text starts empty and
// a null one is replaced.
kestrel::WideString valueText(const kestrel::iProperty* property) {
    kestrel::WideString text(u"");
    if (property != nullptr) {
        property->getValue().findString(text);
    }
    return text.isNull() ? kestrel::WideString(u"") : text;
}

// A missing entry and one that does not read as a boolean both count as off. The order of the
// tests matters: on has a meaning only after findBoolean succeeded.
bool refreshOf(const kestrel::iProperty* property) {
    const kestrel::iProperty* entry =
        property != nullptr ? kestrel::util::findMetadata(property, kRefreshForEachData) : nullptr;
    bool on = false;
    return entry != nullptr && entry->getValue().findBoolean(on) && on;
}

// A group without members answers false, so its help speaks of a parameter and not of a group.
bool isGroupWithMembers(const kestrel::iProperty* property) {
    const auto* group =
        property != nullptr
            ? static_cast<const kestrel::iGroupParameter*>(property->findAs(kestrel::iGroupParameter::Tag()))
            : nullptr;
    return group != nullptr && group->getMembersSize() != 0;
}

bool isParentLink(std::int32_t linkType) {
    return linkType == kestrel::ParamLinkParentParameter || linkType == kestrel::ParamLinkSingleParentParameter;
}

// The text depends on the link the parameter has now, since removal undoes that one; the type
// chosen in the list is "no link" whenever this is asked.
const char16_t* removalHelpText(std::int32_t current) {
    switch (current) {
    case kestrel::ParamLinkParentParameter:
    case kestrel::ParamLinkSingleParentParameter:
        return u"Remove the current link and restore the parent parameter that it linked to. If the parent parameter "
               u"is not used elsewhere, it will be removed.";
    case kestrel::ParamLinkGlobalProperty:
    case kestrel::ParamLinkDataProperty:
    case kestrel::ParamLinkComponentParameter:
        return u"Remove the current link and return the parameter to StringType. Any value for the parameter will be "
               u"cleared.";
    case kestrel::ParamLinkAliasParameter:
        return u"Remove the current alias and restore the interface back to the original name.";
    case kestrel::ParamLinkTextURL:
        return u"Remove the current text URL and restore the interface back to the original name.";
    default:
        return u"Remove the current link.";
    }
}

}  // namespace

// Both link types must be set before InitLinkText, which reads them. They are equal here, so the
// text starts as the property's value and not as its name.
CLinkParameterState::CLinkParameterState(const kestrel::iProperty* property) : m_property(property) {
    m_initialLinkType = CParameterUtils::getParamLinkType(parameterOf(property));
    m_linkType = m_initialLinkType;
    InitLinkText();
    m_refreshAtStart = refreshOf(property);
    m_refresh = m_refreshAtStart;
}

// m_property stays null here, so InitLinkText and SelectLinkType would replace the given text with
// an empty one. Both change tests answer false until a setter is used.
CLinkParameterState::CLinkParameterState(std::int32_t linkType, const kestrel::WideString& linkText, bool refresh)
    : m_initialLinkType(linkType),
      m_linkType(linkType),
      m_initialLinkText(linkText),
      m_linkText(linkText),
      m_refreshAtStart(refresh),
      m_refresh(refresh) {}

void CLinkParameterState::InitLinkText() {
    // Only a parameter that had no link at the start takes its own name. An unlinked parameter
    // named Path offers "Path" once a parent link is chosen; one already linked with the value
    // "Src" offers "Src" for any type.
    if (m_initialLinkType == kestrel::ParamLinkNone && isParentLink(m_linkType)) {
        m_linkText = kestrel::WideString(m_property != nullptr ? m_property->getName() : u"");
    } else {
        m_linkText = valueText(m_property);
    }
    // The starting text moves along, so IsLinkTextChanged compares with what was offered for the
    // current type, not with the text from before the type was chosen.
    m_initialLinkText = m_linkText;
}

void CLinkParameterState::SelectLinkType(std::int32_t linkType) {
    m_linkType = linkType;
    InitLinkText();
}

// Compares the characters, with letter case, and takes a null string as equal to an empty one.
bool CLinkParameterState::IsLinkTextChanged() const {
    const char16_t* now = m_linkText.c_str() != nullptr ? m_linkText.c_str() : u"";
    const char16_t* before = m_initialLinkText.c_str() != nullptr ? m_initialLinkText.c_str() : u"";
    return std::u16string_view(now) != std::u16string_view(before);
}

std::vector<CLinkParameterState::LinkTypeEntry> CLinkParameterState::LinkTypeEntries(std::int32_t parameterLinkType,
                                                                                   bool allowRemoval) {
    // An unlinked parameter has nothing to remove, so allowRemoval plays no part here.
    if (parameterLinkType == kestrel::ParamLinkNone) {
        return {{u"Parent Parameter", kestrel::ParamLinkParentParameter}};
    }
    static constexpr LinkTypeEntry kOwn[] = {
        {u"Parent Parameter", kestrel::ParamLinkParentParameter},
        {u"Global Property", kestrel::ParamLinkGlobalProperty},
        {u"Data Property", kestrel::ParamLinkDataProperty},
        {u"Alias Parameter", kestrel::ParamLinkAliasParameter},
        {u"Component Parameter", kestrel::ParamLinkComponentParameter},
        {u"Text URL Parameter", kestrel::ParamLinkTextURL},
        {u"Single Parent Parameter", kestrel::ParamLinkSingleParentParameter},
    };
    std::vector<LinkTypeEntry> entries;
    // At most the one entry of the parameter's own kind is taken. A global property link with
    // removal allowed gives "Global Property" and "Remove Link"; a type not in the table gives
    // "Remove Link" alone, or an empty list without removal.
    for (const LinkTypeEntry& entry : kOwn) {
        if (entry.linkType == parameterLinkType) {
            entries.push_back(entry);
        }
    }
    if (allowRemoval) {
        entries.push_back({u"Remove Link", kestrel::ParamLinkNone});
    }
    return entries;
}

const char16_t* CLinkParameterState::GetLinkTypeHelpText(std::int32_t linkType, const kestrel::iProperty* property) {
    // The type asked about comes from the caller, the present one from the property; the removal
    // and parent texts depend on both.
    const std::int32_t current = CParameterUtils::getParamLinkType(parameterOf(property));
    switch (linkType) {
    case kestrel::ParamLinkNone:
        return removalHelpText(current);
    case kestrel::ParamLinkParentParameter:
    case kestrel::ParamLinkSingleParentParameter:
        // With a link in place the name must already exist on the parent. Without one, the text
        // describes a name that is about to appear there.
        if (current != kestrel::ParamLinkNone) {
            return u"The name of a parameter or parameter group on the parent protocol. This link will be replaced by "
                   u"that parameter or group before initialization.";
        }
        return isGroupWithMembers(property) ? u"The name for this parameter group as it will appear on the parent protocol."
                                            : u"The name for this parameter as it will appear on the parent protocol.";
    case kestrel::ParamLinkGlobalProperty:
        return u"The name of the global whose value will provide the parameter value at initialization time.";
    case kestrel::ParamLinkDataProperty:
        return u"The name of the data property whose value will provide the parameter value when the first data record "
               u"arrives and the component is initialized.";
    case kestrel::ParamLinkAliasParameter:
        return u"The name for the new parameter this alias will link to.";
    case kestrel::ParamLinkComponentParameter:
        return u"The component and a parameter name for the link, in the form: tab/folder/.../component:parameter.";
    case kestrel::ParamLinkTextURL:
        return u"The name for the new parameter this text URL will link to.";
    default:
        return u"Cant get here!";
    }
}

void CLinkParameterState::UpdateProperty(kestrel::iProperty* property) const {
    kestrel::guarded(kClass, u"UpdateProperty", [&] {
        // The test sits inside the guarded call, so the throw happens under the class and method
        // names given to it.
        if (property == nullptr) {
            kestrel::throwNullDereference();
        }
        // A property without a parameter part has no type to set, but still gets the value and the
        // refresh entry.
        if (auto* parameter = static_cast<kestrel::iParameter*>(property->findAs(kestrel::iParameter::Tag()))) {
            parameter->setType(m_linkType == kestrel::ParamLinkNone
                                   ? VLT_StringType
                                   : CParameterUtils::getParamLinkTypeText(static_cast<kestrel::ParamLinkType>(m_linkType)));
        }
        property->setValue(m_linkText.c_str() != nullptr ? m_linkText.c_str() : u"");
        UpdatePropertyRefresh(property);
    });
}

void CLinkParameterState::UpdatePropertyRefresh(kestrel::iProperty* property) const {
    kestrel::guarded(kClass, u"UpdatePropertyRefresh", [&] {
        if (property == nullptr) {
            kestrel::throwNullDereference();
        }
        // Only "on" is ever stored. Off is the absence of the entry, which is how refreshOf reads
        // it back.
        if (m_refresh) {
            property->getInfo()->getMetaData()->define(kRefreshForEachData, kestrel::BooleanValue(true), 0);
            return;
        }
        kestrel::iMetaData* info = property->getInfo();
        // A property without info or metadata has no entry to remove and is left as it is.
        if (info != nullptr && info->findMetaData() != nullptr) {
            info->getMetaData()->remove(kRefreshForEachData);
        }
    });
}
