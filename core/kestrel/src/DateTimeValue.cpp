// kestrel::DateTimeValue as a value: construction, the Value operations, the binary form and the
// conversions between it and the other value classes.
#include "kestrel/DateTimeValue.h"

#include <cmath>
#include <utility>

#include "DateTimeValueInternal.h"
#include "DateTimeZoneTable.h"
#include "ScalarConversions.h"
#include "kestrel/ByteStream.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/ValueArrayValue.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"

namespace kestrel {

using datetime::kDateTimeClass;

KESTREL_DEFINE_CLASS(DateTimeValue, "Veltrane.value.DateTimeValue", Value)

namespace {

// The version serialize writes. deserialize also takes 1 and reads both with the same steps, so a
// change of layout needs a new number and a branch there.
constexpr std::int32_t kVersion = 2;

// A text read with a guessed format that it still does not match.
[[noreturn]] void throwTextMismatch(const WideString& text, const WideString& format) {
    // A null WideString is replaced by an empty literal, so that %ls is handed a real string.
    throw Exception(u"The text \"%ls\" does not match the date-time format \"%ls\"",
                    text.isNull() ? u"" : text.c_str(), format.isNull() ? u"" : format.c_str());
}

// The null format asks set to guess one from the text. When the text still does not fit, the error
// shows the format the value holds after the attempt, which is why it is read from the value and
// not passed in.
void setFromGuessedFormat(DateTimeValue& value, const WideString& text) {
    if (!value.set(text.c_str(), nullptr)) {
        throwTextMismatch(text, value.getDateTimeFormat());
    }
}

}  // namespace

// ---- Construction

DateTimeValue::DateTimeValue() { clear(); }

// The cached Julian day and text are copied together with their valid flags, so a copy of an
// evaluated value needs no new calendar conversion.
DateTimeValue::DateTimeValue(const DateTimeValue& other)
    : Value(other), m_tm(other.m_tm), m_milliseconds(other.m_milliseconds), m_julian(other.m_julian),
      m_text(other.m_text), m_timeZone(other.m_timeZone), m_dateTimeFormat(other.m_dateTimeFormat),
      m_julianValid(other.m_julianValid), m_textValid(other.m_textValid) {}

DateTimeValue::~DateTimeValue() = default;

// Fields, caches and flags have to be copied as one set: a valid flag taken over without its cache
// would pass off the old day or text as the new one. A field added to the class belongs both here
// and in the copy constructor.
DateTimeValue& DateTimeValue::operator=(const DateTimeValue& other) {
    if (this != &other) {
        m_tm = other.m_tm;
        m_milliseconds = other.m_milliseconds;
        m_julian = other.m_julian;
        m_text = other.m_text;
        m_timeZone = other.m_timeZone;
        m_dateTimeFormat = other.m_dateTimeFormat;
        m_julianValid = other.m_julianValid;
        m_textValid = other.m_textValid;
    }
    return *this;
}

void DateTimeValue::clear() {
    guarded(kDateTimeClass, u"clear", [&] {
        m_tm = std::tm{};
        m_milliseconds = 0;
        m_julian = 0.0;
        m_julianValid = false;
        m_textValid = false;
        m_text = static_cast<const char16_t*>(nullptr);
        m_dateTimeFormat = static_cast<const char16_t*>(nullptr);
        m_timeZone = datetime::kDefaultTimeZone;
        // Julian day 0.0 is noon on 1 January 4713 BC, so a cleared value has defined fields: year
        // -4713, month 0, day 1, hour 12. The Julian cache stays invalid, and the first reading
        // derives it from these fields and the default zone.
        julianToTM(0.0, m_tm, m_milliseconds);
    });
}

void DateTimeValue::onDeactivate() {}

Value* DateTimeValue::cloneValue() const { return m_class().takeCopy(*this); }

// The static_cast checks nothing at run time, so the target has to be a DateTimeValue already.
void DateTimeValue::assignToSameClass(Value& target) const {
    *static_cast<DateTimeValue*>(target.getAs(Tag())) = *this;
}

const ClassTag& DateTimeValue::getItemValueType() const { return Tag(); }

// ---- Readings

// Truncation of a double outside the 64-bit range is undefined, so such a day (none that a value can
// reach) hashes as 0; a negative day wraps like its two's complement.
std::uint64_t DateTimeValue::hash() const {
    const double julian = getJulian();
    // The range test is negated as a whole so that NaN, which fails both comparisons, also ends up
    // at 0.
    if (!(julian > -9.2e18 && julian < 9.2e18)) {
        return 0;
    }
    // The time of day within one Julian number is cut off, so 2451545.25 and 2451545.75 share a
    // hash. Values that compare equal have the same Julian day and therefore the same hash.
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(julian));
}

// Rounds down, not toward zero: -0.5 becomes -1. A Julian day starts at noon, so a midnight
// instant such as 2440587.5 gives 2440587, the number that began the noon before.
int DateTimeValue::getInteger() const { return datetime::saturatedInt(std::floor(getJulian())); }

// False for Julian day 0.0 exactly; any other instant, negative ones included, is true.
bool DateTimeValue::getBoolean() const { return getJulian() != 0.0; }

double DateTimeValue::getDouble() const { return getJulian(); }

// The four overloads fill a one-element array from the matching scalar reading, so array and
// scalar conversions cannot drift apart.
void DateTimeValue::getArray(Array<WideString>& out) const {
    guarded(kDateTimeClass, u"getArray", [&] { getString(setOneElement(out)); });
}

void DateTimeValue::getArray(Array<double>& out) const {
    guarded(kDateTimeClass, u"getArray", [&] { setOneElement(out) = getDouble(); });
}

void DateTimeValue::getArray(Array<int>& out) const {
    guarded(kDateTimeClass, u"getArray", [&] { setOneElement(out) = getInteger(); });
}

void DateTimeValue::getArray(Array<bool>& out) const {
    guarded(kDateTimeClass, u"getArray", [&] { setOneElement(out) = getBoolean(); });
}

// Values of different classes are ordered by class name. Two date-times are ordered by Julian day,
// which carries no zone offset, so the same instant held in two zones compares as 0.
int DateTimeValue::compare(const Value& other) const {
    return guarded(kDateTimeClass, u"compare", [&] {
        if (other.getClassTag() != Tag()) {
            return compareClassNames(other);
        }
        const double mine = getJulian();
        const double theirs = static_cast<const DateTimeValue*>(other.getAs(Tag()))->getJulian();
        return mine > theirs ? 1 : (mine < theirs ? -1 : 0);
    });
}

// Reports an empty type name, and setFromXMLText ignores the one it is given, so the text alone
// has to carry the value through XML.
bool DateTimeValue::getXMLText(WideString& text, WideString& typeName) const {
    return guarded(kDateTimeClass, u"getXMLText", [&] {
        getString(text);
        typeName = u"";
        return true;
    });
}

// Throws when the text does not match the format guessed for it.
void DateTimeValue::setFromXMLText(const WideString& text, const WideString&) {
    guarded(kDateTimeClass, u"setFromXMLText", [&] { setFromGuessedFormat(*this, text); });
}

// ---- Binary form

void DateTimeValue::serialize(iByteOutputStream& out) const {
    guarded(kDateTimeClass, u"serialize", [&] {
        // The order of the writes is the binary format: deserialize reads the same items in the
        // same order, beginning with the base class part.
        Value::serialize(out);
        out.writeInt(kVersion);
        // The flag goes first because the day follows it only when valid; a reader has to test the
        // flag before reading a double. The text below works the same way.
        out.writeBool(m_julianValid);
        if (m_julianValid) {
            out.writeDouble(m_julian);
        }
        out.writeBool(m_textValid);
        if (m_textValid) {
            out.writeString(m_text);
        }
        out.writeString(m_dateTimeFormat);
        // The fields are written in an order of their own, not in that of std::tm, so the
        // structure cannot be written or read as a block.
        out.writeInt(m_tm.tm_hour);
        out.writeInt(m_tm.tm_isdst);
        out.writeInt(m_tm.tm_mday);
        out.writeInt(m_tm.tm_min);
        out.writeInt(m_tm.tm_mon);
        out.writeInt(m_tm.tm_sec);
        out.writeInt(m_tm.tm_yday);
        out.writeInt(m_tm.tm_year);
        out.writeInt(m_tm.tm_wday);
        out.writeInt(m_milliseconds);
        out.writeInt(m_timeZone);
    });
}

// Everything is read before anything is stored, so a stream that ends early or names a zone the
// table does not have leaves the value as it was.
void DateTimeValue::deserialize(iByteInputStream& in) {
    guarded(kDateTimeClass, u"deserialize", [&] {
        Value::deserialize(in);
        std::int32_t version = 0;
        in.readInt(version);
        // Checked before any further read, since the layout after an unknown version cannot be
        // relied on.
        if (version != 1 && version != kVersion) {
            throw Exception(u"Incompatible version '%i' in DateTimeValue deserialization", version);
        }
        bool julianValid = false;
        double julian = 0.0;
        in.readBool(julianValid);
        if (julianValid) {
            in.readDouble(julian);
        }
        bool textValid = false;
        WideString text;
        in.readBool(textValid);
        if (textValid) {
            in.readString(text);
        }
        WideString format;
        in.readString(format);
        std::tm fields{};
        std::int32_t milliseconds = 0;
        std::int32_t zone = 0;
        // Same order as in serialize: hour, daylight flag, day, minute, then month, second, day of
        // year, year, and last weekday, milliseconds and zone.
        in.readInt(fields.tm_hour).readInt(fields.tm_isdst).readInt(fields.tm_mday).readInt(fields.tm_min);
        in.readInt(fields.tm_mon).readInt(fields.tm_sec).readInt(fields.tm_yday).readInt(fields.tm_year);
        in.readInt(fields.tm_wday).readInt(milliseconds).readInt(zone);
        // The zone is later used to look up an offset whenever fields and Julian day are
        // converted, so an index outside the table is refused here, before it can be stored.
        if (!datetime::isValidTimeZone(zone)) {
            InvalidIndexException failure(zone, datetime::kTimeZoneCount - 1);
            failure.appendMessage(u"Incompatible time zone index.");
            throw failure;
        }
        // The Julian day is a cache of the fields. One that no conversion accepts (NaN, infinite,
        // far out of range: only damaged or forged data holds one) is derived again from them,
        // so that nothing downstream converts a day beyond the integer range.
        m_julianValid = julianValid && datetime::isAcceptedJulianDay(julian);
        // The 0.0 is a placeholder that is not read while the flag is false.
        m_julian = m_julianValid ? julian : 0.0;
        m_textValid = textValid;
        m_text = std::move(text);
        m_dateTimeFormat = std::move(format);
        m_tm = fields;
        m_milliseconds = milliseconds;
        m_timeZone = zone;
        // Tests the flag from the stream, not the member. If the stored day was accepted,
        // MakeTimeValid returns at once; if it was rejected, the day is rebuilt now from the
        // fields and zone just stored. A stream without a day stays lazy, and the first reading
        // computes it.
        if (julianValid) {
            MakeTimeValid();
        }
    });
}

// ---- Conversions

namespace {

void dateTimeToDateTime(const DateTimeValue& from, DateTimeValue& to) { to = from; }

// The target has no content to take over, so there is nothing to do.
void dateTimeToNull(const DateTimeValue&, NullValue&) {}

void dateTimeToIntegerArray(const DateTimeValue& from, IntegerArrayValue& to) {
    // The element has to exist before it is assigned, and anything the array held beyond it goes
    // away.
    to.resize(1);
    to[0] = from.getInteger();
}

void dateTimeToStringArray(const DateTimeValue& from, StringArrayValue& to) {
    to.resize(1);
    from.getString(to[0]);
}

// The one element is a copy of the date-time value itself.
void dateTimeToValueArray(const DateTimeValue& from, ValueArrayValue& to) {
    to.resize(1);
    to.setIthValue(0, from);
}

void stringToDateTime(const StringValue& from, DateTimeValue& to) { setFromGuessedFormat(to, from.getString()); }

// Seconds since 1970, in the local zone.
void integerToDateTime(const IntegerValue& from, DateTimeValue& to) {
    // The integer counts as a time since 1970, not as a Julian day, so converting a date-time to
    // an integer and back does not return the same date. A negative integer is refused by
    // setSecondsSince1970.
    to.set(static_cast<long long>(from.getInteger()), 0);
}

// A Julian day.
void doubleToDateTime(const DoubleValue& from, DateTimeValue& to) { to.setJulian(from.getDouble()); }

}  // namespace

void DateTimeValue::registerConverters() {
    // Function-local statics are built on the first call and live until the program ends; later
    // calls build nothing. No code here uses the objects by name, so constructing them is the
    // whole effect of the function.
    static const FunctionConverter<DateTimeValue, BooleanArrayValue, &scalarToBooleanArray<DateTimeValue>> toBooleanArray;
    static const FunctionConverter<DateTimeValue, BooleanValue, &scalarToBoolean<DateTimeValue>> toBoolean;
    static const FunctionConverter<DateTimeValue, DateTimeValue, &dateTimeToDateTime> toDateTime;
    static const FunctionConverter<DateTimeValue, DoubleArrayValue, &scalarToDoubleArray<DateTimeValue>> toDoubleArray;
    static const FunctionConverter<DateTimeValue, DoubleValue, &scalarToDouble<DateTimeValue>> toDouble;
    static const FunctionConverter<DateTimeValue, IntegerArrayValue, &dateTimeToIntegerArray> toIntegerArray;
    static const FunctionConverter<DateTimeValue, IntegerValue, &scalarToInteger<DateTimeValue>> toInteger;
    static const FunctionConverter<DateTimeValue, NullValue, &dateTimeToNull> toNull;
    static const FunctionConverter<DateTimeValue, StringArrayValue, &dateTimeToStringArray> toStringArray;
    static const FunctionConverter<DateTimeValue, StringValue, &scalarToString<DateTimeValue>> toString;
    static const FunctionConverter<DateTimeValue, ValueArrayValue, &dateTimeToValueArray> toValueArray;
    // The last three go the other way. The source type decides the meaning of the number: a double
    // is a Julian day, an integer is seconds since 1970.
    static const FunctionConverter<DoubleValue, DateTimeValue, &doubleToDateTime> fromDouble;
    static const FunctionConverter<IntegerValue, DateTimeValue, &integerToDateTime> fromInteger;
    static const FunctionConverter<StringValue, DateTimeValue, &stringToDateTime> fromString;
}

}  // namespace kestrel
