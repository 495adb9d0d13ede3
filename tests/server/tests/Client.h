// The client side of the stand-in's tests: a SOAP context prepared as the service client prepares
// its own, calling the stand-in through the generated stubs.
#pragma once

#include <string>

#include "Farwire2/MessageContext.h"
#include "StandIn/StandIn.h"
#include "soapH.h"

namespace standintest {

inline char* text(const char* literal) { return const_cast<char*>(literal); }

// A block over the bytes of the string, which must outlive it.
inline xsd__base64Binary blockOf(std::string& bytes) {
    xsd__base64Binary block;
    block.__ptr = reinterpret_cast<unsigned char*>(bytes.data());
    block.__size = static_cast<int>(bytes.size());
    return block;
}

class Client {
public:
    explicit Client(const standin::StandIn& server) : endpoint(server.url("/vlt/locator")) {
        Farwire2::prepareMessageContext(&context);
    }
    ~Client() {
        soap_destroy(&context);
        soap_end(&context);
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // The values of the settings as "name=value;" in order; empty after an error.
    std::string settings(int& error) {
        NameValuePairArray pairs;
        error = soap_call_vlt__GetConfigurationSettings(&context, endpoint.c_str(), "", &pairs);
        std::string out;
        for (int i = 0; error == SOAP_OK && i < pairs.__size; ++i) {
            out += std::string(pairs.__ptr[i].name) + "=";
            for (int v = 0; pairs.__ptr[i].values != nullptr && v < pairs.__ptr[i].values->__size; ++v) {
                out += pairs.__ptr[i].values->__ptr[v];
            }
            out += ";";
        }
        soap_destroy(&context);
        soap_end(&context);
        return out;
    }

    soap context;
    std::string endpoint;
};

// A scenario whose one user holds the session the tests send ("S1").
inline standin::Scenario withSession(standin::Scenario scenario = standin::Scenario()) {
    scenario.users.push_back({"u", "p", "S1", {}});
    return scenario;
}

inline standin::Scenario settingsScenario() {
    standin::Scenario scenario;
    scenario.settings = {{"RUNNERENDPOINT", "{self}/vlt/runner"}, {"SERVERVERSION", "20.1"}};
    return scenario;
}

}  // namespace standintest
