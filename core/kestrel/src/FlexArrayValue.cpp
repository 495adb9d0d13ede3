// kestrel::FlexArrayValue and the conversions into and out of it.
#include "kestrel/FlexArrayValue.h"

#include "kestrel/BitsetValue.h"
#include "kestrel/BooleanArrayValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/ByteArrayStreamValue.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/ByteStream.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NullArrayValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/ValueArrayValue.h"
#include "kestrelCore/CatchProtocol.h"

namespace kestrel {

// An array whose items are FlexValues, so each item has its own kind and numbers, texts and nulls
// can stand side by side. Reading one item converts just that item, while reading the whole array
// as numbers or booleans joins the lists of all items. getArrayValue turns the array into one of a
// concrete class, chosen by what the items hold. The functions near the end convert between this
// class and the other value classes, and registerConverters creates the converter objects for
// them.
KESTREL_DEFINE_CLASS(FlexArrayValue, "Veltrane.value.FlexArrayValue", ArrayValue)

namespace {

constexpr const char16_t* kClass = u"FlexArrayValue";

// Each item's own list of T (a text item read as a list), appended in item order.
template <class T>
void joinItemLists(const Array<FlexValue>& items, Array<T>& out) {
    // The result need not have one element per item. The integer 1, a text listing 2 and 3, and a
    // null give the integers 1, 2, 3, 0: the text adds two elements, and the null one zero.
    out.resize(0);
    Array<T> list;
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        items[i].getArray(list);
        // An empty list has no element 0 whose address could be taken.
        if (list.getSize() > 0) {
            out.append(&list[0], list.getSize());
        }
    }
}

// A new array value of the class the tag names, reached through the array interface; the class is
// found by its tag, so the flex array needs none of the array classes it may hand out.
ArrayValue* newArrayValue(const ClassTag& tag) {
    // The holder frees the new object if the lookup of its array interface throws. After release
    // the caller owns the result and should put it into a holder at once.
    ObjPtr<Object> made(tag.getClass().newInstance());
    auto* array = static_cast<ArrayValue*>(made->getAs(ArrayValue::Tag()));
    made.release();
    return array;
}

}  // namespace

FlexArrayValue::FlexArrayValue(const FlexArrayValue& other) : ArrayValue(other), m_items(other.m_items) {}

FlexArrayValue::~FlexArrayValue() = default;

FlexArrayValue& FlexArrayValue::operator=(const FlexArrayValue& other) {
    if (this != &other) {
        m_items = other.m_items;
    }
    return *this;
}

void FlexArrayValue::append(const FlexValue& item) { m_items.add(item); }

// ---- Object

void FlexArrayValue::serialize(iByteOutputStream& out) const {
    // deserialize reads in this same order: the base part, the count, then each item with its own
    // type code.
    Value::serialize(out);
    const std::uint32_t count = m_items.getSize();
    out.writeInt(static_cast<std::int32_t>(count));
    for (std::uint32_t i = 0; i < count; ++i) {
        m_items[i].serialize(out);
    }
}

// Room is taken only for as many items as the stream can still hold (each takes at least its
// storage code's byte); beyond that the array grows as items arrive, so a corrupt count ends in an
// end-of-data failure rather than in exhausted memory.
void FlexArrayValue::deserialize(iByteInputStream& in) {
    Value::deserialize(in);
    std::int32_t count = 0;
    in.readInt(count);
    const std::uint32_t room = in.allocatableCount(count, 1);
    m_items.resize(0);
    m_items.reserve(room);
    // A null item to copy from: add puts the copy at the end and returns it, and that item then
    // reads itself from the stream in place.
    const FlexValue fresh;
    for (std::int32_t i = 0; i < count; ++i) {
        // When an item fails, the error passes on and the items read before it stay in the array,
        // so the old content is not restored.
        m_items.add(fresh).deserialize(in);
    }
}

std::uint64_t FlexArrayValue::hash() const {
    std::uint64_t h = 0;
    for (std::uint32_t i = 0; i < m_items.getSize(); ++i) {
        // The multiplication makes the order count: the integers 1 and 2 give 1 * 31 + 2 = 33,
        // while 2 and 1 give 63. The sum wraps at 64 bits, and an empty array gives 0.
        h = h * 31 + m_items[i].hash();
    }
    return h;
}

// ---- Value

std::uint32_t FlexArrayValue::getSize() const { return m_items.getSize(); }

Value* FlexArrayValue::cloneValue() const { return m_class().takeCopy(*this); }

// Unlike the number and boolean reads, this keeps item and element in step: text i comes from item
// i, and a text holding a list is not split.
void FlexArrayValue::getArray(Array<WideString>& out) const {
    out.resize(m_items.getSize());
    for (std::uint32_t i = 0; i < m_items.getSize(); ++i) {
        m_items[i].getString(out[i]);
    }
}

void FlexArrayValue::getArray(Array<double>& out) const { joinItemLists(m_items, out); }

void FlexArrayValue::getArray(Array<int>& out) const { joinItemLists(m_items, out); }

void FlexArrayValue::getArray(Array<bool>& out) const { joinItemLists(m_items, out); }

const ClassTag& FlexArrayValue::getItemValueType() const { return FlexValue::Tag(); }

void FlexArrayValue::assignToSameClass(Value& target) const {
    *static_cast<FlexArrayValue*>(target.getAs(Tag())) = *this;
}

int FlexArrayValue::compare(const Value& other) const {
    // A value of another class is ordered by class name alone; its content is not looked at.
    if (!(other.getClassTag() == Tag())) {
        return compareClassNames(other);
    }
    const auto& theirs = *static_cast<const FlexArrayValue*>(other.getAs(Tag()));
    const std::uint32_t n = m_items.getSize();
    const std::uint32_t m = theirs.m_items.getSize();
    // Length decides before content, so an array holding just 9 comes before one holding 1 and 2.
    // Items are compared only between arrays of equal length, and the first difference settles it.
    if (n != m) {
        return n > m ? 1 : -1;
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        const int order = m_items[i].compare(theirs.m_items[i]);
        if (order != 0) {
            return order;
        }
    }
    return 0;
}

// Gives the storage back, where resize(0) would only drop the items.
void FlexArrayValue::clear() { m_items.deallocate(); }

// ---- ArrayValue

void FlexArrayValue::remove(std::uint32_t index) { m_items.remove(index); }

void FlexArrayValue::resize(std::uint32_t count) { m_items.resize(count); }

void FlexArrayValue::appendValue(const Value& value) {
    // The three functions make a FlexValue out of a single value, out of element i of an array,
    // and out of one position in an array of several dimensions. An array is thus added element by
    // element and not as one item.
    guarded(kClass, u"appendValue", [&] {
        appendElementsOf(
            value, kClass, [](const Value& v) { return FlexValue(v); },
            [](const ArrayValue& a, std::uint32_t i) {
                FlexValue item;
                a.getIthValue(i, item);
                return item;
            },
            [](const NDimensionalArrayValue& n, const Array<unsigned int>& at) {
                FlexValue item;
                n.getValueAt(item, at);
                return item;
            },
            [this](const FlexValue& item) { m_items.add(item); });
    });
}

void FlexArrayValue::insertValue(std::uint32_t index, const Value& value) {
    guarded(kClass, u"insertValue", [&] {
        // The value is converted before the items move, so a failed conversion leaves the array
        // unchanged, and a value that is itself an item here is read before it shifts. An array is
        // not spread out as in appendValue: it becomes one item holding its text.
        m_scratch = value;
        m_items.insertAt(index, m_scratch);
    });
}

double FlexArrayValue::getIthDouble(std::uint32_t index) const {
    return guarded(kClass, u"getIthDouble", [&] { return m_items[index].getDouble(); });
}

int FlexArrayValue::getIthInteger(std::uint32_t index) const {
    return guarded(kClass, u"getIthInteger", [&] { return m_items[index].getInteger(); });
}

bool FlexArrayValue::getIthBoolean(std::uint32_t index) const {
    return guarded(kClass, u"getIthBoolean", [&] { return m_items[index].getBoolean(); });
}

void FlexArrayValue::getIthString(std::uint32_t index, WideString& text) const {
    guarded(kClass, u"getIthString", [&] {
        text.reserve(0);
        m_items[index].getString(text);
    });
}

// The holder receives a separate FlexValue, so changing it does not touch the item. To get a value
// of the item's native class, use FlexValue::getValue as getArrayValue does.
void FlexArrayValue::getIthValue(std::uint32_t index, ObjPtr<Value>& holder) const {
    guarded(kClass, u"getIthValue", [&] { holder = m_items[index].cloneValue(); });
}

// The item is converted to whatever class the target has, so the caller picks the type by the
// object it passes.
void FlexArrayValue::getIthValue(std::uint32_t index, Value& target) const {
    guarded(kClass, u"getIthValue", [&] { m_items[index].assignTo(target); });
}

// Converts into the item that is already there. Nothing here makes the array longer, so the index
// has to be below getSize().
void FlexArrayValue::setIthValue(std::uint32_t index, const Value& value) {
    guarded(kClass, u"setIthValue", [&] { value.assignTo(m_items[index]); });
}

// ---- Flex array

void FlexArrayValue::getArrayValue(ObjPtr<ArrayValue>& holder) const {
    const std::uint32_t count = m_items.getSize();
    // With no item there is no type to go by, so an empty array becomes an empty ValueArrayValue.
    if (count == 0) {
        holder = newArrayValue(ValueArrayValue::Tag());
        return;
    }
    // Native types are coarser than storage types: signed and unsigned integers both count as
    // IntegerValue, float and double both as DoubleValue. An int with an unsigned int is therefore
    // uniform, while 1 with 2.5 is mixed.
    const ClassTag& native = m_items[0].getKestrelType();
    bool mixed = false;
    for (std::uint32_t i = 1; i < count && !mixed; ++i) {
        mixed = !(m_items[i].getKestrelType() == native);
    }
    if (mixed) {
        // The array is filled in a holder of its own and handed over at the end. If an element
        // fails, the new array is freed and the caller's holder keeps what it had.
        ObjPtr<ArrayValue> result(newArrayValue(ValueArrayValue::Tag()));
        result->resize(count);
        ObjPtr<Value> element;
        for (std::uint32_t i = 0; i < count; ++i) {
            m_items[i].getValue(element);
            result->setIthValue(i, *element);
        }
        holder = result.release();
        return;
    }
    // One value of the native class does two jobs: it names the array class that goes with it, and
    // it carries each item across in the loop below. The reference element points into this
    // object, so the holder must live as long as the loop.
    ObjPtr<Object> made(native.getClass().newInstance());
    Value& element = *static_cast<Value*>(made->getAs(Value::Tag()));
    ObjPtr<ArrayValue> result(newArrayValue(element.getArrayValueType()));
    result->resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // This converts from the item's exact storage, so a float reaches a double array through
        // DoubleValue.
        m_items[i].assignTo(element);
        result->setIthValue(i, element);
    }
    holder = result.release();
}

// ---- Conversions

namespace {

void flexArrayToFlexArray(const FlexArrayValue& from, FlexArrayValue& to) { to = from; }

// One item holding what set gives it.
template <class From, class Set>
void oneItem(const From& from, FlexArrayValue& to, Set&& set) {
    to.resize(1);
    set(from, to[0]);
}

void flexToFlexArray(const FlexValue& from, FlexArrayValue& to) {
    oneItem(from, to, [](const FlexValue& f, FlexValue& item) { item = f; });
}

// A null gives an array of one null item, not an empty array.
void nullToFlexArray(const NullValue& from, FlexArrayValue& to) {
    oneItem(from, to, [](const NullValue&, FlexValue& item) { item.clear(); });
}

// The length is kept: a null array of 3 becomes three null items. Items from before may survive
// the resize, so each one is cleared.
void nullArrayToFlexArray(const NullArrayValue& from, FlexArrayValue& to) {
    to.resize(from.getSize());
    for (std::uint32_t i = 0; i < from.getSize(); ++i) {
        to[i].clear();
    }
}

void integerToFlexArray(const IntegerValue& from, FlexArrayValue& to) {
    oneItem(from, to, [](const IntegerValue& f, FlexValue& item) { item = static_cast<std::int32_t>(f.getInteger()); });
}

void doubleToFlexArray(const DoubleValue& from, FlexArrayValue& to) {
    oneItem(from, to, [](const DoubleValue& f, FlexValue& item) { item = f.getDouble(); });
}

void booleanToFlexArray(const BooleanValue& from, FlexArrayValue& to) {
    oneItem(from, to, [](const BooleanValue& f, FlexValue& item) { item = f.getBoolean(); });
}

void stringToFlexArray(const StringValue& from, FlexArrayValue& to) {
    oneItem(from, to, [](const StringValue& f, FlexValue& item) { item = f.getString(); });
}

// Item i keeps element i in the item kind of the element type.
template <class From>
void elementsToFlexArray(const From& from, FlexArrayValue& to) {
    convertEachElement(from, to, [](const auto& element, FlexValue& item) { item = element; });
}

void integerArrayToFlexArray(const IntegerArrayValue& from, FlexArrayValue& to) {
    convertEachElement(from, to, [](int element, FlexValue& item) { item = static_cast<std::int32_t>(element); });
}

void byteArrayToFlexArray(const ByteArrayValue& from, FlexArrayValue& to) {
    to.resize(from.getSize());
    for (std::uint32_t i = 0; i < from.getSize(); ++i) {
        to[i] = from[i];
    }
}

// The converter template takes a function with the exact source class, so the stream form needs
// one of its own, although the work is the same.
void byteArrayStreamToFlexArray(const ByteArrayStreamValue& from, FlexArrayValue& to) {
    byteArrayToFlexArray(from, to);
}

void toIntegerValue(const FlexArrayValue& from, IntegerValue& to) { to = from.getInteger(); }
void toDoubleValue(const FlexArrayValue& from, DoubleValue& to) { to = from.getDouble(); }
void toBooleanValue(const FlexArrayValue& from, BooleanValue& to) { to = from.getBoolean(); }
// Writes straight into the target's own text, without a copy in between.
void toStringValue(const FlexArrayValue& from, StringValue& to) { from.getString(to.getString()); }

// The items' lists joined (text items read as lists); texts one per item.
template <class To>
void toTypedArray(const FlexArrayValue& from, To& to) {
    // The type of the target's inner array picks the getArray overload, so one template serves
    // integers, doubles, booleans and texts.
    from.getArray(to.getArray());
}

// Every item's integers gathered in order, then read by the integer list's conversion to the target.
void toBitset(const FlexArrayValue& from, BitsetValue& to) {
    IntegerArrayValue integers;
    from.getArray(integers.getArray());
    integers.assignTo(to);
}

}  // namespace

// The converters are function-local statics: the first call builds them, a later call adds
// nothing, and they last until the program ends. A conversion that uses one of them needs this
// call to have been made before.
void FlexArrayValue::registerConverters() {
    static const FunctionConverter<FlexArrayValue, FlexArrayValue, &flexArrayToFlexArray> toSelf;
    static const FunctionConverter<FlexValue, FlexArrayValue, &flexToFlexArray> fromFlex;
    static const FunctionConverter<NullValue, FlexArrayValue, &nullToFlexArray> fromNull;
    static const FunctionConverter<NullArrayValue, FlexArrayValue, &nullArrayToFlexArray> fromNullArray;
    static const FunctionConverter<IntegerValue, FlexArrayValue, &integerToFlexArray> fromInteger;
    static const FunctionConverter<DoubleValue, FlexArrayValue, &doubleToFlexArray> fromDouble;
    static const FunctionConverter<BooleanValue, FlexArrayValue, &booleanToFlexArray> fromBoolean;
    static const FunctionConverter<StringValue, FlexArrayValue, &stringToFlexArray> fromString;
    static const FunctionConverter<IntegerArrayValue, FlexArrayValue, &integerArrayToFlexArray> fromIntegerArray;
    static const FunctionConverter<DoubleArrayValue, FlexArrayValue, &elementsToFlexArray<DoubleArrayValue>>
        fromDoubleArray;
    static const FunctionConverter<BooleanArrayValue, FlexArrayValue, &elementsToFlexArray<BooleanArrayValue>>
        fromBooleanArray;
    static const FunctionConverter<StringArrayValue, FlexArrayValue, &elementsToFlexArray<StringArrayValue>>
        fromStringArray;
    static const FunctionConverter<ByteArrayValue, FlexArrayValue, &byteArrayToFlexArray> fromByteArray;
    static const FunctionConverter<ByteArrayStreamValue, FlexArrayValue, &byteArrayStreamToFlexArray>
        fromByteArrayStream;
    static const FunctionConverter<FlexArrayValue, IntegerValue, &toIntegerValue> integerValue;
    static const FunctionConverter<FlexArrayValue, DoubleValue, &toDoubleValue> doubleValue;
    static const FunctionConverter<FlexArrayValue, BooleanValue, &toBooleanValue> booleanValue;
    static const FunctionConverter<FlexArrayValue, StringValue, &toStringValue> stringValue;
    static const FunctionConverter<FlexArrayValue, IntegerArrayValue, &toTypedArray<IntegerArrayValue>> integerArray;
    static const FunctionConverter<FlexArrayValue, DoubleArrayValue, &toTypedArray<DoubleArrayValue>> doubleArray;
    static const FunctionConverter<FlexArrayValue, BooleanArrayValue, &toTypedArray<BooleanArrayValue>> booleanArray;
    static const FunctionConverter<FlexArrayValue, StringArrayValue, &toTypedArray<StringArrayValue>> stringArray;
    static const FunctionConverter<FlexArrayValue, BitsetValue, &toBitset> bitset;
}

}  // namespace kestrel
