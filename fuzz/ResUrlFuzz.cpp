// Fuzz harness: addresses of the "res" scheme as the engine hands them to the designer, read by the
// address grammar, then looked up in a small table of the program's own resources.
//
// Option byte: bit 0 UTF-16LE text (else each byte widened).
#include <string>

#include "FuzzSupport.h"
#include "browser/model/QNCefResource.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    const std::u16string url = vltfuzz::wideText(input.rest(), input.restSize(), (mode & 1) != 0);
    vltfuzz::refusedIsFine([&] {
        CQNResRequest request;
        if (!ParseResUrl(url.c_str(), request)) {
            return;
        }
        // A number leaves no name behind.
        if (request.id != 0 && !request.name.isEmpty()) {
            __builtin_trap();
        }
        CQNResourceTable table;
        table.AddNumbered(949, u":/pages/949.html");
        table.AddNamed(u"WELCOME.CSS", u":/pages/welcome.css");
        const char16_t* file = table.Find(request, u"/opt/veltrane/bin/quillon");
        // Nothing of another module is ever served.
        if (file != nullptr && !request.module.isEmpty() && !request.module.equals(u"/opt/veltrane/bin/quillon")) {
            __builtin_trap();
        }
        DetermineMimeType(request);
    });
    return 0;
}
