// Fuzz harness: the server's answer about a session, as the file client reads it before its CGI
// transfers: handed to the XML reader in pieces, then asked whether the session was made with
// SPNEGO.
//
// Option byte: bits 0-2 the size of the pieces the server's answer arrives in (1, 2, 3, 7, 64, 512,
// 1023, 1024). The rest is the answer.
#include <algorithm>
#include <cstring>
#include <string>

#include "FileSoapSupport.h"
#include "FuzzSupport.h"
#include "Xylem/XMLReaderFunctions.h"

namespace {

// The reader is made by its class tag: this binds it to the harness.
[[maybe_unused]] const bool readerBound = kestrel::CXMLReaderFunctions::Tag().getName() != nullptr;

constexpr std::uint32_t kPieces[] = {1, 2, 3, 7, 64, 512, 1023, 1024};

bool mentionsSpnego(const unsigned char* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return text.find("SPNEGO") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const std::uint32_t piece = kPieces[input.takeByte() & 7];
    const unsigned char* answer = input.rest();
    const std::size_t length = input.restSize();
    std::size_t position = 0;
    vltfuzz::refusedIsFine([&] {
        const bool spnego = Farwire2::fileSoap::sessionMadeWithSpnego([&](unsigned char* buffer, std::uint32_t room) {
            const std::size_t n = std::min<std::size_t>({room, piece, length - position});
            std::memcpy(buffer, answer + position, n);
            position += n;
            return static_cast<int>(n);
        });
        if (spnego && !mentionsSpnego(answer, length)) {
            __builtin_trap();
        }
    });
    return 0;
}
