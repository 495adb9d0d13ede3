#include "SoapExchange.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "Farwire2/MessageContext.h"
#include "soapH.h"

namespace standin {

namespace {

int send(soap* context, const char* bytes, std::size_t size) {
    exchangeOf(context).output.append(bytes, size);
    return SOAP_OK;
}

std::size_t receive(soap* context, char* buffer, std::size_t size) {
    Exchange& exchange = exchangeOf(context);
    const std::size_t count = std::min(size, exchange.input.size() - exchange.consumed);
    std::memcpy(buffer, exchange.input.data() + exchange.consumed, count);
    exchange.consumed += count;
    return count;
}

int close(soap*) { return SOAP_OK; }

std::string bodyOf(const std::string& message) {
    const std::size_t open = message.find("<SOAP-ENV:Body");
    const std::size_t end = message.find("</SOAP-ENV:Body>");
    if (open == std::string::npos || end == std::string::npos) {
        return std::string();
    }
    const std::size_t start = message.find('>', open) + 1;
    return message.substr(start, end - start);
}

std::string envelope(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:vlt=\"http://www.veltrane.com/soap\">"
           "<SOAP-ENV:Body SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">" +
           body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

}  // namespace

Exchange& exchangeOf(soap* context) { return *static_cast<Exchange*>(context->user); }

std::string resolved(const Exchange& exchange, std::string value) {
    const std::string marker = "{self}";
    for (std::size_t at = value.find(marker); at != std::string::npos; at = value.find(marker, at)) {
        value.replace(at, marker.size(), exchange.self);
        at += exchange.self.size();
    }
    return value;
}

void serveSoap(Exchange& exchange) {
    soap context;
    Farwire2::prepareMessageContext(&context);
    // No answer holds data that two places point to, so answers are written as plain trees: the same
    // bytes, without entering every pointer in the context's table to find the shared ones first, a
    // look-up that costs about a minute on an array of a million values. Requests are read as before.
    soap_set_omode(&context, SOAP_XML_TREE);
    context.user = &exchange;
    // The callbacks below do all of the I/O; the connection is only looked at before a fault is
    // written, to see that the client still waits for it.
    context.socket = exchange.connection;
    context.fsend = &send;
    context.frecv = &receive;
    context.fclose = &close;
    if (soap_begin_serve(&context) == SOAP_OK) {
        if (soap_serve_request(&context) != SOAP_OK && context.error != SOAP_OK && context.error < SOAP_STOP) {
            soap_send_fault(&context);
        }
    } else if (context.error < SOAP_STOP) {
        soap_send_fault(&context);
    }
    context.socket = SOAP_INVALID_SOCKET;
    soap_destroy(&context);
    soap_end(&context);
    if (exchange.canned) {
        const std::string body = envelope(*exchange.canned);
        exchange.output = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
                          std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }
}

int recordRequest(soap* context, const char* operation, const std::function<int(soap*)>& write) {
    Exchange& exchange = exchangeOf(context);
    exchange.operation = operation;
    soap out;
    Farwire2::prepareMessageContext(&out);
    std::ostringstream stream;
    out.os = &stream;
    soap_begin(&out);
    out.encodingStyle = "";
    soap_set_version(&out, 1);
    const int error = soap_begin_send(&out) || soap_envelope_begin_out(&out) || soap_body_begin_out(&out) ||
                      write(&out) || soap_body_end_out(&out) || soap_envelope_end_out(&out) || soap_end_send(&out);
    exchange.echo = bodyOf(stream.str());
    const int result = error != 0 ? out.error : SOAP_OK;
    soap_destroy(&out);
    soap_end(&out);
    return result;
}

int senderFault(soap* context, const char* text, const char* subject) {
    std::string escaped;
    for (const char* c = subject; c != nullptr && *c != '\0'; ++c) {
        switch (*c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            case '\'': escaped += "&apos;"; break;
            default: escaped += *c;
        }
    }
    return soap_sender_fault(context, text, subject == nullptr ? nullptr : soap_strdup(context, escaped.c_str()));
}

int checkSession(soap* context, const char* session) {
    Exchange& exchange = exchangeOf(context);
    std::lock_guard<std::mutex> guard(*exchange.stateLock);
    if (!exchange.scenario->checkSessions) {
        return SOAP_OK;
    }
    const std::string given = session == nullptr ? std::string() : std::string(session);
    for (const User& user : exchange.scenario->users) {
        if (!user.session.empty() && user.session == given) {
            return SOAP_OK;
        }
    }
    // The first line of the detail is what the client reads as a lost session.
    return soap_receiver_fault(context, "Invalid session", "Invalid Bastion token");
}

bool answerCanned(soap* context, const char* operation) {
    Exchange& exchange = exchangeOf(context);
    std::lock_guard<std::mutex> guard(*exchange.stateLock);
    const auto reply = exchange.scenario->replies.find(operation);
    if (reply == exchange.scenario->replies.end()) {
        return false;
    }
    exchange.canned = reply->second;
    return true;
}

int unscripted(soap* context, const char* operation) {
    if (!answerCanned(context, operation)) {
        return soap_receiver_fault(context, "The stand-in has no answer for this operation", operation);
    }
    return SOAP_OK;
}

}  // namespace standin
