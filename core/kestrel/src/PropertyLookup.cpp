// Property lookup shortcuts, defining and copying with empty-input rules, metadata access and the
// fixed name sets.
#include "kestrel/PropertyLookup.h"

#include "kestrel/ByteArrayValue.h"
#include "kestrel/Constants.h"
#include "kestrel/NameSet.h"
#include "kestrel/NullValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/Value.h"
#include "kestrel/iParameter.h"
#include "kestrelCore/CatchProtocol.h"

namespace kestrel::util {

namespace {

const char16_t* const kClass = u"kestrel::util";

const iProperty* findPresent(const iPropertyCollection* collection, const char16_t* name) {
    if (collection == nullptr) {
        return nullptr;
    }
    const iProperty* property = collection->find(name);
    return property != nullptr && !property->hasNullValue() ? property : nullptr;
}

// Present, and not a StringValue with an empty text: the rule of the boolean, integer and double
// readers.
const iProperty* findPresentNonEmpty(const iPropertyCollection* collection, const char16_t* name) {
    const iProperty* property = findPresent(collection, name);
    if (property == nullptr) {
        return nullptr;
    }
    const Value& value = property->getRawValue();
    if (value.getItemValueType() == StringValue::Tag()) {
        WideString text;
        value.getString(text);
        if (text.isEmpty()) {
            return nullptr;
        }
    }
    return property;
}

void report(bool* found, bool present) {
    if (found != nullptr) {
        *found = present;
    }
}

bool isEmptyText(const char16_t* text) { return text == nullptr || text[0] == 0; }

iProperty* findOrDefine(iPropertyCollection& collection, const char16_t* name) {
    iProperty* property = collection.find(name);
    return property != nullptr ? property : collection.define(name, 0u);
}

// What a behavior does to a property that gets no value: remove it, or give it a null or an empty
// text. Refuse is the caller's to handle.
iProperty* applyEmptyBehavior(iPropertyCollection& collection, const char16_t* name,
                              UndefinedOrEmptyValueBehavior behavior) {
    if (behavior == Remove) {
        collection.remove(name);
        return nullptr;
    }
    iProperty* property = findOrDefine(collection, name);
    if (behavior == SetNull) {
        property->setValue(NullValue());
    } else {
        property->setValue(u"");
    }
    return property;
}

bool inSet(const char16_t* name, const NameSet& set) { return set.contains(name); }

char16_t upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }
char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

}  // namespace

bool findBoolean(const iPropertyCollection* collection, const char16_t* name, bool defaultValue, bool* found) {
    return guarded(kClass, u"findBoolean", [&] {
        const iProperty* property = findPresentNonEmpty(collection, name);
        report(found, property != nullptr);
        return property != nullptr ? property->getRawValue().getBoolean() : defaultValue;
    });
}

int findInteger(const iPropertyCollection* collection, const char16_t* name, int defaultValue, bool* found) {
    return guarded(kClass, u"findInteger", [&] {
        const iProperty* property = findPresentNonEmpty(collection, name);
        report(found, property != nullptr);
        return property != nullptr ? property->getRawValue().getInteger() : defaultValue;
    });
}

double findDouble(const iPropertyCollection* collection, const char16_t* name, double defaultValue, bool* found) {
    return guarded(kClass, u"findDouble", [&] {
        const iProperty* property = findPresentNonEmpty(collection, name);
        report(found, property != nullptr);
        return property != nullptr ? property->getRawValue().getDouble() : defaultValue;
    });
}

void findString(const iPropertyCollection* collection, const char16_t* name, WideString& text,
                const char16_t* defaultText, bool* found) {
    guarded(kClass, u"findString", [&] {
        const iProperty* property = findPresent(collection, name);
        report(found, property != nullptr);
        if (property != nullptr) {
            property->getRawValue().getString(text);
        } else {
            text = defaultText != nullptr ? defaultText : u"";
        }
    });
}

void findStrings(const iPropertyCollection* collection, const char16_t* name, Array<WideString>& items,
                 char16_t separator, bool* found) {
    guarded(kClass, u"findStrings", [&] {
        items.resize(0);
        const iProperty* property = findPresent(collection, name);
        report(found, property != nullptr);
        if (property == nullptr || property->getRawValue().getSize() == 0) {
            return;
        }
        WideString text;
        property->getRawValue().getString(text);
        if (text.isEmpty()) {
            return;
        }
        StringArrayValue parsed;
        parsed.fillFromSingleQuotedString(text, separator, true);
        items = parsed.getArray();
    });
}

void findStrings(const iPropertyCollection* collection, const char16_t* name, Array<WideString>& items,
                 const char16_t* separatorText, bool* found) {
    guarded(kClass, u"findStrings", [&] {
        items.resize(0);
        const iProperty* property = findPresent(collection, name);
        report(found, property != nullptr);
        if (property == nullptr || property->getRawValue().getSize() == 0) {
            return;
        }
        WideString text;
        property->getRawValue().getString(text);
        if (text.isEmpty()) {
            return;
        }
        // The separator text becomes one unit that no ordinary text holds.
        if (!isEmptyText(separatorText)) {
            text.replace(separatorText, u"\u0001");
        }
        StringArrayValue parsed;
        parsed.fillFromSingleQuotedString(text, u'\u0001', true);
        items = parsed.getArray();
    });
}

void findStringArray(const iPropertyCollection* collection, const char16_t* name, Array<WideString>& items,
                     const Array<WideString>* defaultItems, bool* found) {
    guarded(kClass, u"findStringArray", [&] {
        const iProperty* property = findPresent(collection, name);
        report(found, property != nullptr);
        if (property != nullptr) {
            property->getRawValue().getArray(items);
        } else if (defaultItems != nullptr) {
            items = *defaultItems;
        }
    });
}

bool findParameterValue(const iPropertyCollection* collection, const char16_t* name, const Value*& value) {
    return guarded(kClass, u"findParameterValue", [&] {
        const iProperty* property = findPresent(collection, name);
        if (property == nullptr) {
            return false;
        }
        value = &property->getRawValue();
        return true;
    });
}

bool FindBooleanProperty(const iPropertyCollection* collection, const char16_t* name, bool& value) {
    return guarded(kClass, u"FindBooleanProperty", [&] {
        const iProperty* property = findPresentNonEmpty(collection, name);
        if (property != nullptr) {
            value = property->getRawValue().getBoolean();
        }
        return property != nullptr;
    });
}

bool FindIntegerProperty(const iPropertyCollection* collection, const char16_t* name, int& value) {
    return guarded(kClass, u"FindIntegerProperty", [&] {
        const iProperty* property = findPresentNonEmpty(collection, name);
        if (property != nullptr) {
            value = property->getRawValue().getInteger();
        }
        return property != nullptr;
    });
}

bool FindStringProperty(const iPropertyCollection* collection, const char16_t* name, WideString& value,
                        bool enabledOnly) {
    return guarded(kClass, u"FindStringProperty", [&] {
        const iProperty* property = findPresent(collection, name);
        value = u"";
        if (property == nullptr) {
            return false;
        }
        property->getRawValue().getString(value);
        if (enabledOnly && !static_cast<const iParameter*>(property->getAs(iParameter::Tag()))->getEnabled()) {
            return false;
        }
        return !value.isEmpty();
    });
}

iProperty* defineValue(iPropertyCollection* collection, const char16_t* name, const char16_t* text,
                       UndefinedOrEmptyValueBehavior behavior) {
    return guarded(kClass, u"defineValue", [&]() -> iProperty* {
        if (behavior < Refuse || behavior > SetEmptyString) {
            throw Exception(u"Unexpected behavior in defineValue(%li)", static_cast<std::int32_t>(behavior));
        }
        if (collection == nullptr) {
            throw Exception(u"Cannot dereference a NULL pointer");
        }
        if (!isEmptyText(text)) {
            iProperty* property = findOrDefine(*collection, name);
            property->setValue(text);
            return property;
        }
        if (behavior == Refuse) {
            throw Exception(u"Unexpected empty string in defineValue");
        }
        return applyEmptyBehavior(*collection, name, behavior);
    });
}

void copyValue(const iPropertyCollection* collection, const char16_t* sourceName, iPropertyCollection* target,
               const char16_t* targetName, UndefinedOrEmptyValueBehavior behavior) {
    guarded(kClass, u"copyValue", [&] {
        if (collection == nullptr || target == nullptr) {
            throw Exception(u"Cannot dereference a NULL pointer");
        }
        const iProperty* source = behavior == Refuse ? collection->get(sourceName) : collection->find(sourceName);
        if (source != nullptr) {
            findOrDefine(*target, targetName)->setValue(source->getRawValue());
            return;
        }
        if (behavior < Remove || behavior > SetEmptyString) {
            throw Exception(u"Unexpected behavior in copyValue(%li)", static_cast<std::int32_t>(behavior));
        }
        applyEmptyBehavior(*target, targetName, behavior);
    });
}

iProperty* define(iPropertyCollection* collection, const iProperty* property) {
    return guarded(kClass, u"define", [&]() -> iProperty* {
        if (collection == nullptr || property == nullptr) {
            return nullptr;
        }
        iProperty* defined = findOrDefine(*collection, property->getName());
        defined->assignFrom(property, 0xFFFF);
        return defined;
    });
}

iProperty* findMetadata(iProperty* property, const char16_t* name) {
    return const_cast<iProperty*>(findMetadata(static_cast<const iProperty*>(property), name));
}

const iProperty* findMetadata(const iProperty* property, const char16_t* name) {
    return guarded(kClass, u"findMetadata", [&]() -> const iProperty* {
        if (property == nullptr || name == nullptr) {
            return nullptr;
        }
        const iPropertyCollection* list = findMetaDataCollection(property);
        return list != nullptr ? list->find(name) : nullptr;
    });
}

const iPropertyCollection* findMetaDataCollection(const iProperty* property) {
    return guarded(kClass, u"findMetaDataCollection", [&]() -> const iPropertyCollection* {
        const iMetaData* info = property != nullptr ? property->findInfo() : nullptr;
        return info != nullptr ? info->findMetaData() : nullptr;
    });
}

iPropertyCollection* getMetaDataCollection(iProperty* property) {
    return guarded(kClass, u"getMetaDataCollection", [&] {
        if (property == nullptr) {
            throw Exception(u"Invalid property pointer!");
        }
        if (property->findInfo() == nullptr) {
            throw Exception(u"Invalid property: No metadata");
        }
        return property->getInfo()->getMetaData();
    });
}

bool CheckByteArrayProperty(const iProperty* property) {
    return guarded(kClass, u"CheckByteArrayProperty",
                   [&] { return property != nullptr && property->getValue().isA(ByteArrayValue::Tag()); });
}

bool CheckForEachDataParameter(const iPropertyCollection* collection, bool& forEachData) {
    return guarded(kClass, u"CheckForEachDataParameter", [&] {
        const iProperty* property = collection != nullptr ? collection->find(VLT_Complete) : nullptr;
        if (property == nullptr) {
            return false;
        }
        WideString text;
        property->getValue().getString(text);
        if (text.isEmpty()) {
            return false;
        }
        forEachData = text.equalsNoCase(VLT_CompleteForEachData);
        return true;
    });
}

bool isInfrastructureParam(const char16_t* name) {
    static const char16_t* const names[] = {VLT_ComponentIcon,
                                            VLT_ComponentHelp,
                                            VLT_ComponentPoint,
                                            VLT_ComponentComment,
                                            VLT_ComponentUsage,
                                            VLT_ComponentDisplayName,
                                            VLT_ComponentAttributes,
                                            VLT_ProtocolComment,
                                            VLT_ProtocolCommentSize,
                                            VLT_ProtocolScale,
                                            VLT_ProtocolScale2,
                                            VLT_ProtocolShowComment,
                                            VLT_ProtocolAutoLayout,
                                            VLT_OnGeneralError,
                                            VLT_OnDataTypeError,
                                            VLT_CustomErrorText,
                                            VLT_ErrorHandlingGroupUI,
                                            VLT_DerivedFrom,
                                            VLT_Registrant,
                                            VLT_OriginalPackage,
                                            VLT_RegistrationDate,
                                            VLT_RegistrationVersion,
                                            VLT_ComponentDisabled,
                                            VLT_PrimaryServer,
                                            VLT_LocalClient,
                                            VLT_ByReference,
                                            VLT_ByLocalReference,
                                            VLT_ComponentRevision,
                                            VLT_ComponentGUID,
                                            VLT_OriginalComponentGUID,
                                            VLT_ComponentPath,
                                            VLT_ComponentStickyNotes,
                                            VLT_ProtocolStickyNotes,
                                            VLT_ComponentRunTimeID,
                                            VLT_ComponentLocalID,
                                            VLT_SubProtocolModified,
                                            VLT_SubProtocolMadeLinkIntoCopy,
                                            VLT_RunParallel,
                                            VLT_ComponentAutoDisplayName};
    static const NameSet set(names, sizeof(names) / sizeof(names[0]));
    return inSet(name, set);
}

bool isRuntimeParam(const char16_t* name) {
    static const char16_t* const names[] = {VLT_RunToCompletion,
                                            VLT_RTCCategorizeUsing,
                                            VLT_PPRunOnGrid,
                                            VLT_PPQueueName,
                                            VLT_PPGridOptions,
                                            VLT_PPGridUpdateInterval,
                                            VLT_RunParallel,
                                            VLT_ParallelProcessingSingleThreaded,
                                            VLT_ParallelProcessingServerList,
                                            VLT_ParallelProcessingBatchSize,
                                            VLT_ParallelProcessingServerProcesses,
                                            VLT_ParallelProcessingPreserveOrder,
                                            VLT_OnDataTypeErrorUI,
                                            VLT_OnGeneralErrorUI,
                                            VLT_CustomErrorTextUI,
                                            VLT_ErrorHandlingGroupUI,
                                            VLT_OnDataTypeError,
                                            VLT_OnGeneralError,
                                            VLT_CustomErrorText};
    static const NameSet set(names, sizeof(names) / sizeof(names[0]));
    return inSet(name, set);
}

bool isReservedMetadataName(const char16_t* name) {
    static const char16_t* const names[] = {VLT_PromotedTo, VLT_PromotedFrom};
    static const NameSet set(names, 2);
    return inSet(name, set);
}

bool parsePromotedValue(const char16_t* text, WideString& name) {
    return guarded(kClass, u"parsePromotedValue", [&] {
        name = u"";
        WideString whole(text != nullptr ? text : u"");
        const std::uint32_t length = whole.getLength();
        const std::uint32_t tokens = WideString(VLT_GlobalStartToken).getLength() + 1;
        if (length <= tokens || lower(whole.c_str()[0]) != lower(VLT_GlobalStartToken[0]) ||
            lower(whole.c_str()[1]) != lower(VLT_GlobalStartToken[1]) ||
            whole.c_str()[length - 1] != VLT_GlobalEndTokenChar) {
            return false;
        }
        whole.mid(2, length - 3, name);
        return !name.isEmpty();
    });
}

void CamelCaseColumnName(const WideString& column, WideString& name) {
    guarded(kClass, u"CamelCaseColumnName", [&] {
        name = u"";
        bool wordStart = false;
        const std::uint32_t length = column.getLength();
        for (std::uint32_t i = 0; i < length; ++i) {
            const char16_t c = column.c_str()[i];
            if (c == u'_') {
                wordStart = true;
                continue;
            }
            if (!wordStart) {
                name += lower(c);
                continue;
            }
            const char16_t next = i + 1 < length ? column.c_str()[i + 1] : 0;
            const char16_t up = upper(c);
            if ((up == u'F' || up == u'P') && (next == u'K' || next == u'k')) {
                name += u"Id";
                ++i;
            } else {
                name += up;
            }
            wordStart = false;
        }
    });
}

}  // namespace kestrel::util
