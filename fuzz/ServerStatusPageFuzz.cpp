// Fuzz harness: a server status page read into the status picture, as the status thread reads it
// in pieces of 98 bytes, and the details text built from what it read.
//
// Option byte: bit 0 the first cycle (every line expected) rather than a later one, bit 1 the
// picture of a load balancer, bit 2 a second page read into the picture the first one left.
#include <string>

#include "FuzzSupport.h"
#include "connection/model/ServerStatusPicture.h"
#include "zqcore/File.h"

namespace {

void readPage(ServerStatusPicture& picture, const std::uint8_t* bytes, std::size_t count, std::uint32_t mask) {
    zqFile page;
    page.OpenMemory(bytes, static_cast<std::uint32_t>(count));
    picture.ReadStatusPage(page, mask);
    const std::string text = picture.text.c_str() != nullptr ? picture.text.c_str() : "";
    // Every page leaves a text of one of the two forms, trimmed.
    if (text.rfind("Resource level is", 0) != 0 && text.rfind("Access to the server is disabled", 0) != 0) {
        __builtin_trap();
    }
    if (!text.empty() && (text.back() == ' ' || text.front() == ' ')) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    const std::uint32_t mask = (mode & 1) != 0 ? 0x1FF : 0x1D7;
    vltfuzz::refusedIsFine([&] {
        ServerStatusPicture picture;
        picture.kind = (mode & 2) != 0 ? ServerStatusPicture::KindLoadBalancer : ServerStatusPicture::KindServer;
        readPage(picture, input.rest(), input.restSize(), mask);
        if ((mode & 4) != 0) {
            readPage(picture, input.rest(), input.restSize(), 0x1D7);
        }
        kestrel::NarrowString details;
        picture.GetDetails(details);
        if (picture.kind == ServerStatusPicture::KindLoadBalancer && !details.isEmpty()) {
            __builtin_trap();
        }
    });
    return 0;
}
