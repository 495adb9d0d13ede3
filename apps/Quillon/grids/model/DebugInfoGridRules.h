// What the debug parameter grid and the component information grid do to their collections: the
// six port expressions with their help, and the information rows with their order and flags.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"

namespace kestrel {
struct iParameterCollection;
struct iPropertyCollection;
}  // namespace kestrel

namespace debuggrid {

// The help of a port expression, with the port word ("pass" or "fail").
kestrel::WideString PortExpressionHelp(const char16_t* port);
// Declares each of the six port expressions that the collection lacks ("ExpressionType", flags 2,
// the help of its port); answers how many it declared.
int EnsurePortExpressionParameters(kestrel::iParameterCollection& parameters);
// "Pass Port Expression" and "Fail Port Expression" (A-Z folded): the rows the grid shows.
bool IsShownPortExpression(const char16_t* name);

}  // namespace debuggrid

namespace infogrid {

constexpr char16_t kNotFound[] = u"Not Found";
constexpr char16_t kLatestVersion[] = u"Date of Latest Version";

// What the grid computes for its rows.
struct InfoFacts {
    bool runsOnClient = false;
    // The registration date of the newest version in the server explorer; empty: not found.
    kestrel::WideString latestVersionDate;
    kestrel::WideString programIdentifier;
    std::int32_t localId = -1;
    kestrel::WideString runtimeId;
};

// Keeps only the information parameters (option 4), each visible and under its display name unless
// that name is taken; every other property goes. The collection is the grid's own copy.
void HideOptionParameters(kestrel::iParameterCollection& parameters);
// Declares the computed rows (type "StringType" with their help), sets "Date of Latest Version"
// every time, and orders the nine rows first.
void EnsureParameters(kestrel::iParameterCollection& parameters, const InfoFacts& facts);
// The row's flags before AdjustGridItemFlags: the button (2) only for "Date of Latest Version"
// with a date, of a node that is no protocol; every other row 0.
unsigned RowFlags(const char16_t* caption, const char16_t* value, bool protocolNode);

}  // namespace infogrid
