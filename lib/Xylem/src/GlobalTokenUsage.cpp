// kestrel::CComponentInfo: which parameters use a global of the protocol as their whole value.
#include "GlobalTokenText.h"
#include "Xylem/ComponentInfo.h"
#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrel/Value.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

namespace kestrel {

namespace globaltoken {

namespace {

bool isBlank(char16_t unit) { return unit >= 1 && unit <= 32; }

const char16_t* skipBlanks(const char16_t* text) {
    while (isBlank(*text)) {
        ++text;
    }
    return text;
}

}  // namespace

bool isWholeToken(const char16_t* text) {
    if (text == nullptr) {
        return false;
    }
    text = skipBlanks(text);
    for (const char16_t* start = VLT_GlobalStartToken; *start != 0; ++start, ++text) {
        if (*text != *start) {
            return false;
        }
    }
    while (*text != 0 && *text != VLT_GlobalEndTokenChar) {
        ++text;
    }
    return *text == VLT_GlobalEndTokenChar && *skipBlanks(text + 1) == 0;
}

int findScriptTagStart(const WideString& text, int& kind) {
    kind = -1;
    if (text.isEmpty()) {
        return -1;
    }
    const char16_t* found = findTextNoCase(text.c_str(), u"<EXPR>");
    if (found == nullptr) {
        return -1;
    }
    kind = 0;
    return static_cast<int>(found - text.c_str());
}

}  // namespace globaltoken

void CComponentInfo::findGlobalTokenUsage(iComponentInfo* component, const char16_t* name,
                                          Array<Ptr<iParameter>>& out) {
    guarded(u"CComponentInfo", u"findGlobalTokenUsage", [&] {
        out.resize(0);
        const iPropertyCollection* parameters = component == nullptr ? nullptr : component->getParameterValues();
        if (parameters == nullptr) {
            return;
        }
        WideString dollarToken(VLT_GlobalStartToken);
        dollarToken += name;
        dollarToken += VLT_GlobalEndToken;
        WideString atToken(u"@");
        atToken += name;
        WideString value;
        const std::uint32_t count = parameters->getSize();
        for (std::uint32_t i = 0; i < count; ++i) {
            iProperty* property = parameters->get(i);
            auto* parameter = static_cast<iParameter*>(property->findAs(iParameter::Tag()));
            if (parameter == nullptr || (parameter->getFlags() & 2) == 0 || parameter->isInternal()) {
                continue;
            }
            property->getRawValue().getString(value);
            if (value.equalsNoCase(dollarToken) || value.equalsNoCase(atToken)) {
                out.add(Ptr<iParameter>(parameter));
            }
        }
    });
}

bool CComponentInfo::StringValueIsAToken(const char16_t* text) { return globaltoken::isWholeToken(text); }

int CComponentInfo::FindScriptTagStart(const WideString& text, int& kind) const {
    return globaltoken::findScriptTagStart(text, kind);
}

}  // namespace kestrel
