#pragma once
// A SOAP context prepared as the service wrappers prepare theirs, on the loopback transport.
#include <gtest/gtest.h>

#include "Farwire2/MessageContext.h"
#include "LoopbackTransport.h"
#include "StubTexts.h"
#include "soapH.h"

namespace Farwire2Test {

class MessageFixture : public ::testing::Test {
protected:
    MessageFixture() : transport(&context) { Farwire2::prepareMessageContext(&context); }
    // The context's destructor releases its plain memory, not the objects it created.
    ~MessageFixture() override {
        soap_destroy(&context);
        soap_end(&context);
    }

    soap context;
    LoopbackTransport transport;
};

}  // namespace Farwire2Test
