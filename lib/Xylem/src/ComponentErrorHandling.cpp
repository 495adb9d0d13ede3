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
bool sameText(const char16_t* a, const char16_t* b) {
    return a != nullptr && b != nullptr && std::u16string_view(a) == std::u16string_view(b);
}

const char16_t* helpFor(const char16_t* display) {
    if (sameText(display, kGeneral)) {
        return u"Defines the component behavior when a recoverable error occurs during processing.";
    }
    if (sameText(display, kDataType)) {
        return u"Defines the component behavior when an expected data type is not found during processing.";
    }
    if (sameText(display, kCustom)) {
        return u"Defines an error message to generate if an error occurs during processing.";
    }
    return nullptr;
}

// The entry name of the parameter's metadata, made or found, without a value of its own yet.
iProperty& entryOf(iProperty& property, const char16_t* name) {
    return *property.getInfo()->getMetaData()->define(name, static_cast<const char16_t*>(nullptr), 0);
}

// What the display form remembers of the stored parameters repeats from component to component
// (the stored names, the types, flags and help texts of the definitions, the map back to the
// stored words): each entry shares one lasting value of it where it can rather than holding a copy.
void rememberText(iProperty& property, const char16_t* name, const char16_t* text) {
    zqb::SetLastingText(entryOf(property, name), text);
}

void rememberInteger(iProperty& property, const char16_t* name, int number) {
    zqb::SetLastingInteger(entryOf(property, name), number);
}

void rememberLegalValues(iProperty& property, const char16_t* name, const Array<WideString>& legal) {
    zqb::SetLastingTexts(entryOf(property, name), legal);
}

void rememberLasting(iProperty& property, const char16_t* name, const Value& lasting) {
    zqb::ShareLastingValue(entryOf(property, name), lasting);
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

void convertChoice(iParameter& parameter, iProperty& property) {
    rememberLegalValues(property, u"VLT_Param_Original_LegalValues", parameter.getStaticLegalValues());
    parameter.setLegalValues(displayChoices());
    WideString stored;
    property.getValue().getString(stored);
    // One of three texts, shared by every choice that shows it.
    zqb::SetLastingText(property, displayValueOf(stored));
    rememberLasting(property, u"VLT_Param_Original_Value_Map", storedWordOfChoice());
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
        rememberText(*property, u"VLT_Param_Original_Name", stored);
        rememberInteger(*property, u"VLT_Param_Original_Flags", parameter->getFlags());
        parameter->setFlags(2);
        rememberText(*property, u"VLT_Param_Original_Type", parameter->getType());
        parameter->setType(u"StringType");
        rememberText(*property, u"VLT_Param_Original_Help", parameter->getHelp());
        if (const char16_t* help = helpFor(display); help != nullptr) {
            parameter->setHelp(help);
        }
        if (!sameText(display, kCustom)) {
            convertChoice(*parameter, *property);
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
