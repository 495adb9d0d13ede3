// Tests of the compression built-ins: round trips in both modes, the zlib formats they write, the
// bound on what a decompression may produce, damaged input, refusals and the in-place statements.
#include "CompressionFunctions.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/AllocBase.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "zqParserTestSupport/ScriptFixture.h"
#include "zqParserTestSupport/Text.h"
#include "zqcore/Settings.h"

namespace {

using kestrel::Array;
using zqParserTest::narrow;
using zqParserTest::Scripted;

// Bytes that compress, but not to nothing.
Array<unsigned char> sample(std::uint32_t size) {
    Array<unsigned char> bytes;
    bytes.resize(size);
    std::uint32_t state = 12345;
    for (std::uint32_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        bytes[i] = static_cast<unsigned char>((state >> 16) % 16 + (i % 64 == 0 ? 100 : 0));
    }
    return bytes;
}

std::vector<unsigned char> vectorOf(const Array<unsigned char>& bytes) {
    std::vector<unsigned char> out;
    for (std::uint32_t i = 0; i < bytes.getSize(); ++i) {
        out.push_back(bytes[i]);
    }
    return out;
}

// A settings store of the test's own, so that the cap is the test's.
class CompressionFunctions : public zqParserTest::ScriptFixture {
protected:
    void define(const char16_t* name, const Array<unsigned char>& bytes) {
        m_record->define(name, static_cast<const kestrel::Value&>(kestrel::ByteArrayValue(bytes)), 0);
    }
    std::vector<unsigned char> bytesOf(const char16_t* name) {
        const kestrel::iProperty* property = m_record->find(name);
        if (property == nullptr) {
            ADD_FAILURE() << "no property " << narrow(name);
            return {};
        }
        Array<unsigned char> bytes;
        bytes = static_cast<const kestrel::ByteArrayValue&>(property->getRawValue()).getArray();
        return vectorOf(bytes);
    }
    void setCap(std::int64_t bytes) {
        zqSettings::SetValue(kZqScriptSettingsPath, kZqDecompressCapName, zqSettingValue::ofInt64(bytes));
    }

    kestrel::test::TempFolder m_temp;
    kestrel::test::ScopedEnv m_config{"XDG_CONFIG_HOME", m_temp.path().c_str()};
};

TEST_F(CompressionFunctions, BothPairsRoundTrip) {
    for (const std::uint32_t size : {0u, 1u, 1024u * 1024u}) {
        define(u"data", sample(size));
        const std::vector<unsigned char> original = vectorOf(sample(size));
        const Scripted cases[] = {
            {u"w := compress(data); r := uncompress(w); 1", "1"},
            {u"d := deflate(data); i := inflate(d); 1", "1"},
            {u"s := uncompress(compress(data), length); 1", "1"},
        };
        m_record->define(u"length", static_cast<double>(size), 0);
        for (const Scripted& each : cases) {
            ASSERT_EQ(run(each.script), each.result) << narrow(each.script) << " of " << size << " bytes";
        }
        EXPECT_EQ(bytesOf(u"r"), original) << size;
        EXPECT_EQ(bytesOf(u"i"), original) << size;
        EXPECT_EQ(bytesOf(u"s"), original) << size;
        EXPECT_LT(bytesOf(u"d").size(), bytesOf(u"w").size()) << "raw deflate has no header nor check";
    }
}

// compress writes a zlib stream at level 9, deflate the same data bare: zlib reads both.
TEST_F(CompressionFunctions, TheFormatsAreZlibsOwn) {
    const Array<unsigned char> data = sample(5000);
    define(u"data", data);
    ASSERT_EQ(run(u"w := compress(data); d := deflate(data); converttohex(compress(convertfromhex('')))"),
              "78DA030000000001");
    const std::vector<unsigned char> wrapped = bytesOf(u"w");
    ASSERT_GE(wrapped.size(), 2u);
    EXPECT_EQ(wrapped[0], 0x78);
    EXPECT_EQ(wrapped[1], 0xDA) << "the header of the best compression";

    std::vector<unsigned char> out(data.getSize() + 10);
    uLongf length = out.size();
    ASSERT_EQ(uncompress(out.data(), &length, wrapped.data(), wrapped.size()), Z_OK);
    out.resize(length);
    EXPECT_EQ(out, vectorOf(data));

    std::vector<unsigned char> raw = bytesOf(u"d");
    z_stream stream{};
    ASSERT_EQ(inflateInit2(&stream, -MAX_WBITS), Z_OK);
    std::vector<unsigned char> inflated(data.getSize() + 10);
    stream.next_in = raw.data();
    stream.avail_in = static_cast<uInt>(raw.size());
    stream.next_out = inflated.data();
    stream.avail_out = static_cast<uInt>(inflated.size());
    EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
    inflated.resize(stream.total_out);
    inflateEnd(&stream);
    EXPECT_EQ(inflated, vectorOf(data));
}

// A kilobyte that inflates to a megabyte meets the cap of the setting, or the size the script
// expects; nothing past either is kept.
TEST_F(CompressionFunctions, OutputPastTheCapOrTheExpectedSizeIsRefused) {
    Array<unsigned char> zeros;
    zeros.resize(1024 * 1024);
    for (std::uint32_t i = 0; i < zeros.getSize(); ++i) {
        zeros[i] = 0;
    }
    define(u"zeros", zeros);
    ASSERT_EQ(run(u"w := compress(zeros); d := deflate(zeros); 1"), "1");
    ASSERT_LE(bytesOf(u"w").size(), 1100u);
    setCap(64 * 1024);
    const Scripted cases[] = {
        {u"r := uncompress(w); 1", "The decompressed data would exceed 65536 bytes"},
        {u"r := inflate(d); 1", "The decompressed data would exceed 65536 bytes"},
        {u"r := uncompress(w, 1000); 1", "The decompressed data would exceed 1000 bytes"},
        // The size the script gives rules over the cap; its low 32 bits all set mean none.
        {u"r := uncompress(w, 1048576); 1", "1"},
        {u"r := uncompress(w, 4294967295); 1", "The decompressed data would exceed 65536 bytes"},
        {u"r := uncompress(w, -1); 1", "The decompressed data would exceed 65536 bytes"},
    };
    for (const Scripted& each : cases) {
        EXPECT_EQ(run(each.script), each.result) << narrow(each.script);
    }
    EXPECT_EQ(bytesOf(u"r").size(), 1024u * 1024u);
    setCap(0);  // not a cap: the default
    EXPECT_EQ(zqDecompressCap(), kZqDefaultDecompressCap);
    EXPECT_EQ(run(u"r := inflate(d); 1"), "1");
}

TEST_F(CompressionFunctions, DamagedInputFails) {
    const Scripted cases[] = {
        {u"r := uncompress(convertfromhex('')); 1", "The compressed data is damaged: no data"},
        {u"r := uncompress(convertfromhex('78DA0300')); 1", "The compressed data is damaged: unexpected end of data"},
        {u"r := uncompress(convertfromhex('78DA030000000002')); 1",
         "The compressed data is damaged: incorrect data check"},
        {u"r := uncompress(convertfromhex('1234')); 1",
         "The compressed data is damaged: incorrect header check"},
        {u"r := inflate(convertfromhex('FF')); 1",
         "The compressed data is damaged: invalid block type"},
        // Two whole streams one after the other read as one.
        {u"converttohex(uncompress(convertfromhex('78DA73040000420042' . '78DA73020000430043')))", "4142"},
        // A byte after the stream starts another, which stops at once.
        {u"r := uncompress(convertfromhex('78DA7304000042004200')); 1",
         "The compressed data is damaged: unexpected end of data"},
    };
    for (const Scripted& each : cases) {
        EXPECT_EQ(run(each.script), each.result) << narrow(each.script);
    }
}

TEST_F(CompressionFunctions, ResultsServeOnlyAsValuesAndPropertiesChangeInPlace) {
    const Scripted cases[] = {
        {u"compress('a') . 'b'", "Cannot evaluate 'compress' or 'uncompress' as a string."},
        {u"deflate('a') + 1", "Cannot evaluate 'compress' or 'uncompress' as a number."},
        {u"if inflate(deflate('a')) then 1; end if", "Cannot evaluate 'compress' or 'uncompress' as a boolean."},
        {u"inflate(deflate('a'), 1)", "line 1, The function 'inflate' requires 1 parameters."},
        {u"compress('x'); 1", "You must assign the result of the 'compress' or 'uncompress' function."},
        {u"uncompress(compress('x')); 1", "You must assign the result of the 'compress' or 'uncompress' function."},
        // A text is converted to bytes by the value conversions.
        {u"p := convertstringtobytes('abc'); compress(p); uncompress(p); convertbytestostring(p)", "abc"},
        {u"p := convertstringtobytes('abc'); deflate(p); inflate(p); convertbytestostring(p)", "abc"},
        {u"p := convertstringtobytes('abc'); inflate(p); 1", "The compressed data is damaged: unexpected end of data"},
        {u"converttohex(p)", "616263"},
    };
    for (const Scripted& each : cases) {
        EXPECT_EQ(run(each.script), each.result) << narrow(each.script);
    }
}

// Fails each allocation of the operation once, unchecked, so that what the failure paths build once
// for the whole process (the texts of the memory errors among them) is there before the loop counts.
template <class Operation>
void warmUpFailurePaths(Operation&& operation) {
    for (std::uint64_t n = 1; n < 200; ++n) {
        kestrel::AllocFailure::start();
        kestrel::AllocFailure::failNth(n);
        try {
            operation();
        } catch (const kestrel::Exception&) {
        }
        const bool reached = kestrel::AllocFailure::hasFailed();
        kestrel::AllocFailure::stop();
        if (!reached) {
            return;
        }
    }
}

// Every failure on the way ends in a clean error and keeps nothing.
TEST(CompressionBytes, AllocationFailuresEndCleanly) {
    const Array<unsigned char> data = sample(3000);
    for (const bool raw : {false, true}) {
        warmUpFailurePaths([&] {
            Array<unsigned char> packed;
            Array<unsigned char> unpacked;
            zqCompressBytes(data, raw, packed);
            zqDecompressBytes(packed, raw, data.getSize(), unpacked);
        });
        kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
            Array<unsigned char> packed;
            Array<unsigned char> unpacked;
            const bool failed = run([&] {
                zqCompressBytes(data, raw, packed);
                zqDecompressBytes(packed, raw, data.getSize(), unpacked);
            });
            if (!failed) {
                EXPECT_EQ(vectorOf(unpacked), vectorOf(data));
            }
        });
        // And the refusal of too much output, and of a cut stream.
        Array<unsigned char> packed;
        zqCompressBytes(data, raw, packed);
        Array<unsigned char> cut(&packed[0], packed.getSize() / 2);
        for (const Array<unsigned char>* refused : {&packed, &cut}) {
            kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
                Array<unsigned char> unpacked;
                bool refusedCleanly = false;
                run([&] {
                    try {
                        zqDecompressBytes(*refused, raw, refused == &packed ? 100 : 100000, unpacked);
                    } catch (const kestrel::Exception&) {
                        // The refusal is the complete outcome; only a failed allocation passes.
                        if (kestrel::AllocFailure::hasFailed()) {
                            throw;
                        }
                        refusedCleanly = true;
                    }
                });
                EXPECT_TRUE(refusedCleanly || run.reached()) << run.n();
            });
        }
    }
}

}  // namespace
