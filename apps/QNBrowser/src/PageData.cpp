// qnbrowser::PageDataScript: the script that sets a window's page data in each of its documents.
#include "QNBrowser/PageData.h"

#include <charconv>
#include <cmath>

#include "QNBrowser/PageValue.h"
#include "kestrel/ArrayValue.h"
#include "kestrel/BooleanArrayValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/Constants.h"
#include "kestrel/DateTimeValue.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/TextEscaping.h"
#include "kestrel/ValueArrayValue.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

namespace qnbrowser {

namespace {

void appendStringLiteral(kestrel::WideString& out, const char16_t* text) {
    kestrel::WideString encoded(text != nullptr ? text : u"");
    kestrel::util::JavascriptEncode(encoded);
    out += u'"';
    out += encoded;
    out += u'"';
}

// The shortest text that reads back as the same double; script's own words for the rest.
void appendNumberLiteral(kestrel::WideString& out, double value) {
    if (std::isnan(value)) {
        out += u"NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? u"-Infinity" : u"Infinity";
        return;
    }
    char digits[40];
    const auto written = std::to_chars(digits, digits + sizeof(digits), value);
    out.append(digits, static_cast<std::uint32_t>(written.ptr - digits));
}

void appendInteger(kestrel::WideString& out, int value) {
    appendNumberLiteral(out, static_cast<double>(value));
}

void appendValueLiteral(kestrel::WideString& out, const kestrel::Value& value, int depth);

void appendArrayLiteral(kestrel::WideString& out, const kestrel::ArrayValue& array, int depth) {
    if (depth >= kMaxPageValueDepth) {
        throw kestrel::Exception(u"Page data nests too deep: %ls", u"array");
    }
    const auto* booleans = dynamic_cast<const kestrel::BooleanArrayValue*>(&array);
    const auto* integers = dynamic_cast<const kestrel::IntegerArrayValue*>(&array);
    const auto* doubles = dynamic_cast<const kestrel::DoubleArrayValue*>(&array);
    const auto* values = dynamic_cast<const kestrel::ValueArrayValue*>(&array);
    out += u'[';
    kestrel::WideString text;
    for (std::uint32_t i = 0; i < array.getSize(); ++i) {
        if (i > 0) {
            out += u',';
        }
        if (booleans != nullptr) {
            out += array.getIthBoolean(i) ? u"true" : u"false";
        } else if (integers != nullptr) {
            appendInteger(out, array.getIthInteger(i));
        } else if (doubles != nullptr) {
            appendNumberLiteral(out, array.getIthDouble(i));
        } else if (values != nullptr) {
            appendValueLiteral(out, (*values)[i], depth + 1);
        } else {
            array.getIthString(i, text);
            appendStringLiteral(out, text.c_str());
        }
    }
    out += u']';
}

void appendValueLiteral(kestrel::WideString& out, const kestrel::Value& value, int depth) {
    if (dynamic_cast<const kestrel::IntegerValue*>(&value) != nullptr) {
        appendInteger(out, value.getInteger());
    } else if (dynamic_cast<const kestrel::DoubleValue*>(&value) != nullptr) {
        appendNumberLiteral(out, value.getDouble());
    } else if (dynamic_cast<const kestrel::BooleanValue*>(&value) != nullptr) {
        out += value.getBoolean() ? u"true" : u"false";
    } else if (const auto* date = dynamic_cast<const kestrel::DateTimeValue*>(&value)) {
        out += u"new Date(";
        appendNumberLiteral(out, date->getMillisecondsSince1970());
        out += u')';
    } else if (dynamic_cast<const kestrel::NullValue*>(&value) != nullptr) {
        out += u"null";
    } else if (const auto* array = dynamic_cast<const kestrel::ArrayValue*>(&value)) {
        appendArrayLiteral(out, *array, depth);
    } else {
        kestrel::WideString text;
        value.getString(text);
        appendStringLiteral(out, text.c_str());
    }
}

}  // namespace

kestrel::WideString PageDataScript(const kestrel::iPropertyCollection& data) {
    return kestrel::guarded(u"QNCefRenderAppDelegate", u"ConvertPropertyToCefV8Value", [&] {
        const kestrel::WideString prefix(VLT_CEF_Dialog_Property_Header);
        kestrel::WideString script(u"(function () {\n  var w = window, c = null;\n");
        bool toCef = false;
        for (std::uint32_t i = 0; i < data.getSize(); ++i) {
            const kestrel::iProperty* property = data.get(i);
            const kestrel::WideString name(property->getName() != nullptr ? property->getName() : u"");
            const bool toWindow = !name.isEmpty() && name.find(prefix.c_str()) == 0;
            kestrel::WideString member;
            if (toWindow) {
                name.mid(prefix.getLength(), name.getLength() - prefix.getLength(), member);
                script += u"  w[";
            } else {
                member = name;
                script += u"  (c = c || {})[";
                toCef = true;
            }
            appendStringLiteral(script, member.c_str());
            script += u"] = ";
            appendValueLiteral(script, property->getValue(), 0);
            script += u";\n";
        }
        if (toCef) {
            script += u"  w.CEF = c;\n";
        }
        script += u"})();\n";
        return script;
    });
}

}  // namespace qnbrowser
