// zqCompress: round trips through tiny output areas (resumed calls), the three framings, damaged and
// cut-short streams, concatenated members and the calls in the wrong direction.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kestrelCore/Exception.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "zqcore/Compress.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Compresses the input in pieces of `piece` bytes into an output area of `area` bytes, calling
// again with the same piece while the compressor answers that the area is full.
Bytes compress(zqCompress& compressor, const Bytes& input, std::uint32_t piece, std::uint32_t area) {
    Bytes out;
    std::vector<unsigned char> buffer(area);
    // Hands over the same pointer and count until the area no longer fills up; the compressor
    // itself remembers how much of the piece it has used. Only the `produced` bytes of each call
    // are kept, since the rest of the buffer is left from earlier calls.
    auto feed = [&](const unsigned char* bytes, std::uint32_t count) {
        int status = 0;
        do {
            std::uint32_t produced = 0;
            status = compressor.CompressStream(bytes, count, buffer.data(), area, produced);
            out.insert(out.end(), buffer.begin(), buffer.begin() + produced);
        } while (status == zqCompress::StatusOutputFull);
        return status;
    };
    for (std::size_t at = 0; at < input.size(); at += piece) {
        // The last piece may be short: 100000 bytes in pieces of 7000 make 14 full ones and one of
        // 2000.
        const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(piece, input.size() - at));
        EXPECT_EQ(feed(input.data() + at, count), zqCompress::StatusInputUsed);
    }
    // A call without input ends the stream and may itself need several rounds to empty out. It
    // also runs for empty input, where the loop above does nothing, so that a complete stream
    // still results.
    EXPECT_EQ(feed(nullptr, 0), zqCompress::StatusStreamEnd);
    return out;
}

// Mirrors compress() but needs no closing call, because the stream carries its own end. The last
// status is not returned, so callers ask IsStreamComplete(); exceptions pass through to them.
Bytes decompress(zqCompress& decompressor, const Bytes& input, std::uint32_t piece, std::uint32_t area) {
    Bytes out;
    std::vector<unsigned char> buffer(area);
    for (std::size_t at = 0; at < input.size(); at += piece) {
        const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(piece, input.size() - at));
        int status = 0;
        do {
            std::uint32_t produced = 0;
            status = decompressor.DecompressStream(input.data() + at, count, buffer.data(), area, produced);
            out.insert(out.end(), buffer.begin(), buffer.begin() + produced);
        } while (status == zqCompress::StatusOutputFull);
    }
    return out;
}

// Text that compresses well, then bytes that do not, so that both kinds of deflate block occur.
Bytes sample(std::size_t size) {
    Bytes bytes(size);
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < size; ++i) {
        // Unsigned arithmetic wraps at 32 bits, so the sequence is the same on each run and
        // platform.
        state = state * 1103515245u + 12345u;
        // The literal has 25 characters before its terminator, so i % 25 never picks the zero. The
        // second half takes the top byte of the state, as the low bits of such a generator repeat
        // in short cycles.
        bytes[i] = i < size / 2 ? static_cast<unsigned char>("<vlt:propval name=\"x\"/>\r\n"[i % 25])
                                : static_cast<unsigned char>(state >> 24);
    }
    return bytes;
}

TEST(Compress, RoundTripsThroughAnyPieceAndAreaSize) {
    struct Case {
        std::size_t size;
        std::uint32_t piece;
        std::uint32_t area;
        // Goes into the trace, so a failure names the case by what it shows.
        const char* proves;
    };
    const Case cases[] = {
        {0, 1, 4096, "an empty stream is still a complete stream"},
        {1, 1, 4096, "one byte"},
        {20000, 1, 1, "one byte in and one byte out at a time: every call is resumed"},
        {20000, 4096, 4096, "the sizes the stream layers use"},
        {100000, 7000, 13, "pieces larger than the area"},
    };
    for (const Case& c : cases) {
        for (const bool gzip : {true, false}) {
            SCOPED_TRACE(std::string(c.proves) + (gzip ? " (gzip)" : " (zlib)"));
            const Bytes input = sample(c.size);
            zqCompress compressor(1, gzip, false);
            const Bytes packed = compress(compressor, input, c.piece, c.area);
            zqCompress decompressor(1, gzip, false);
            EXPECT_EQ(decompress(decompressor, packed, c.piece, c.area), input);
            // Equal output alone would not show that the end of the stream was reached.
            EXPECT_TRUE(decompressor.IsStreamComplete());
        }
    }
}

TEST(Compress, FramingsAreTheStandardOnes) {
    const Bytes input = sample(100);
    struct Case {
        bool gzip;
        bool raw;
        Bytes head;
        const char* proves;
    };
    const Case cases[] = {
        {true, false, {0x1f, 0x8b, 8}, "gzip: magic and the deflate method"},
        {false, false, {0x78}, "zlib: a 32K window of deflate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proves);
        zqCompress compressor(1, c.gzip, c.raw);
        const Bytes packed = compress(compressor, input, 4096, 4096);
        // An ASSERT, since the next line would otherwise build a range past the end of a shorter
        // result.
        ASSERT_GE(packed.size(), c.head.size());
        EXPECT_EQ(Bytes(packed.begin(), packed.begin() + static_cast<long>(c.head.size())), c.head);
    }
    // Raw deflate has no header to compare, so a round trip with the raw flag on both sides stands
    // in for it.
    zqCompress raw(1, false, true);
    const Bytes packed = compress(raw, input, 4096, 4096);
    zqCompress unraw(1, false, true);
    EXPECT_EQ(decompress(unraw, packed, 4096, 4096), input);
    // Gzip framing and raw data exclude each other, and the constructor already refuses the pair.
    EXPECT_THROW(zqCompress(1, true, true), kestrel::Exception);
}

TEST(Compress, DamagedOrCutShortStreamsAreNoticed) {
    const Bytes input = sample(5000);
    zqCompress compressor(1, true, false);
    const Bytes packed = compress(compressor, input, 4096, 4096);

    // Not a gzip stream at all.
    zqCompress plain(1, true, false);
    // The sample begins with '<', not with the gzip magic, so the header check fails.
    EXPECT_THROW(decompress(plain, sample(50), 4096, 4096), kestrel::Exception);

    // A changed byte of the data fails the CRC of the trailer at the latest.
    Bytes changed = packed;
    // Half of the 5000 bytes hardly compress, so the middle of the packed stream lies far from the
    // 10-byte header and the 8-byte trailer; the flipped bit hits deflate data.
    changed[changed.size() / 2] ^= 0x40;
    zqCompress damaged(1, true, false);
    EXPECT_THROW(decompress(damaged, changed, 4096, 4096), kestrel::Exception);

    // A stream without its end reads without error as far as it goes, and says it is incomplete.
    const Bytes cut(packed.begin(), packed.end() - 3);
    zqCompress shortened(1, true, false);
    // Only 3 of the trailer's 8 bytes are missing, so no status or exception gives the cut away;
    // the caller has to ask.
    decompress(shortened, cut, 4096, 4096);
    EXPECT_FALSE(shortened.IsStreamComplete());
}

TEST(Compress, ConcatenatedMembersReadAsOneStream) {
    const Bytes first = sample(3000);
    const Bytes second = sample(10);
    // Two compressors, because one object finishes a single stream and then takes no more input.
    zqCompress a(1, true, false);
    zqCompress b(1, true, false);
    Bytes both = compress(a, first, 4096, 4096);
    const Bytes tail = compress(b, second, 4096, 4096);
    both.insert(both.end(), tail.begin(), tail.end());
    // Single bytes put the border between the members between two calls. With 4096 both members
    // arrive in one piece, so the reader must go on to the second with input left over.
    for (const std::uint32_t piece : {1u, 4096u}) {
        zqCompress reader(1, true, false);
        Bytes expected = first;
        expected.insert(expected.end(), second.begin(), second.end());
        // An area of 7 bytes also makes the reader stop and resume many times within each member.
        EXPECT_EQ(decompress(reader, both, piece, 7), expected) << "pieces of " << piece;
        EXPECT_TRUE(reader.IsStreamComplete());
    }
}

TEST(Compress, OneObjectWorksInOneDirectionAndFinishesOnce) {
    zqCompress compressor(1, true, false);
    unsigned char area[64];
    std::uint32_t produced = 0;
    // An empty gzip stream takes about 20 bytes, so the 64-byte area holds it and one call reaches
    // the end.
    EXPECT_EQ(compressor.CompressStream(nullptr, 0, area, sizeof area, produced), zqCompress::StatusStreamEnd);
    // The object is finished now: further input throws, and so does turning it round to
    // decompress.
    EXPECT_THROW(compressor.CompressStream(area, 1, area, sizeof area, produced), kestrel::Exception);
    EXPECT_THROW(compressor.DecompressStream(area, 1, area, sizeof area, produced), kestrel::Exception);
}

// Every allocation of a decompression failing in turn ends in the system's error with nothing kept.
TEST(Compress, DecompressingSurvivesEachFailingAllocation) {
    const Bytes input = sample(9000);
    zqCompress compressor(1, true, false);
    const Bytes packed = compress(compressor, input, 4096, 4096);
    const std::uint64_t made = kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        // The pass's own buffers are made before the operation, so that only the decompressor's
        // allocations are failed.
        std::vector<unsigned char> out(input.size() + 4096);
        std::size_t length = 0;
        {
            // A new decompressor for each pass, so none starts from the state that a failed pass
            // left. It is made outside run(), which therefore covers the DecompressStream calls
            // alone, and the block destroys it before the pass ends.
            zqCompress decompressor(1, true, false);
            const bool failed = run([&] {
                for (std::size_t at = 0; at < packed.size(); at += 4096) {
                    const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(4096, packed.size() - at));
                    int status = 0;
                    do {
                        std::uint32_t produced = 0;
                        // Writes straight into `out`, which avoids a growing vector whose own
                        // allocations would be failed too. The 4096 spare bytes keep the area in
                        // bounds: with all 9000 bytes written, 9000 + 4096 is just the size of
                        // `out`.
                        status = decompressor.DecompressStream(packed.data() + at, count, out.data() + length,
                                                               4096, produced);
                        length += produced;
                    } while (status == zqCompress::StatusOutputFull);
                }
            });
            if (!failed) {
                // A failed pass leaves partial output, so only a pass that ran through is
                // compared.
                EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<long>(length)), input);
            }
        }
    });
    // Without this the test would also pass if no allocation had been tried at all.
    EXPECT_GT(made, 0u);
}

}  // namespace
