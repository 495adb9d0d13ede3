// Fuzz harness: a report element's position value, as any protocol file may hold it: read in
// either form, written back, read again, shown as a grid row's text and used as a style's
// inherited position.
//
// Option byte: bit 0 UTF-16LE text (else each byte widened). The texts of the value are separated
// by 0 units. Writing back what was read, then reading and writing that again, must give the same
// texts.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "lists/model/PositionValue.h"

namespace {

CPositionValue::Texts positionFuzzTexts(const std::u16string& text) {
    CPositionValue::Texts texts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(u'\0', start);
        texts.add(kestrel::WideString(text.substr(start, end == std::u16string::npos ? end : end - start).c_str()));
        if (end == std::u16string::npos) {
            return texts;
        }
        start = end + 1;
    }
}

std::vector<std::u16string> positionFuzzStrings(const CPositionValue::Texts& texts) {
    std::vector<std::u16string> out;
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        out.emplace_back(texts[i].isNull() ? u"" : texts[i].c_str());
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const CPositionValue::Texts value = positionFuzzTexts(vltfuzz::wideText(data + 1, size - 1, (data[0] & 1) != 0));
    vltfuzz::refusedIsFine([&] {
        CPositionValue position;
        position.Initialize(value);
        CPositionValue::Texts written;
        position.GetStrings(written);
        CPositionValue again;
        again.Initialize(written);
        CPositionValue::Texts rewritten;
        again.GetStrings(rewritten);
        if (positionFuzzStrings(written) != positionFuzzStrings(rewritten)) {
            __builtin_trap();
        }
    });
    vltfuzz::refusedIsFine([&] {
        kestrel::WideString shown;
        CPositionValue::GetDisplayValue(value, shown);
    });
    vltfuzz::refusedIsFine([&] {
        CPositionValue position;
        position.SetStyleName(kestrel::WideString(u"Banner"));
        position.SetDefaultStyleElements(value);
        position.UpdateControlStrings();
        position.UpdateModifiedElements();
        CPositionValue::Texts written;
        position.GetStrings(written);
    });
    return 0;
}
