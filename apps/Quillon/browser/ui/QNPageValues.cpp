// The page's values, in the walker's tagged form, read into page values.
#include "browser/ui/QNPageValues.h"

#include <cmath>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "appframe/Text.h"
#include "kestrelCore/Exception.h"

namespace {

using qnbrowser::PageValue;

// Turns the JSON a page sends into PageValue trees. PageAnswerFromText unwraps the pair of success
// flag and content, and PageValueFromJson starts the reading at depth 0. From there read handles
// the plain JSON types and passes arrays to readTagged, which takes the first item as the tag and
// the second as the content; the two call each other for nested values. Bad input throws inside
// the readers: PageAnswerFromText turns that into an error text, while a direct caller of
// PageValueFromJson must catch it.
PageValue ofKind(PageValue::Kind kind, double number = 0) {
    PageValue value;
    value.kind = kind;
    value.number = number;
    return value;
}

// Called for containers only. The outermost is at depth 0, so kMaxPageValueDepth containers may
// nest, and a plain value inside the innermost still passes.
void checkDepth(int depth) {
    if (depth >= qnbrowser::kMaxPageValueDepth) {
        throw kestrel::Exception(u"The value nests deeper than %d levels", qnbrowser::kMaxPageValueDepth);
    }
}

PageValue read(const QJsonValue& value, int depth);

// JSON numbers cannot express infinity or NaN, so these come as words. A word not listed here, or
// content that is not a text, gives NaN.
double specialNumber(const QString& word) {
    if (word == QLatin1String("Inf")) {
        return HUGE_VAL;
    }
    if (word == QLatin1String("-Inf")) {
        return -HUGE_VAL;
    }
    if (word == QLatin1String("-0")) {
        return -0.0;
    }
    return std::nan("");
}

// QJsonArray::at gives an undefined value beyond the end, so a one-item list such as ["n"] reads
// well, and an empty list has an empty tag and ends at the throw below.
PageValue readTagged(const QJsonArray& list, int depth) {
    const QString tag = list.at(0).toString();
    const QJsonValue content = list.at(1);
    if (tag == QLatin1String("n")) {
        return ofKind(PageValue::Kind::Null);
    }
    if (tag == QLatin1String("u")) {
        return ofKind(PageValue::Kind::Undefined);
    }
    if (tag == QLatin1String("d")) {
        return ofKind(PageValue::Kind::Double, specialNumber(content.toString()));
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
    checkDepth(depth);
    const QJsonArray items = content.toArray();
    if (tag == QLatin1String("a")) {
        PageValue array = ofKind(PageValue::Kind::Array);
        // One item of another type sends the whole array down the slower path: ["a",[1,2]] fills
        // numbers with 1 and 2, while ["a",[1,"x"]] fills elements with two values and leaves
        // numbers empty. Readers of an array must look at both. An empty array leaves both empty.
        bool numbersOnly = true;
        for (auto it = items.begin(); it != items.end() && numbersOnly; ++it) {
            numbersOnly = (*it).isDouble();
        }
        if (numbersOnly) {
            // The bulk of large answers: held as numbers, without a value each.
            array.numbers.reserve(static_cast<std::size_t>(items.size()));
            for (auto it = items.begin(); it != items.end(); ++it) {
                array.numbers.push_back((*it).toDouble());
            }
            return array;
        }
        array.elements.reserve(static_cast<std::size_t>(items.size()));
        for (auto it = items.begin(); it != items.end(); ++it) {
            array.elements.push_back(read(*it, depth + 1));
        }
        return array;
    }
    if (tag == QLatin1String("o")) {
        PageValue object = ofKind(PageValue::Kind::Object);
        // Keys and values alternate: ["o",["w",3,"h",4]] gives keys w and h with elements 3 and 4,
        // matched by index. A last key without a value is dropped.
        for (qsizetype i = 0; i + 1 < items.size(); i += 2) {
            object.keys.push_back(appframe::toWideString(items.at(i).toString()));
            object.elements.push_back(read(items.at(i + 1), depth + 1));
        }
        return object;
    }
    throw kestrel::Exception(u"Unknown page value kind: %ls", appframe::wideText(tag));
}

PageValue read(const QJsonValue& value, int depth) {
    switch (value.type()) {
    case QJsonValue::String: {
        PageValue text = ofKind(PageValue::Kind::String);
        text.text = appframe::toWideString(value.toString());
        return text;
    }
    case QJsonValue::Bool:
        return ofKind(PageValue::Kind::Bool, value.toBool() ? 1 : 0);
    case QJsonValue::Double:
        return PageValue::ofNumber(value.toDouble());
    case QJsonValue::Array:
        return readTagged(value.toArray(), depth);
    case QJsonValue::Object: {
        // A plain object counts towards the depth like the tagged containers, as its members are
        // read by recursion too.
        checkDepth(depth);
        PageValue object = ofKind(PageValue::Kind::Object);
        const QJsonObject members = value.toObject();
        for (auto it = members.begin(); it != members.end(); ++it) {
            object.keys.push_back(appframe::toWideString(it.key()));
            object.elements.push_back(read(it.value(), depth + 1));
        }
        return object;
    }
    case QJsonValue::Null:
        return ofKind(PageValue::Kind::Null);
    case QJsonValue::Undefined:
        break;
    }
    return ofKind(PageValue::Kind::Undefined);
}

}  // namespace

qnbrowser::PageValue PageValueFromJson(const QJsonValue& value) {
    return read(value, 0);
}

PageAnswer PageAnswerFromText(const QString& text) {
    PageAnswer answer;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    const QJsonArray pair = document.array();
    // Text that does not parse gives an empty array here. A pair such as [1,2] is refused as well,
    // since its first item must be a real boolean.
    if (error.error != QJsonParseError::NoError || pair.size() != 2 || !pair.at(0).isBool()) {
        answer.error = kestrel::WideString(kNoPageAnswer);
        return answer;
    }
    if (!pair.at(0).toBool()) {
        // The text is empty when the second item is not a string, so callers must test ok rather
        // than the error.
        answer.error = appframe::toWideString(pair.at(1).toString());
        return answer;
    }
    try {
        answer.value = PageValueFromJson(pair.at(1));
        // Set only after the value has been read, so an exception leaves ok false.
        answer.ok = true;
    } catch (kestrel::Exception& e) {
        answer.error = kestrel::WideString(e.getErrorMessageBlock(u"\n"));
    }
    return answer;
}
