// CAutoRecoverTexts: the recovery question's texts, singular or plural, with the count in words.
#include "document/model/AutoRecoverTexts.h"

const char16_t* const CAutoRecoverTexts::FirstFormat =
    u"You have %s unsaved protocol%s from a previous client session that was forced to unexpectedly quit. ";
const char16_t* const CAutoRecoverTexts::SecondFormat =
    u"If you choose to recover %s protocol%s, %s will open in the current client session, so you can save "
    u"%s.\n\nWould you like to recover %s unsaved protocol%s?";

kestrel::WideString CAutoRecoverTexts::CountWord(int count) {
    static const char16_t* const words[] = {u"one", u"two", u"three", u"four", u"five",
                                            u"six", u"seven", u"eight", u"nine"};
    if (count >= 1 && count <= 9) {
        return kestrel::WideString(words[count - 1]);
    }
    kestrel::WideString digits;
    digits.format(u"%d", count);
    return digits;
}

kestrel::WideString CAutoRecoverTexts::FirstText(const char16_t* format, int count) {
    kestrel::WideString text;
    const kestrel::WideString word = CountWord(count);
    text.format(format, word.c_str(), count == 1 ? u"" : u"s");
    return text;
}

kestrel::WideString CAutoRecoverTexts::SecondText(const char16_t* format, int count) {
    const bool single = count == 1;
    kestrel::WideString text;
    text.format(format, single ? u"this" : u"these", single ? u"" : u"s", single ? u"it" : u"they",
                single ? u"it" : u"them", single ? u"this" : u"these", single ? u"" : u"s");
    return text;
}
