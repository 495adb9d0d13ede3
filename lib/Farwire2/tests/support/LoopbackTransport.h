#pragma once
// A transport for the message-layer tests: it keeps what a stub sends and answers with the reply the
// test set, through the context's I/O callbacks, without a socket.
#include <cstddef>
#include <string>

struct soap;

namespace Farwire2Test {

class LoopbackTransport {
public:
    // Installs the callbacks on the context; the transport must outlive the calls made on it.
    explicit LoopbackTransport(soap* context);

    // The next reply: an HTTP 200 answer carrying this XML, or raw bytes as they come.
    void reply(const std::string& xml);
    void replyRaw(const std::string& bytes);

    // What the last call sent: the whole HTTP request, its body (after the header), and the content
    // of its "SOAP-ENV:Body" element.
    const std::string& sent() const { return sent_; }
    std::string sentBody() const;
    std::string sentSoapBody() const;

    int opened() const { return opened_; }

    // The next connection fails as a refused TCP connection does.
    void refuseNextConnection() { refuse_ = true; }

private:
    static int open(soap* context, const char* endpoint, const char* host, int port);
    static int send(soap* context, const char* bytes, std::size_t size);
    static std::size_t receive(soap* context, char* buffer, std::size_t size);
    static int close(soap* context);
    static LoopbackTransport& of(soap* context);

    std::string sent_;
    std::string reply_;
    std::size_t replied_ = 0;
    int opened_ = 0;
    bool refuse_ = false;
};

// The content of the "SOAP-ENV:Body" element of a message (empty when there is none).
std::string soapBodyOf(const std::string& message);

// A SOAP 1.1 envelope around a body, with the prefixes that replies of the server carry.
std::string envelope(const std::string& body, const std::string& header = "");

// The same for SOAP 1.2.
std::string envelope12(const std::string& body);

}  // namespace Farwire2Test
