// The arithmetic of the row handlers: format and position pairing, series member names, start
// locations, kept properties, connector names and the older SOAP inputs.
#pragma once

#include <functional>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace rowhandlers {

using Texts = kestrel::Array<kestrel::WideString>;

// Which pages the format and position dialog shows (bit 1 format, bit 2 position).
constexpr int kFormatPage = 1;
constexpr int kPositionPage = 2;

struct FormatPositionPair {
    kestrel::WideString formatName;    // F: empty when only the position page shows
    kestrel::WideString positionName;  // P: empty when only the format page shows
    int pageSet = kFormatPage;
    int firstPage = kFormatPage;
    kestrel::WideString titleItem;     // also the undo step's name
};

// Pairs the row with its partner: "Format" and "Position" are found A-Z folded and replaced as
// written; both pages show when a replacement happened and the partner names a parameter.
FormatPositionPair PairFormatAndPosition(const char16_t* caption, bool fromFormat,
                                         const std::function<bool(const char16_t*)>& hasParameter);

// What the format and position dialog's apply callback holds: the edited row's caption, the
// title item (the undo step's name), the dialog title and the two parameter names.
struct FormatPositionApplyRecord {
    kestrel::WideString editedCaption;
    kestrel::WideString titleItem;
    kestrel::WideString title;
    kestrel::WideString formatName;
    kestrel::WideString positionName;
};

// The dialog title "<node> - <item>", with "Parameter" for a grid without a node when asked.
kestrel::WideString DialogTitle(const char16_t* nodeName, const char16_t* item);

// "<base> <j>": the j-th member of a rebuilt series.
kestrel::WideString SeriesMemberName(const char16_t* base, int j);

// The locations of a value: "/" taken as "\" (the server's form), split at commas.
Texts StartLocations(const char16_t* value);

// Which form of the server file dialog a location row opens.
enum class FileChoice : int { Directory = 0, Destinations = 1, SourcesWithNode = 2, Sources = 3 };
FileChoice ChooseFileDialog(const char16_t* name, const char16_t* type, bool folder, bool hasNode);

// The value a property chooser leaves: empty when every property is kept, else the kept list,
// "-" when none is kept.
kestrel::WideString KeptPropertiesValue(bool allKept, const char16_t* keptList);

// "SOAP Messages" read as an input and an output message name.
struct SoapMessages {
    kestrel::WideString input;
    kestrel::WideString output;
};
SoapMessages SplitSoapMessages(const char16_t* text);

// "<port> - <method>", empty unless both are non-empty.
kestrel::WideString MakeConnectorName(const char16_t* port, const char16_t* method);
// "<name>__<braced GUID>": the name of a newly set-up connector.
kestrel::WideString NewConnectorName(const char16_t* name, const char16_t* bracedGuid);

// The inputs of an older SOAP component: the comma-separated names with the value of the same
// index each. Fewer values than names fail with an invalid-index error before anything is made.
struct SoapInput {
    kestrel::WideString name;
    kestrel::WideString value;
};
kestrel::Array<SoapInput> OlderSoapInputs(const char16_t* names, const char16_t* values);

}  // namespace rowhandlers
