// Fuzz harness: the masking of a traced message (what the server sends or the client writes),
// cut into two pieces at the position of the option byte, with the hidden element carried over.
// Checks that a password's text never survives.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "SoapTransport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const std::size_t cut = input.takeByte();
    const std::string message(reinterpret_cast<const char*>(input.rest()), input.restSize());
    const std::size_t first = std::min(cut, message.size());
    std::string secret;
    std::string a;
    std::string b;
    Farwire2::maskTraceText(message.data(), first, secret, a);
    Farwire2::maskTraceText(message.data() + first, message.size() - first, secret, b);
    // A password element whole in the second piece, holding the only copy of its text, is hidden.
    const std::string text = "SECRET-TEXT";
    const std::size_t at = message.find("<password>" + text + "</password>");
    const bool single = message.find(text) == message.rfind(text);
    if (at != std::string::npos && at >= first && single && (a + b).find(text) != std::string::npos) {
        std::abort();
    }
    return 0;
}
