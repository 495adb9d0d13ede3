// The choice of a parameter row's button handler by the parameter's type, in the grid's fixed order.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"

namespace rowhandlers {

// The handlers a row's "..." button reaches.
enum class Handler : std::int32_t {
    None = 0,
    CustomType,
    SourceOrDestination,
    DataSource,
    PropertyChooser,
    SoapType,
    WsdlType,
    Protocol,
    Component,
    ExpressionScript,
    Text,
    SqlQuery,
    FormatPosition,
    HtmlAttributes,
    SeriesEditor,
    RadarChartAxis,
    RadarChartColorBand,
    ProtocolLink,
    LinkOptions,
    Color,
    LinkComponent,
    LinkProperty,
    LinkParameter,
    MultiSelect,
};

// What the dispatch reads of the row's parameter, gathered once so that the choice is a plain table.
struct TypeFacts {
    kestrel::WideString type;
    bool primaryCustomType = false;  // a custom type of the primary server
    bool series = false;             // a group-array (series) parameter
    bool linkType = false;           // any parameter link type
    bool multiValued = false;        // flag bit 4
};

// The chosen handler with its extra arguments.
struct Choice {
    Handler handler = Handler::None;
    bool clientSide = false;           // SourceOrDestination: the client's files
    bool folder = false;               // SourceOrDestination: a folder, not a file
    kestrel::WideString captionText;   // Text: the dialog's caption; empty for the row's caption
    int linkMode = 0;                  // ProtocolLink: 2 protocol link, 3 work protocol, 4 function
    bool fromFormat = true;            // FormatPosition: opened from the format row
    bool globalProperty = false;       // LinkProperty: a global-property link
    // Whether the handler answers whether the grid must be refreshed.
    bool hasResult = false;
};

// The first row of the order that the facts match (type texts compared A-Z folded); Handler::None
// for a parameter that matches none.
Choice ChooseHandler(const TypeFacts& facts);

// The protocol link dialog's mode: 2 becomes 3 for the caption "Work Protocol" (A-Z folded).
int ProtocolLinkMode(const char16_t* caption, int mode);

}  // namespace rowhandlers
