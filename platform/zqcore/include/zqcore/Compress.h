// zqCompress: the one streaming compressor of the system (zlib's deflate), gzip-framed by default,
// resumable when its output area fills.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"

// One object compresses or decompresses one stream; the first call chooses the direction. Each call
// takes the caller's input and fills at most the given output area:
// - StatusOutputFull (1): the output area is full and more output is due from this same input; the
//   caller hands it the output, then calls again with the same input pointer and length, and the
//   object goes on where it stopped (it remembers how much of that input it has used).
// - StatusInputUsed (0): the whole input is used; the next call brings new input.
// - StatusStreamEnd (2): the stream is complete (compressing: finished by an empty input;
//   decompressing: the last member's trailer has been read and checked).
// Compressing, an input of length 0 finishes the stream. Decompressing, data that is not a stream
// of the chosen framing, or that fails its check, throws "The compressed data is damaged: %hs";
// a stream that simply stops is noticed by the caller through IsStreamComplete. Input that follows a
// complete stream starts a new member, as gzip reads concatenated files.
//
// Allocations go through kestrel's allocation hooks, so a failed one is the system's memory error.
class zqCompress {
public:
    static constexpr int StatusInputUsed = 0;
    static constexpr int StatusOutputFull = 1;
    static constexpr int StatusStreamEnd = 2;

    // level: 0 (stored) to 9 (smallest), -1 for zlib's default. gzipFraming: the gzip format of
    // RFC 1952 (".gz" files); otherwise the zlib format of RFC 1950, or with rawDeflate bare
    // deflate data without header or check. gzipFraming and rawDeflate together throw.
    zqCompress(int level, bool gzipFraming, bool rawDeflate);
    zqCompress(const zqCompress&) = delete;
    zqCompress& operator=(const zqCompress&) = delete;
    ~zqCompress();

    int CompressStream(const void* input, std::uint32_t inputLength, void* output, std::uint32_t outputSize,
                       std::uint32_t& produced);
    int DecompressStream(const void* input, std::uint32_t inputLength, void* output, std::uint32_t outputSize,
                         std::uint32_t& produced);

    // A whole buffer at once, in this object's framing: out receives the compressed form of in.
    // Decompress: out receives what in holds; expectedLength (or -1 when not known) only sizes out in
    // advance. A stream that ends early throws "The compressed stream ends early".
    void Compress(kestrel::Array<unsigned char>& out, const kestrel::Array<unsigned char>& in);
    void Decompress(kestrel::Array<unsigned char>& out, const kestrel::Array<unsigned char>& in,
                    std::int64_t expectedLength);

    // Whether a decompressed stream was complete at its last call: true before any input, and after
    // a member's end with no input after it.
    bool IsStreamComplete() const;

    struct State;

private:
    // The stream of the first call, made in that direction; a call in the other direction throws.
    State& stream(bool deflating);
    // The zlib stream, made by the first call in its direction.
    State* m_state = nullptr;
    int m_level;
    int m_windowBits;
};
