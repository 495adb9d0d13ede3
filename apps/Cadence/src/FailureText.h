// What the console says of a failure: its cause, in the server's or the program's own words.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "kestrel/BaseString.h"

namespace kestrel {
class Exception;
}

namespace cadence {

// The lines of the messages (a message may hold several) that say what failed: the frames of the
// catch protocol and the SOAP library's record of the failure are left out, since they tell a user
// nothing (the error log keeps them). A failure that is only a record says its fault string's text,
// else its first line.
std::vector<std::string> CauseLines(const std::vector<kestrel::WideString>& messages);
// The cause lines of a text, joined by line ends.
std::string CauseText(const kestrel::WideString& text);

// A failure that ends the run: "ERROR: " and its cause lines. With verbose, the whole record as the
// error log has it: "ERROR: kestrel::Exception in Main", then a tab and every message, frames too.
void PrintFailure(std::ostream& out, kestrel::Exception& failure, bool verbose);
// The same for the text of a processor fault, from inside its signal handler: written with
// write(2) alone, nothing allocated.
void WriteFaultText(const char* message, bool verbose);

}  // namespace cadence
