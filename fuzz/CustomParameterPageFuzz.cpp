// Fuzz harness: a server-defined parameter type as the custom parameter page reads it (its
// definition's text list from the connection's collection) and the texts its scripts carry to the
// page. A definition reads when it has two entries, with a page size of what it can hold; and each
// text a script carries, read back as the single-quoted script string it is written as, is the
// text itself: no text can end its string, or the script, early.
//
// Option byte: bit 0 UTF-16LE texts. Then texts, each up to a 0 byte: the definition's entries
// (as many as there are) up to an empty text, then the texts the scripts carry.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "browser/model/CustomParameterPage.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iProperty.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

using kestrel::WideString;

std::u16string unitsOf(const WideString& text) { return text.c_str() != nullptr ? text.c_str() : u""; }

// The single-quoted script strings between open and close, decoded as a script engine reads them;
// false when the text between is not such strings separated by close + open.
bool readStrings(const std::u16string& script, const std::u16string& open, const std::u16string& between,
                 const std::u16string& close, std::vector<std::u16string>& strings) {
    std::size_t at = script.find(open);
    if (at == std::u16string::npos) {
        return false;
    }
    at += open.size();
    std::u16string current;
    while (at < script.size()) {
        const char16_t c = script[at];
        if (c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029) {
            return false;  // a line end ends a script string: an error in the page
        }
        if (c == u'\\') {
            if (at + 1 >= script.size()) {
                return false;
            }
            const char16_t next = script[at + 1];
            at += 2;
            switch (next) {
                case u'n':
                    current += u'\n';
                    break;
                case u'r':
                    current += u'\r';
                    break;
                case u't':
                    current += u'\t';
                    break;
                case u'u': {
                    unsigned unit = 0;
                    for (int digit = 0; digit < 4; ++digit, ++at) {
                        const char16_t h = at < script.size() ? script[at] : u'?';
                        const int value = h >= u'0' && h <= u'9'   ? h - u'0'
                                          : h >= u'a' && h <= u'f' ? h - u'a' + 10
                                          : h >= u'A' && h <= u'F' ? h - u'A' + 10
                                                                   : -1;
                        if (value < 0) {
                            return false;
                        }
                        unit = unit * 16 + static_cast<unsigned>(value);
                    }
                    current += static_cast<char16_t>(unit);
                    break;
                }
                default:
                    current += next;
                    break;  // \\ \' \" \/
            }
            continue;
        }
        if (c == u'\'') {
            strings.push_back(current);
            current.clear();
            if (script.compare(at, between.size(), between) == 0) {
                at += between.size();
                continue;
            }
            return script.compare(at, close.size(), close) == 0 && at + close.size() == script.size();
        }
        current += c;
        ++at;
    }
    return false;
}

void expectCarried(const WideString& script, const std::u16string& open, const std::u16string& close,
                   const std::vector<WideString>& texts) {
    std::vector<std::u16string> read;
    if (!readStrings(unitsOf(script), open, u"','", close, read) || read.size() != texts.size()) {
        __builtin_trap();
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (read[i] != unitsOf(texts[i])) {
            __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const bool utf16 = (input.takeByte() & 1) != 0;
    kestrel::Array<WideString> entries;
    for (std::string entry = input.takeUntilZero(); !entry.empty(); entry = input.takeUntilZero()) {
        entries.add(WideString(vltfuzz::wideText(entry, utf16).c_str()));
    }
    std::vector<WideString> carried;
    while (input.restSize() > 0 && carried.size() < 6) {
        carried.emplace_back(vltfuzz::wideText(input.takeUntilZero(), utf16).c_str());
    }
    vltfuzz::refusedIsFine([&] {
        kestrel::Ptr<kestrel::iPropertyCollection> types(CPropertyCollection::newInstance());
        types->define(u"T", kestrel::StringArrayValue(entries), 0);
        custompage::Definition definition;
        WideString error;
        const bool read = custompage::ReadDefinition(types.get(), true, WideString(u"T"), definition, error);
        if (read != (entries.getSize() >= 2) || read != error.isEmpty() || definition.width < 0 ||
            definition.height < 0) {
            __builtin_trap();
        }
        const WideString type = carried.empty() ? WideString(u"T") : carried.front();
        custompage::LoadUrl(WideString(u"http://h:1"), type,
                            custompage::PageUrl(WideString(u"http://h:1"), definition.pagePath, type));
        custompage::ResolveHelpLink(definition.helpLink, WideString(u"http://h:1"));
        custompage::DeclaredName(definition.pagePath, definition.secondEntry);
        custompage::ButtonNamed(definition.secondEntry);

        const std::u16string guard = std::u16string(u"if (") + custompage::kPageObject + u".";
        const std::u16string call = std::u16string(u"{") + custompage::kPageObject + u".";
        if (!carried.empty()) {
            expectCarried(custompage::SetParameterValueScript(carried), call + u"setParameterValue('", u"');}",
                          carried);
        }
        for (const WideString& text : carried) {
            expectCarried(custompage::EventScript(text), call + u"onEvent('", u"');}", {text});
            expectCarried(custompage::SetAdditionalParameterScript(1, text),
                          call + u"setAdditionalParameter(1,JSON.parse('", u"'));}", {text});
        }
        if (unitsOf(custompage::EventScript(type)).rfind(guard, 0) != 0) {
            __builtin_trap();
        }
    });
    return 0;
}
