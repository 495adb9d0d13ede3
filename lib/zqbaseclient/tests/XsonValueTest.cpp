// Tests of the XSON forms of values: the form of every value class, reading forms back, the errors
// and limits of reading, and the key and class-tag helpers.
#include "zqbaseclient/XsonUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kestrel/BitFingerprintValue.h"
#include "kestrel/BitsetArrayValue.h"
#include "kestrel/BitsetValue.h"
#include "kestrel/BitsetValue2D.h"
#include "kestrel/BitsetValue3D.h"
#include "kestrel/BooleanArrayValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/ByteValue.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/DateTimeValue.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/DoubleFingerprintValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/FlexArrayValue.h"
#include "kestrel/FlexValue.h"
#include "kestrel/HashTableValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerFingerprintValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/MissingValue.h"
#include "kestrel/NDimensionalValueArrayValue.h"
#include "kestrel/NullArrayValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringFingerprintValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/ValueArrayValue.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/DataDoubles.h"
#include "zqbaseclientTestSupport/XsonTestModel.h"
#include "zqbaseclientTestSupport/TestTexts.h"

namespace {

using zqtest::logMentions;
using kestrel::ObjPtr;
using kestrel::Value;
using xsontest::XsonDocument;

// ---- Helpers

using kestrel::test::messageOf;

// Whether any line of the exception's stack holds the text.
bool stackMentions(const kestrel::Exception& e, const std::string& text) {
    // Each message of the stack is searched, not just the one what() gives, so a function name
    // added at any level the error passed through is found.
    for (unsigned int i = 0; i < e.getMessageTotal(); ++i) {
        if (kestrel::test::narrow(e.getErrorMessage(i)).find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The value written under the key "v", in the notation with flags shown.
std::string formOf(const Value& value) {
    // The value goes through the real serializer into a fresh document. complete() checks that
    // each object and array begun was also ended; text(true) then shows the flag passed to
    // beginObject and beginArray as a "^" before the brace or bracket, which plain text() leaves
    // out.
    XsonDocument document;
    XSONUtils::serializeProperty("v", value, document.generator());
    EXPECT_TRUE(document.complete());
    return document.text(true);
}

// Reads the first element of the document only. The holder is local, so when the read throws,
// whatever was put into it is lost to the caller; a test that wants to look at a half-read value
// has to call deserializeValue with a holder of its own.
ObjPtr<Value> readFirst(XsonDocument& document) {
    ObjPtr<Value> holder;
    XSONUtils::deserializeValue(document.first(), holder);
    return holder;
}

// The document ends with this function while the value lives on, so what is read must stand
// without the document it came from.
ObjPtr<Value> readText(const std::string& text) {
    const auto document = XsonDocument::fromText(text);
    return readFirst(*document);
}

// What reading the notation fails with; empty when it does not fail.
std::string readFailure(const std::string& text) {
    // An empty result means that the read succeeded, which lets a table row with the message ""
    // demand success. Exceptions of other types are not caught here and fail the test by
    // themselves.
    try {
        readText(text);
    } catch (const kestrel::Exception& e) {
        return kestrel::test::narrow(e.what());
    }
    return std::string();
}

std::string tagOf(const Value& value) { return value.getClassTag().getName(); }

template <class T>
T& as(Value& value) {
    // The result is dereferenced at once, so the value has to be of class T; the tests check the
    // tag or know the class from the form they read. The reference owns nothing and is valid only
    // as long as the caller's holder keeps the value.
    return *static_cast<T*>(value.getAs(T::Tag()));
}

// ---- Values to write

template <class T, class... A>
Value* make(const A&... args) {
    T* value = T::newInstance();
    // Holds the instance while the assignments run, so that one that throws does not leak it;
    // release() at the end hands it to the caller. Without arguments the fold below does nothing,
    // and the value stays as newInstance() gave it. This is how the rows for empty values are
    // made.
    ObjPtr<Value> held(value);
    ((*value = args), ...);
    return held.release();
}

// As with the other factories here, the caller owns the raw pointer returned: it goes into an
// ObjPtr or is handed to an array.
Value* dateAt(double milliseconds) {
    auto* date = kestrel::DateTimeValue::newInstance();
    date->setMillisecondsSince1970(milliseconds);
    return date;
}

// Takes a function and not a value because the type of the assigned expression picks the kind the
// flex value stores: f = 5 stores an int, f = 7u an unsigned int, f = 0.5f a float.
Value* flexOf(const std::function<void(kestrel::FlexValue&)>& set) {
    auto* flex = kestrel::FlexValue::newInstance();
    set(*flex);
    return flex;
}

// E is named by the caller, so that a list such as {0x01, 0xff} is made of unsigned char and not
// of int. An empty list gives an empty array.
template <class T, class E>
Value* arrayOf(std::initializer_list<E> elements) {
    auto* array = T::newInstance();
    for (const E& element : elements) {
        array->getArray().add(element);
    }
    return array;
}

// Separate from arrayOf because each text has to be made into a WideString before it is added.
Value* stringsOf(std::initializer_list<const char16_t*> texts) {
    auto* array = kestrel::StringArrayValue::newInstance();
    for (const char16_t* text : texts) {
        array->getArray().add(kestrel::WideString(text));
    }
    return array;
}

Value* stringFingerprintOf(std::initializer_list<const char16_t*> texts) {
    auto* array = kestrel::StringFingerprintValue::newInstance();
    for (const char16_t* text : texts) {
        array->getArray().add(kestrel::WideString(text));
    }
    return array;
}

// The keys are of two classes on purpose: the text "a" and the integer 5. Both become plain member
// keys when written, so the form is {a: 1, 5: "x"}, in the order in which they were added.
Value* hashTable() {
    auto* table = kestrel::HashTableValue::newInstance();
    table->addKeyAndItem(kestrel::StringValue(u"a"), kestrel::IntegerValue(1));
    table->addKeyAndItem(kestrel::IntegerValue(5), kestrel::StringValue(u"x"));
    return table;
}

// Works for each bit class with setOn(). A position is the running number of the bit, also for the
// grids, where the last index runs fastest: in a grid of 2 by 3, position 5 is X = 1, Y = 2, since
// 1 * 3 + 2 = 5.
template <class T>
Value* bitsOn(T* bits, std::initializer_list<std::uint32_t> positions) {
    for (const std::uint32_t p : positions) {
        bits->setOn(p);
    }
    return bits;
}

Value* bitset(std::uint32_t count, std::initializer_list<std::uint32_t> positions) {
    auto* bits = kestrel::BitsetValue::newInstance();
    // The size comes first, since the positions set afterwards must lie below it. With 10 bits and
    // positions 0 and 9, bit 9 is bit 1 of the second byte, which gives the data 01 02 00 00.
    bits->resize(count);
    return bitsOn(bits, positions);
}

Value* bitset2D(std::uint32_t x, std::uint32_t y, std::initializer_list<std::uint32_t> positions) {
    auto* bits = kestrel::BitsetValue2D::newInstance();
    // A grid from the pool may keep the sizes of its last use; resizing from those fails.
    bits->resize(0, 0);
    bits->resize(x, y);
    return bitsOn(bits, positions);
}

Value* bitset3D(std::uint32_t x, std::uint32_t y, std::uint32_t z, std::initializer_list<std::uint32_t> positions) {
    auto* bits = kestrel::BitsetValue3D::newInstance();
    // Zero sizes first, for the same reason as in the 2D grid.
    bits->resize(0, 0, 0);
    bits->resize(x, y, z);
    return bitsOn(bits, positions);
}

Value* bitFingerprint(std::uint32_t count, std::initializer_list<std::uint32_t> positions) {
    auto* bits = kestrel::BitFingerprintValue::newInstance();
    // Bits are stored in words of 32, so a count of 33 takes two words. Position 32 is the lowest
    // bit of the second, which is written as 00 00 00 00 01 00 00 00.
    bits->resize(count);
    return bitsOn(bits, positions);
}

Value* nullArray(int count) {
    auto* array = kestrel::NullArrayValue::newInstance();
    for (int i = 0; i < count; ++i) {
        array->append(kestrel::NullValue());
    }
    return array;
}

Value* valueArray() {
    auto* array = kestrel::ValueArrayValue::newInstance();
    // The items are handed over as raw pointers and not freed here, so the array takes them. The
    // bitset array row below passes a reference instead and keeps its own holder.
    array->appendValue(make<kestrel::IntegerValue>(1));
    array->appendValue(make<kestrel::StringValue>(u"s"));
    array->appendValue(dateAt(86400000.0));
    return array;
}

// Cells given row by row (the last index fastest); each cell an integer, or a text when the integer
// is negative.
Value* nDim(std::initializer_list<unsigned int> sizes, std::initializer_list<int> cells) {
    auto* value = kestrel::NDimensionalValueArrayValue::newInstance();
    // Keeps the value from leaking when setting the dimensions or a cell throws.
    ObjPtr<Value> held(value);
    kestrel::Array<unsigned int> dims;
    for (const unsigned int size : sizes) {
        dims.add(size);
    }
    value->setDimensions(dims);
    kestrel::Array<unsigned int> tuple;
    tuple.resize(dims.getSize());
    std::uint32_t number = 0;
    for (const int cell : cells) {
        // Turns the running number of the cell into its index tuple, from the last dimension to
        // the first. For sizes {2, 2}, cell number 2 gives tuple[1] = 2 % 2 = 0 with rest 1, then
        // tuple[0] = 1, so the third cell lands at (1,0). A size of zero must come with an empty
        // cell list, as for {2, 0}: then this loop does not run and nothing is divided by zero.
        std::uint32_t rest = number++;
        // The test decrements d after comparing it, so the body sees the indexes from the last
        // down to 0 and the unsigned counter does not wrap inside it.
        for (std::uint32_t d = dims.getSize(); d-- > 0;) {
            tuple[d] = rest % dims[d];
            rest /= dims[d];
        }
        if (cell < 0) {
            value->setValueAt(tuple, kestrel::StringValue(u"t"));
        } else {
            value->setValueAt(tuple, kestrel::IntegerValue(cell));
        }
    }
    return held.release();
}

// A value class outside the table of forms: an integer value under a tag of its own.
class ProbeValue final : public kestrel::IntegerValue {
public:
    static const kestrel::ClassTag& probeTag() {
        // Made once on first use and kept until the process ends, so the references returned stay
        // valid. The name has the prefix "Veltrane.value." and the ending "Value" that reading
        // puts around a short name, which is why "XsonProbe" in a document leads here.
        static const auto* const tag = new kestrel::ClassTagDecl("Veltrane.value.XsonProbeValue");
        return *tag;
    }
    explicit ProbeValue(int value) : IntegerValue(value) {}
    const kestrel::ClassTag& getClassTag() const override { return probeTag(); }
    // Instances that are released through this call come from plain new in the creator given to
    // ScopedClass, so delete is the matching end for them.
    void deleteInstance() override { delete this; }
};

// A registered class that is no value.
class NotAValue final : public kestrel::CountedObject {
public:
    void deleteInstance() override { delete this; }
};

// ---- The form of every value class, and reading it back

struct FormRow {
    // Shown by SCOPED_TRACE when a check fails, to tell which row it was.
    const char* proves;
    // A factory and not a value: each test makes an instance of its own from the row and owns it.
    std::function<Value*()> make;
    // Serves twice: as the text expected from writing, and as the document the read test starts
    // from. It must therefore be a notation that fromText() accepts, flags included.
    std::string form;
    // The class read back when it is not the class written.
    const char* readsAs = nullptr;
};

// The table is built on the first call and shared by the two tests below. Since it holds factories
// and texts only, no value changed by one test can reach the other.
const std::vector<FormRow>& formRows() {
    using namespace kestrel;
    // In the forms, __ctag__ is the short class name, __dims__ the sizes and __data__ the content.
    // A class is left out where the elements alone tell it: [1, -2] can only be an integer array.
    // An empty array tells nothing and reads as a string array, so the empty string array is
    // written as [] while an empty integer, double, boolean or null array has to keep its class.
    static const std::vector<FormRow> rows = {
        {"text is written as UTF-8", [] { return make<StringValue>(u"caf\u00e9"); }, "{v: \"caf\xc3\xa9\"}"},
        {"a double is a typed element", [] { return make<DoubleValue>(2.5); }, "{v: 2.5}"},
        {"an integer is a typed element", [] { return make<IntegerValue>(-7); }, "{v: -7}"},
        {"a boolean is a typed element", [] { return make<BooleanValue>(true); }, "{v: true}"},
        {"null is a typed element", [] { return make<NullValue>(); }, "{v: null}"},
        {"a date is its milliseconds since 1970", [] { return dateAt(1234567890123.0); }, "{v: date(1234567890123)}"},
        {"a byte is one byte of binary data", [] { return make<ByteValue>(static_cast<unsigned char>(0x7f)); },
         "{v: ^{__ctag__: \"Byte\", __data__: bin(7f)}}"},
        {"a byte array is its bytes", [] { return arrayOf<ByteArrayValue, unsigned char>({0x01, 0xff}); },
         "{v: ^{__ctag__: \"ByteArray\", __data__: bin(01 ff)}}"},
        {"an empty byte array has empty data", [] { return make<ByteArrayValue>(); },
         "{v: ^{__ctag__: \"ByteArray\", __data__: bin()}}"},
        {"flex null", [] { return flexOf([](FlexValue& f) { f.clear(); }); },
         "{v: ^{__ctag__: \"Flex\", __data__: null}}"},
        {"flex int", [] { return flexOf([](FlexValue& f) { f = 5; }); }, "{v: ^{__ctag__: \"Flex\", __data__: 5}}"},
        {"flex unsigned int is written as an integer", [] { return flexOf([](FlexValue& f) { f = 7u; }); },
         "{v: ^{__ctag__: \"Flex\", __data__: 7}}"},
        {"flex double", [] { return flexOf([](FlexValue& f) { f = 1.5; }); },
         "{v: ^{__ctag__: \"Flex\", __data__: 1.5}}"},
        {"flex float is written as a double", [] { return flexOf([](FlexValue& f) { f = 0.5f; }); },
         "{v: ^{__ctag__: \"Flex\", __data__: 0.5}}"},
        {"flex bool", [] { return flexOf([](FlexValue& f) { f = true; }); },
         "{v: ^{__ctag__: \"Flex\", __data__: true}}"},
        {"flex byte is one byte", [] { return flexOf([](FlexValue& f) { f = static_cast<unsigned char>(9); }); },
         "{v: ^{__ctag__: \"Flex\", __data__: bin(09)}}"},
        {"flex wide text is written as UTF-8", [] { return flexOf([](FlexValue& f) { f = u"\u00e9"; }); },
         "{v: ^{__ctag__: \"Flex\", __data__: \"\xc3\xa9\"}}"},
        {"flex narrow text is written unchanged", [] { return flexOf([](FlexValue& f) { f = "abc"; }); },
         "{v: ^{__ctag__: \"Flex\", __data__: \"abc\"}}"},
        {"a hash table writes each key's text and its item by the same rule", [] { return hashTable(); },
         "{v: ^{__ctag__: \"HashTable\", __data__: ^{a: 1, 5: \"x\"}}}"},
        {"an empty hash table has no data", [] { return make<HashTableValue>(); },
         "{v: ^{__ctag__: \"HashTable\"}}"},
        {"a bitset has its bit count and its words", [] { return bitset(10, {0, 9}); },
         "{v: ^{__ctag__: \"Bitset\", __dims__: ^[10], __data__: bin(01 02 00 00)}}"},
        {"a bitset without words has no data", [] { return bitset(0, {}); },
         "{v: ^{__ctag__: \"Bitset\", __dims__: ^[0]}}"},
        {"a 2D bitset has X and Y", [] { return bitset2D(2, 3, {5}); },
         "{v: ^{__ctag__: \"Bitset2D\", __dims__: ^[2, 3], __data__: bin(20 00 00 00)}}"},
        {"a 3D bitset has X, Y and Z", [] { return bitset3D(1, 2, 3, {5}); },
         "{v: ^{__ctag__: \"Bitset3D\", __dims__: ^[1, 2, 3], __data__: bin(20 00 00 00)}}"},
        {"a bit fingerprint past one word", [] { return bitFingerprint(33, {32}); },
         "{v: ^{__ctag__: \"BitFingerprint\", __dims__: ^[33], __data__: bin(00 00 00 00 01 00 00 00)}}"},
        {"a missing value keeps its text",
         [] {
             auto* missing = MissingValue::newInstance();
             missing->setMissingString(WideString(u"n/a"));
             return missing;
         },
         "{v: ^{__ctag__: \"Missing\", __data__: \"n/a\"}}"},
        {"a string array is a plain array", [] { return stringsOf({u"a", u"\u00e9"}); },
         "{v: ^[\"a\", \"\xc3\xa9\"]}"},
        {"an empty string array is an empty array", [] { return stringsOf({}); }, "{v: ^[]}"},
        {"a string fingerprint keeps its class", [] { return stringFingerprintOf({u"x"}); },
         "{v: ^{__ctag__: \"StringFingerprint\", __data__: ^[\"x\"]}}"},
        {"an empty string fingerprint has no data", [] { return stringFingerprintOf({}); },
         "{v: ^{__ctag__: \"StringFingerprint\"}}"},
        {"an integer array is a plain array", [] { return arrayOf<IntegerArrayValue, int>({1, -2}); },
         "{v: ^[1, -2]}"},
        {"an empty integer array keeps its class", [] { return make<IntegerArrayValue>(); },
         "{v: ^{__ctag__: \"IntegerArray\"}}"},
        {"a double array is a plain array", [] { return arrayOf<DoubleArrayValue, double>({0.5}); }, "{v: ^[0.5]}"},
        {"an empty double array keeps its class", [] { return make<DoubleArrayValue>(); },
         "{v: ^{__ctag__: \"DoubleArray\"}}"},
        {"a boolean array is a plain array", [] { return arrayOf<BooleanArrayValue, bool>({true, false}); },
         "{v: ^[true, false]}"},
        {"an empty boolean array keeps its class", [] { return make<BooleanArrayValue>(); },
         "{v: ^{__ctag__: \"BooleanArray\"}}"},
        {"an integer fingerprint keeps its class", [] { return arrayOf<IntegerFingerprintValue, int>({3}); },
         "{v: ^{__ctag__: \"IntegerFingerprint\", __data__: ^[3]}}"},
        {"a double fingerprint keeps its class", [] { return arrayOf<DoubleFingerprintValue, double>({0.25}); },
         "{v: ^{__ctag__: \"DoubleFingerprint\", __data__: ^[0.25]}}"},
        {"an empty integer fingerprint has no data", [] { return make<IntegerFingerprintValue>(); },
         "{v: ^{__ctag__: \"IntegerFingerprint\"}}"},
        {"a null array is one null per item", [] { return nullArray(3); }, "{v: ^[null, null, null]}"},
        {"an empty null array keeps its class", [] { return nullArray(0); }, "{v: ^{__ctag__: \"NullArray\"}}"},
        {"a value array writes each item by its own rule", [] { return valueArray(); },
         "{v: ^{__ctag__: \"ValueArray\", __data__: ^[1, \"s\", date(86400000)]}}"},
        {"an empty value array has no data", [] { return make<ValueArrayValue>(); },
         "{v: ^{__ctag__: \"ValueArray\"}}"},
        {"a flex array writes each item as a flex value",
         [] {
             // The item keeps its full tagged form although the array's class already says flex,
             // so each item can be read on its own.
             auto* array = FlexArrayValue::newInstance();
             array->appendValue(FlexValue(4));
             return array;
         },
         "{v: ^{__ctag__: \"FlexArray\", __data__: ^[^{__ctag__: \"Flex\", __data__: 4}]}}"},
        {"a bitset array writes each item as a bitset",
         [] {
             auto* array = BitsetArrayValue::newInstance();
             // Position 1 of three bits is the value 2 in the first byte, hence the data 02 00 00
             // 00. The holder frees this bitset after the array has been given its item by
             // reference.
             ObjPtr<Value> bits(bitset(3, {1}));
             array->appendValue(*bits);
             return array;
         },
         "{v: ^{__ctag__: \"BitsetArray\", "
         "__data__: ^[^{__ctag__: \"Bitset\", __dims__: ^[3], __data__: bin(02 00 00 00)}]}}"},
        {"one dimension of integers is a flat array and reads back as an integer array",
         [] { return nDim({2}, {1, 2}); }, "{v: ^[1, 2]}", "Veltrane.value.IntegerArrayValue"},
        {"two dimensions of integers are nested arrays", [] { return nDim({2, 2}, {1, 2, 3, 4}); },
         "{v: ^[^[1, 2], ^[3, 4]]}"},
        {"mixed items keep the class and the dimensions", [] { return nDim({1, 2}, {1, -1}); },
         "{v: ^{__ctag__: \"NDimensionalValueArray\", __dims__: ^[1, 2], __data__: ^[^[1, \"t\"]]}}"},
        {"no items: dimensions without data", [] { return nDim({2, 0}, {}); },
         "{v: ^{__ctag__: \"NDimensionalValueArray\", __dims__: ^[2, 0]}}"},
    };
    // Among the n-dimensional rows, cells of one kind are written without a class, and one
    // dimension then looks the same as an integer array. That row names the class it reads back
    // as; the two-dimensional one stays n-dimensional because its arrays are nested.
    return rows;
}

TEST(XsonValueForms, EveryValueClassHasItsForm) {
    for (const FormRow& row : formRows()) {
        SCOPED_TRACE(row.proves);
        // The holder takes the value over from the factory, so it is freed also when writing it
        // throws.
        ObjPtr<Value> value(row.make());
        EXPECT_EQ(formOf(*value), row.form);
    }
}

TEST(XsonValueForms, EveryFormReadsBackToTheSameForm) {
    for (const FormRow& row : formRows()) {
        SCOPED_TRACE(row.proves);
        // Made for its class tag only. What is read below comes from the expected text and not
        // from what the serializer writes, so an error in writing cannot hide one in reading.
        ObjPtr<Value> value(row.make());
        const auto document = XsonDocument::fromText(row.form);
        ObjPtr<Value> read = readFirst(*document);
        EXPECT_EQ(tagOf(*read), row.readsAs != nullptr ? row.readsAs : tagOf(*value));
        // Writing the value again shows content that reading lost or moved, which the class check
        // above cannot see.
        EXPECT_EQ(formOf(*read), row.form);
    }
}

// Looks at the values themselves, because comparing forms has a blind spot: a flex value holding
// 7u and one holding 7 have the same form, so the change of kind would pass the test above
// unnoticed.
TEST(XsonValueForms, ContentSurvivesTheRoundTrip) {
    using namespace kestrel;
    // Flex values come back in the kinds the document can tell apart.
    struct FlexRow {
        const char* proves;
        std::function<void(FlexValue&)> set;
        // The kind after the round trip, which differs from the kind written where the document
        // has one form for both, as for float and double.
        FlexValue::StorageType readsAs;
    };
    const FlexRow flexRows[] = {
        {"unsigned int reads back as int", [](FlexValue& f) { f = 7u; }, FlexValue::intType},
        {"float reads back as double", [](FlexValue& f) { f = 0.5f; }, FlexValue::doubleType},
        {"wide text reads back as narrow text", [](FlexValue& f) { f = u"\u00e9"; }, FlexValue::cstringType},
        {"a byte reads back as a byte", [](FlexValue& f) { f = static_cast<unsigned char>(9); }, FlexValue::byteType},
        {"null reads back as null", [](FlexValue& f) { f.clear(); }, FlexValue::nullType},
    };
    for (const FlexRow& row : flexRows) {
        SCOPED_TRACE(row.proves);
        ObjPtr<Value> written(flexOf(row.set));
        const auto document = XsonDocument::fromText(formOf(*written));
        ObjPtr<Value> read = readFirst(*document);
        EXPECT_EQ(as<FlexValue>(*read).getStorageType(), row.readsAs);
    }

    // Hash-table keys come back as text values, with text outside ASCII intact.
    {
        auto* table = HashTableValue::newInstance();
        // The holder owns the table; the raw pointer stays for the calls that need the table's own
        // class.
        ObjPtr<Value> written(table);
        table->addKeyAndItem(IntegerValue(5), IntegerValue(1));
        table->addKeyAndItem(StringValue(u"\u00e9t\u00e9"), IntegerValue(2));
        const auto document = XsonDocument::fromText(formOf(*table));
        ObjPtr<Value> read = readFirst(*document);
        auto& back = as<HashTableValue>(*read);
        // An assertion and not an expectation, since the key at index 0 is fetched next and needs
        // a table that has one.
        ASSERT_EQ(back.getSize(), 2u);
        EXPECT_EQ(tagOf(*back.getIthKey(0)), "Veltrane.value.StringValue");
        // The key was the integer 5 when written and is found as the text "5" now. The indexes 0
        // and 1 also show that the order of the keys is kept.
        EXPECT_EQ(back.findKeyIndex(StringValue(u"5")), 0);
        EXPECT_EQ(back.findKeyIndex(StringValue(u"\u00e9t\u00e9")), 1);
    }

    // Bits, counts and bytes; a grid of another shape handed back to the pool first must not
    // move the bits read.
    {
        // Both shapes have six cells, so a stale 3 by 2 shape would still fit the data but put the
        // bits elsewhere: position 3 would be (1,1) there and position 5 would be (2,1). The
        // reset() gives the grid back before the read asks for one.
        ObjPtr<Value> other(bitset2D(3, 2, {0}));
        other.reset();
        // The byte 28 has bits 3 and 5 set. With three Y values for each X, 3 = 1 * 3 + 0 and 5 =
        // 1 * 3 + 2, so the bits on must be (1,0) and (1,2).
        ObjPtr<Value> read = readText("{v: {__ctag__: \"Bitset2D\", __dims__: [2, 3], __data__: bin(28 00 00 00)}}");
        auto& bits = as<BitsetValue2D>(*read);
        EXPECT_EQ(bits.getNumX(), 2u);
        EXPECT_EQ(bits.getNumY(), 3u);
        EXPECT_TRUE(bits.isOn(1, 0));
        EXPECT_TRUE(bits.isOn(1, 2));
        EXPECT_EQ(bits.getNumBitsOn(), 2u);
    }
    {
        ObjPtr<Value> read = readText("{v: [null, null, null]}");
        EXPECT_EQ(tagOf(*read), "Veltrane.value.NullArrayValue");
        // A null array has no content apart from its length, so the size is all there is to check.
        EXPECT_EQ(read->getSize(), 3u);
    }
    {
        ObjPtr<Value> written(dateAt(1234567890123.0));
        const auto document = XsonDocument::fromText(formOf(*written));
        ObjPtr<Value> read = readFirst(*document);
        // The exact comparison is right here: a double holds whole numbers of this size without
        // rounding.
        EXPECT_EQ(as<DateTimeValue>(*read).getMillisecondsSince1970(), 1234567890123.0);
    }
}

// ---- Reading forms that no value writes

TEST(XsonValueReading, UntaggedFormsReadByTheKindsOfTheirElements) {
    // Each row is read and written again. The class shows which rule the reader chose, and the
    // form shows what it took from the document, written the way a value of that class is written.
    struct Row {
        const char* proves;
        const char* document;
        const char* readsAs;
        const char* form;
    };
    // Some rows traced: 513 is 0x0201 and so becomes the bytes 01 02 00 00, and 40 bits need the
    // second word. In [[1, 2, 3], [4]] the outer length 2 and the first row's length 3 give the
    // sizes, and the two cells that the second row lacks stay null. A bitset takes its count only
    // along with data, so [7] alone comes back as [0], whereas an n-dimensional value is given its
    // sizes even without data.
    const Row rows[] = {
        {"an array of dates is a value array of dates", "{v: [date(5), date(6)]}", "Veltrane.value.ValueArrayValue",
         "{v: ^{__ctag__: \"ValueArray\", __data__: ^[date(5), date(6)]}}"},
        {"an object without a class is a hash table of its members", "{v: {a: 1, b: \"x\"}}",
         "Veltrane.value.HashTableValue", "{v: ^{__ctag__: \"HashTable\", __data__: ^{a: 1, b: \"x\"}}}"},
        {"an empty array is an empty string array", "{v: []}", "Veltrane.value.StringArrayValue", "{v: ^[]}"},
        {"kind 3 reads as text", "{v: kind(3, \"abc\")}", "Veltrane.value.StringValue", "{v: \"abc\"}"},
        {"an unknown kind reads as text", "{v: kind(42, \"odd\")}", "Veltrane.value.StringValue", "{v: \"odd\"}"},
        {"nested arrays take their sizes from the first sub-array at each depth; short rows leave nulls",
         "{v: [[1, 2, 3], [4]]}", "Veltrane.value.NDimensionalValueArrayValue",
         "{v: ^{__ctag__: \"NDimensionalValueArray\", __dims__: ^[2, 3], __data__: ^[^[1, 2, 3], ^[4, null, null]]}}"},
        {"bitset words given as integers are laid out low byte first",
         "{v: {__ctag__: \"Bitset\", __dims__: [40], __data__: [513, 1]}}", "Veltrane.value.BitsetValue",
         "{v: ^{__ctag__: \"Bitset\", __dims__: ^[40], __data__: bin(01 02 00 00 01 00 00 00)}}"},
        {"a bitset without data keeps its created size", "{v: {__ctag__: \"Bitset\", __dims__: [7]}}",
         "Veltrane.value.BitsetValue", "{v: ^{__ctag__: \"Bitset\", __dims__: ^[0]}}"},
        {"an n-dim object without data has its dimensions",
         "{v: {__ctag__: \"NDimensionalValueArray\", __dims__: [1, 2]}}",
         "Veltrane.value.NDimensionalValueArrayValue", "{v: ^[^[null, null]]}"},
        {"flex data of another kind is taken as narrow text", "{v: {__ctag__: \"Flex\", __data__: kind(3, \"t\")}}",
         "Veltrane.value.FlexValue", "{v: ^{__ctag__: \"Flex\", __data__: \"t\"}}"},
        {"a class without a form of its own takes the data array's elements",
         "{v: {__ctag__: \"StringArray\", __data__: [\"p\"]}}",
         "Veltrane.value.StringArrayValue", "{v: ^[\"p\"]}"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        ObjPtr<Value> read = readText(row.document);
        EXPECT_EQ(tagOf(*read), row.readsAs);
        EXPECT_EQ(formOf(*read), row.form);
    }
}

TEST(XsonValueReading, MalformedFormsFailWithTheirMessages) {
    struct Row {
        const char* proves;
        const char* document;
        const char* message;
    };
    // The type in the array messages is the kind of the element met: 8 for an object, 6 for binary
    // data. In the last row the first sub-array fixes the sizes as (2,1), so the 3 at (1,1) is out
    // of range. A row that is too long is an error, while one that is too short is filled with
    // nulls.
    const Row rows[] = {
        {"an array of objects", "{v: [{a: 1}]}", "Can't deserialize an array of values of type 8"},
        {"an array of bytes", "{v: [bin(01)]}", "Can't deserialize an array of values of type 6"},
        {"an array of kind 3", "{v: [kind(3, \"x\")]}", "Can't deserialize an array of values of type 3"},
        {"a byte without data", "{v: {__ctag__: \"Byte\"}}", "Couldn't get data for deserializing a binary value."},
        {"a byte array whose data is text", "{v: {__ctag__: \"ByteArray\", __data__: \"x\"}}",
         "Couldn't get data for deserializing a binary value."},
        {"a byte of two bytes", "{v: {__ctag__: \"Byte\", __data__: bin(01 02)}}",
         "Unexpected data size 2 while deserializing a byte value."},
        {"a flex without data", "{v: {__ctag__: \"Flex\"}}", "Couldn't get data for deserializing a flex value."},
        {"a flex of two bytes", "{v: {__ctag__: \"Flex\", __data__: bin(01 02)}}",
         "Binary data of size 1 was expected while deserializing a flex value; instead got data of size 2."},
        {"a hash table whose data is no object", "{v: {__ctag__: \"HashTable\", __data__: [1]}}",
         "Couldn't get data for deserializing a hash table value."},
        {"a missing value whose data is no text", "{v: {__ctag__: \"Missing\", __data__: 5}}",
         "Couldn't get data for deserializing a missing value."},
        {"a bitset without counts", "{v: {__ctag__: \"Bitset\"}}", "Couldn't determine dimensions."},
        {"a bitset whose data is text", "{v: {__ctag__: \"Bitset\", __dims__: [4], __data__: \"x\"}}",
         "Invalid data type for deserializing a bitset value."},
        {"a 2D bitset with one count", "{v: {__ctag__: \"Bitset2D\", __dims__: [4], __data__: bin(ff)}}",
         "Couldn't determine bitset counts for Veltrane.value.Bitset2DValue value"},
        {"an n-dim object whose data is text",
         "{v: {__ctag__: \"NDimensionalValueArray\", __dims__: [2], __data__: \"x\"}}",
         "Couldn't get data for deserializing an n-dim array."},
        {"a nested array with a scalar where a row belongs", "{v: [[1], 2]}",
         "Unexpected element type 2 is encountered while deserializing an n-dim array."},
        {"a nested array with a row longer than the first",
         "{v: [[1], [2, 3]]}",
         "The requested index (1,1) is out of range.  The size of the n-dimensional array is (2,1)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        // The whole text is compared, so changing the wording of a message breaks its row. A read
        // that succeeds gives the empty text and fails the row too.
        EXPECT_EQ(readFailure(row.document), row.message);
    }
}

TEST(XsonValueReading, AFailedReadLeavesTheValueMadeSoFarInTheHolder) {
    // The class read and its shape: the sizes of an n-dimensional value, the item count otherwise.
    const auto shapeOf = [](const Value& value) {
        // The tag is compared before the cast, which is valid only for this class. getSize() would
        // give one number, whereas the sizes tell 2x3 from 3x2.
        if (value.getClassTag() == kestrel::NDimensionalValueArrayValue::Tag()) {
            const auto& sizes = static_cast<const kestrel::NDimensionalValueArrayValue&>(value).getDimensions();
            std::string text;
            for (std::uint32_t i = 0; i < sizes.getSize(); ++i) {
                text += (i > 0 ? "x" : "") + std::to_string(sizes[i]);
            }
            return tagOf(value) + " " + text;
        }
        return tagOf(value) + " " + std::to_string(value.getSize());
    };
    struct Row {
        const char* proves;
        const char* document;
        const char* holds;
    };
    const Row rows[] = {
        {"an n-dim value refused for its data keeps the sizes it was given",
         "{v: {__ctag__: \"NDimensionalValueArray\", __dims__: [2, 3], __data__: \"x\"}}",
         "Veltrane.value.NDimensionalValueArrayValue 2x3"},
        {"a value array keeps the items read before the one that failed",
         "{v: {__ctag__: \"ValueArray\", __data__: [1, {__ctag__: \"Byte\"}]}}", "Veltrane.value.ValueArrayValue 1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        const auto document = XsonDocument::fromText(row.document);
        // The holder is declared here and not taken from readFirst(), because it has to outlive
        // the exception. A caller must not take a filled holder for a successful read: in the
        // second row it holds the value array with the item 1, although the byte after it failed.
        ObjPtr<Value> holder;
        EXPECT_THROW(XSONUtils::deserializeValue(document->first(), holder), kestrel::Exception);
        // Stops the test before the holder is dereferenced.
        ASSERT_NE(holder.get(), nullptr);
        EXPECT_EQ(shapeOf(*holder), row.holds);
    }
}

TEST(XsonValueReading, FailuresNameTheFunctionsTheyPassed) {
    try {
        // The byte has no data, so the innermost reader throws, and each function on the way out
        // adds its name to the stack.
        readText("{v: {__ctag__: \"ValueArray\", __data__: [{__ctag__: \"Byte\"}]}}");
        FAIL() << "no failure";
    } catch (const kestrel::Exception& e) {
        // A value array of bytes: the error passes through the array rule and the binary reader.
        EXPECT_TRUE(stackMentions(e, "XSONUtils::deserializeBinaryValue")) << kestrel::test::narrow(e.what());
        // This is a check of its own: the name is no part of "XSONUtils::deserializeBinaryValue",
        // so the line above cannot satisfy it.
        EXPECT_TRUE(stackMentions(e, "XSONUtils::deserializeValue")) << kestrel::test::narrow(e.what());
    }
}

// ---- Reading creates only registered value classes and bounds what it allocates

TEST(XsonValueReading, OnlyValueClassesAlreadyBoundAreCreated) {
    // The name ends in "Value" twice because reading adds that ending to the short name:
    // "XsonNotAValue" in the document becomes this tag.
    const kestrel::ClassTag notAValueTag("Veltrane.value.XsonNotAValueValue");
    // Both bindings are named locals so that they last until the rows below have been read.
    const kestrel::test::ScopedClass notAValue(notAValueTag, [] { return new NotAValue(); });
    const kestrel::test::ScopedClass probe(ProbeValue::probeTag(), [] { return new ProbeValue(0); });
    // Registered as a name, bound to no class: reading must not go looking for a library.
    const kestrel::ClassTag unbound("Veltrane.value.XsonUnboundValue");

    struct Row {
        const char* proves;
        const char* document;
        const char* message;
    };
    const Row rows[] = {
        {"a name nothing registered", "{v: {__ctag__: \"NoSuchThing\"}}",
         "Class Veltrane.value.NoSuchThingValue not registered."},
        {"a registered name without a class", "{v: {__ctag__: \"XsonUnbound\"}}",
         "Class Veltrane.value.XsonUnboundValue not registered."},
        {"a class that is no value", "{v: {__ctag__: \"XsonNotAValue\"}}",
         "Class Veltrane.value.XsonNotAValueValue is not a value class."},
        {"a bound value class outside the table of forms", "{v: {__ctag__: \"XsonProbe\"}}", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        // The last row has an empty message, so it must be read without an error: having no kind
        // in the table of forms does not keep a bound value class from being created.
        EXPECT_EQ(readFailure(row.document), row.message);
    }
}

TEST(XsonValueReading, SizesAndNestingFromTheDocumentAreBounded) {
    struct Row {
        const char* proves;
        const char* document;
        const char* message;
    };
    // The product 65536 * 65536 is 4294967296, which becomes 0 in 32 bits, so a check on the
    // wrapped product would let it through. The bit classes and the n-dimensional value have
    // limits of their own, 10000000 and 1048576 cells. The last row has no data at all, since the
    // sizes alone already decide how many cells the value would get.
    const Row rows[] = {
        {"a negative count", "{v: {__ctag__: \"Bitset\", __dims__: [-1], __data__: bin(ff)}}",
         "Invalid dimension -1 while deserializing a value."},
        {"more bits than a bitset may hold, backed by one byte",
         "{v: {__ctag__: \"Bitset\", __dims__: [2000000000], __data__: bin(ff)}}",
         "The sizes read describe more than 10000000 cells."},
        {"counts whose product overflows 32 bits",
         "{v: {__ctag__: \"Bitset2D\", __dims__: [65536, 65536], __data__: bin(ff)}}",
         "The sizes read describe more than 10000000 cells."},
        {"an n-dim array of four billion cells without data",
         "{v: {__ctag__: \"NDimensionalValueArray\", __dims__: [65536, 65536]}}",
         "The sizes read describe more than 1048576 cells."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        EXPECT_EQ(readFailure(row.document), row.message);
    }

    // Deeply nested arrays and objects, built without recursion.
    for (const bool arrays : {true, false}) {
        SCOPED_TRACE(arrays ? "arrays" : "objects");
        XsonDocument document;
        // A stack of the generators still open: the document's own at the bottom, the innermost at
        // the back. Each member has to be written through the innermost one, as the document
        // throws when an outer generator is used while an inner one is open.
        std::vector<kestrel::iXSONGenerator*> open{document.generator()};
        for (int depth = 0; depth < 1000; ++depth) {
            // The outermost element is the member "v" of the document; below it, array items have
            // the key "0" and object members the key "a".
            const char* key = depth == 0 ? "v" : arrays ? "0" : "a";
            open.push_back(arrays ? open.back()->beginArray(key, true) : open.back()->beginObject(key, true));
        }
        open.back()->writeInteger(arrays ? "0" : "a", 1);
        // Ends the elements from the inside out and stops at the document's own generator, which
        // was not begun here and throws when it is ended as an object.
        while (open.size() > 1) {
            if (arrays) {
                open.back()->endArray();
            } else {
                open.back()->endObject();
            }
            open.pop_back();
        }
        try {
            readFirst(document);
            FAIL() << "no failure";
        } catch (const kestrel::Exception& e) {
            // 1000 levels are far past the limit of 64, so the reader has to give up on the way
            // down and not follow the nesting to its end.
            EXPECT_EQ(messageOf(e), u"XSON elements are nested deeper than 64 levels");
        }
    }
}

// ---- Writing

TEST(XsonValueWriting, AClassOutsideTheTableIsWrittenAsTextWithAWarning) {
    // Emptied first, so that the warning found below can only come from this test.
    kestrel::test::clearErrorLog();
    ProbeValue probe(42);
    // -1 means that the tag has no kind in the table, although the class derives from
    // IntegerValue. This is what sends the probe to the text form.
    EXPECT_EQ(XSONUtils::getValueTagType(probe.getClassTag()), -1);
    // The number is written as text and without a class, so a reader would get a string value back
    // from it.
    EXPECT_EQ(formOf(probe), "{v: \"42\"}");
    EXPECT_TRUE(logMentions("Can't properly serialize a value of type Veltrane.value.XsonProbeValue for property v. "
                            "The value is serialized as a string."));
}

TEST(XsonValueWriting, AFailingGeneratorStillSeesEveryObjectAndArrayEnded) {
    XsonDocument document;
    // Makes the generator fail when it meets this key, which comes up only deep inside the value:
    // in the hash table that is an item of the value array.
    document.failOnKey("boom");
    auto* array = kestrel::ValueArrayValue::newInstance();
    ObjPtr<Value> value(array);
    auto* table = kestrel::HashTableValue::newInstance();
    // The empty integer array is written as an object with its class, so the failure comes while
    // beginning an element and not while writing a plain number or text.
    table->addKeyAndItem(kestrel::StringValue(u"boom"), kestrel::IntegerArrayValue());
    // The array takes the table over, so the one holder above is enough for both.
    array->appendValue(table);
    try {
        XSONUtils::serializeProperty("v", *value, document.generator());
        FAIL() << "no failure";
    } catch (const kestrel::Exception& e) {
        EXPECT_TRUE(stackMentions(e, "XSONUtils::serializeProperty")) << kestrel::test::narrow(e.what());
    }
    // Checked after the exception has passed: the objects and arrays that were open when the key
    // failed must all have been ended on the way out. The text below shows them closed around an
    // empty table, without a trace of the failed member.
    EXPECT_TRUE(document.complete());
    EXPECT_EQ(document.text(), "{v: {__ctag__: \"ValueArray\", __data__: [{__ctag__: \"HashTable\", __data__: {}}]}}");
}

TEST(XsonValueWriting, TheDebugTargetTracesWritingAndReading) {
    kestrel::test::clearErrorLog();
    // The setting belongs to the Exception class and not to this test, so it is switched off again
    // as soon as the writing and reading are done.
    kestrel::Exception::setDebugTarget(XSONUtils::kDebugTarget, true);
    ObjPtr<Value> byte(make<kestrel::ByteValue>(static_cast<unsigned char>(1)));
    const auto document = XsonDocument::fromText(formOf(*byte));
    readFirst(*document);
    kestrel::Exception::setDebugTarget(XSONUtils::kDebugTarget, false);
    // One trace line serves both binary kinds, which is why it names byteType and byteArrayType
    // for a single byte.
    EXPECT_TRUE(
        logMentions("XSONUtils::serializeProperty: byteType, byteArrayType, classTag = Veltrane.value.ByteValue"));
    EXPECT_TRUE(logMentions("XSONUtils::deserializeValue: xsonObject -- objEl: classTag = Veltrane.value.ByteValue, "
                            "objEl->getString() = Byte"));
}

// ---- Properties

// A property collection of the library, made by its class tag.
kestrel::Ptr<kestrel::iPropertyCollection> newCollection() {
    ObjPtr<kestrel::Object> made(kestrel::newInstance(VLT_PropertyCollectionClassTag));
    // The object is held under its base class first and then asked for the interface by tag. The
    // order matters: the first holder gives it up only after the collection pointer has it, so it
    // has an owner at each step and just one at the end.
    kestrel::Ptr<kestrel::iPropertyCollection> collection(
        static_cast<kestrel::iPropertyCollection*>(made->getAs(kestrel::iPropertyCollection::Tag())));
    made.release();
    return collection;
}

TEST(XsonProperties, AnElementBecomesAPropertyNamedByItsKey) {
    kestrel::Ptr<kestrel::iPropertyCollection> collection = newCollection();
    const auto document = XsonDocument::fromText("{\"caf\xc3\xa9\": [1, 2], b: \"x\"}");
    kestrel::iXSONParser* parser = document->parser();
    // nextElement() returns null after the last member, which ends the loop.
    while (kestrel::iXSONElement* element = parser->nextElement()) {
        XSONUtils::deserializeProperty(element, collection.get());
    }
    ASSERT_EQ(collection->getSize(), 2u);
    const kestrel::iProperty* first = collection->get(0u);
    // The key is UTF-8 in the document and the property name is UTF-16, so the accented letter
    // shows that the key is converted and not copied byte by byte.
    EXPECT_EQ(std::u16string(first->getName()), u"caf\u00e9");
    EXPECT_EQ(tagOf(first->getValue()), "Veltrane.value.IntegerArrayValue");
    EXPECT_EQ(formOf(first->getValue()), "{v: ^[1, 2]}");
}

TEST(XsonProperties, ANameAlreadyDefinedFailsAndChangesNothing) {
    kestrel::Ptr<kestrel::iPropertyCollection> collection = newCollection();
    collection->define(u"a", kestrel::IntegerValue(1), 0);
    // The value in the document is well formed, so the taken name is the reason left for the
    // failure.
    const auto document = XsonDocument::fromText("{a: {__ctag__: \"ValueArray\", __data__: [\"big\"]}}");
    EXPECT_THROW(XSONUtils::deserializeProperty(document->first(), collection.get()), kestrel::Exception);
    ASSERT_EQ(collection->getSize(), 1u);
    // The property must still have its old value 1, neither replaced nor emptied by the failed
    // call.
    EXPECT_EQ(formOf(collection->get(0u)->getValue()), "{v: 1}");
}

// ---- The test document itself: it must catch a form that breaks the generator's contract

TEST(XsonTestDocument, BreachesOfTheGeneratorContractThrow) {
    using Breach = std::function<void(kestrel::iXSONGenerator* root)>;
    // The writing tests rely on the document to refuse wrong calls, so each kind of wrong call is
    // made here on purpose. Members of an object must go through the generator that beginObject()
    // returned, and that generator is finished after its one matching end call.
    const std::pair<const char*, Breach> rows[] = {
        {"a member through the outer generator while an object is open",
         [](kestrel::iXSONGenerator* root) {
             root->beginObject("o", true);
             root->writeInteger("i", 1);
         }},
        {"a member after the end",
         [](kestrel::iXSONGenerator* root) {
             kestrel::iXSONGenerator* object = root->beginObject("o", true);
             object->endObject();
             object->writeInteger("i", 1);
         }},
        {"an object ended twice",
         [](kestrel::iXSONGenerator* root) {
             kestrel::iXSONGenerator* object = root->beginObject("o", true);
             object->endObject();
             object->endObject();
         }},
        {"an object ended as an array",
         [](kestrel::iXSONGenerator* root) { root->beginObject("o", true)->endArray(); }},
        {"the document ended as an object", [](kestrel::iXSONGenerator* root) { root->endObject(); }},
    };
    for (const auto& [proves, breach] : rows) {
        SCOPED_TRACE(proves);
        // A new document for each row, so that one breach cannot cause the exception expected from
        // the next.
        XsonDocument document;
        EXPECT_THROW(breach(document.generator()), kestrel::Exception);
    }
}

// ---- Keys and class tags

TEST(XsonHelpers, ValueKindsFollowTheExactClassTag) {
    struct Row {
        const kestrel::ClassTag& tag;
        int kind;
    };
    const Row rows[] = {
        {kestrel::StringValue::Tag(), XSONUtils::stringType},
        {kestrel::DateTimeValue::Tag(), XSONUtils::dateTimeType},
        {kestrel::BitsetValue2D::Tag(), XSONUtils::bitset2DType},
        {kestrel::MissingValue::Tag(), XSONUtils::missingType},
        {kestrel::NDimensionalValueArrayValue::Tag(), XSONUtils::nDimValueArrayType},
        // A subclass with a tag of its own has no kind, nor has a class that is no value.
        {ProbeValue::probeTag(), -1},
        {kestrel::ArrayValue::Tag(), -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag.getName());
        // Kinds are looked up by the tag itself and not by inheritance: the probe derives from an
        // integer value and still gets -1.
        EXPECT_EQ(XSONUtils::getValueTagType(row.tag), row.kind);
    }
}

TEST(XsonHelpers, NodeClassTagsAreShortenedAndRebuilt) {
    struct ShortRow {
        const char* tag;
        const char* shortName;
    };
    // Only the prefix of the node classes is cut off. A tag from "Veltrane.value." stays whole, so
    // the short name can still be told apart from that of a node.
    const ShortRow shortRows[] = {
        {"Veltrane.data.BaseNode", "BaseNode"},
        {"Veltrane.value.StringValue", "Veltrane.value.StringValue"},
    };
    for (const ShortRow& row : shortRows) {
        SCOPED_TRACE(row.tag);
        kestrel::NarrowString shortName;
        XSONUtils::getShortNodeClassTag(kestrel::ClassTag(row.tag), shortName);
        EXPECT_STREQ(shortName.c_str(), row.shortName);
    }

    struct TagRow {
        const char* document;
        const char* tag;
    };
    // In the first row the tag is not the first member, so the search has to pass over "a". A bare
    // name gets the node prefix back, a name from another family is kept as it is, and a document
    // without a tag counts as a base node.
    const TagRow tagRows[] = {
        {"{a: 1, __ctag__: \"BaseNode\"}", "Veltrane.data.BaseNode"},
        {"{__ctag__: \"ObjectTransportNode\"}", "Veltrane.data.ObjectTransportNode"},
        {"{__ctag__: \"Other.data.Node\"}", "Other.data.Node"},
        {"{a: 1}", "Veltrane.data.BaseNode"},
    };
    for (const TagRow& row : tagRows) {
        SCOPED_TRACE(row.document);
        const auto document = XsonDocument::fromText(row.document);
        kestrel::iXSONParser* parser = document->parser();
        kestrel::NarrowString tag;
        XSONUtils::getNodeClassTag(parser, tag);
        // The result comes back through the second argument, also when the document has no tag.
        EXPECT_STREQ(tag.c_str(), row.tag);
        // Rewound in every case.
        EXPECT_STREQ(parser->nextElement()->getKey(), document->first()->getKey());
    }
}

TEST(XsonHelpers, FindingAKeyConsumesTheElementsBeforeIt) {
    // The member written with "~" has no key. Two members share the key "a", so the value returned
    // tells which of them was found.
    const auto document = XsonDocument::fromText("{a: 1, ~: 2, b: 3, a: 4}");
    kestrel::iXSONParser* parser = document->parser();
    EXPECT_EQ(XSONUtils::findElementByKey(parser, "b")->getInteger(), 3);
    // Read on from there: the later "a", not the first one.
    EXPECT_EQ(XSONUtils::findElementByKey(parser, "a")->getInteger(), 4);
    // Both members "a" now lie behind the parser, so the search runs to the end and returns null,
    // although the key is in the document.
    EXPECT_EQ(XSONUtils::findElementByKey(parser, "a"), nullptr);
    // Without this the search below would start at the end, past the element it is looking for.
    parser->rewind();
    // A null key finds the element without one.
    EXPECT_EQ(XSONUtils::findElementByKey(parser, nullptr)->getInteger(), 2);
}

}  // namespace
