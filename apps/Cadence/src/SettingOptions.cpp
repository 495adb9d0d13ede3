// The syntax of the setting options.
#include "SettingOptions.h"

#include <cstdint>
#include <ostream>
#include <string>

#include "CommandLine.h"
#include "kestrel/Constants.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/TextLists.h"

namespace cadence {
namespace {

constexpr const char16_t* kGlobalFormat = u"Expecting format 'globalparam=value': ";
constexpr const char16_t* kParameterFormat = u"Expecting format 'param=value': ";

[[noreturn]] void refuse(const char16_t* format, const kestrel::WideString& text, std::ostream& out) {
    kestrel::WideString message(format);
    message += text;
    PrintUsage(out, message.c_str());
    throw kestrel::Exception(kestrel::PlainText(message.c_str()));
}

// The split of a -p or -P text, trimmed; refused when empty, without "=" or with "=" first.
void splitParameter(const kestrel::WideString& text, kestrel::WideString& name, kestrel::WideString& value,
                    std::ostream& out) {
    const std::uint32_t at = text.find(u"=");
    if (text.isEmpty() || at == kestrel::WideString::npos || at == 0) {
        refuse(kParameterFormat, text, out);
    }
    text.mid(0, at, name);
    text.mid(at + 1, kestrel::WideString::npos, value);
    name.trimLeft();
    name.trimRight();
    value.trimLeft();
    value.trimRight();
}

}  // namespace

void ParseGlobalSetting(const kestrel::WideString& text, kestrel::Array<kestrel::WideString>& names,
                        kestrel::Array<kestrel::WideString>& values, std::ostream& out) {
    const std::uint32_t at = text.find(u"=");
    if (text.isEmpty() || at == kestrel::WideString::npos) {
        refuse(kGlobalFormat, text, out);
    }
    kestrel::WideString name;
    kestrel::WideString value;
    text.mid(0, at, name);
    text.mid(at + 1, kestrel::WideString::npos, value);
    names.add(name);
    values.add(value);
}

void ParseParameterSetting(const kestrel::WideString& text, kestrel::Array<kestrel::WideString>& names,
                           kestrel::Array<kestrel::WideString>& values, std::ostream& out) {
    kestrel::WideString name;
    kestrel::WideString value;
    splitParameter(text, name, value, out);
    names.add(name);
    values.add(value);
}

void ParseArrayParameterSetting(const kestrel::WideString& text, kestrel::Array<kestrel::WideString>& names,
                                std::vector<kestrel::Array<kestrel::WideString>>& lists, std::ostream& out) {
    kestrel::WideString name;
    kestrel::WideString value;
    splitParameter(text, name, value, out);
    kestrel::Array<kestrel::WideString> list;
    kestrel::util::singleStringToMultipleStrings(value.c_str(), u",", list, true);
    names.add(name);
    lists.push_back(list);
}

bool IsProtocolFileName(const char16_t* name) {
    const std::u16string text = name != nullptr ? std::u16string(name) : std::u16string();
    const std::size_t dot = text.rfind(u'.');
    if (dot == std::u16string::npos || dot == 0) {
        return false;
    }
    const std::u16string ending = text.substr(dot);
    return ending == VLT_Ext_XML || ending == VLT_New_Ext_XML;
}

}  // namespace cadence
