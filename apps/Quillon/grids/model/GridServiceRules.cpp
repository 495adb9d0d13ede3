// The grid services' rules apart from widgets.
#include "grids/model/GridServiceRules.h"

#include "kestrel/BooleanValue.h"
#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrel/Value.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

namespace gridservices {

namespace {

const char16_t* serviceUnits(const kestrel::WideString& text) { return text.c_str() != nullptr ? text.c_str() : u""; }

}  // namespace

void UpdateSQLGraphicsMode(kestrel::iPropertyCollection& collection, const kestrel::iProperty* property) {
    kestrel::guarded(u"CParamPropertyGridBase", u"UpdateSQLGraphicsMode", [&] {
        const auto* parameter =
            property != nullptr ? static_cast<const kestrel::iParameter*>(property->findAs(kestrel::iParameter::Tag()))
                                : nullptr;
        const char16_t* type = parameter != nullptr && parameter->getType() != nullptr ? parameter->getType() : u"";
        if (kestrel::compareNoCase(type, VLT_SQLQueryType) != 0 && kestrel::compareNoCase(type, VLT_SQLSelectQueryType) != 0) {
            return;
        }
        kestrel::WideString text;
        property->getRawValue().findString(text);
        kestrel::iProperty* mode = collection.find(VLT_SQLGraphicsMode);
        if (!text.isEmpty()) {
            if (mode == nullptr) {
                auto* parameters =
                    static_cast<kestrel::iParameterCollection*>(collection.getAs(kestrel::iParameterCollection::Tag()));
                parameters->declare(VLT_SQLGraphicsMode);
                mode = collection.get(VLT_SQLGraphicsMode);
            }
            mode->setValue(kestrel::BooleanValue(false));
        } else if (mode != nullptr) {
            mode->setValue(kestrel::BooleanValue(true));
        }
    });
}

void RemoveLinkOptionsEntry(kestrel::Array<kestrel::WideString>& texts, int index) {
    for (int at : {index + 1, index, index - 1}) {
        if (at >= 0 && static_cast<std::uint32_t>(at) < texts.getSize()) {
            texts.remove(static_cast<std::uint32_t>(at));
        }
    }
}

kestrel::WideString LinkOptionsRetiredText(const kestrel::WideString& formatName, const kestrel::WideString& linkOptionsName,
                                           bool linkOptionsHadValue, const kestrel::WideString& shownSettings) {
    kestrel::WideString text;
    if (linkOptionsHadValue) {
        text.format(u"Setting Link Options on the \"%ls\" parameter has been deprecated.\n\nUse the \"%ls\" parameter "
                    u"instead.\n\nCurrent Link Options settings (%ls) will be removed from the \"%ls\" parameter.",
                    serviceUnits(formatName), serviceUnits(linkOptionsName), serviceUnits(shownSettings), serviceUnits(formatName));
    } else {
        text.format(u"Setting Link Options on the \"%ls\" parameter has been deprecated.\n\nCurrent Link Options "
                    u"settings will be moved to the \"%ls\" parameter.",
                    serviceUnits(formatName), serviceUnits(linkOptionsName));
    }
    return text;
}

paramwrite::IndicatorCall ErrorHandlingIndicator(const char16_t* caption, const kestrel::Value& value) {
    return kestrel::guarded(u"CParamPropertyGridBase", u"UpdateErrorHandlingDisplay", [&] {
        paramwrite::IndicatorCall call;
        const char16_t* row = caption != nullptr ? caption : u"";
        if (kestrel::compare(row, VLT_OnGeneralErrorUI)) {
            call.indicator = paramwrite::Indicator::GeneralError;
        } else if (kestrel::compare(row, VLT_OnDataTypeErrorUI)) {
            call.indicator = paramwrite::Indicator::DataTypeError;
        } else {
            return call;
        }
        kestrel::WideString text;
        value.findString(text);
        const bool routed = kestrel::compareNoCase(serviceUnits(text), VLT_ErrorHandling_PassUIValue) == 0 ||
                            kestrel::compareNoCase(serviceUnits(text), VLT_ErrorHandling_FailUIValue) == 0;
        call.badge = routed ? 1 : 0;
        return call;
    });
}

kestrel::WideString MissingSoapParameterText(const kestrel::WideString& name) {
    if (name.isEmpty()) {
        return kestrel::WideString(u"Unable to open soap dialog because one or more soap parameters are missing.\nIf "
                                   u"this soap parameter was promoted, then all of the other soap parameters must be "
                                   u"promoted as well.");
    }
    kestrel::WideString text;
    text.format(u"Can't find required SOAP Parameter '%ls'", serviceUnits(name));
    return text;
}

}  // namespace gridservices
