// Fuzz harness: date-time texts read with a given format and with a guessed one, the format guesser
// itself, the XML-text setter, and formats and zone names from outside used on a value.
//
// Option byte: bits 0-2 pick the operation (see the switch); bit 3 takes the texts as UTF-16LE
// instead of one byte per character. Operations that need a format or a zone name take it from the
// bytes up to the first 0 byte, the text from the rest. A value that reads is shown again as text.
#include <string>

#include "FuzzSupport.h"
#include "kestrel/DateTimeValue.h"
#include "kestrel/ObjPtr.h"

namespace {

void showAgain(const kestrel::DateTimeValue& value) {
    kestrel::WideString text;
    value.getString(text);
    value.getISO8601ZuluTime(text);
    (void)value.getDouble();
    (void)value.getDayOfWeek();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    const bool utf16 = (mode & 8) != 0;
    const unsigned operation = mode & 7;
    const bool needsFormat = operation == 1 || operation == 2 || operation == 5 || operation == 6 || operation == 7;
    const std::u16string format = needsFormat ? vltfuzz::wideText(input.takeUntilZero(), utf16) : std::u16string();
    const std::u16string text = vltfuzz::wideText(input.rest(), input.restSize(), utf16);
    vltfuzz::refusedIsFine([&] {
        kestrel::ObjPtr<kestrel::DateTimeValue> value(kestrel::DateTimeValue::newInstance());
        switch (operation) {
        case 0:  // a text that comes without a format
            value->set(text.c_str(), nullptr);
            showAgain(*value);
            break;
        case 1:  // a text and its format
            value->set(text.c_str(), format.c_str());
            showAgain(*value);
            break;
        case 2:  // the XML-text setter, the format's place holding the type name
            value->setFromXMLText(kestrel::WideString(text.c_str()), kestrel::WideString(format.c_str()));
            showAgain(*value);
            break;
        case 3: {
            kestrel::WideString proposed;
            kestrel::DateTimeValue::proposeFormat(text.c_str(), proposed);
            break;
        }
        case 4: {
            kestrel::WideString proposed;
            (void)kestrel::DateTimeValue::isCleanDateTime(text.c_str(), proposed);
            break;
        }
        case 5: {  // a format from outside used to show a value read from the text
            value->set(text.c_str(), nullptr);
            char16_t buffer[256];
            (void)value->wcsftime(buffer, sizeof buffer / sizeof buffer[0], format.c_str(), (mode & 16) != 0);
            break;
        }
        case 6:  // a format from outside kept as the value's own, then the value as text
            value->set(text.c_str(), nullptr);
            value->setDateTimeFormat(format.c_str());
            showAgain(*value);
            break;
        default:  // a zone name from outside
            value->set(text.c_str(), nullptr);
            value->setTimeZone(kestrel::WideString(format.c_str()), (mode & 16) != 0);
            showAgain(*value);
            break;
        }
    });
    return 0;
}
