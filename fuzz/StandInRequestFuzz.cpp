// Fuzz harness: the bytes a client sends to the tests' loopback stand-in, read as an HTTP request
// under small caps and, when that gives one, its body read as a multipart form; the same bytes read
// as a scenario, as a registered component's XML and as a zipped payload.
//
// Option byte: bit 0 hands the bytes out one at a time, so that every read may end anywhere. The
// rest is what the client sends.
#include <algorithm>
#include <stdexcept>

#include "Channel.h"
#include "ComponentXml.h"
#include "FuzzSupport.h"
#include "Payload.h"
#include "RequestReader.h"
#include "StandIn/Scenario.h"

namespace {

class MemoryChannel final : public standin::Channel {
public:
    MemoryChannel(const std::string& bytes, bool oneByOne) : m_bytes(bytes), m_oneByOne(oneByOne) {}
    std::size_t receive(char* buffer, std::size_t size) override {
        const std::size_t count = std::min({size, m_bytes.size() - m_next, m_oneByOne ? std::size_t(1) : size});
        std::copy_n(m_bytes.data() + m_next, count, buffer);
        m_next += count;
        return count;
    }
    bool sendAll(const std::string&) override { return true; }
    void endSending() override {}

private:
    const std::string& m_bytes;
    bool m_oneByOne;
    std::size_t m_next = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    MemoryChannel channel(bytes, (data[0] & 1) != 0);
    standin::Limits limits;
    limits.header = 4096;
    limits.body = 1 << 16;
    std::string raw;
    if (const std::optional<standin::HttpRequest> request = standin::readRequest(channel, limits, true, raw)) {
        request->queryValue("filename");
        try {
            standin::parseMultipart(*request);
        } catch (const std::runtime_error&) {
        }
    }
    try {
        standin::readScenario(bytes);
    } catch (const std::runtime_error&) {
    }
    standin::componentHead(bytes);
    standin::unzipped(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return 0;
}
