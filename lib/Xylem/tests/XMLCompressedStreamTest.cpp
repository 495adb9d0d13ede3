// The compressed and encrypted document streams: round trips at the block boundaries of the
// compressed length, sources that hand over one byte per read, the gzip format that gzip itself
// reads, wrong keys, damaged and cut streams, and every allocation of the readers failing in turn.
#include "Xylem/XMLCompressedStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "Xylem/XMLStream.h"
#include "Xylem/XMLWriterFunctions.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/Ptr.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

using kestrel::test::raised;
using Bytes = std::vector<unsigned char>;

// A source over bytes that hands over at most `piece` bytes per read and counts the reads.
class PieceSource : public CXMLRead {
public:
    // Only a reference to `bytes` is stored, so the vector must outlive the source. A temporary
    // passed here would leave `m_bytes` dangling after the constructor call.
    PieceSource(const Bytes& bytes, int piece) : m_bytes(bytes), m_piece(piece) {}
    int Read(unsigned char* buffer, int count) override {
        ++reads;
        // The smallest of three limits wins: the caller's count, the piece size and what is left.
        // With 10 bytes left, a piece of 4096 and a count of 3000, the read gives 10. Once `m_at`
        // reaches the end the length is 0, which is how readers learn that the source is
        // exhausted.
        const int length = std::min({count, m_piece, static_cast<int>(m_bytes.size() - m_at)});
        std::copy_n(m_bytes.begin() + static_cast<long>(m_at), length, buffer);
        m_at += static_cast<std::size_t>(length);
        return length;
    }
    const char16_t* GetSourceName() const override { return u"pieces"; }
    int reads = 0;

private:
    const Bytes& m_bytes;
    int m_piece;
    std::size_t m_at = 0;
};

// A sink that keeps what it is given and notes in `destroyed` how many bytes it held when it went.
class RecordingSink : public CXMLWrite {
public:
    explicit RecordingSink(std::size_t* destroyed = nullptr) : m_destroyed(destroyed) {}
    ~RecordingSink() override {
        // The count is taken in the destructor because an owned sink is gone by the time the test
        // can look. The pointed-to variable must therefore outlive the sink; sinks that stay on
        // the test's stack pass no pointer.
        if (m_destroyed != nullptr) {
            *m_destroyed = bytes.size();
        }
    }
    void Write(const unsigned char* data, int count) override { bytes.insert(bytes.end(), data, data + count); }
    Bytes bytes;

private:
    std::size_t* m_destroyed;
};

// Bytes that deflate cannot shrink, so that the compressed length follows the document's length.
Bytes noise(std::size_t size, std::uint32_t seed) {
    Bytes bytes(size);
    for (auto& b : bytes) {
        // A linear congruential step in unsigned arithmetic, which wraps modulo 2^32 by
        // definition, so the same seed gives the same bytes on every run. The byte is taken from
        // the top eight bits because the low bits of such a generator repeat after short periods,
        // which deflate could find. From seed 1 the first state is 1015568748 and the first byte
        // 60.
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<unsigned char>(seed >> 24);
    }
    return bytes;
}

// The inner scope matters: destroying the layer is what ends the gzip stream, so the sink's bytes
// are complete only after the closing brace. The layer is told `false` and leaves the sink alone,
// which is still read afterwards.
Bytes compressed(const Bytes& document) {
    RecordingSink sink;
    {
        CXMLCompressAdaptor layer(&sink, false);
        layer.Write(document.data(), static_cast<int>(document.size()));
    }
    return sink.bytes;
}

// A document whose gzip stream is exactly `length` bytes long.
Bytes documentCompressingTo(std::size_t length) {
    // Found by search, since the exact compressed length cannot be set directly. For 4095 the
    // sizes 3995 to 4095 are tried, because the gzip wrapping makes noise slightly longer than the
    // document. Further seeds help when the compressed length steps over the target for one of
    // them. The guard on `length > 100` keeps the unsigned subtraction from wrapping.
    for (std::uint32_t seed = 1; seed < 20; ++seed) {
        for (std::size_t size = length > 100 ? length - 100 : 0; size <= length; ++size) {
            const Bytes document = noise(size, seed);
            if (compressed(document).size() == length) {
                return document;
            }
        }
    }
    // This failure does not stop the test by itself. The empty document returned next compresses
    // to some other length, and the size assertion in the round-trip test then ends it.
    ADD_FAILURE() << "no document compresses to " << length << " bytes";
    return {};
}

Bytes encrypted(const Bytes& document, const char16_t* key) {
    RecordingSink sink;
    {
        // The layer compresses first and enciphers the compressed bytes, so block boundaries
        // follow the compressed length and not the document's. As in `compressed`, the last short
        // block reaches the sink when the layer is destroyed. An empty document makes no `Write`
        // call at all, and its stream comes from the destruction alone.
        CXMLEncryptAdaptor layer(&sink, false, key);
        // In uneven pieces, so that the blocks fill across writes.
        for (std::size_t at = 0; at < document.size(); at += 1000) {
            layer.Write(document.data() + at, static_cast<int>(std::min<std::size_t>(1000, document.size() - at)));
        }
    }
    return sink.bytes;
}

template <class Reader>
Bytes readAll(Reader& reader) {
    Bytes out;
    unsigned char buffer[3000];
    // The 3,000-byte buffer is smaller than a 4,096-byte block, so a reader has to carry the rest
    // of a block over to the next call. The loop ends at the first result that is not positive.
    for (int got; (got = reader.Read(buffer, sizeof buffer)) > 0;) {
        out.insert(out.end(), buffer, buffer + got);
    }
    return out;
}

TEST(XMLCompressedStream, RoundTripsAtTheBlockBoundariesOfTheCompressedLength) {
    struct Case {
        std::size_t compressedLength;  // 0: the document is empty; 1: it is one byte
        const char* proves;
    };
    const Case cases[] = {
        {0, "an empty document (the smallest gzip stream, one short block)"},
        {1, "a one-byte document"},
        {4095, "one byte short of a block: one short cipher block of 4,103 bytes"},
        {4096, "exactly one block: one full cipher block and no short one"},
        {4097, "one byte over: a full block and a short block of one byte"},
        {8192, "exactly two blocks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proves);
        // The values 0 and 1 are markers for documents given directly, not lengths to search for:
        // no gzip stream is that short. The length assertion below skips both for the same reason.
        const Bytes document = c.compressedLength == 0   ? Bytes()
                               : c.compressedLength == 1 ? Bytes{'x'}
                                                         : documentCompressingTo(c.compressedLength);
        const Bytes packed = compressed(document);
        if (c.compressedLength > 1) {
            ASSERT_EQ(packed.size(), c.compressedLength);
        }
        const Bytes sealed = encrypted(document, u"document key \u00e9");
        const std::size_t tail = packed.size() % 4096;
        // Each block of up to 4,096 compressed bytes grows by 8 when enciphered. For 4097
        // compressed bytes that is one full block of 4104 plus a short one of 1 + 8, so 4113 in
        // all; for 4096 it is 4104 with no empty block after it.
        EXPECT_EQ(sealed.size(), packed.size() / 4096 * 4104 + (tail > 0 ? tail + 8 : 0));

        // One byte per read forces the readers to gather a block over many reads, 4096 matches the
        // plain block but falls short of the 4,104-byte sealed one, and 5000 offers more than
        // either block holds.
        for (const int piece : {1, 4096, 5000}) {
            SCOPED_TRACE(piece);
            PieceSource packedSource(packed, piece);
            CXMLDecompressAdaptor decompress(&packedSource);
            EXPECT_EQ(readAll(decompress), document);
            PieceSource sealedSource(sealed, piece);
            CXMLDecryptAdapter decrypt(&sealedSource, u"document key \u00e9");
            EXPECT_EQ(readAll(decrypt), document);
            // The null buffer shows that nothing is written once the end is reached, not even on a
            // call that asks for ten bytes.
            EXPECT_EQ(decrypt.Read(nullptr, 10), 0) << "an exhausted reader stays exhausted";
        }
    }
}

// A source whose first read gives nothing counts as a document of no bytes, without an error. That
// differs from a stream that has begun and then stops, which the tests below expect to fail with
// "The compressed stream ends early".
TEST(XMLCompressedStream, AnEmptySourceIsAnEmptyDocument) {
    const Bytes nothing;
    PieceSource a(nothing, 10);
    CXMLDecompressAdaptor decompress(&a);
    EXPECT_EQ(readAll(decompress), Bytes());
    PieceSource b(nothing, 10);
    CXMLDecryptAdapter decrypt(&b, u"k");
    EXPECT_EQ(readAll(decrypt), Bytes());
}

// A property list written to a ".xml.gz" file is the plain document in gzip's own format.
TEST(XMLCompressedStream, GzipItselfReadsTheCompressedDocument) {
    if (std::system("command -v gzip >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "gzip is not installed";
    }
    CPropertyCollection* collection = CPropertyCollection::newInstance();
    kestrel::Ptr<kestrel::iPropertyCollection> held(collection);
    // Three thousand properties make a document far longer than one block, so the file is not
    // written from a single short piece.
    for (int i = 0; i < 3000; ++i) {
        collection->define(kestrel::test::widen("p" + std::to_string(i)).c_str(), kestrel::IntegerValue(i * 7), 0);
    }
    kestrel::CXMLWriterFunctions writer;
    kestrel::Array<unsigned char> plain;
    writer.WriteToBuffer(plain, held.get(), false, nullptr);
    kestrel::test::TempFolder folder;
    const std::filesystem::path path = folder.path() / "list.xml.gz";
    writer.WriteToFile(kestrel::test::widen(path.string()).c_str(), held.get(), true, nullptr);

    const std::string command = "gzip -dc '" + path.string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        out.append(buffer, got);
    }
    // A zero status means that gzip accepted the checksum and length at the end of the stream,
    // beyond merely producing output. The pipe is read to its end first, so that gzip is not
    // stopped by a closed pipe.
    EXPECT_EQ(::pclose(pipe), 0);
    EXPECT_EQ(out, std::string(reinterpret_cast<const char*>(&plain[0]), plain.getSize()));
}

TEST(XMLCompressedStream, AWrongKeyOrAChangedBlockIsRefused) {
    const Bytes document = noise(9000, 7);
    const Bytes sealed = encrypted(document, u"right");
    {
        PieceSource source(sealed, 4104);
        CXMLDecryptAdapter decrypt(&source, u"wrong");
        EXPECT_EQ(raised([&] { readAll(decrypt); }), "Error decrypting input buffer");
    }
    Bytes changed = sealed;
    // Byte 5000 lies in the second sealed block, at offset 896 after the first 4,104 bytes. The
    // first block is therefore intact, and the refusal has to come from checking a later one.
    changed[5000] ^= 1;
    {
        PieceSource source(changed, 4104);
        CXMLDecryptAdapter decrypt(&source, "right");
        EXPECT_EQ(raised([&] { readAll(decrypt); }), "Error decrypting input buffer");
    }
    // A stream cut at a block boundary deciphers block by block, but is not a whole gzip stream.
    const Bytes cut(sealed.begin(), sealed.begin() + 4104);
    PieceSource source(cut, 1);
    CXMLDecryptAdapter decrypt(&source, u"right");
    EXPECT_EQ(raised([&] { readAll(decrypt); }), "The compressed stream ends early");
}

TEST(XMLCompressedStream, DamagedOrCutCompressedStreamsFail) {
    const Bytes document = noise(6000, 3);
    const Bytes packed = compressed(document);
    // The last four bytes of a gzip stream hold the document's length, so every compressed byte is
    // still present here. The reader must report the missing trailer even though it could already
    // have produced the whole document.
    const Bytes cut(packed.begin(), packed.end() - 4);
    PieceSource cutSource(cut, 4096);
    CXMLDecompressAdaptor cutReader(&cutSource);
    EXPECT_EQ(raised([&] { readAll(cutReader); }), "The compressed stream ends early");

    const Bytes plain = {'<', 'x', '/', '>'};
    PieceSource plainSource(plain, 4096);
    CXMLDecompressAdaptor plainReader(&plainSource);
    // Only part of the message is compared, so any detail around it may vary. The bytes fail at
    // once because a gzip stream must open with its own two marker bytes, not with `<`.
    EXPECT_NE(raised([&] { readAll(plainReader); }).find("The compressed data is damaged"), std::string::npos);
}

TEST(XMLCompressedStream, ReadersNeedASourceAndAReadOfNothingTakesNothing) {
    CXMLDecompressAdaptor decompress;
    unsigned char buffer[4];
    EXPECT_EQ(raised([&] { decompress.Read(buffer, 4); }), "helper not set");
    CXMLDecryptAdapter decrypt(nullptr, u"k");
    EXPECT_EQ(raised([&] { decrypt.Read(buffer, 4); }), "helper not set");

    const Bytes packed = compressed(Bytes{'a'});
    PieceSource source(packed, 4096);
    // The reader that has just failed for want of a source is used again, so that failure must
    // leave it usable. The read of zero bytes then has to return before the source is asked, which
    // the count of reads confirms.
    decompress.SetReadAdaptor(&source);
    EXPECT_EQ(decompress.Read(buffer, 0), 0);
    EXPECT_EQ(source.reads, 0);
    EXPECT_EQ(std::u16string(decompress.GetSourceName()), u"pieces");
}

TEST(XMLCompressedStream, ALayerThatOwnsItsSinkDestroysItAfterTheStreamEnds) {
    std::size_t heldAtDestruction = 0;
    auto* sink = new RecordingSink(&heldAtDestruction);
    {
        CXMLCompressAdaptor layer(sink, true);
        layer.Write(reinterpret_cast<const unsigned char*>("abc"), 3);
    }
    // Twenty bytes is the least a gzip stream can take: 10 of header, 8 of trailer and at least 2
    // of deflate data. The variable starts at 0, so a sink that was never destroyed would fail
    // here too.
    EXPECT_GE(heldAtDestruction, 20u) << "the whole gzip stream reached the sink before it went";

    std::size_t encryptedHeld = 0;
    {
        CXMLEncryptAdaptor layer(new RecordingSink(&encryptedHeld), true, u"k");
        layer.Write(reinterpret_cast<const unsigned char*>("abc"), 3);
    }
    EXPECT_GT(encryptedHeld, 20u);
}

// Every allocation of the two readers failing in turn, over a good stream and over one that fails
// (a wrong key): each pass ends in the system's error or in the whole document, keeping nothing.
TEST(XMLCompressedStream, ReadersSurviveEachFailingAllocation) {
    const Bytes document = noise(10000, 11);
    const Bytes packed = compressed(document);
    const Bytes sealed = encrypted(document, u"key");
    struct Case {
        const Bytes* stream;
        bool encrypted;
        const char16_t* key;
        const char* proves;
    };
    const Case cases[] = {
        {&packed, false, nullptr, "decompressing"},
        {&sealed, true, u"key", "decrypting"},
        {&sealed, true, u"other", "decrypting under a wrong key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proves);
        const std::uint64_t made = kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
            // The buffer, the source and the position are built inside the callback, so each pass
            // reads the stream from its start. The buffer gets its full size beforehand and need
            // not grow while the reader is at work.
            std::vector<unsigned char> out(document.size() + 1);
            int length = 0;
            PieceSource source(*c.stream, 4096);
            auto readInto = [&](CXMLRead& reader) {
                for (int got; (got = reader.Read(out.data() + length, 1000)) > 0;) {
                    length += got;
                }
            };
            // The refusal of a wrong key is the operation's normal end; any other error is the
            // failed allocation's.
            bool refused = false;
            auto readOrRefuse = [&](CXMLRead& reader) {
                try {
                    readInto(reader);
                } catch (kestrel::Exception& e) {
                    // The message count is checked before the first message is fetched, since an
                    // exception may carry none. Anything but the wrong-key refusal is thrown on,
                    // so that a failed allocation is not taken for a normal end.
                    const char16_t* first = e.getMessageTotal() > 0 ? e.getErrorMessage(0) : nullptr;
                    if (first == nullptr || std::u16string_view(first) != u"Error decrypting input buffer") {
                        throw;
                    }
                    e.clear();
                    refused = true;
                }
            };
            bool failed = false;
            if (c.encrypted) {
                CXMLDecryptAdapter reader(&source, c.key);
                failed = run([&] { readOrRefuse(reader); });
            } else {
                CXMLDecompressAdaptor reader(&source);
                failed = run([&] { readOrRefuse(reader); });
            }
            // Results are compared only for a pass in which the operation ran to its end, as a
            // pass cut short may have filled just part of `out`. The null test on the key comes
            // first because a string cannot be built from the null key of the decompressing case.
            if (!failed) {
                EXPECT_EQ(refused, c.key != nullptr && std::u16string(c.key) == u"other");
                if (!refused) {
                    EXPECT_EQ(Bytes(out.begin(), out.begin() + length), document);
                }
            }
        });
        // Without this check, a loop that met no allocation would pass while proving nothing.
        EXPECT_GT(made, 0u);
    }
}

}  // namespace
