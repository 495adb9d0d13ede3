#include "Payload.h"

#include <cstdint>

#include "zqcore/Compress.h"

namespace standin {

namespace {

std::optional<std::string> unzippedIn(const unsigned char* data, std::size_t size, bool gzipFraming) {
    try {
        zqCompress decompressor(1, gzipFraming, false);
        std::string out;
        char block[65536];
        int status = zqCompress::StatusOutputFull;
        while (status == zqCompress::StatusOutputFull) {
            std::uint32_t produced = 0;
            status = decompressor.DecompressStream(data, static_cast<std::uint32_t>(size), block, sizeof block,
                                                   produced);
            out.append(block, produced);
            if (out.size() > kLargestPayload) {
                return std::nullopt;
            }
        }
        if (status != zqCompress::StatusStreamEnd || !decompressor.IsStreamComplete()) {
            return std::nullopt;
        }
        return out;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

std::string zipped(const std::string& content) {
    zqCompress compressor(5, true, false);
    std::string out;
    char block[65536];
    for (const bool last : {false, true}) {
        int status = zqCompress::StatusOutputFull;
        while (status == zqCompress::StatusOutputFull) {
            std::uint32_t produced = 0;
            status = compressor.CompressStream(content.data(), last ? 0 : static_cast<std::uint32_t>(content.size()),
                                               block, sizeof block, produced);
            out.append(block, produced);
        }
    }
    return out;
}

std::optional<std::string> unzipped(const unsigned char* data, std::size_t size) {
    if (data == nullptr || size == 0) {
        return std::string();
    }
    if (size > UINT32_MAX) {
        return std::nullopt;
    }
    // A gzip stream starts with 1f 8b; anything else is read in the zlib framing.
    const bool gzipFraming = size >= 2 && data[0] == 0x1f && data[1] == 0x8b;
    return unzippedIn(data, size, gzipFraming);
}

}  // namespace standin
