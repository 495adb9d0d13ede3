// kestrel::CComponentInfo: the conversion of the stored error-handling parameters to their display form.
#include "Xylem/ComponentInfo.h"

#include <string_view>

#include "kestrel/HashTableValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/Value.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqbaseclient/LastingValues.h"

namespace kestrel {

namespace {

constexpr const char16_t* kClass = u"CComponentInfo";
constexpr const char16_t* kGroup = u"Error Handling";
constexpr const char16_t* kGeneral = u"On General Error";
constexpr const char16_t* kDataType = u"On Data Type Error";
constexpr const char16_t* kCustom = u"Custom Error Text";
constexpr const char16_t* kPassText = u"Send Data out the Pass Port";
constexpr const char16_t* kFailText = u"Send Data out the Fail Port";
constexpr const char16_t* kHaltText = u"Halt Protocol Execution";

// The same text, unit for unit; a missing text equals none.
bool isDisplay(const char16_t* a, const char16_t* b) {
    return a != nullptr && b != nullptr && std::u16string_view(a) == std::u16string_view(b);
}

const char16_t* helpFor(const char16_t* display) {
    if (isDisplay(display, kGeneral)) {
        return u"Defines the component behavior when a recoverable error occurs during processing.";
    }
    if (isDisplay(display, kDataType)) {
        return u"Defines the component behavior when an expected data type is not found during processing.";
    }
    if (isDisplay(display, kCustom)) {
        return u"Defines an error message to generate if an error occurs during processing.";
    }
    return nullptr;
}

// An entry of a metadata list, made or found, without a value of its own yet.
iProperty& entryOf(iPropertyCollection& list, const char16_t* name) {
    return *list.define(name, static_cast<const char16_t*>(nullptr), 0);
}

// What the display form remembers of the stored parameters repeats from component to component
// (the stored names, the types, flags and help texts of the definitions, the map back to the
// stored words): each entry shares one lasting value of it where it can rather than holding a copy.
void rememberText(iPropertyCollection& list, const char16_t* name, const char16_t* text) {
    zqb::SetLastingText(entryOf(list, name), text);
}

void rememberInteger(iPropertyCollection& list, const char16_t* name, int number) {
    zqb::SetLastingInteger(entryOf(list, name), number);
}

void rememberLegalValues(iPropertyCollection& list, const char16_t* name, const Array<WideString>& legal) {
    zqb::SetLastingTexts(entryOf(list, name), legal);
}

void rememberLasting(iPropertyCollection& list, const char16_t* name, const Value& lasting) {
    zqb::ShareLastingValue(entryOf(list, name), lasting);
}

// Pass and Fail (letters in any case) keep their port; anything else halts.
const char16_t* displayValueOf(const WideString& stored) {
    if (stored.equalsNoCase(u"Pass")) {
        return kPassText;
    }
    if (stored.equalsNoCase(u"Fail")) {
        return kFailText;
    }
    return kHaltText;
}

// The choices and the map back to the stored words are the same for every component: each is
// built once, the choices copied from there and the map shared (both only read, so the threads
// may share them). Never freed, so that no copy or sharer outlives them at exit.
const Array<WideString>& displayChoices() {
    static const Array<WideString>* const choices = [] {
        auto* made = new Array<WideString>();
        made->add(WideString(kPassText));
        made->add(WideString(kFailText));
        made->add(WideString(kHaltText));
        return made;
    }();
    return *choices;
}

const HashTableValue& storedWordOfChoice() {
    static const HashTableValue* const map = [] {
        auto* made = new HashTableValue();
        made->addKeyAndItem(StringValue(kPassText), StringValue(u"Pass"));
        made->addKeyAndItem(StringValue(kFailText), StringValue(u"Fail"));
        made->addKeyAndItem(StringValue(kHaltText), StringValue(u"Halt"));
        return made;
    }();
    return *map;
}

// What the display form remembers of one stored parameter, in the order the entries are listed:
// its name, flags, type and help, and for a choice its legal values and the map back to the words.
struct StoredForm {
    const char16_t* name;
    int flags;
    const char16_t* type;
    const char16_t* help;
    bool choice;
    const Array<WideString>* legal;
};

void remember(iPropertyCollection& list, const StoredForm& stored) {
    rememberText(list, u"VLT_Param_Original_Name", stored.name);
    rememberInteger(list, u"VLT_Param_Original_Flags", stored.flags);
    rememberText(list, u"VLT_Param_Original_Type", stored.type);
    rememberText(list, u"VLT_Param_Original_Help", stored.help);
    if (stored.choice) {
        rememberLegalValues(list, u"VLT_Param_Original_LegalValues", *stored.legal);
        rememberLasting(list, u"VLT_Param_Original_Value_Map", storedWordOfChoice());
    }
}

// A text of the key: its length in two units (or two 0xFFFF for none), then its units, so that no
// two forms give one key.
bool addToKey(std::u16string& key, const char16_t* text) {
    if (text == nullptr) {
        key.append(2, u'\xFFFF');
        return true;
    }
    const std::u16string_view units(text);
    if (units.size() > zqb::kLongestLastingText) {
        return false;
    }
    key.push_back(static_cast<char16_t>(units.size() >> 16));
    key.push_back(static_cast<char16_t>(units.size() & 0xFFFF));
    key.append(units);
    return true;
}

// The key of the lasting list of a stored form; false for a form with a text too long to keep.
bool keyOf(const StoredForm& stored, std::u16string& key) {
    key.push_back(stored.choice ? u'C' : u'T');
    key.push_back(static_cast<char16_t>(static_cast<unsigned>(stored.flags) >> 16));
    key.push_back(static_cast<char16_t>(static_cast<unsigned>(stored.flags) & 0xFFFF));
    bool kept = addToKey(key, stored.name) && addToKey(key, stored.type) && addToKey(key, stored.help);
    for (std::uint32_t i = 0; kept && stored.choice && i < stored.legal->getSize(); ++i) {
        const WideString& legal = (*stored.legal)[i];
        kept = addToKey(key, legal.isNull() ? nullptr : legal.c_str());
    }
    return kept;
}

// The property remembers its stored form in its metadata. Components of a kind remember the same
// form: a property without metadata of its own shares the one lasting list of its form; one that has
// entries already, or a form that cannot be kept, gets the entries in its own list.
void rememberStoredForm(iProperty& property, const StoredForm& stored) {
    const iMetaData* info = property.findInfo();
    const iPropertyCollection* own = info != nullptr ? info->findMetaData() : nullptr;
    std::u16string key;
    if ((own == nullptr || own->getSize() == 0) && keyOf(stored, key)) {
        if (const iPropertyCollection* lasting =
                zqb::LastingMetaData(key, [&](iPropertyCollection& list) { remember(list, stored); })) {
            zqb::ShareLastingMetaData(property, *lasting);
            return;
        }
    }
    remember(*property.getInfo()->getMetaData(), stored);
}

}  // namespace

void CComponentInfo::ConvertErrorHandlingParamForDisplay(iPropertyCollection* collection, const char16_t* stored,
                                                         const char16_t* display) {
    guarded(kClass, u"ConvertErrorHandlingParamForDisplay", [&] {
        auto* parameters = static_cast<iParameterCollection*>(collection->getAs(iParameterCollection::Tag()));
        if (collection->find(stored) == nullptr) {
            if (collection->find(display) != nullptr) {
                return;  // already in the display form
            }
            parameters->declare(stored)->setType(u"StringType");
        }
        collection->remove(display);
        collection->rename(stored, display);
        iProperty* property = collection->get(display);
        auto* parameter = static_cast<iParameter*>(property->getAs(iParameter::Tag()));
        const bool choice = !isDisplay(display, kCustom);
        // The stored form's texts are copied before the parameter changes them.
        const WideString type(parameter->getType());
        const WideString help(parameter->getHelp());
        const Array<WideString> legal = choice ? parameter->getStaticLegalValues() : Array<WideString>();
        const StoredForm form{stored,
                              parameter->getFlags(),
                              type.isNull() ? nullptr : type.c_str(),
                              help.isNull() ? nullptr : help.c_str(),
                              choice,
                              &legal};
        rememberStoredForm(*property, form);
        parameter->setFlags(2);
        parameter->setType(u"StringType");
        if (const char16_t* displayHelp = helpFor(display); displayHelp != nullptr) {
            parameter->setHelp(displayHelp);
        }
        if (choice) {
            parameter->setLegalValues(displayChoices());
            WideString value;
            property->getValue().getString(value);
            // One of three texts, shared by every choice that shows it.
            zqb::SetLastingText(*property, displayValueOf(value));
        }
    });
}

void CComponentInfo::AddToErrorHandlingGroup(iPropertyCollection* collection, const char16_t* display) {
    guarded(kClass, u"AddToErrorHandlingGroup", [&] {
        iProperty* property = collection->find(kGroup);
        if (property == nullptr) {
            auto* parameters = static_cast<iParameterCollection*>(collection->getAs(iParameterCollection::Tag()));
            iParameter* declared = parameters->declare(kGroup);
            declared->setType(u"GroupType");
            declared->setHelp(u"Parameters to control error handling behavior.");
            declared->setFlags(2);
            property = static_cast<iProperty*>(declared->getAs(iProperty::Tag()));
        }
        static_cast<iGroupParameter*>(property->getAs(iGroupParameter::Tag()))->addMember(display);
    });
}

void CComponentInfo::ReorderErrorHandlingGroup(iPropertyCollection* collection) {
    guarded(kClass, u"ReorderErrorHandlingGroup", [&] {
        const std::uint32_t size = collection->getSize();
        const char16_t* const lastFirst[] = {kCustom, kGeneral, kDataType, kGroup};
        for (std::uint32_t i = 0; i < 4; ++i) {
            collection->reorderProperty(collection->getIndex(lastFirst[i]), size - 1 - i);
        }
    });
}

void CComponentInfo::ResetErrorHandlingDisplay(iPropertyCollection* collection) {
    guarded(kClass, u"ResetErrorHandlingDisplay", [&] {
        AddToErrorHandlingGroup(collection, kGeneral);
        AddToErrorHandlingGroup(collection, kDataType);
        AddToErrorHandlingGroup(collection, kCustom);
        ReorderErrorHandlingGroup(collection);
    });
}

void CComponentInfo::ConvertErrorHandlingParamsForComponent() {
    guarded(kClass, u"ConvertErrorHandlingParamsForComponent", [&] {
        iPropertyCollection* collection = getParameterValues();
        ConvertErrorHandlingParamForDisplay(collection, u"OnGeneralError", kGeneral);
        ConvertErrorHandlingParamForDisplay(collection, u"OnDataTypeError", kDataType);
        ConvertErrorHandlingParamForDisplay(collection, u"CustomErrorText", kCustom);
        ResetErrorHandlingDisplay(collection);
    });
}

void CComponentInfo::ConvertErrorHandlingParamsForUIDisplay() {
    guarded(kClass, u"ConvertErrorHandlingParamsForUIDisplay", [&] { ConvertErrorHandlingParamsForComponent(); });
}

}  // namespace kestrel
