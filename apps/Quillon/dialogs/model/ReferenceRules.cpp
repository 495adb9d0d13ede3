// The select-reference dialog's kinds, reference texts and remembered selection.
#include "dialogs/model/ReferenceRules.h"

#include "kestrel/Array.h"
#include "kestrel/Constants.h"
#include "kestrel/ParameterReferences.h"
#include "kestrelCore/TextLists.h"

namespace reference {

const char16_t* TitlePart(int kind) {
    switch (kind) {
    case kParameterHelp:
        return u"Parameter Help";
    case kComponentHelp:
        return u"Component Help";
    case kEnableScript:
        return u"Parameter Enable Script";
    case kValidationScript:
        return u"Parameter Validation Script";
    case kLegalValuesScript:
        return u"Parameter Legal Values Script";
    case kParameter:
        return u"Parameter";
    default:
        return u"";
    }
}

const char16_t* ViewLabel(int kind) {
    switch (kind) {
    case kParameterHelp:
    case kComponentHelp:
        return u"Help:";
    case kEnableScript:
        return u"Enable script:";
    case kValidationScript:
        return u"Validation script:";
    case kLegalValuesScript:
        return u"Legal values script:";
    default:
        return u"";
    }
}

kestrel::WideString Title(int kind) {
    kestrel::WideString title(u"Select ");
    title += TitlePart(kind);
    title += u" Reference";
    return title;
}

int ViewCount(int kind) {
    switch (kind) {
    case kParameterHelp:
    case kComponentHelp:
    case kEnableScript:
    case kValidationScript:
    case kLegalValuesScript:
        return 1;
    case kParameter:
        return 5;
    default:
        return 0;
    }
}

bool ListsParameters(int kind) { return kind != kComponentHelp; }

Selection& Remembered() {
    static Selection remembered;
    return remembered;
}

void TakeCurrentReference(const kestrel::WideString& current, const kestrel::WideString& defaultName, Selection& into) {
    if (current.isEmpty()) {
        return;
    }
    kestrel::Array<kestrel::WideString> parts;
    kestrel::util::splitString(current.c_str(), VLT_ReferenceDelimiter, parts);
    if (parts.getSize() == 0) {
        return;
    }
    into.library = parts[0];
    if (parts.getSize() > 1) {
        into.component = parts[1];
    }
    into.parameter = parts.getSize() > 2 ? parts[2] : defaultName;
}

kestrel::WideString ReferenceText(const Selection& chosen, int kind, bool full) {
    const kestrel::WideString parameter = kind == kComponentHelp ? kestrel::WideString(VLT_ComponentHelp) : chosen.parameter;
    if (chosen.library.isEmpty() || chosen.component.isEmpty() || parameter.isEmpty()) {
        return kestrel::WideString(u"");
    }
    kestrel::WideString text(full ? kestrel::util::RefStartToken : u"");
    text += chosen.library;
    text += VLT_ReferenceDelimiter;
    text += chosen.component;
    text += VLT_ReferenceDelimiter;
    text += parameter;
    if (kind == kComponentHelp) {
        text += u"[2]";
    }
    if (full) {
        text += u")";
    }
    return text;
}

}  // namespace reference
