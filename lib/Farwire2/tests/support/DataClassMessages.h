#pragma once
// Data classes written to memory and read back, each in a SOAP context of its own, as the body of a
// SOAP 1.1 envelope under the element "record".
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "Farwire2/MessageContext.h"
#include "LoopbackTransport.h"
#include "soapH.h"

namespace Farwire2Test {

// A prepared context that releases what it holds when it ends (or earlier, through release()).
class DataContext {
public:
    DataContext() : context_(std::make_unique<soap>()) { Farwire2::prepareMessageContext(context_.get()); }
    ~DataContext() { release(); }
    DataContext(const DataContext&) = delete;
    DataContext& operator=(const DataContext&) = delete;

    soap* get() { return context_.get(); }
    // Frees every object and block of the context, as cleaning it between calls does.
    void release() {
        soap_destroy(context_.get());
        soap_end(context_.get());
    }

private:
    std::unique_ptr<soap> context_;
};

// The content of "SOAP-ENV:Body" after writing the object as "record".
template <class T>
std::string writeRecord(const T& object) {
    DataContext out;
    std::ostringstream stream;
    out.get()->os = &stream;
    soap_begin(out.get());
    out.get()->encodingStyle = "";
    soap_set_version(out.get(), 1);
    object.soap_serialize(out.get());
    const int error = soap_begin_send(out.get()) || soap_envelope_begin_out(out.get()) ||
                      soap_body_begin_out(out.get()) || object.soap_put(out.get(), "record", "") ||
                      soap_body_end_out(out.get()) || soap_envelope_end_out(out.get()) || soap_end_send(out.get());
    EXPECT_EQ(error, 0);
    return soapBodyOf(stream.str());
}

// Reads the body (the content of "SOAP-ENV:Body") into the object, which is first given the
// context's defaults as a reader's own objects are; the context's error code.
template <class T>
int readRecord(soap* context, T& object, const std::string& body) {
    std::istringstream stream(envelope(body));
    context->is = &stream;
    object.soap_default(context);
    const bool read = soap_begin_recv(context) == SOAP_OK && soap_envelope_begin_in(context) == SOAP_OK &&
                      soap_recv_header(context) == SOAP_OK && soap_body_begin_in(context) == SOAP_OK &&
                      object.soap_get(context, "record", nullptr) != nullptr && context->error == SOAP_OK &&
                      soap_body_end_in(context) == SOAP_OK && soap_envelope_end_in(context) == SOAP_OK &&
                      soap_end_recv(context) == SOAP_OK;
    context->is = nullptr;
    return read ? SOAP_OK : (context->error == SOAP_OK ? SOAP_ERR : context->error);
}

}  // namespace Farwire2Test
