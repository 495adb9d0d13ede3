// RecordViewAddress: the record view's address with its two outside values encoded.
#include "dialogs/model/RecordViewAddress.h"

#include "core/model/Utf8Text.h"

#include <string>

namespace {

bool keptAsIs(char16_t unit) {
    return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9') ||
           unit == u'-' || unit == u'.' || unit == u'_' || unit == u'~';
}

}  // namespace

kestrel::WideString RecordViewAddress::Encode(const kestrel::WideString& text) {
    static const char16_t hex[] = u"0123456789ABCDEF";
    const std::string bytes = Utf8Of(text.isEmpty() ? nullptr : text.c_str());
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
