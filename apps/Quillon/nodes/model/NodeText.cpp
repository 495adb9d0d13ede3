// NodeText: the text tests of the diagram nodes and their parameter helpers.
#include "nodes/model/NodeText.h"

#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "zqbaseclient/LastingValues.h"

namespace NodeText {
namespace {

const char16_t* textOrEmpty(const char16_t* text) { return text != nullptr ? text : u""; }

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; }

void listOf(const kestrel::iProperty* property, kestrel::Array<kestrel::WideString>& out) {
    out.resize(0);
    if (property != nullptr && !property->hasNullValue()) {
        property->getValue().getArray(out);
    }
}

}  // namespace

bool EqualsAZ(const char16_t* a, const char16_t* b) {
    a = textOrEmpty(a);
    b = textOrEmpty(b);
    for (; *a != 0 && *b != 0; ++a, ++b) {
        if (kestrel::foldAscii(*a) != kestrel::foldAscii(*b)) {
            return false;
        }
    }
    return *a == 0 && *b == 0;
}

bool StartsWithAZ(const char16_t* text, const char16_t* prefix) {
    text = textOrEmpty(text);
    for (prefix = textOrEmpty(prefix); *prefix != 0; ++prefix, ++text) {
        if (*text == 0 || kestrel::foldAscii(*text) != kestrel::foldAscii(*prefix)) {
            return false;
        }
    }
    return true;
}

std::uint32_t FindAZ(const char16_t* text, const char16_t* needle, std::uint32_t start) {
    text = textOrEmpty(text);
    std::uint32_t length = 0;
    while (text[length] != 0) {
        ++length;
    }
    for (std::uint32_t at = start; at <= length; ++at) {
        if (StartsWithAZ(text + at, needle)) {
            return at;
        }
    }
    return kestrel::WideString::npos;
}

bool ContainsAZ(const char16_t* text, const char16_t* needle) { return FindAZ(text, needle) != kestrel::WideString::npos; }

kestrel::WideString Trimmed(const char16_t* text) {
    text = textOrEmpty(text);
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    while (text[end] != 0) {
        ++end;
    }
    while (begin < end && isBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && isBlank(text[end - 1])) {
        --end;
    }
    kestrel::WideString out(u"");
    out.assign(text + begin, end - begin);
    return out;
}

kestrel::WideString TextOf(const kestrel::iPropertyCollection* parameters, const char16_t* name) {
    kestrel::WideString text(u"");
    const kestrel::iProperty* property = parameters != nullptr ? parameters->find(name) : nullptr;
    if (property != nullptr && !property->hasNullValue()) {
        property->getValue().getString(text);
    }
    return text;
}

void ListOf(const kestrel::iPropertyCollection* parameters, const char16_t* name,
            kestrel::Array<kestrel::WideString>& out) {
    listOf(parameters != nullptr ? parameters->find(name) : nullptr, out);
}

namespace {

// Whether a value goes to a lasting value shared by the components that hold it alike.
enum class Sharing { Own, Common };

kestrel::iParameter* declareText(kestrel::iComponentInfo* component, const char16_t* name, const char16_t* value,
                                 Sharing sharing) {
    kestrel::iParameter* parameter = component->setParameter(name, VLT_StringType, 0, u"", u"");
    if (value != nullptr) {
        if (kestrel::iProperty* property = component->getParameterValues()->find(name)) {
            if (sharing == Sharing::Common) {
                zqb::SetLastingText(*property, value);
            } else {
                property->setValue(value);
            }
        }
    }
    return parameter;
}

// Whether a stored list says what the items say: the same texts, or for no items only empty ones.
bool saysTheSame(const kestrel::Array<kestrel::WideString>& stored, const kestrel::Array<kestrel::WideString>& items) {
    if (items.getSize() == 0) {
        for (std::uint32_t i = 0; i < stored.getSize(); ++i) {
            if (!stored[i].isEmpty()) {
                return false;
            }
        }
        return true;
    }
    bool same = stored.getSize() == items.getSize();
    for (std::uint32_t i = 0; same && i < items.getSize(); ++i) {
        same = stored[i] == items[i];
    }
    return same;
}

// The same of the property's list. A text array is compared where it lies: every node's notes are
// written back after each edit, most of them unchanged, and a copy of each list would cost a heap
// text per note.
bool holdsList(const kestrel::iProperty& property, const kestrel::Array<kestrel::WideString>& items) {
    if (property.hasNullValue()) {
        return saysTheSame(kestrel::Array<kestrel::WideString>(), items);
    }
    const kestrel::Value& value = property.getValue();
    if (value.getClassTag() == kestrel::StringArrayValue::Tag()) {
        return saysTheSame(static_cast<const kestrel::StringArrayValue&>(value).getArray(), items);
    }
    kestrel::Array<kestrel::WideString> stored;
    value.getArray(stored);
    return saysTheSame(stored, items);
}

void setList(kestrel::iProperty& property, const kestrel::Array<kestrel::WideString>& items, Sharing sharing) {
    // A list that says what the stored one says is left as it is stored (an empty list stays as
    // read: null, an empty text or no items), so that writing back unchanged notes leaves the
    // protocol's bytes alone.
    if (holdsList(property, items)) {
        return;
    }
    if (sharing == Sharing::Common) {
        zqb::SetLastingTexts(property, items);
    } else {
        property.setValue(kestrel::StringArrayValue(items));
    }
}

}  // namespace

kestrel::iParameter* DeclareText(kestrel::iComponentInfo* component, const char16_t* name, const char16_t* value) {
    return declareText(component, name, value, Sharing::Own);
}

kestrel::iParameter* DeclareCommonText(kestrel::iComponentInfo* component, const char16_t* name,
                                       const char16_t* value) {
    return declareText(component, name, value, Sharing::Common);
}

void SetList(kestrel::iPropertyCollection* parameters, const char16_t* name,
             const kestrel::Array<kestrel::WideString>& items) {
    if (kestrel::iProperty* property = parameters->find(name)) {
        setList(*property, items, Sharing::Own);
    }
}

void SetList(kestrel::iProperty& property, const kestrel::Array<kestrel::WideString>& items) {
    setList(property, items, Sharing::Own);
}

bool HoldsList(const kestrel::iProperty& property, const kestrel::Array<kestrel::WideString>& items) {
    return holdsList(property, items);
}

void SetCommonList(kestrel::iPropertyCollection* parameters, const char16_t* name,
                   const kestrel::Array<kestrel::WideString>& items) {
    if (kestrel::iProperty* property = parameters->find(name)) {
        setList(*property, items, Sharing::Common);
    }
}

void ApplyHelpRule(kestrel::iComponentInfo* component, const char16_t* name) {
    kestrel::iParameter* parameter = component->findParameter(name);
    if (parameter != nullptr && (parameter->getFlags() & 2) == 0) {
        parameter->setHelp(u"");
    }
}

}  // namespace NodeText
