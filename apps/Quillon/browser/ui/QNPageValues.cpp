// The page's values, in the walker's tagged form, read into page values.
#include "QNPageValues.h"

#include <cmath>

#include "appframe/Text.h"
#include "kestrelCore/Exception.h"

namespace {

using qnbrowser::PageValue;

PageValue ofKind(PageValue::Kind kind, double number = 0) {
    PageValue value;
    value.kind = kind;
    value.number = number;
    return value;
}

PageValue read(const QVariant& value, int depth);

PageValue readTagged(const QVariantList& list, int depth) {
    const QString tag = list.value(0).toString();
    const QVariant content = list.value(1);
    if (tag == QLatin1String("n")) {
        return ofKind(PageValue::Kind::Null);
    }
    if (tag == QLatin1String("u")) {
        return ofKind(PageValue::Kind::Undefined);
    }
    if (tag == QLatin1String("d")) {
        const QString word = content.toString();
        const double number = word == QLatin1String("Inf")    ? HUGE_VAL
                              : word == QLatin1String("-Inf") ? -HUGE_VAL
                                                              : std::nan("");
        return ofKind(PageValue::Kind::Double, number);
    }
    if (tag == QLatin1String("t")) {
        return ofKind(PageValue::Kind::Date, content.toDouble());
    }
    if (tag == QLatin1String("f")) {
        PageValue function = ofKind(PageValue::Kind::Function);
        function.text = appframe::toWideString(content.toString());
        return function;
    }
    if (tag == QLatin1String("x")) {
        throw kestrel::Exception(u"The page's value was refused: %ls", appframe::wideText(content.toString()));
    }
    if (depth >= qnbrowser::kMaxPageValueDepth) {
        throw kestrel::Exception(u"The value nests deeper than %d levels", qnbrowser::kMaxPageValueDepth);
    }
    const QVariantList items = content.toList();
    if (tag == QLatin1String("a")) {
        PageValue array = ofKind(PageValue::Kind::Array);
        for (const QVariant& item : items) {
            array.elements.push_back(read(item, depth + 1));
        }
        return array;
    }
    if (tag == QLatin1String("o")) {
        PageValue object = ofKind(PageValue::Kind::Object);
        for (qsizetype i = 0; i + 1 < items.size(); i += 2) {
            object.keys.push_back(appframe::toWideString(items[i].toString()));
            object.elements.push_back(read(items[i + 1], depth + 1));
        }
        return object;
    }
    throw kestrel::Exception(u"Unknown page value kind: %ls", appframe::wideText(tag));
}

PageValue read(const QVariant& value, int depth) {
    switch (value.typeId()) {
    case QMetaType::QString: {
        PageValue text = ofKind(PageValue::Kind::String);
        text.text = appframe::toWideString(value.toString());
        return text;
    }
    case QMetaType::Bool:
        return ofKind(PageValue::Kind::Bool, value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return PageValue::ofNumber(value.toDouble());
    case QMetaType::QVariantList:
        return readTagged(value.toList(), depth);
    case QMetaType::QVariantMap: {
        if (depth >= qnbrowser::kMaxPageValueDepth) {
            throw kestrel::Exception(u"The value nests deeper than %d levels", qnbrowser::kMaxPageValueDepth);
        }
        PageValue object = ofKind(PageValue::Kind::Object);
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            object.keys.push_back(appframe::toWideString(it.key()));
            object.elements.push_back(read(it.value(), depth + 1));
        }
        return object;
    }
    default:
        return ofKind(value.isValid() && !value.isNull() ? PageValue::Kind::Undefined : PageValue::Kind::Null);
    }
}

}  // namespace

qnbrowser::PageValue PageValueFromVariant(const QVariant& value) {
    return read(value, 0);
}
