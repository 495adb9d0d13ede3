// Fuzz harness: the typed JSON of a page script's answer, as a page can make it say anything, read
// into the suite's values.
//
// Option byte: bit 0 UTF-16LE text (else each byte widened).
#include <string>

#include "FuzzSupport.h"
#include "browser/model/HtmlWndAnswers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    const std::u16string json = vltfuzz::wideText(input.rest(), input.restSize(), (mode & 1) != 0);
    vltfuzz::refusedIsFine([&] {
        kestrel::ObjPtr<kestrel::Value> value;
        HtmlWndAnswers::ConvertJsonRetvalToProperty(json.c_str(), value);
    });
    return 0;
}
