// The page's values as they come from the page, in the walker's tagged form, read into page values.
#pragma once

#include <QtCore/QJsonValue>
#include <QtCore/QString>

#include "QNBrowser/PageValue.h"

// Reads one value in the walker's tagged form (Walker.js): texts, booleans and numbers as they are,
// tagged arrays for the rest; an object or null (a page calling the bridge itself) as an object or
// null. A tag the walker does not write, a refusal the walker tagged "x", or nesting beyond
// kMaxPageValueDepth throws: a page may call the bridge without the walker.
qnbrowser::PageValue PageValueFromJson(const QJsonValue& value);

// The error of an answer that did not come in its form (the page went away before the script
// ended, say).
inline constexpr char16_t kNoPageAnswer[] = u"The page gave no answer";

// An answer of an answered script (qnbrowser::AnswerScript): the JSON text of [true, value] or
// [false, error text]. ok is false, with the error, for a failure or an answer of another form.
struct PageAnswer {
    bool ok = false;
    qnbrowser::PageValue value;
    kestrel::WideString error;
};
PageAnswer PageAnswerFromText(const QString& text);
