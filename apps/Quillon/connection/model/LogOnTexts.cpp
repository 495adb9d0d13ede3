// LogOnTexts: the server's reason of a failed log-on, and the refusal of a session without rights.
#include "connection/model/LogOnTexts.h"

#include <algorithm>
#include <string>
#include <vector>

#include "kestrel/Constants.h"

namespace {

// Reduces the error text of a failed log-on to the lines a user should read, and words two further
// log-on messages. ServerReason goes through the text line by line, dropping the call record,
// unwrapping the fault text and joining what is left. The markers are matched with case and at the
// exact start or end of a line.
constexpr std::u16string_view kFaultCode = u"SOAP Faultcode: ";
constexpr std::u16string_view kFaultString = u"SOAP Faultstring: ";
constexpr std::u16string_view kCallFailed = u"() failed";

bool startsWith(std::u16string_view text, std::u16string_view start) {
    return text.size() >= start.size() && text.substr(0, start.size()) == start;
}

bool endsWith(std::u16string_view text, std::u16string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

namespace LogOnTexts {

kestrel::WideString ServerReason(const kestrel::WideString& errorText) {
    const std::u16string whole(errorText.c_str() != nullptr ? errorText.c_str() : u"");
    std::vector<std::u16string> kept;
    std::size_t start = 0;
    // In "a\nb" the second line ends at size 3, start becomes 4 and the loop stops. An empty text
    // still gets one pass, keeps nothing and is returned as it came.
    while (start <= whole.size()) {
        const std::size_t end = std::min(whole.find(u'\n', start), whole.size());
        std::u16string line = whole.substr(start, end - start);
        start = end + 1;
        if (startsWith(line, kFaultCode) || (startsWith(line, u"soap_call_") && endsWith(line, kCallFailed))) {
            continue;
        }
        // The prefix goes before the duplicate test, so "Bad password" followed by "SOAP
        // Faultstring: Bad password" yields one line.
        if (startsWith(line, kFaultString)) {
            line.erase(0, kFaultString.size());
        }
        bool known = line.empty();
        for (const std::u16string& other : kept) {
            known = known || other == line;
        }
        if (!known) {
            kept.push_back(line);
        }
    }
    // Nothing but the record: the record is all there is to say.
    if (kept.empty()) {
        return errorText;
    }
    std::u16string reason;
    for (const std::u16string& line : kept) {
        // Kept lines are never empty, so an empty reason means the first line, which takes no
        // separator.
        reason += (reason.empty() ? u"" : u"\n") + line;
    }
    return kestrel::WideString(reason.c_str());
}

kestrel::WideString NoPermissionText(const kestrel::WideString& user) {
    kestrel::WideString text;
    text.format(u"User %ls has no permissions on this server: its session record holds no \"%ls\" list.",
                user.c_str(), VLT_Session_Permission);
    return text;
}

// The text is a literal: the caller may keep the pointer and must not free it.
const char16_t* PasswordNotSavedText() {
    return u"The password cannot be saved: no secret store of the desktop answers (the Secret Service "
           u"on the session bus). You will be asked for it at the next log-on.";
}

}  // namespace LogOnTexts
