// RecordViewAddress: the record view's address with its two outside values encoded.
#include "dialogs/model/RecordViewAddress.h"

#include <string>

namespace {

bool keptAsIs(char16_t unit) {
    return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9') ||
           unit == u'-' || unit == u'.' || unit == u'_' || unit == u'~';
}

void appendUtf8Units(std::string& out, const std::u16string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;  // a lone surrogate
        }
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
}

}  // namespace

kestrel::WideString RecordViewAddress::Encode(const kestrel::WideString& text) {
    static const char16_t hex[] = u"0123456789ABCDEF";
    const std::u16string units = text.isEmpty() ? std::u16string() : std::u16string(text.c_str());
    std::string bytes;
    appendUtf8Units(bytes, units);
    std::u16string out;
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (value < 0x80 && keptAsIs(static_cast<char16_t>(value))) {
            out += static_cast<char16_t>(value);
        } else {
            out += u'%';
            out += hex[value >> 4];
            out += hex[value & 0xF];
        }
    }
    return kestrel::WideString(out.c_str());
}

namespace {
const char16_t* unitsOrEmpty(const kestrel::WideString& text) { return text.isEmpty() ? u"" : text.c_str(); }
}  // namespace

kestrel::WideString RecordViewAddress::Build(const kestrel::WideString& base, const kestrel::WideString& user,
                                             const kestrel::WideString& jobId) {
    const kestrel::WideString encodedUser = Encode(user);
    const kestrel::WideString encodedJob = Encode(jobId);
    kestrel::WideString address;
    address.format(u"%ls/checkpt/recview.htm?user=%ls&jobid=%ls&cacheid=%ls&compattr=unused;%i;0:0;"
                   u"&displayattr=1;2;10;1;;1",
                   unitsOrEmpty(base), unitsOrEmpty(encodedUser), unitsOrEmpty(encodedJob), ErrorDataRecordCacheId, 2);
    return address;
}
