// JobResultRows: the rows that a finished job's results give below its row in the jobs pane,
// without widgets: one per result file, named after the file and opened as a link, and one per
// further result value; and the address that opening a result link hands to the desktop.
#pragma once

#include <vector>

#include "kestrel/BaseString.h"

namespace kestrel {
struct iPropertyCollection;
}

namespace jobresults {

struct Row {
    bool file = false;            // a result file, shown as a link
    kestrel::WideString raw;      // what the row was made from: the file's address, or the value row's text
    kestrel::WideString text;     // what it shows: the file's name, or "<name> : <value>"
    bool inJobDirectory = false;  // the file lies in the job's own folder (its address holds the job id)
    kestrel::WideString tooltip;
};

// The rows of the results in their order: each text of "ResultFiles" (A-Z folded) a file row,
// every other property a value row. None without results. A row that cannot be made whole keeps
// what was made of it.
std::vector<Row> LoadResultRows(const kestrel::iPropertyCollection* results, const char16_t* jobId);
// The row of one result file's address; the job id may come in braces.
Row FileRow(const char16_t* address, const char16_t* jobId);
// "<name> : <value's text>", a text that starts with "veltrane.value." shortened to its kind
// ("ArrayValue:" becomes " Array : ", then "Value:" becomes " : ").
kestrel::WideString ValueText(const char16_t* name, const kestrel::WideString& valueText);
// The address opened for a result link: its UTF-8 form with every byte from 0x80 up, "{" and "}"
// percent-coded, except a drive path (":" second), which goes as it is.
kestrel::WideString LinkTarget(const char16_t* text);
// Whether a result link may be opened: only a web address (http or https, any case); a path or any
// other scheme from the server is refused.
bool IsOpenableLink(const kestrel::WideString& target);
// What the user is told of a link that is refused.
kestrel::WideString RefusedLinkMessage(const kestrel::WideString& target);

}  // namespace jobresults
