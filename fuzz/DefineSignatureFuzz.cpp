// Fuzz harness: texts that scripts hand to the function factory: Define's signatures and the
// property-type names of the type functions.
//
// Option byte: bit 0 clear reads the rest as a signature, set as a type name; bit 4 takes the text
// as UTF-16LE instead of one byte per character. A signature that reads must register a function
// whose argument count is the number of argument names it keeps.
#include <string>

#include "FuzzSupport.h"
#include "kestrel/BaseString.h"
#include "zqParser/ExpressionUtils.h"
#include "zqParser/FunctionFactory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char options = input.takeByte();
    std::u16string text = vltfuzz::wideText(input.rest(), input.restSize(), (options & 16) != 0);
    // Scripts hand over C texts: they end at the first 0 unit.
    text.resize(text.find(u'\0') == std::u16string::npos ? text.size() : text.find(u'\0'));
    kestrel::WideString wide;
    wide.assign(text.data(), static_cast<std::uint32_t>(text.size()));
    vltfuzz::refusedIsFine([&] {
        if ((options & 1) != 0) {
            kestrel::WideString fullName;
            zqExpressionUtils::propertyTypeToClassTag(wide, fullName);
            return;
        }
        zqFunctionFactory::DefineFunction(wide, kestrel::WideString(u"1"));
        // The name is what lies between the first space and the first "(" after it.
        const std::u16string rest = text.substr(text.find(u' ') + 1);
        kestrel::WideString name;
        name.assign(rest.data(), static_cast<std::uint32_t>(rest.find(u'(')));
        kestrel::WideString body;
        kestrel::Array<kestrel::WideString> names;
        std::int32_t minimum = -1;
        std::int32_t maximum = -1;
        if (!zqFunctionFactory::FindDefineInfo(name, body, names) ||
            !zqFunctionFactory::GetNumArguments(name.c_str(), minimum, maximum) || minimum != maximum ||
            minimum != static_cast<std::int32_t>(names.getSize())) {
            __builtin_trap();
        }
    });
    return 0;
}
