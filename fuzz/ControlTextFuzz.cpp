// Fuzz harness: texts typed into the dialogs' controls: the numeric spin button's buddy text read as a
// number and shown again, and a user name or job id percent-encoded into the record view's address.
// The number shown again must read back to itself; the encoded text holds only unreserved
// characters and "%" with two hexadecimal digits.
//
// Option byte: bit 0 UTF-16LE text (else each byte widened), bits 1-3 the spin's decimals (7: automatic).
#include <cmath>
#include <string>

#include "FuzzSupport.h"
#include "dialogs/controls/model/NumericSpin.h"
#include "dialogs/model/RecordViewAddress.h"

namespace {

bool isHex(char16_t unit) { return (unit >= u'0' && unit <= u'9') || (unit >= u'A' && unit <= u'F'); }

bool isUnreserved(char16_t unit) {
    return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9') ||
           unit == u'-' || unit == u'.' || unit == u'_' || unit == u'~';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    const std::u16string text = vltfuzz::wideText(input.rest(), input.restSize(), (mode & 1) != 0);
    vltfuzz::refusedIsFine([&] {
        const kestrel::WideString wide(text.c_str());
        NumericSpin spin;
        const int decimals = (mode >> 1) & 7;
        spin.decimals = decimals == 7 ? -1 : decimals;
        const double value = NumericSpin::ParseValue(wide);
        const kestrel::WideString shown = spin.FormatValue(value);
        if (std::isfinite(value) && spin.decimals == -1) {
            const double again = NumericSpin::ParseValue(shown);
            if (std::fabs(again - value) > std::fabs(value) * 1e-5 + 1e-300) {
                __builtin_trap();
            }
        }
        const kestrel::WideString encoded = RecordViewAddress::Encode(wide);
        const std::u16string units = encoded.isEmpty() ? std::u16string() : std::u16string(encoded.c_str());
        for (std::size_t i = 0; i < units.size(); ++i) {
            if (units[i] == u'%') {
                if (i + 2 >= units.size() || !isHex(units[i + 1]) || !isHex(units[i + 2])) {
                    __builtin_trap();
                }
                i += 2;
            } else if (!isUnreserved(units[i])) {
                __builtin_trap();
            }
        }
    });
    return 0;
}
