// The HTTP side of the stand-in: a request as it was read (and logged), the answer of an endpoint,
// and the decoding of multipart and compressed bodies that the checks need.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace standin {

struct HttpRequest {
    std::string method;
    std::string path;   // without the query
    std::string query;  // after "?", as sent
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;   // decoded from chunks; empty when bodies are not kept
    std::uint64_t bodySize = 0;
    bool chunked = false;
    int connection = 0;         // the number of the connection it came on, from 1
    std::string operation;      // the SOAP operation served, if any
    std::string echo;           // the SOAP request as the stand-in read it, written again as a stub writes it
    std::vector<std::string> payloads;  // the zipped payloads of the request, decompressed

    // How often a header of that name (any case) came, and the first one's value.
    std::size_t headerCount(const std::string& name) const;
    std::string header(const std::string& name) const;
    // The percent-decoded value of a query parameter ("+" is a blank); empty when absent.
    std::string queryValue(const std::string& name) const;
};

struct HttpAnswer {
    int status = 200;
    std::string body;
    std::string contentType = "text/xml; charset=utf-8";
    // Further header lines of the answer (a redirect's "Location", "Set-Cookie"), in order.
    std::vector<std::pair<std::string, std::string>> headers = {};
};

// One part of a multipart/form-data body.
struct FormPart {
    std::string name;
    std::string fileName;
    bool hasFileName = false;
    std::string contentType;
    std::string encoding;
    std::string data;
};

// The parts of a multipart/form-data request; throws std::runtime_error when it is not one.
std::vector<FormPart> parseMultipart(const HttpRequest& request);
// The zlib or gzip stream inflated; throws std::runtime_error when it is not one.
std::string inflate(const std::string& data);
// The whole answer as bytes, closing the connection after it.
std::string httpResponse(const HttpAnswer& answer);

}  // namespace standin
