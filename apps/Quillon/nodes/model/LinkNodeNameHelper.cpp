// CLinkNodeNameHelper: which parameters give a node its name, and the automatic display name.
#include "nodes/model/LinkNodeNameHelper.h"

#include <string_view>

#include "nodes/model/NodeText.h"
#include "kestrel/Constants.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kClass = u"CLinkNodeNameHelper";
constexpr std::uint32_t kMaxShown = 30;

struct AutoRenameEntry {
    const char16_t* key;
    const char16_t* parameter;
};

// Each entry names one parameter; the tables are fixed.
constexpr AutoRenameEntry kByName[] = {
    {u"Custom Manipulator (KestrelScript)", u"Expression"},
    {u"Custom Filter (KestrelScript)", u"Expression"},
    {u"Define Styles", u"Style Group"},
};

// Compared where they lie: every node asks, and copies of the texts would be made only to be compared.
bool exactlyEqual(const char16_t* a, const char16_t* b) {
    return std::u16string_view(a != nullptr ? a : u"") == std::u16string_view(b != nullptr ? b : u"");
}

void addOnce(kestrel::Array<kestrel::WideString>& names, const kestrel::WideString& name) {
    if (names.findNoCase(name.c_str()) == kestrel::Array<kestrel::WideString>::npos) {
        names.add(name);
    }
}

bool isQuote(char16_t c) { return c == u'"' || c == u'\''; }

}  // namespace

CLinkNodeNameHelper& CLinkNodeNameHelper::GetInstance() {
    static CLinkNodeNameHelper instance;
    return instance;
}

CLinkNodeNameHelper::CLinkNodeNameHelper() = default;

const char16_t* CLinkNodeNameHelper::lookUp(const char16_t* byName, const char16_t* byGuid) const {
    for (const AutoRenameEntry& entry : kByName) {
        if (exactlyEqual(entry.key, byName)) {
            return entry.parameter;
        }
    }
    if (exactlyEqual(u"{02B0EC33-0ECB-4746-B5F4-1482FDB5919E}", byGuid)) {
        return VLT_Soap_WSDL;
    }
    return nullptr;
}

bool CLinkNodeNameHelper::IsAutoRenameComponent(const kestrel::iComponentInfo* component, const char16_t* displayName,
                                                const char16_t* guid, kestrel::Array<kestrel::WideString>& names) const {
    return kestrel::guarded(kClass, u"IsAutoRenameComponent", [&] {
        names.resize(0);
        if (component == nullptr || component->getParameterValues() == nullptr) {
            return false;
        }
        if (FindAutoDisplayParam(component, names)) {
            return true;
        }
        const char16_t* parameter = lookUp(displayName, guid);
        if (parameter == nullptr) {
            return false;
        }
        names.add(kestrel::WideString(parameter));
        return true;
    });
}

bool CLinkNodeNameHelper::FindAutoDisplayParam(const kestrel::iComponentInfo* component,
                                               kestrel::Array<kestrel::WideString>& names) {
    return kestrel::guarded(kClass, u"FindAutoDisplayParam", [&] {
        const kestrel::iPropertyCollection* parameters = component != nullptr ? component->getParameterValues() : nullptr;
        if (parameters == nullptr || parameters->find(VLT_ComponentAutoDisplayName) == nullptr) {
            return false;
        }
        ExtractParameters(NodeText::TextOf(parameters, VLT_ComponentAutoDisplayName).c_str(), names);
        return names.getSize() > 0;
    });
}

void CLinkNodeNameHelper::ExtractParameters(const char16_t* text, kestrel::Array<kestrel::WideString>& names) {
    kestrel::guarded(kClass, u"ExtractParameters", [&] {
        const kestrel::WideString whole(text != nullptr ? text : u"");
        const std::uint32_t length = whole.getLength();
        std::uint32_t from = 0;
        for (;;) {
            const std::uint32_t found = NodeText::FindAZ(whole.c_str(), u"parameter(", from);
            if (found == kestrel::WideString::npos) {
                return;
            }
            const std::uint32_t start = found + 10;
            if (length == 0 || start >= length - 1) {
                return;
            }
            const std::uint32_t close = whole.find(u")", start);
            if (close == kestrel::WideString::npos) {
                return;
            }
            kestrel::WideString name;
            whole.mid(start, close - start, name);
            const std::uint32_t comma = name.find(u",");
            if (comma != kestrel::WideString::npos && comma != 0) {
                kestrel::WideString cut;
                name.mid(0, comma, cut);
                name = cut;
            }
            name = NodeText::Trimmed(name.c_str());
            kestrel::WideString bare(u"");
            for (std::uint32_t i = 0; i < name.getLength(); ++i) {
                if (!isQuote(name.c_str()[i])) {
                    bare += name.c_str()[i];
                }
            }
            if (!bare.isEmpty()) {
                addOnce(names, bare);
            }
            from = close + 1;
        }
    });
}

bool CLinkNodeNameHelper::GetAutoDisplayName(const kestrel::iComponentInfo* component, const char16_t* componentName,
                                             const char16_t* guid, kestrel::WideString& name) const {
    return kestrel::guarded(kClass, u"GetAutoDisplayName", [&] {
        name = u"";
        const kestrel::iPropertyCollection* parameters = component != nullptr ? component->getParameterValues() : nullptr;
        if (parameters == nullptr) {
            return false;
        }
        const kestrel::WideString given = NodeText::TextOf(parameters, VLT_ComponentDisplayName);
        if (!given.isEmpty()) {
            name = given;
            return true;
        }
        if (parameters->find(VLT_ComponentAutoDisplayName) != nullptr) {
            const char16_t* display = component->getDisplayName();
            name = display != nullptr ? display : u"";
        } else {
            const char16_t* parameter = lookUp(componentName, guid);
            if (parameter == nullptr) {
                return false;
            }
            const kestrel::WideString value = NodeText::TextOf(parameters, parameter);
            if (parameters->find(parameter) != nullptr && !value.isEmpty()) {
                CreateNameFromParamValue(value.c_str(), name);
            }
        }
        AdjustForDisplay(name);
        return !name.isEmpty();
    });
}

void CLinkNodeNameHelper::CreateNameFromParamValue(const char16_t* value, kestrel::WideString& name) {
    kestrel::guarded(kClass, u"CreateNameFromParamValue", [&] {
        name = u"";
        const kestrel::WideString whole(value != nullptr ? value : u"");
        if (whole.find(u"\n") == kestrel::WideString::npos) {
            name = whole;
            return;
        }
        std::uint32_t start = 0;
        for (;;) {
            const std::uint32_t end = whole.find(u"\n", start);
            kestrel::WideString line;
            if (end == kestrel::WideString::npos) {
                // The last line stands as it is, unless the value ended with its line feed.
                whole.mid(start, kestrel::WideString::npos, line);
                name = line;
                return;
            }
            whole.mid(start, end - start, line);
            line.replace(u"\r", u"");
            line = NodeText::Trimmed(line.c_str());
            if (!line.isEmpty()) {
                name = line;
                return;
            }
            start = end + 1;
        }
    });
}

void CLinkNodeNameHelper::AdjustForDisplay(kestrel::WideString& name) {
    kestrel::guarded(kClass, u"AdjustForDisplay", [&] {
        name = NodeText::Trimmed(name.c_str());
        std::uint32_t cut = name.find(u"\r");
        if (cut == kestrel::WideString::npos) {
            cut = name.find(u"\n");
        }
        if (cut != kestrel::WideString::npos) {
            kestrel::WideString head;
            name.mid(0, cut, head);
            name = head;
        }
        if (name.getLength() > kMaxShown) {
            kestrel::WideString head;
            name.mid(0, kMaxShown, head);
            name = head;
        }
    });
}
