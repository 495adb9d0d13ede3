// kestrel::ArrayValue: the scalar views of an array, filling from separated text, the dump text and
// the per-element XML text.
#include "kestrel/ArrayValue.h"

#include "kestrel/CText.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(ArrayValue, "Veltrane.value.ArrayValue", Value)

namespace {

constexpr char16_t kDoubleQuote = u'"';
constexpr char16_t kApostrophe = u'\'';
// The general dump writes at most this many elements when asked to abridge.
constexpr std::uint32_t kAbridgedDumpItems = 50;
// A pooled array with more elements than this gives its storage back.
constexpr std::uint32_t kPooledStorageLimit = 1000;

// The position of the first separator at or after pos, or the text's length.
std::uint32_t nextSeparator(const char16_t* text, std::uint32_t length, std::uint32_t pos, char16_t separator) {
    while (pos < length && text[pos] != separator) {
        ++pos;
    }
    return pos;
}

// The closing quote of an item that starts at pos: the first double quote not followed by a
// second one (a doubled quote is skipped as a pair), or the text's length.
std::uint32_t closingQuote(const char16_t* text, std::uint32_t length, std::uint32_t pos) {
    while (pos < length) {
        if (text[pos] == kDoubleQuote) {
            if (pos + 1 < length && text[pos + 1] == kDoubleQuote) {
                pos += 2;
                continue;
            }
            return pos;
        }
        ++pos;
    }
    return length;
}

// The end of a single-quoted item that starts at pos: the first separator outside quotes, or the
// text's length. Apostrophes switch the quotes on and off, except that two in a row inside quotes
// are stepped over together. With the apostrophe as separator nothing quotes.
std::uint32_t singleQuotedItemEnd(const char16_t* text, std::uint32_t length, std::uint32_t pos,
                                  char16_t separator, bool inQuotes) {
    while (pos < length) {
        const char16_t unit = text[pos];
        if (separator != kApostrophe && unit == kApostrophe) {
            if (inQuotes && pos + 1 < length && text[pos + 1] == kApostrophe) {
                pos += 2;
                continue;
            }
            inQuotes = !inQuotes;
        } else if (!inQuotes && unit == separator) {
            break;
        }
        ++pos;
    }
    return pos;
}

void trim(WideString& item) {
    item.trimRight();
    item.trimLeft();
}

// The item goes in through a StringValue, so the array converts its text to the element type.
void appendItem(ArrayValue& array, StringValue& carrier, WideString& item) {
    trim(item);
    carrier = item;
    array.appendValue(carrier);
}

void throwZeroLength(const char16_t* format, const ClassTag& tag) {
    throw InvalidIndexException(format, tag.getName());
}

}  // namespace

ArrayValue::~ArrayValue() = default;

std::uint32_t ArrayValue::getNumDimensions() const { return 1; }

int ArrayValue::getInteger() const {
    if (getSize() == 0) {
        throwZeroLength(u"Unable to get an integer from a zero-length array of type %hs.", getClassTag());
    }
    return getIthInteger(0);
}

bool ArrayValue::getBoolean() const {
    if (getSize() == 0) {
        throwZeroLength(u"Unable to get a boolean from a zero-length array of type %hs.", getClassTag());
    }
    return getIthBoolean(0);
}

double ArrayValue::getDouble() const {
    if (getSize() == 0) {
        throwZeroLength(u"Unable to get a double from a zero-length array of type %hs.", getClassTag());
    }
    return getIthDouble(0);
}

void ArrayValue::getString(WideString& out) const {
    if (getSize() == 0) {
        throwZeroLength(u"Unable to get a string from a zero-length array of type %hs.", getClassTag());
    }
    getIthString(0, out);
}

bool ArrayValue::findDouble(double& out) const {
    return guarded(u"ArrayValue", u"findDouble", [&] {
        if (getSize() == 0) {
            return false;
        }
        out = getIthDouble(0);
        return true;
    });
}

bool ArrayValue::findInteger(int& out) const {
    return guarded(u"ArrayValue", u"findInteger", [&] {
        if (getSize() == 0) {
            return false;
        }
        out = getIthInteger(0);
        return true;
    });
}

bool ArrayValue::findBoolean(bool& out) const {
    return guarded(u"ArrayValue", u"findBoolean", [&] {
        if (getSize() == 0) {
            return false;
        }
        out = getIthBoolean(0);
        return true;
    });
}

bool ArrayValue::findString(WideString& out) const {
    return guarded(u"ArrayValue", u"findString", [&] {
        if (getSize() == 0) {
            return false;
        }
        getIthString(0, out);
        return true;
    });
}

bool ArrayValue::dump(WideString& out, int flags) const {
    return guarded(u"ArrayValue", u"dump", [&] {
        out = u"";
        if ((flags & 1) != 0) {
            out.append(getClassTag().getName(), WideString::npos);
            out += u":";
        }
        const std::uint32_t size = getSize();
        const bool abridged = (flags & 2) != 0 && size > kAbridgedDumpItems;
        const std::uint32_t written = abridged ? kAbridgedDumpItems : size;
        WideString item;
        for (std::uint32_t i = 0; i < written; ++i) {
            if (i > 0) {
                out += u";";
            }
            try {
                getIthString(i, item);
            } catch (InvalidIndexException& e) {
                // An element that cannot be read is shown empty; the error is only recorded.
                e.catchClass(u"ArrayValue", u"dump");
                item = u"";
            }
            out += item;
        }
        if (!abridged) {
            return true;
        }
        out += u";...";
        out += u" (";
        out += size;
        out += u" items)";
        return false;
    });
}

const ClassTag& ArrayValue::getItemValueType() const {
    throw Exception(u"getItemValueType() Not implemented for ArrayValue of type '%hs'", getClassTag().getName());
}

int ArrayValue::compare(const Value&) const { throw Exception(u"Compare not implemented"); }

bool ArrayValue::getXMLText(WideString& text, WideString& typeName) const {
    if (getSize() == 0) {
        text = u"";
        typeName = u"";
        return false;
    }
    return Value::getXMLText(text, typeName);
}

void ArrayValue::onActivate() { resize(0); }

void ArrayValue::onDeactivate() {
    if (getSize() > kPooledStorageLimit) {
        clear();
    }
}

void ArrayValue::fillFromString(const WideString& text, char16_t separator, bool skipEmpty) {
    guarded(u"ArrayValue", u"fillFromString", [&] {
        clear();
        const std::uint32_t length = text.getLength();
        if (length == 0) {
            return;
        }
        const char16_t* units = text.c_str();
        const bool quotesCount = separator != kDoubleQuote;
        StringValue carrier;
        WideString item;
        std::uint32_t pos = 0;
        while (pos < length) {
            bool quoted = false;
            while (pos < length) {
                if (quotesCount && units[pos] == kDoubleQuote) {
                    quoted = true;
                    ++pos;
                    break;
                }
                if (!isWhiteSpace(units[pos])) {
                    break;
                }
                ++pos;
            }
            std::uint32_t end = pos;
            // An item with nothing before its separator (or the end of the text).
            const bool ended = pos >= length || units[pos] == separator;
            if (ended) {
                item = u"";
            } else if (!quoted) {
                end = nextSeparator(units, length, pos, separator);
                item.assign(units + pos, end - pos);
            } else {
                const std::uint32_t close = closingQuote(units, length, pos);
                item.assign(units + pos, close - pos);
                item.replace(u"\"\"", u"\"");
                // Whatever stands between the closing quote and the separator is dropped.
                end = nextSeparator(units, length, close, separator);
            }
            if (!(skipEmpty && ended)) {
                appendItem(*this, carrier, item);
            }
            pos = end + 1;
        }
    });
}

void ArrayValue::fillFromSingleQuotedString(const WideString& text, char16_t separator, bool skipEmpty) {
    guarded(u"ArrayValue", u"fillFromSingleQuotedString", [&] {
        clear();
        const std::uint32_t length = text.getLength();
        if (length == 0) {
            return;
        }
        const char16_t* units = text.c_str();
        StringValue carrier;
        WideString item;
        std::uint32_t pos = 0;
        while (pos < length) {
            while (pos < length && isWhiteSpace(units[pos])) {
                ++pos;
            }
            bool inQuotes = false;
            if (pos < length && separator != kApostrophe && units[pos] == kApostrophe) {
                inQuotes = true;
                ++pos;
            }
            std::uint32_t end = pos;
            const bool ended = pos >= length || units[pos] == separator;
            if (ended) {
                item = u"";
            } else {
                end = singleQuotedItemEnd(units, length, pos, separator, inQuotes);
                item.assign(units + pos, end - pos);
                item.replace(u"''", u"'");
            }
            if (!(skipEmpty && ended)) {
                appendItem(*this, carrier, item);
            }
            pos = end + 1;
        }
    });
}

void ArrayValue::getIthXMLText(std::uint32_t index, WideString& text, WideString& typeName) const {
    ObjPtr<Value> element;
    getIthValue(index, element);
    element->getXMLText(text, typeName);
}

void ArrayValue::appendValueFromXMLText(const WideString& text, const WideString& typeName) {
    const ObjPtr<Object> made(getItemValueType().getClass().newInstance());
    Value& item = *static_cast<Value*>(made->getAs(Value::Tag()));
    item.setFromXMLText(text, typeName);
    appendValue(item);
}

bool ArrayValue::hasXMLText() const { return false; }

}  // namespace kestrel
