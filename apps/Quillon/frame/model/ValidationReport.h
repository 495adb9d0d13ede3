// ValidationReport: what the Validation pane shows of the results of a validation, without widgets:
// the action, the note on protocols that are not open, and per validated protocol its messages and
// its verdict, worded and coloured by the action.
#pragma once

#include <vector>

#include "kestrel/BaseString.h"

class CValidationResults;

namespace validationreport {

// The pane's texts.
extern const char16_t* const kNoResults;  // "There are no validation results to display."
extern const char16_t* const kCancelled;  // "Action was cancelled by user"

// The colours of the severity words and the verdicts, by the names a page gives them.
enum class Colour { Black, Red, Orange, Green };

// One message of a validated protocol.
struct Message {
    kestrel::WideString severity;  // "Error" (0), "Warning" (1), "Info" (any other)
    Colour colour = Colour::Black;
    kestrel::WideString label;     // the component's name, else its id
    kestrel::WideString link;      // the component id the label leads to; empty: the label is plain text
    kestrel::WideString text;
};

// One validated protocol: its name, its messages in the order of the run, and its verdict.
struct Table {
    kestrel::WideString name;
    std::vector<Message> messages;
    kestrel::WideString verdict;
    Colour verdictColour = Colour::Green;
};

struct Report {
    kestrel::WideString action;  // "Action: <name>", or kCancelled
    kestrel::WideString note;    // the note on protocols that are not open ("protocol is" for one)
    bool showNote = false;       // shown unless the protocols are open or the action was cancelled
    std::vector<Table> tables;
};

// Labels lead to their components only while the validated protocols are open, and never for the
// ids "-1" and "protocol" (A-Z folded), which name no component.
bool IsLinkable(const kestrel::WideString& componentId);
Report Build(const CValidationResults& results);

// The page's report table of one protocol: its name row, a row per message and its verdict row,
// without white space between the parts; names, labels and messages written as text.
kestrel::WideString SerializeInfoToTableText(const Table& table);
// One message row: the severity cell, the component cell (the label, a link to the page's
// DoLink with the component id when the message has one) and the message cell.
kestrel::WideString SerializeInfoItemToTableText(const Message& message);
// The colour's name as the page's styles name it.
const char16_t* ColourName(Colour colour);

}  // namespace validationreport
