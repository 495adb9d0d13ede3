// The three exceptions of the server's services and the reading of a fault's detail lines.
#include "Farwire2/SoapExceptions.h"

#include <string_view>

#include "kestrel/Constants.h"
#include "kestrel/TextEscaping.h"
#include "kestrelCore/TextLists.h"
#include "kestrelCore/Unicode.h"
#include "soapH.h"

namespace {

// The detail's raw text, whichever SOAP version the fault came in; reading never creates a record.
const char* detailText(const soap* context) {
    // Needs a context that is not null; the fault may be missing.
    const SOAP_ENV__Fault* fault = context->fault;
    if (fault == nullptr) {
        return nullptr;
    }
    // A SOAP 1.1 detail without raw text does not end the search: the SOAP 1.2 field is looked at
    // next.
    if (fault->detail != nullptr && fault->detail->__any != nullptr) {
        return fault->detail->__any;
    }
    if (fault->SOAP_ENV__Detail != nullptr) {
        return fault->SOAP_ENV__Detail->__any;
    }
    return nullptr;
}

// Needs a fault, which the SoapException constructor checks first. The SOAP 1.1 field wins over
// the 1.2 code; null means neither is there.
const char* faultCode(const soap* context) {
    const SOAP_ENV__Fault* fault = context->fault;
    if (fault->faultcode != nullptr) {
        return fault->faultcode;
    }
    return fault->SOAP_ENV__Code != nullptr ? fault->SOAP_ENV__Code->SOAP_ENV__Value : nullptr;
}

const char* faultString(const soap* context) {
    const SOAP_ENV__Fault* fault = context->fault;
    if (fault->faultstring != nullptr) {
        return fault->faultstring;
    }
    return fault->SOAP_ENV__Reason != nullptr ? fault->SOAP_ENV__Reason->SOAP_ENV__Text : nullptr;
}

}  // namespace

namespace Farwire2 {

void faultDetailLines(const soap* context, kestrel::Array<kestrel::WideString>& lines) {
    // Emptied first, so a null context or a fault without detail leaves no lines from an earlier
    // use of the array.
    lines.resize(0);
    const char* raw = context == nullptr ? nullptr : detailText(context);
    if (raw == nullptr) {
        return;
    }
    kestrel::NarrowString decoded(raw);
    // Decoded before the split, so a delimiter that arrived escaped still separates lines, and "a
    // &lt; b" reads "a < b".
    kestrel::util::XMLDecode(decoded);
    kestrel::WideString wide;
    kestrel::util::ConvertUTF8toString(wide, decoded);
    kestrel::util::splitString(wide.c_str(), VLT_Soap_ErrorDelimiter, lines);
}

// Shared by the writer and the recogniser of this line, so the two cannot drift apart.
const char16_t* const kFaultStringPrefix = u"SOAP Faultstring: ";

// Tells the technical lines that SoapException adds from the server's own detail. "soap_call_x()
// failed" matches, while "soap_call_x" alone does not. Changed wording in the constructor must be
// changed here too.
bool isFaultRecordMessage(const char16_t* text) {
    if (text == nullptr) {
        return false;
    }
    const std::u16string_view line(text);
    return line.starts_with(u"SOAP Faultcode: ") || line.starts_with(kFaultStringPrefix) ||
           line.starts_with(u"SOAP Error code: ") || (line.starts_with(u"soap_call_") && line.ends_with(u"() failed"));
}

}  // namespace Farwire2

// Builds the message from the server's detail lines, then code and fault string, then the caller's
// text. Without a fault the error number stands in for the first parts, and a null context leaves
// just the text.
SoapException::SoapException(const char16_t* text, const soap* context) {
    if (context != nullptr) {
        if (context->fault == nullptr) {
            appendMessage(u"SOAP Error code: %d", context->error);
        } else {
            kestrel::Array<kestrel::WideString> lines;
            Farwire2::faultDetailLines(context, lines);
            for (std::uint32_t i = 0; i < lines.getSize(); ++i) {
                // Passed as plain text, not as a format: a server line such as "50% done" must not
                // be read for placeholders.
                appendMessage(kestrel::PlainText(lines[i].c_str() != nullptr ? lines[i].c_str() : u""));
            }
            const char* code = faultCode(context);
            appendMessage(u"SOAP Faultcode: %hs. Error code: %d", code != nullptr ? code : "", context->error);
            if (const char* string = faultString(context)) {
                appendMessage(u"%ls%hs", Farwire2::kFaultStringPrefix, string);
            }
        }
    }
    if (text != nullptr) {
        appendMessage(u"%ls", text);
    }
}

// Throws with this class's own type even when the caller holds a reference to the base class, so
// handlers for SoapException still match.
void SoapException::rethrow() const { throw *this; }

SoapInvalidSessionException::SoapInvalidSessionException(const char16_t* text)
    : kestrel::Exception(u"Invalid session.  Session most likely timed out.") {
    if (text != nullptr) {
        appendMessage(u"%ls", text);
    }
}

void SoapInvalidSessionException::rethrow() const { throw *this; }

SoapServerNotConnectedException::SoapServerNotConnectedException(const char16_t* serverName)
    : kestrel::Exception(
          u"The server, %ls, is not responding.  The server might be shut down or there could be a network problem.",
          serverName != nullptr ? serverName : u"") {}

void SoapServerNotConnectedException::rethrow() const { throw *this; }
