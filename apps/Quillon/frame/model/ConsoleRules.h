// ConsoleRules: what the Debug Messages pane makes of a job's console entries: the line of an
// entry, its source (the component and the colour, which names the line's CSS rule), the filter of
// the selected components, and the local copy's path.
#pragma once

#include <string>
#include <vector>

#include "kestrel/BaseString.h"

class CConsoleEntry;
namespace kestrel {
class ForcedCriticalSection;
}

namespace ConsoleRules {

extern const char16_t* const kEmptySelection;        // "EmptySelection"
extern const char16_t* const kNoMessagesText;        // "There are no debug messages to display."
extern const char16_t* const kSelectionHidesAllText;  // the notice while the selection hides every line

// One line of the console.
struct Line {
    kestrel::WideString source;  // "12-3red"
    kestrel::WideString colour;  // "red" with a severity, else "black"
    kestrel::WideString text;    // the message, HTML-encoded, and "<br>"
};

enum class EntryKind { Skipped, Break, Shown };

// An entry without a message is skipped; one of severity "Break" (A-Z folded) gives its
// HTML-encoded message as the break text and no line; any other gives its line.
EntryKind ReadEntry(const CConsoleEntry& entry, Line& line, kestrel::WideString& breakText);

// The component id with its colour word, ":" as "-". The source names a CSS class, and the id comes
// from the server's file: every unit other than A-Z, a-z, 0-9 and "-" becomes "_" and its four hex
// digits, so that no id can end the selector or the rule.
kestrel::WideString SourceOf(const char16_t* componentId, const char16_t* colour);
// A selected component's runtime id as the sources begin: ":" as "-", the same safe units.
kestrel::WideString FilterOf(const char16_t* runtimeId);
// "EmptySelection" for itself, else "C" and the source.
kestrel::WideString SelectorText(const char16_t* source);
// The CSS rule's definition of a source's lines.
kestrel::WideString RuleDefinition(const char16_t* colour);
// Visible without filters, or when a filter is a prefix of the source not followed by a digit
// (the filter 12-3 takes 12-3red, not 12-34red).
bool IsVisible(const std::vector<kestrel::WideString>& filters, const kestrel::WideString& source);

// The text as one path component: "/", "\" and NUL become "_", and a name of dots alone (or none)
// gets a "_" before it, so that it names a file inside its folder and never the folder or above.
kestrel::WideString SafePathComponent(const char16_t* text);
// <temporary folder>/<server>/<job id>/VeltraneConsoleFile.console, the server and the job id each
// one safe path component.
kestrel::WideString LocalFilePath(const char16_t* temporaryFolder, const char16_t* server, const char16_t* jobId);
// Whether the end of a local copy closes its last entry (its last line, blanks aside, holds
// "</Entry>", A-Z folded): a copy that ends inside an entry waits for the rest of it, so that no
// entry is read cut short.
bool EndsWithWholeEntry(const std::string& tail);

// The one lock of every job's local copy: the workers' appends, the pane's reading and its break
// window's bookkeeping; held with the 60000 ms wait.
kestrel::ForcedCriticalSection& ConsoleLock();

// The server's console file of a job: "DebugInformation/VeltraneConsoleFile.console".
kestrel::WideString ServerFilePath();

}  // namespace ConsoleRules
