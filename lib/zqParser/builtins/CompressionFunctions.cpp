// The compression built-ins over zqcore's compressor, and the whole-array loops they run.
#include "CompressionFunctions.h"

#include <cmath>
#include <cstdint>
#include <new>

#include "BuiltInNodes.h"
#include "InPlaceValueNode.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/ExpressionContext.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "zqParser/FunctionFactory.h"
#include "zqcore/Compress.h"
#include "zqcore/Settings.h"

using kestrel::Array;
using kestrel::ExpressionContext;

namespace {

// The compressor fills one piece of output at a time.
constexpr std::uint32_t kPiece = 64 * 1024;
constexpr int kLevel = 9;
constexpr std::uint64_t kNoLimit = ~0ULL;

// Appends the first `count` bytes of the piece.
void appendPiece(Array<unsigned char>& out, const Array<unsigned char>& piece, std::uint32_t count) {
    if (count > 0) {
        out.append(&piece[0], count);
    }
}

}  // namespace

std::uint64_t zqDecompressCap() {
    zqSettingValue value;
    if (zqSettings::GetValue(kZqScriptSettingsPath, kZqDecompressCapName, value) &&
        (value.type == zqSettingValue::Type::Int32 || value.type == zqSettingValue::Type::Int64) && value.number > 0) {
        return static_cast<std::uint64_t>(value.number);
    }
    return kZqDefaultDecompressCap;
}

namespace {

void compressAll(const Array<unsigned char>& input, bool raw, Array<unsigned char>& out);
void decompressAll(const Array<unsigned char>& input, bool raw, std::uint64_t limit, Array<unsigned char>& out);

// The compressor makes its stream with the standard allocator; its failure becomes the system's
// memory error, as every other failed allocation of an evaluation is.
template <class Work>
void withMemoryErrors(Work&& work) {
    try {
        work();
    } catch (const std::bad_alloc&) {
        throw kestrel::MemoryException(1, static_cast<int>(kPiece));
    }
}

}  // namespace

void zqCompressBytes(const Array<unsigned char>& input, bool raw, Array<unsigned char>& out) {
    withMemoryErrors([&] { compressAll(input, raw, out); });
}

void zqDecompressBytes(const Array<unsigned char>& input, bool raw, std::uint64_t limit, Array<unsigned char>& out) {
    withMemoryErrors([&] { decompressAll(input, raw, limit, out); });
}

namespace {

void compressAll(const Array<unsigned char>& input, bool raw, Array<unsigned char>& out) {
    zqCompress(kLevel, false, raw).Compress(out, input);
}

void decompressAll(const Array<unsigned char>& input, bool raw, std::uint64_t limit, Array<unsigned char>& out) {
    out.resize(0);
    if (input.getSize() == 0) {
        throw kestrel::Exception(u"The compressed data is damaged: %hs", "no data");
    }
    zqCompress compressor(kLevel, false, raw);
    Array<unsigned char> piece;
    piece.resize(kPiece);
    std::uint64_t total = 0;
    int status = zqCompress::StatusOutputFull;
    while (status == zqCompress::StatusOutputFull) {
        std::uint32_t produced = 0;
        status = compressor.DecompressStream(&input[0], input.getSize(), &piece[0], kPiece, produced);
        total += produced;
        if (total > limit) {
            throw kestrel::Exception(u"The decompressed data would exceed %I64u bytes", limit);
        }
        appendPiece(out, piece, produced);
    }
    // All the input taken and the stream still open: it stops before its end.
    if (status != zqCompress::StatusStreamEnd || !compressor.IsStreamComplete()) {
        throw kestrel::Exception(u"The compressed data is damaged: %hs", "unexpected end of data");
    }
}

// compress, uncompress, deflate and inflate: one node, two settings.
class zqCompressExprImp final : public zqInPlaceValueExprImp {
public:
    zqCompressExprImp(int line, const zqRefCount<zqBasicExpressionListImp>& arguments, bool compressing, bool raw)
        : zqInPlaceValueExprImp(line, zqTakeArgument(arguments, 1), u"'compress' or 'uncompress'"),
          m_size(zqTakeOptionalArgument(arguments, 2)),
          m_compressing(compressing),
          m_raw(raw) {}

    void Reset() override {
        zqResetArgument(m_size);
        First().Reset();
    }

    const kestrel::Value& AsValue(ExpressionContext& context) override {
        kestrel::ByteArrayValue input;
        First().AsValue(context).assignTo(input);
        if (m_compressing) {
            zqCompressBytes(input.getArray(), m_raw, m_result.getArray());
            return m_result;
        }
        // A size that the script expects bounds the output; else the setting's cap does.
        std::uint64_t limit = kNoLimit;
        if (m_size != nullptr) {
            const double expected = std::trunc(m_size->AsDouble(context));
            // Its low 32 bits, as the size is a 32-bit count; all bits set means no size.
            const auto bits = static_cast<std::uint32_t>(
                static_cast<std::uint64_t>(std::isfinite(expected) && std::fabs(expected) < 9.2e18
                                               ? static_cast<std::int64_t>(expected)
                                               : -1));
            if (bits != 0xFFFFFFFFu) {
                limit = bits;
            }
        }
        if (limit == kNoLimit) {
            limit = zqDecompressCap();
        }
        zqDecompressBytes(input.getArray(), m_raw, limit, m_result.getArray());
        return m_result;
    }

private:
    zqRefCount<zqValueExprImp> m_size;
    bool m_compressing;
    bool m_raw;
    kestrel::ByteArrayValue m_result;
};

template <bool compressing, bool raw>
zqRefCount<zqValueExprImp> makeCompress(std::int32_t line, zqExpressionVariableFactory&,
                                        const zqRefCount<zqBasicExpressionListImp>& arguments, const char16_t*) {
    return makeRef<zqCompressExprImp>(line, arguments, compressing, raw);
}

const zqFunctionRegistration g_registrations[] = {
    {u"compress", 1, 1, makeCompress<true, false>},
    {u"uncompress", 1, 2, makeCompress<false, false>},
    {u"deflate", 1, 1, makeCompress<true, true>},
    {u"inflate", 1, 1, makeCompress<false, true>},
};

}  // namespace
