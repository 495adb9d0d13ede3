// zqCompress: whole buffers compressed and decompressed through the one streaming compressor.
#include "kestrelCore/Exception.h"
#include "zqcore/Compress.h"

namespace {

// Compresses and decompresses whole arrays by feeding them to the streaming calls and collecting
// the output in blocks of this many bytes. pump repeats one input until the stream has taken it
// all, and Compress then sends an empty input to finish.
constexpr std::uint32_t kBlock = 65536;

// One input through the step until it is used or the stream ends; the output is appended.
template <class Step>
int pump(kestrel::Array<unsigned char>& out, const unsigned char* data, std::uint32_t length, Step step) {
    unsigned char block[kBlock];
    // Starts as full so that the loop runs at least once, which the empty finishing input needs.
    int status = zqCompress::StatusOutputFull;
    while (status == zqCompress::StatusOutputFull) {
        std::uint32_t produced = 0;
        // The same data and length go in on each turn: the stream remembers how much it has used
        // and goes on from there.
        status = step(data, length, block, kBlock, produced);
        if (produced > 0) {
            out.append(block, produced);
        }
    }
    return status;
}

const unsigned char* dataOf(const kestrel::Array<unsigned char>& bytes) {
    return bytes.getSize() > 0 ? &bytes[0] : nullptr;
}

}  // namespace

void zqCompress::Compress(kestrel::Array<unsigned char>& out, const kestrel::Array<unsigned char>& in) {
    auto step = [this](const void* data, std::uint32_t length, void* block, std::uint32_t size,
                       std::uint32_t& produced) { return CompressStream(data, length, block, size, produced); };
    // out is emptied before in is read, so the two must be different arrays.
    out.resize(0);
    // An empty array must not be pumped here: length 0 finishes the stream, and the second pump
    // would then throw because it is already finished.
    if (in.getSize() > 0) {
        pump(out, dataOf(in), in.getSize(), step);
    }
    // An empty input finishes the stream.
    pump(out, nullptr, 0, step);
}

void zqCompress::Decompress(kestrel::Array<unsigned char>& out, const kestrel::Array<unsigned char>& in,
                            std::int64_t expectedLength) {
    auto step = [this](const void* data, std::uint32_t length, void* block, std::uint32_t size,
                       std::uint32_t& produced) { return DecompressStream(data, length, block, size, produced); };
    out.resize(0);
    // The expected length only reserves room and is not compared with the result. Values from 2^30
    // up, zero and negative ones are ignored.
    if (expectedLength > 0 && expectedLength < (std::int64_t{1} << 30)) {
        out.reserve(static_cast<std::uint32_t>(expectedLength));
    }
    pump(out, dataOf(in), in.getSize(), step);
    if (!IsStreamComplete()) {
        throw kestrel::Exception(u"The compressed stream ends early");
    }
}
