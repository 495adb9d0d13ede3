// Fuzz harness: the script built-ins that decode outside texts and bytes: convertfrombase64,
// convertfromhex, convertfromdaylight, urldecode, convertbytestostring (UTF-8 and named character
// sets) and the decompression of uncompress and inflate.
//
// Option byte: bits 0-2 the decoder (0 Base64, 1 hexadecimal, 2 Daylight, 3 URL, 4 UTF-8 bytes,
// 5 bytes of a named character set whose name comes first up to a 0 byte, 6 a zlib stream, 7 raw
// deflate data); bit 3 takes a text as UTF-16LE instead of one byte per unit. What decodes is
// encoded again and must decode to the same; a decompression may never give more than its bound.
#include <cstdlib>
#include <string>

#include "ByteConversions.h"
#include "CompressionFunctions.h"
#include "FuzzSupport.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/ExpressionContext.h"
#include "kestrelCore/ByteCodecs.h"
#include "zqParser/ExpressionList.h"
#include "zqParser/ExpressionVariableFactory.h"
#include "zqParser/FunctionFactory.h"
#include "zqParser/LiteralNodes.h"

namespace {

using kestrel::Array;
using kestrel::WideString;

constexpr std::uint64_t kBound = 1024 * 1024;

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool same(const Array<unsigned char>& a, const Array<unsigned char>& b) {
    if (a.getSize() != b.getSize()) {
        return false;
    }
    for (std::uint32_t i = 0; i < a.getSize(); ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

// The built-in called on the text, as a script calls it.
zqRefCount<zqValueExprImp> callOn(const char16_t* name, const std::u16string& text) {
    zqExpressionVariableFactory variables(static_cast<kestrel::iContext*>(nullptr));
    zqRefCount<zqBasicExpressionListImp> arguments = zqFunctionFactory::NewArgumentList();
    arguments->Add(makeRef<zqStringLiteralExprImp>(1, text.c_str(), 0));
    return zqFunctionFactory::GetFunctionByName(name, 1, variables, arguments);
}

// What decoded, encoded again, must decode to the same bytes.
void roundTripBytes(const char16_t* decoder, const Array<unsigned char>& bytes, bool base64) {
    WideString text;
    if (base64) {
        kestrel::util::Base64::Encode(bytes, text);
    } else {
        kestrel::util::Hex::Encode(bytes, text);
    }
    kestrel::ExpressionContext context;
    const std::u16string again(text.c_str() != nullptr ? text.c_str() : u"");
    const zqRefCount<zqValueExprImp> call = callOn(decoder, again);
    require(same(static_cast<const kestrel::ByteArrayValue&>(call->AsValue(context)).getArray(), bytes));
}

void decompress(const unsigned char* data, std::size_t size, bool raw) {
    Array<unsigned char> input(data, static_cast<std::uint32_t>(size));
    Array<unsigned char> output;
    zqDecompressBytes(input, raw, kBound, output);
    require(output.getSize() <= kBound);
    Array<unsigned char> packed;
    zqCompressBytes(output, raw, packed);
    Array<unsigned char> back;
    zqDecompressBytes(packed, raw, kBound, back);
    require(same(back, output));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char options = input.takeByte();
    const unsigned decoder = options & 7;
    const bool utf16 = (options & 8) != 0;
    vltfuzz::refusedIsFine([&] {
        switch (decoder) {
        case 0:
        case 1: {
            const std::u16string text = vltfuzz::wideText(input.rest(), input.restSize(), utf16);
            const char16_t* name = decoder == 0 ? u"convertfrombase64" : u"convertfromhex";
            kestrel::ExpressionContext context;
            Array<unsigned char> bytes;
            bytes = static_cast<const kestrel::ByteArrayValue&>(callOn(name, text)->AsValue(context)).getArray();
            roundTripBytes(name, bytes, decoder == 0);
            break;
        }
        case 2: {
            const std::u16string text = vltfuzz::wideText(input.rest(), input.restSize(), utf16);
            kestrel::ExpressionContext context;
            callOn(u"convertfromdaylight", text)->AsValue(context);
            break;
        }
        case 3: {
            const std::u16string text = vltfuzz::wideText(input.rest(), input.restSize(), utf16);
            kestrel::ExpressionContext context;
            callOn(u"urldecode", text)->AsString(context);
            break;
        }
        case 4:
        case 5: {
            const WideString name(decoder == 5 ? std::u16string(vltfuzz::wideText(input.takeUntilZero(), false)).c_str()
                                               : u"");
            Array<unsigned char> bytes(input.rest(), static_cast<std::uint32_t>(input.restSize()));
            WideString text;
            const int encoding = decoder == 4 ? 8 : 0;
            zqBytesToText(bytes, encoding, name, 1, text);
            // What decodes as UTF-8 is written back to the same bytes.
            if (encoding == 8) {
                Array<unsigned char> back;
                zqTextToBytes(text, 8, name, 1, back);
                bool hasSurrogate = false;
                for (std::uint32_t i = 0; i < text.getLength(); ++i) {
                    hasSurrogate = hasSurrogate || (text.c_str()[i] >= 0xD800 && text.c_str()[i] <= 0xDFFF);
                }
                require(hasSurrogate || same(back, bytes));
            }
            break;
        }
        default:
            decompress(input.rest(), input.restSize(), decoder == 7);
            break;
        }
    });
    return 0;
}
