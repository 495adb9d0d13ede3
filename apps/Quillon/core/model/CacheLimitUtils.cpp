// CCacheLimitUtils: cache limit texts and their check.
#include "core/model/CacheLimitUtils.h"

#include "kestrel/CText.h"

namespace {

bool isSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == 0x00A0 ||
           c == 0x2028 || c == 0x2029 || c == 0x3000 || (c >= 0x2000 && c <= 0x200A);
}

// The leading integer: white space, a sign, digits up to the first non-digit.
int leadingInteger(const char16_t* text) {
    while (isSpace(*text)) {
        ++text;
    }
    bool negative = false;
    if (*text == u'-' || *text == u'+') {
        negative = *text == u'-';
        ++text;
    }
    long long value = 0;
    for (; *text >= u'0' && *text <= u'9'; ++text) {
        value = value * 10 + (*text - u'0');
        if (value > 0x7FFFFFFF) {
            value = 0x7FFFFFFF;
        }
    }
    return static_cast<int>(negative ? -value : value);
}

// White space, an optional sign and an optional decimal point, then a digit.
bool readsAsNumber(const char16_t* text) {
    while (isSpace(*text)) {
        ++text;
    }
    if (*text == u'-' || *text == u'+') {
        ++text;
    }
    if (*text == u'.') {
        ++text;
    }
    return *text >= u'0' && *text <= u'9';
}

}  // namespace

bool CCacheLimitUtils::ValidateCacheLimit(const char16_t* text, kestrel::WideString& message) {
    message = u"Invalid cache size limit has been entered. Please select a value from the drop-down list, ";
    if (text == nullptr || *text == 0) {
        message += u"or enter a positive number.";
        return false;
    }
    if (kestrel::compareNoCase(text, u"All") == 0) {
        message = u"";
        return true;
    }
    if (readsAsNumber(text)) {
        if (leadingInteger(text) >= 0) {
            message = u"";
            return true;
        }
        message += u"or enter a positive number.";
        return false;
    }
    message += u"or enter a numeric value.";
    return false;
}

int CCacheLimitUtils::GetCacheLimitNumber(const char16_t* text) {
    if (text == nullptr || *text == 0 || kestrel::compareNoCase(text, u"All") == 0) {
        return 0;
    }
    return leadingInteger(text);
}

void CCacheLimitUtils::cacheLimitNum(int limit, kestrel::WideString& text) {
    text = u"";
    if (limit == 0) {
        text = u"All";
    } else {
        text.format(u"%d", limit);
    }
}
