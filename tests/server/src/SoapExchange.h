// One SOAP request served by the generated dispatcher: the bytes read go in through the context's
// receive callback, the answer comes out through its send callback, and the operations reach the
// stand-in's state through the exchange.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "StandIn/Scenario.h"

struct soap;

namespace standin {

struct Exchange {
    Scenario* scenario = nullptr;
    std::mutex* stateLock = nullptr;
    int connection = -1;          // the client's socket
    std::string self;             // "http://127.0.0.1:<port>"
    std::string input;
    std::size_t consumed = 0;
    std::string output;
    std::string operation;        // set by the operation's record
    std::string echo;             // the request written again
    std::vector<std::string> payloads;  // zipped payloads of the request, decompressed
    std::optional<std::string> canned;  // the scenario's answer in place of the dispatcher's
};

Exchange& exchangeOf(soap* context);

// "{self}" in a text of the scenario (a setting, a result, a data object) becomes the stand-in's
// own address.
std::string resolved(const Exchange& exchange, std::string value);

// Serves the request; the answer's bytes are in exchange.output afterwards.
void serveSoap(Exchange& exchange);

// Writes the request the operation read into the exchange, as a stub would write it.
int recordRequest(soap* context, const char* operation, const std::function<int(soap*)>& write);

// A sender fault whose detail names what was refused, as XML text (the detail is written as it is).
int senderFault(soap* context, const char* text, const char* subject);

// SOAP_OK when the scenario knows the session (or does not check sessions); otherwise the server
// fault of an unknown session, which the client reads as a lost session.
int checkSession(soap* context, const char* session);

// Whether the scenario has a canned answer for the operation; when it has, that answer is the one
// sent. An operation served over state answers it first, so that a scenario that scripts the
// operation keeps its answer.
bool answerCanned(soap* context, const char* operation);

// An operation without state: the scenario's canned answer when it has one, a server fault otherwise.
int unscripted(soap* context, const char* operation);

}  // namespace standin
