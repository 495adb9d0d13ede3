// The component function and component path texts: splitting and joining.
#include "zqParser/ComponentPath.h"

#include <cstdint>

#include "kestrel/CText.h"
#include "kestrelCore/CatchProtocol.h"

using kestrel::WideString;

namespace {

const char16_t* const kClass = u"CParameter";

// The units [start, end) of the text.
WideString slice(const WideString& text, std::uint32_t start, std::uint32_t end) {
    WideString part(u"");
    if (end > start) {
        part.assign(text.c_str() + start, end - start);
    }
    return part;
}

WideString trimmed(WideString text) {
    text.trimLeft();
    text.trimRight();
    return text;
}

// Every "(" written as "\(".
void appendEscaped(WideString& out, const WideString& text) {
    for (std::uint32_t i = 0; i < text.getLength(); ++i) {
        if (text.c_str()[i] == u'(') {
            out += u'\\';
        }
        out += text.c_str()[i];
    }
}

}  // namespace

void CComponentPath::splitComponentFunctionAndArguments(const WideString& text, WideString& function,
                                                        WideString& arguments) {
    kestrel::guarded(kClass, u"splitComponentFunctionAndArguments", [&] {
        const std::uint32_t length = text.getLength();
        const char16_t* units = text.c_str();
        std::uint32_t open = WideString::npos;
        for (std::uint32_t i = 0; i < length; ++i) {
            if (units[i] == u'(' && (i == 0 || units[i - 1] != u'\\')) {
                open = i;
                break;
            }
        }
        WideString before;
        WideString after(u"");
        if (open == WideString::npos) {
            before = slice(text, 0, length);
        } else {
            before = trimmed(slice(text, 0, open));
            after = trimmed(slice(text, open + 1, length));
            // Trimmed first, so a blank before the ")" stays with the arguments.
            const std::uint32_t argumentsLength = after.getLength();
            if (argumentsLength > 0 && after.c_str()[argumentsLength - 1] == u')') {
                after = slice(after, 0, argumentsLength - 1);
            }
        }
        before.replace(u"\\(", u"(");
        after.replace(u"\\(", u"(");
        function = before;
        arguments = after;
    });
}

void CComponentPath::unsplitComponentFunctionAndArguments(const WideString& function, const WideString& arguments,
                                                          WideString& text) {
    kestrel::guarded(kClass, u"unsplitComponentFunctionAndArguments", [&] {
        WideString joined(u"");
        appendEscaped(joined, function);
        joined += u'(';
        appendEscaped(joined, arguments);
        joined += u')';
        text = joined;
    });
}

void CComponentPath::splitComponentPathAndName(const WideString& text, WideString& path, WideString& name) {
    kestrel::guarded(kClass, u"splitComponentPathAndName", [&] {
        const std::uint32_t length = text.getLength();
        std::uint32_t slash = WideString::npos;
        for (std::uint32_t i = length; i > 0; --i) {
            const char16_t unit = text.c_str()[i - 1];
            if (unit == u'/' || unit == u'\\') {
                slash = i - 1;
                break;
            }
        }
        if (slash == WideString::npos) {
            const WideString whole = slice(text, 0, length);
            path = u"";
            name = whole;
            return;
        }
        const WideString before = slice(text, 0, slash);
        const WideString after = slice(text, slash + 1, length);
        path = before;
        name = after;
    });
}

void CComponentPath::unsplitComponentPathAndName(const WideString& path, const WideString& name, WideString& text) {
    kestrel::guarded(kClass, u"unsplitComponentPathAndName", [&] {
        WideString joined(u"");
        joined += path;
        joined += u'/';
        joined += name;
        text = joined;
    });
}
