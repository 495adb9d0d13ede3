// The display text of link parameters.
#include "definitions/model/LinkDisplayText.h"

#include "kestrel/Constants.h"
#include "kestrel/PropertyLookup.h"
#include "kestrel/iProperty.h"
#include "zqParser/ComponentPath.h"

namespace LinkDisplayText {

namespace {

// Turns a link type and its target text into the one line a grid row shows. GetLinkDisplayText
// picks the suffix by the type. Type 5 also has its text taken apart in two splits: first into
// function and parameter, then the function into folder and component name. Nothing is kept
// between calls, and the answer comes back through out.
void componentParameterText(const char16_t* linkText, kestrel::WideString& out) {
    kestrel::WideString function;
    kestrel::WideString parameter;
    CComponentPath::splitComponentFunctionAndArguments(kestrel::WideString(linkText), function, parameter);
    kestrel::WideString folder;
    kestrel::WideString component;
    CComponentPath::splitComponentPathAndName(function, folder, component);
    if (folder.isEmpty()) {
        out.format(u"%ls(%ls) (Link to component parameter)", component.c_str(), parameter.c_str());
    } else {
        // The folder's name is dropped; the dots only tell that there is one. Component Load with
        // parameter Path reads ".../Load(Path) (Link to component parameter)".
        out.format(u"...%ls%ls(%ls) (Link to component parameter)", u"/", component.c_str(), parameter.c_str());
    }
}

}  // namespace

void GetLinkDisplayText(const kestrel::iProperty* property, int linkType, const char16_t* linkText,
                        kestrel::WideString& out) {
    // A null text counts as empty, so type 1 then gives " (Promoted)" with its leading space.
    const char16_t* text = linkText != nullptr ? linkText : u"";
    switch (linkType) {
        case 1:
            out.format(u"%ls (Promoted)", text);
            break;
        case 2:
            out.format(u"%ls (Global property)", text);
            break;
        case 3:
            out.format(u"%ls (Data property)", text);
            break;
        case 4:
            out.format(u"%ls (Aliased)", text);
            break;
        case 5:
            componentParameterText(text, out);
            break;
        case 6:
            out = text;
            break;
        case 8:
            // The property matters for this type alone, and null is allowed: it reads as promoted.
            if (property != nullptr && kestrel::util::findMetadata(property, VLT_InitializeUsing) != nullptr) {
                out.format(u"%ls (Parent parameter)", text);
            } else {
                out.format(u"%ls (Promoted)", text);
            }
            break;
        default:
            break;
    }
}

}  // namespace LinkDisplayText
