// The choice of a parameter row's button handler by the parameter's type, in the grid's fixed order.
#include "grids/model/RowHandlerDispatch.h"

#include <initializer_list>

#include "kestrel/CText.h"
#include "kestrel/Constants.h"

namespace rowhandlers {

namespace {

// Maps the facts about a parameter row to its button handler and the settings that go with it.
// ChooseHandler tries the custom type first, then chooseEditor, chooseReporting, and last the link
// and multi-value flags. The first match wins, so the order of the tests is part of the result.
// Type names are compared without regard to case, and nothing is kept between calls.
bool isAnyOf(const kestrel::WideString& type, std::initializer_list<const char16_t*> texts) {
    // A null type matches no list, so such a row can still get a handler, but only through the
    // flags in TypeFacts.
    if (type.isNull()) {
        return false;
    }
    for (const char16_t* text : texts) {
        if (kestrel::compareNoCase(type.c_str(), text) == 0) {
            return true;
        }
    }
    return false;
}

Choice make(Handler handler) {
    // Starts from the defaults of Choice; callers that need more set it afterwards, because
    // assigning the result of make replaces the whole object.
    Choice choice;
    choice.handler = handler;
    return choice;
}

Choice location(bool clientSide, bool folder) {
    // The two flags are independent: a client directory sets both, a plain URL neither.
    Choice choice = make(Handler::SourceOrDestination);
    choice.clientSide = clientSide;
    choice.folder = folder;
    return choice;
}

Choice withResult(Handler handler) {
    Choice choice = make(handler);
    // Set for the custom type, SOAP, WSDL and series handlers; the other choices keep the default.
    choice.hasResult = true;
    return choice;
}

Choice protocolLink(int mode) {
    Choice choice = make(Handler::ProtocolLink);
    choice.linkMode = mode;
    return choice;
}

// Rows 2 to 15 of the order: locations, data, services, protocol choice, scripts and texts.
bool chooseEditor(const kestrel::WideString& type, Choice& choice) {
    // The choice is written only on a match. On false it is still as received, which lets
    // ChooseHandler pass the same object on to chooseReporting.
    if (isAnyOf(type, {VLT_URLType, VLT_DestinationURLType})) {
        choice = location(false, false);
    } else if (isAnyOf(type, {VLT_ClientURLType, VLT_ClientDestinationURLType})) {
        choice = location(true, false);
    } else if (isAnyOf(type, {VLT_DirectoryType})) {
        choice = location(false, true);
    } else if (isAnyOf(type, {VLT_ClientDirectoryType})) {
        choice = location(true, true);
    } else if (isAnyOf(type, {VLT_DSNType})) {
        choice = make(Handler::DataSource);
    } else if (isAnyOf(type, {VLT_PropertyPreviewType})) {
        choice = make(Handler::PropertyChooser);
    } else if (isAnyOf(type, {VLT_SOAPEndPointType})) {
        choice = withResult(Handler::SoapType);
    } else if (isAnyOf(type, {VLT_WsdlType})) {
        choice = withResult(Handler::WsdlType);
    } else if (isAnyOf(type, {VLT_ProtocolType})) {
        choice = make(Handler::Protocol);
    } else if (isAnyOf(type, {VLT_ComponentType})) {
        choice = make(Handler::Component);
    } else if (isAnyOf(type, {VLT_ExpressionType, VLT_TextExpressionType, VLT_ScriptType})) {
        choice = make(Handler::ExpressionScript);
    } else if (isAnyOf(type, {VLT_TextType, VLT_PerlScriptType, VLT_PythonScriptType, VLT_XMLDocumentType,
                              VLT_JavaScriptType, VLT_DynamicDotNetType, VLT_DynamicCSharpType,
                              VLT_DynamicVbDotNetType})) {
        choice = make(Handler::Text);
    } else if (isAnyOf(type, {VLT_LinkTextURLType})) {
        // Kept apart from the text types above because it carries its own caption, which would be
        // lost if the type joined that list.
        choice = make(Handler::Text);
        choice.captionText = u"Text content for the virtual URL";
    } else if (isAnyOf(type, {VLT_SQLQueryType, VLT_SQLSelectQueryType})) {
        choice = make(Handler::SqlQuery);
    } else {
        return false;
    }
    return true;
}

// Rows 16 to 29: reporting pages, series, links, options and colours.
bool chooseReporting(const TypeFacts& facts, Choice& choice) {
    const kestrel::WideString& type = facts.type;
    if (isAnyOf(type, {VLT_FormatType, VLT_FilterType})) {
        choice = make(Handler::FormatPosition);
    } else if (isAnyOf(type, {VLT_PositionType})) {
        choice = make(Handler::FormatPosition);
        // Position shares its handler with format and filter, and this flag is all that tells them
        // apart.
        choice.fromFormat = false;
    } else if (isAnyOf(type, {VLT_HTMLAttributesType})) {
        choice = make(Handler::HtmlAttributes);
    } else if (facts.series) {
        // Decided by a flag and not by the type, so its place matters: a series of a colour or
        // link type listed below gets the series editor, while the format, filter, position and
        // HTML attribute types, and all those of chooseEditor, win over it.
        choice = withResult(Handler::SeriesEditor);
    } else if (isAnyOf(type, {VLT_RadarChartAxisType})) {
        choice = make(Handler::RadarChartAxis);
    } else if (isAnyOf(type, {VLT_RadarChartColorBandType})) {
        choice = make(Handler::RadarChartColorBand);
    } else if (isAnyOf(type, {VLT_ProtocolLinkType})) {
        // The mode is what separates the three protocol link types: 2 here, 3 for a work protocol
        // and 4 for a protocol function.
        choice = protocolLink(2);
    } else if (isAnyOf(type, {VLT_WorkProtocolType})) {
        choice = protocolLink(3);
    } else if (isAnyOf(type, {VLT_ProtocolFunctionType})) {
        choice = protocolLink(4);
    } else if (isAnyOf(type, {VLT_LinkOptionsType})) {
        choice = make(Handler::LinkOptions);
    } else if (isAnyOf(type, {VLT_ColorType})) {
        choice = make(Handler::Color);
    } else if (isAnyOf(type, {VLT_LinkComponentParameterType})) {
        choice = make(Handler::LinkComponent);
    } else if (isAnyOf(type, {VLT_LinkDataPropertyType})) {
        choice = make(Handler::LinkProperty);
    } else if (isAnyOf(type, {VLT_LinkGlobalPropertyType})) {
        choice = make(Handler::LinkProperty);
        choice.globalProperty = true;
    } else {
        return false;
    }
    return true;
}

}  // namespace

Choice ChooseHandler(const TypeFacts& facts) {
    Choice choice;
    // Precedes the type tests, so a primary custom type gets this handler even if its type text is
    // also in one of the lists.
    if (facts.primaryCustomType) {
        return withResult(Handler::CustomType);
    }
    // The || stops at the first match, so chooseReporting runs only when chooseEditor found
    // nothing.
    if (chooseEditor(facts.type, choice) || chooseReporting(facts, choice)) {
        return choice;
    }
    // The flags are a fallback: a multi-valued URL parameter still gets the location handler, and
    // a row with both flags gets LinkParameter.
    if (facts.linkType) {
        return make(Handler::LinkParameter);
    }
    if (facts.multiValued) {
        return make(Handler::MultiSelect);
    }
    // Still the default Choice from the top, as both choosers leave it alone when they answer
    // false.
    return choice;
}

int ProtocolLinkMode(const char16_t* caption, int mode) {
    // Only mode 2 depends on the caption: "work protocol" in any case turns it into 3, the mode of
    // VLT_WorkProtocolType, while mode 4 with that caption stays 4. A null caption keeps the mode.
    if (mode == 2 && caption != nullptr && kestrel::compareNoCase(caption, u"Work Protocol") == 0) {
        return 3;
    }
    return mode;
}

}  // namespace rowhandlers
