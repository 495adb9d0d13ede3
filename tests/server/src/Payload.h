// The zipped payloads of the service: compressed whole by the one compressor, in the gzip framing
// that the clients write and read.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace standin {

// The largest content a zipped payload may unpack to.
constexpr std::size_t kLargestPayload = 256u << 20;

std::string zipped(const std::string& content);

// The content of a zipped payload (gzip framing, or the zlib framing that earlier callers of the
// stand-in send); nothing when it is damaged, incomplete or too large. No bytes are no content.
std::optional<std::string> unzipped(const unsigned char* data, std::size_t size);

}  // namespace standin
