// Fuzz harness: format() patterns of scripts through the formatter, with values of each kind.
//
// Option byte: bits 0-1 the number of values after the pattern (0 to 3); bits 2-3 their kind (0 the
// text "12.5", which reads as a number too, 1 a NaN, 2 the number -1e300, 3 a text of 10,000
// units); bit 4 takes the pattern as UTF-16LE instead of one byte per unit. Every pattern must end
// in a text or a clean kestrel::Exception, and no conversion may print more than 8191 units.
#include <cmath>
#include <string>

#include "FormatText.h"
#include "FuzzSupport.h"
#include "kestrel/BaseString.h"
#include "kestrel/ExpressionContext.h"
#include "zqParser/ExpressionList.h"
#include "zqParser/FunctionFactory.h"
#include "zqParser/LiteralNodes.h"

namespace {

class NaNNode final : public zqNumericExprImp {
public:
    NaNNode() : zqNumericExprImp(1) {}
    void Reset() override {}
    double AsDouble(kestrel::ExpressionContext&) override { return std::nan(""); }
};

constexpr std::uint32_t kLongText = 10000;

zqRefCount<zqValueExprImp> valueOfKind(unsigned kind) {
    switch (kind) {
    case 1:
        return makeRef<NaNNode>();
    case 2:
        return makeRef<zqNumberLiteralExprImp>(1, u"-1e300");
    case 3:
        return makeRef<zqStringLiteralExprImp>(1, std::u16string(kLongText, u'x').c_str(), 0);
    default:
        return makeRef<zqStringLiteralExprImp>(1, u"12.5", 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char options = input.takeByte();
    const std::u16string pattern = vltfuzz::wideText(input.rest(), input.restSize(), (options & 16) != 0);
    kestrel::WideString text;
    text.assign(pattern.data(), static_cast<std::uint32_t>(pattern.size()));
    zqRefCount<zqBasicExpressionListImp> arguments = zqFunctionFactory::NewArgumentList();
    arguments->Add(makeRef<zqStringLiteralExprImp>(1, text.isNull() ? u"" : text.c_str(), 0));
    const unsigned count = options & 3;
    for (unsigned i = 0; i < count; ++i) {
        arguments->Add(valueOfKind((options >> 2) & 3));
    }
    vltfuzz::refusedIsFine([&] {
        kestrel::ExpressionContext context;
        kestrel::WideString result;
        zqFormatText(context, 1, *arguments, result);
        // Each pattern unit gives at most one conversion's output, and "%s" a value whole.
        const std::uint64_t bound = static_cast<std::uint64_t>(pattern.size()) * 8191 + count * kLongText;
        if (result.getLength() > bound) {
            __builtin_trap();
        }
    });
    return 0;
}
