// The autofill rules over the user's autofill component and a protocol's parameters.
#include "grids/model/ParameterAutofill.h"

#include <string>

#include "kestrel/Array.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrel/PropertyLookup.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqParser/ImplementationOptions.h"

namespace autofill {

namespace {

// Finds the parameters of an autofill component that can fill empty namesakes in a target
// collection, and builds the question that shows them to the user. Candidates passes each source
// through mayFill and pairs it with its empty namesake; Question then renders the pairs through
// GetPropertyDisplayString, which masks passwords and shortens long values. Nothing here writes a
// value. The pairs hold plain pointers into both collections, so these must outlive the list.
constexpr int kVisibleFlag = 2;
constexpr std::uint32_t kShownLength = 20;

bool sameName(const char16_t* a, const char16_t* b) { return kestrel::compareNoCase(a, b) == 0; }

// Reads the component's own GUID parameter as text. A missing entry, a value without text and a
// null text all end as the empty text, so isImplementation gets one uniform answer for "unknown".
kestrel::WideString identityOf(const kestrel::iComponentInfo& component) {
    kestrel::WideString guid(u"");
    const kestrel::iPropertyCollection* parameters = component.getParameterValues();
    const kestrel::iProperty* entry = parameters != nullptr ? parameters->find(VLT_ComponentGUID) : nullptr;
    if (entry == nullptr || !entry->getValue().findString(guid) || guid.isNull()) {
        return kestrel::WideString(u"");
    }
    return guid;
}

// The two fixed names are sorted out first, as that needs no parameter interface. A property
// without that interface is refused, because its flags and implementation role cannot be checked.
bool mayFill(kestrel::iProperty& property, const kestrel::WideString& identity) {
    const char16_t* name = property.getName();
    if (sameName(name, VLT_Tempfiles) || sameName(name, VLT_ComponentAttributes)) {
        return false;
    }
    auto* parameter = static_cast<kestrel::iParameter*>(property.findAs(kestrel::iParameter::Tag()));
    if (parameter == nullptr || (parameter->getFlags() & kVisibleFlag) == 0) {
        return false;
    }
    if (parameter->isImplementation(identity.c_str()) || CImplementationOptions::isUIImpl(*parameter)) {
        return false;
    }
    return !kestrel::util::isInfrastructureParam(name) && !sameName(name, VLT_CustomErrorTextUI);
}

// Judges the text form of the value, whatever its type, by what getString leaves in a fresh
// string.
bool isEmptyValue(const kestrel::iProperty& property) {
    kestrel::WideString text;
    property.getValue().getString(text);
    return text.isEmpty();
}

}  // namespace

kestrel::WideString ComponentName(const kestrel::WideString& userName) {
    kestrel::WideString name;
    // The user name ann gives "ann/Autofill parameters"; a null name is replaced by empty text
    // before it reaches the format call.
    name.format(u"%ls/Autofill parameters", userName.c_str() != nullptr ? userName.c_str() : u"");
    return name;
}

std::vector<Candidate> Candidates(kestrel::iComponentInfo& component, kestrel::iPropertyCollection& target) {
    std::vector<Candidate> found;
    kestrel::iPropertyCollection* parameters = component.getParameterValues();
    const kestrel::WideString identity = identityOf(component);
    // The null check sits in the loop condition, so a component without parameters gives an empty
    // list.
    for (std::uint32_t i = 0; parameters != nullptr && i < parameters->getSize(); ++i) {
        kestrel::iProperty* source = parameters->get(i);
        if (!mayFill(*source, identity)) {
            continue;
        }
        kestrel::iProperty* namesake = target.find(source->getName());
        // A target that already has text is left out, so autofill does not offer to overwrite what
        // the user entered.
        if (namesake != nullptr && isEmptyValue(*namesake)) {
            found.push_back({source, namesake});
        }
    }
    return found;
}

void GetPropertyDisplayString(const kestrel::iProperty* property, kestrel::WideString& out) {
    // Cleared before the guarded part, so a null property, or a failure before any text is set,
    // leaves empty text and not the caller's old content.
    out = u"";
    kestrel::guardedCatch(u"CParamPropertyGridBase", u"GetPropertyDisplayString", [&] {
        if (property == nullptr) {
            return;
        }
        const auto* parameter =
            static_cast<const kestrel::iParameter*>(property->findAs(kestrel::iParameter::Tag()));
        // Tested before the value is read, so a password does not reach the output at all. An
        // empty password shows the same four stars.
        if (parameter != nullptr && sameName(parameter->getType() != nullptr ? parameter->getType() : u"",
                                             VLT_PasswordType)) {
            out = u"****";
            return;
        }
        const kestrel::Value& value = property->getValue();
        // A size of 0 matches neither branch and stays empty. A byte array with one element takes
        // this branch and shows as its text.
        if (value.getSize() == 1) {
            value.getString(out);
        } else if (value.getSize() > 1) {
            if (value.findAs(kestrel::ByteArrayValue::Tag()) != nullptr) {
                out = u"<byte array>";
            } else {
                kestrel::Array<kestrel::WideString> texts;
                value.getArray(texts);
                std::u16string joined;
                for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
                    // Empty items keep their place: a, empty, c becomes "a||c".
                    joined += i == 0 ? u"" : u"|";
                    joined += texts[i].c_str() != nullptr ? texts[i].c_str() : u"";
                }
                out = joined.c_str();
            }
        }
        const std::u16string_view text(out.c_str() != nullptr ? out.c_str() : u"");
        if (text.size() > kShownLength) {
            // The view points into out's own buffer, so the kept part is copied before format
            // writes over it. 20 characters stay whole; 21 become 20 plus three dots.
            const std::u16string kept(text.substr(0, kShownLength));
            out.format(u"%ls...", kept.c_str());
        }
    });
}

kestrel::WideString Question(const std::vector<Candidate>& candidates) {
    // Only a list of exactly one takes the singular; an empty list would get the plural and no
    // lines, so check for that before asking.
    std::u16string text(candidates.size() == 1 ? u"Autofill this parameter? \n\n" : u"Autofill these parameters?\n\n");
    for (const Candidate& candidate : candidates) {
        kestrel::WideString shown;
        GetPropertyDisplayString(candidate.source, shown);
        // Each candidate needs a source that is not null, as Candidates delivers it; a
        // default-made Candidate must not be passed in.
        text += candidate.source->getName();
        text += u": ";
        text += shown.c_str() != nullptr ? shown.c_str() : u"";
        text += u"\n";
    }
    return kestrel::WideString(text.c_str());
}

}  // namespace autofill
