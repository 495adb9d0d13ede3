// What the console says of a failure.
#include "FailureText.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <string_view>

#include "CadenceText.h"
#include "Farwire2/SoapExceptions.h"
#include "kestrelCore/Exception.h"

namespace cadence {
namespace {

// Reduces a failure to the lines that name its cause, or shows the whole record when verbose is
// set. Messages are split into lines, filtered by CauseLines and joined again for the console. A
// processor fault takes a separate path that only writes constant or given text straight to the
// descriptor, since its signal handler must not allocate.
const char* const kVerboseHeading = "ERROR: kestrel::Exception in Main\n\t";

std::vector<kestrel::WideString> linesOf(const std::vector<kestrel::WideString>& messages) {
    std::vector<kestrel::WideString> lines;
    for (const kestrel::WideString& message : messages) {
        const std::u16string text(message.c_str() != nullptr ? message.c_str() : u"");
        // The "<=" keeps the empty piece at the end: "a\nb" gives two lines, "a\n" gives "a" and
        // an empty one, and an empty message gives one empty line.
        for (std::size_t start = 0; start <= text.size();) {
            const std::size_t end = std::min(text.find(u'\n', start), text.size());
            lines.emplace_back(text.substr(start, end - start).c_str());
            start = end + 1;
        }
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += (text.empty() ? "" : "\n") + line;
    }
    return text;
}

void writeAll(const char* text) {
    for (std::size_t left = std::strlen(text); left > 0;) {
        const ssize_t written = ::write(STDOUT_FILENO, text, left);
        // A signal may cut a write short before any byte is out; that is no failure, so the same
        // rest is tried again.
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        text += written;
        left -= static_cast<std::size_t>(written);
    }
}

}  // namespace

std::vector<std::string> CauseLines(const std::vector<kestrel::WideString>& messages) {
    const std::vector<kestrel::WideString> lines = linesOf(messages);
    std::vector<std::string> causes;
    std::string faultString;
    for (const kestrel::WideString& line : lines) {
        const char16_t* text = line.c_str() != nullptr ? line.c_str() : u"";
        // The first fault string is noted before the filter below, which may drop its line as part
        // of the record.
        if (std::u16string_view(text).starts_with(Farwire2::kFaultStringPrefix) && faultString.empty()) {
            faultString = utf8(text + std::char_traits<char16_t>::length(Farwire2::kFaultStringPrefix));
        }
        if (*text == 0 || kestrel::isFrameMessage(text) || Farwire2::isFaultRecordMessage(text)) {
            continue;
        }
        causes.push_back(utf8(text));
    }
    if (causes.empty() && !faultString.empty()) {
        causes.push_back(faultString);
    }
    // With only frames or empty lines and no fault string, the first line is shown, even if it is
    // a frame.
    if (causes.empty() && !lines.empty()) {
        causes.push_back(utf8(lines.front()));
    }
    return causes;
}

std::string CauseText(const kestrel::WideString& text) { return joined(CauseLines({text})); }

void PrintFailure(std::ostream& out, kestrel::Exception& failure, bool verbose) {
    if (verbose) {
        out << kVerboseHeading << utf8(failure.getErrorMessageBlock(u"\n")) << "\n";
        return;
    }
    std::vector<kestrel::WideString> messages;
    for (unsigned int i = 0; i < failure.getMessageTotal(); ++i) {
        messages.emplace_back(failure.getErrorMessage(i));
    }
    out << "ERROR: " << joined(CauseLines(messages)) << "\n";
}

void WriteFaultText(const char* message, bool verbose) {
    writeAll(verbose ? kVerboseHeading : "ERROR: ");
    writeAll(message);
    writeAll("\n");
}

}  // namespace cadence
