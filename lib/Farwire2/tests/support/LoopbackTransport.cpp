/*
 * Replaces the I/O callbacks of a gSOAP context with functions that work in memory, so a stub call
 * runs in full without a network. Opening a connection empties the record of sent bytes, sending
 * appends to it, and receiving hands out the prepared reply piece by piece. The callbacks are
 * static and find their transport through the context's user pointer. A test sets the reply before
 * the call that reads it.
 */
#include "LoopbackTransport.h"

#include <algorithm>
#include <cstring>

#include "soapH.h"

namespace Farwire2Test {

namespace {

// Any value other than the invalid socket; nothing ever reaches the operating system with it.
constexpr SOAP_SOCKET fakeSocket = 1 << 20;

}  // namespace

LoopbackTransport::LoopbackTransport(soap* context) {
    // Room for any request of the tests, so that sending allocates nothing (the allocation-failure
    // tests fail the allocations of the reading only).
    sent_.reserve(1 << 16);
    // The callbacks get only the context, so this pointer is their one way back to the transport;
    // a test that reuses the field breaks all of them but close.
    context->user = this;
    context->fopen = &LoopbackTransport::open;
    context->fsend = &LoopbackTransport::send;
    context->frecv = &LoopbackTransport::receive;
    context->fclose = &LoopbackTransport::close;
}

LoopbackTransport& LoopbackTransport::of(soap* context) { return *static_cast<LoopbackTransport*>(context->user); }

void LoopbackTransport::reply(const std::string& xml) {
    replyRaw("HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
             std::to_string(xml.size()) + "\r\n\r\n" + xml);
}

void LoopbackTransport::replyRaw(const std::string& bytes) {
    reply_ = bytes;
    // Reading starts again at the first byte. Without a new reply, a further call continues where
    // the last one stopped.
    replied_ = 0;
}

std::string LoopbackTransport::sentBody() const {
    const std::size_t end = sent_.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : sent_.substr(end + 4);
}

std::string LoopbackTransport::sentSoapBody() const { return soapBodyOf(sentBody()); }

std::string soapBodyOf(const std::string& body) {
    const std::size_t open = body.find("<SOAP-ENV:Body");
    const std::size_t close = body.find("</SOAP-ENV:Body>");
    if (open == std::string::npos || close == std::string::npos) {
        return std::string();
    }
    // The start tag may carry attributes, so the content begins after its closing bracket. For
    // <SOAP-ENV:Body a="b">xy</SOAP-ENV:Body>, open is 0, start is 21 and close is 23, which
    // leaves "xy".
    const std::size_t start = body.find('>', open) + 1;
    return body.substr(start, close - start);
}

int LoopbackTransport::open(soap* context, const char*, const char*, int) {
    LoopbackTransport& self = of(context);
    self.sent_.clear();
    ++self.opened_;
    // A refusal serves one connection only, and that attempt is still counted in opened_.
    if (self.refuse_) {
        self.refuse_ = false;
        context->error = SOAP_TCP_ERROR;
        return SOAP_INVALID_SOCKET;
    }
    return fakeSocket;
}

int LoopbackTransport::send(soap* context, const char* bytes, std::size_t size) {
    of(context).sent_.append(bytes, size);
    return SOAP_OK;
}

std::size_t LoopbackTransport::receive(soap* context, char* buffer, std::size_t size) {
    LoopbackTransport& self = of(context);
    // Once the reply is used up this gives 0, which gSOAP takes as the end of the input.
    const std::size_t count = std::min(size, self.reply_.size() - self.replied_);
    std::memcpy(buffer, self.reply_.data() + self.replied_, count);
    self.replied_ += count;
    return count;
}

int LoopbackTransport::close(soap*) { return SOAP_OK; }

std::string envelope(const std::string& body, const std::string& header) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:vlt=\"http://www.veltrane.com/soap\">" +
           header + "<SOAP-ENV:Body SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">" + body +
           "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// The prefix here is env, so soapBodyOf, which searches for the literal SOAP-ENV prefix, finds no
// body in this message.
std::string envelope12(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
           "xmlns:vlt=\"http://www.veltrane.com/soap\"><env:Body>" +
           body + "</env:Body></env:Envelope>";
}

}  // namespace Farwire2Test
