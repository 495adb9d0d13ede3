// kestrel::ValueArrayValue and the conversions into and out of it.
#include "kestrel/ValueArrayValue.h"

#include "ValueElementStream.h"
#include "kestrel/BooleanArrayValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/DateTimeValue.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/FlexArrayValue.h"
#include "kestrel/FlexValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/MissingValue.h"
#include "kestrel/NDimensionalValueArrayValue.h"
#include "kestrel/NullArrayValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/OnFailure.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/ListParsing.h"
#include "kestrelCore/NumberText.h"

namespace kestrel {

// The array owns its elements: m_values holds plain pointers, each to a value that belongs to this
// array alone and goes back through deleteInstance. Methods taking a const reference store a
// clone, while those taking a pointer adopt it. Reading methods such as hash, compare and
// serialize dereference slots without a test, so a slot must hold a value, if need be a NullValue,
// whenever a method returns normally.
KESTREL_DEFINE_CLASS(ValueArrayValue, "Veltrane.value.ValueArrayValue", ArrayValue)

namespace {

constexpr const char16_t* kClass = u"ValueArrayValue";

// The caller owns the clone and must store it or give it back.
Value* cloneOf(const Value& value) { return value.cloneValue(); }

}  // namespace

// A constructor that fails runs no destructor: the clones made so far go back here.
ValueArrayValue::ValueArrayValue(const ValueArrayValue& other) : ArrayValue(other) {
    OnFailure releaseClones([this] { clear(); });
    appendClones(other.m_values);
}

ValueArrayValue::ValueArrayValue(const Array<Value*>& values) {
    OnFailure releaseClones([this] { clear(); });
    appendClones(values);
}

ValueArrayValue::~ValueArrayValue() {
    guardedDestructor(kClass, [this] { clear(); });
}

ValueArrayValue& ValueArrayValue::operator=(const ValueArrayValue& other) {
    // Clearing first would destroy the source in a self-assignment. Since the old elements go
    // before the new ones are cloned, a clone that fails leaves a partly filled array, not the
    // former contents.
    if (this != &other) {
        clear();
        appendClones(other.m_values);
    }
    return *this;
}

ValueArrayValue& ValueArrayValue::operator=(const Array<Value*>& values) {
    // The addresses are compared because the argument may be this array's own list, which clear
    // would empty before it was read.
    if (&values != &m_values) {
        clear();
        appendClones(values);
    }
    return *this;
}

void ValueArrayValue::appendClones(const Array<Value*>& values) {
    // Room is made before the first clone exists, so that the adds below need not grow the list
    // while a new clone has no other owner.
    m_values.reserve(values.getSize());
    for (std::uint32_t i = 0; i < values.getSize(); ++i) {
        m_values.add(cloneOf(*values[i]));
    }
}

Value*& ValueArrayValue::slot(std::uint32_t index) { return m_values[index]; }

Value* ValueArrayValue::slot(std::uint32_t index) const { return m_values[index]; }

// ---- Value

void ValueArrayValue::serialize(iByteOutputStream& out) const {
    guarded(kClass, u"serialize", [&] {
        Value::serialize(out);
        // The count goes first and the elements follow in order; deserialize reads them back in
        // the same sequence.
        out.writeInt(static_cast<std::int32_t>(m_values.getSize()));
        for (std::uint32_t i = 0; i < m_values.getSize(); ++i) {
            writeValueElement(out, *m_values[i]);
        }
    });
}

void ValueArrayValue::deserialize(iByteInputStream& in) {
    guarded(kClass, u"deserialize", [&] {
        // The old contents go before anything is read, so a stream that fails part way leaves only
        // the elements read so far.
        clear();
        Value::deserialize(in);
        // Lives until the last element has been read, because an element can itself be a value
        // array and bring control back here.
        const ValueNestingLevel level;
        std::int32_t count = 0;
        in.readInt(count);
        // Every element takes at least its name's count byte.
        m_values.reserve(in.allocatableCount(count, 1));
        // A zero or negative count reads no elements and leaves the array empty.
        for (std::int32_t i = 0; i < count; ++i) {
            appendValue(readValueElement(in));
        }
    });
}

std::uint64_t ValueArrayValue::hash() const {
    return guarded(kClass, u"hash", [&] {
        std::uint64_t h = 0;
        for (std::uint32_t i = 0; i < m_values.getSize(); ++i) {
            // Order counts: element hashes 5 and 7 give 5 * 31 + 7 = 162, while 7 and 5 give 222.
            // An empty array hashes to 0, and overflow simply wraps in the unsigned type.
            h = h * 31 + m_values[i]->hash();
        }
        return h;
    });
}

std::uint32_t ValueArrayValue::getSize() const { return m_values.getSize(); }

Value* ValueArrayValue::cloneValue() const { return m_class().takeCopy(*this); }

void ValueArrayValue::getArray(Array<WideString>& out) const {
    out.resize(m_values.getSize());
    for (std::uint32_t i = 0; i < m_values.getSize(); ++i) {
        m_values[i]->getString(out[i]);
    }
}

void ValueArrayValue::getArray(Array<double>& out) const {
    out.resize(0);
    appendElementDoubles(m_values, out);
}

void ValueArrayValue::getArray(Array<int>& out) const {
    out.resize(0);
    appendElementIntegers(m_values, out);
}

void ValueArrayValue::getArray(Array<bool>& out) const {
    out.resize(0);
    appendElementBooleans(m_values, out);
}

// Elements may be of different classes, so only their common base can be named.
const ClassTag& ValueArrayValue::getItemValueType() const { return Value::Tag(); }

// The cast relies on the caller: Value::assignTo comes here only when both class ids agree. The
// assignment clones every element, so the two arrays share none.
void ValueArrayValue::assignToSameClass(Value& target) const {
    *static_cast<ValueArrayValue*>(target.getAs(Tag())) = *this;
}

// Size decides before content: a one-element array sorts before a two-element one whatever they
// hold. At equal size the first unequal pair decides. Values of another class are ordered by class
// name alone.
int ValueArrayValue::compare(const Value& other) const {
    if (!(other.getClassTag() == Tag())) {
        return compareClassNames(other);
    }
    const auto& theirs = *static_cast<const ValueArrayValue*>(other.getAs(Tag()));
    const std::uint32_t n = getSize();
    const std::uint32_t m = theirs.getSize();
    if (n != m) {
        return n > m ? 1 : -1;
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        const int result = m_values[i]->compare(*theirs.m_values[i]);
        if (result != 0) {
            return result;
        }
    }
    return 0;
}

void ValueArrayValue::clear() {
    guarded(kClass, u"clear", [&] {
        // Each slot is emptied before its value goes back, so a failure leaves no dangling slot.
        for (std::uint32_t i = 0; i < m_values.getSize(); ++i) {
            Value* element = std::exchange(m_values[i], nullptr);
            // A slot can be null if an earlier release was cut short by an exception; clearing
            // again then skips it.
            if (element != nullptr) {
                element->deleteInstance();
            }
        }
        m_values.deallocate();
    });
}

// ---- ArrayValue

void ValueArrayValue::remove(std::uint32_t index) {
    guarded(kClass, u"remove", [&] {
        Value* element = slot(index);
        // The slot leaves the list before its value is deleted, so a failing deletion cannot leave
        // a pointer to a dead value behind.
        m_values.remove(index);
        element->deleteInstance();
    });
}

// Growing fills the new slots with NullValue objects, so no slot is left null: from size 2 to 5,
// slots 2, 3 and 4 get one each. Shrinking deletes the values past the new end, and an equal size
// changes nothing.
void ValueArrayValue::resize(std::uint32_t count) {
    guarded(kClass, u"resize", [&] {
        const std::uint32_t size = m_values.getSize();
        if (count > size) {
            // Done first so that the adds have their room while each new NullValue has no other
            // owner.
            m_values.reserve(count);
            for (std::uint32_t i = size; i < count; ++i) {
                m_values.add(NullValue::newInstance());
            }
            return;
        }
        // Released in position order; each slot is emptied first, so a failure leaves none dangling.
        for (std::uint32_t i = count; i < size; ++i) {
            Value* element = std::exchange(m_values[i], nullptr);
            if (element != nullptr) {
                element->deleteInstance();
            }
        }
        m_values.resize(count);
    });
}

void ValueArrayValue::appendValue(const Value& value) {
    guarded(kClass, u"appendValue", [&] {
        Value* copy = cloneOf(value);
        // Owns the clone until the list has it: if add throws, the clone is deleted, and after
        // release the array is the sole owner.
        ObjPtr<Value> held(copy);
        m_values.add(copy);
        held.release();
    });
}

// Adopts the value without cloning, and takes charge of it from the call on: if the add fails, the
// value is deleted, so the caller must not delete it in either case. Pass a real value, since
// later reads dereference the slot.
void ValueArrayValue::appendValue(Value* value) {
    guarded(kClass, u"appendValue", [&] {
        ObjPtr<Value> held(value);
        m_values.add(value);
        held.release();
    });
}

void ValueArrayValue::insertValue(std::uint32_t index, const Value& value) {
    guarded(kClass, u"insertValue", [&] {
        // An index equal to the size is allowed and appends. With three elements, 3 is accepted
        // and 4 throws, before any clone is made.
        if (index > m_values.getSize()) {
            throw InvalidIndexException(static_cast<int>(index), static_cast<int>(m_values.getSize()) - 1);
        }
        Value* copy = cloneOf(value);
        ObjPtr<Value> held(copy);
        m_values.insertAt(index, copy);
        held.release();
    });
}

double ValueArrayValue::getIthDouble(std::uint32_t index) const {
    return guarded(kClass, u"getIthDouble", [&] { return slot(index)->getDouble(); });
}

int ValueArrayValue::getIthInteger(std::uint32_t index) const {
    return guarded(kClass, u"getIthInteger", [&] { return slot(index)->getInteger(); });
}

bool ValueArrayValue::getIthBoolean(std::uint32_t index) const {
    return guarded(kClass, u"getIthBoolean", [&] { return slot(index)->getBoolean(); });
}

void ValueArrayValue::getIthString(std::uint32_t index, WideString& text) const {
    guarded(kClass, u"getIthString", [&] {
        // Emptied before the slot is looked up, so a failing lookup does not leave the caller's
        // old text in place.
        text = u"";
        slot(index)->getString(text);
    });
}

// The holder gets a clone of its own, so changing it does not touch the array.
void ValueArrayValue::getIthValue(std::uint32_t index, ObjPtr<Value>& holder) const {
    guarded(kClass, u"getIthValue", [&] { holder = cloneOf(*slot(index)); });
}

// The target keeps its class and the element is converted to it; assignTo throws if the classes
// differ and no converter is registered for the pair.
void ValueArrayValue::getIthValue(std::uint32_t index, Value& target) const {
    guarded(kClass, u"getIthValue", [&] { slot(index)->assignTo(target); });
}

// With the class unchanged the element is overwritten in place, so references to it stay good;
// otherwise a clone replaces it and the old object is deleted. Setting an integer over an integer
// keeps the object, while setting a double over it swaps the object.
void ValueArrayValue::setIthValue(std::uint32_t index, const Value& value) {
    guarded(kClass, u"setIthValue", [&] {
        Value*& element = slot(index);
        if (element == &value) {
            return;
        }
        if (element->getClassTag() == value.getClassTag()) {
            value.assignTo(*element);
            return;
        }
        // Cloned before the old element goes: a failing clone leaves the slot as it was, and a
        // value that lives inside the old element is still there to be read.
        Value* copy = cloneOf(value);
        std::exchange(element, copy)->deleteInstance();
    });
}

// The element stays owned by the array. The reference ends when the element is removed, detached
// and deleted, or replaced by a value of another class.
Value& ValueArrayValue::getIthValue(std::uint32_t index) {
    return *guarded(kClass, u"getIthValue", [&] { return slot(index); });
}

const Value& ValueArrayValue::getIthValue(std::uint32_t index) const {
    return *guarded(kClass, u"getIthValue", [&] { return slot(index); });
}

void ValueArrayValue::attachIthValue(std::uint32_t index, Value* value) {
    guarded(kClass, u"attachIthValue", [&] {
        // Ownership passes at once, so a failing slot lookup deletes the value instead of leaking
        // it.
        ObjPtr<Value> held(value);
        Value*& element = slot(index);
        if (element == value) {
            // The slot already owns this very object; without the release the holder would delete
            // it on return and leave the slot dangling.
            held.release();
            return;
        }
        // The slot takes the new value before the old one is deleted, so it never points to a
        // deleted object.
        std::exchange(element, held.release())->deleteInstance();
    });
}

// Hands the element to the caller, who must now delete it. A NullValue takes its place, so the
// size and the other indices do not change.
Value* ValueArrayValue::detachIthValue(std::uint32_t index) {
    return guarded(kClass, u"detachIthValue", [&] {
        Value*& element = slot(index);
        // Made before the exchange, so if this fails the element is still in its slot.
        Value* null = NullValue::newInstance();
        return std::exchange(element, null);
    });
}

// Null means either an empty array or mixed classes. Two integers give the integer class's name;
// an integer and a double give null.
const char* ValueArrayValue::getHomogeneousItemTag() const {
    if (m_values.getSize() == 0) {
        return nullptr;
    }
    const ClassTag& first = m_values[0]->getClassTag();
    for (std::uint32_t i = 1; i < m_values.getSize(); ++i) {
        if (!(m_values[i]->getClassTag() == first)) {
            return nullptr;
        }
    }
    return first.getName();
}

// ---- Conversions

namespace {

void toBooleanValue(const ValueArrayValue& from, BooleanValue& to) { to = from.getBoolean(); }
void toDoubleValue(const ValueArrayValue& from, DoubleValue& to) { to = from.getDouble(); }
void toIntegerValue(const ValueArrayValue& from, IntegerValue& to) { to = from.getInteger(); }
void toStringValue(const ValueArrayValue& from, StringValue& to) { from.getString(to.getString()); }

// Only a target whose class is Value itself reaches here; element 0 goes into it.
void toValue(const ValueArrayValue& from, Value& to) {
    // There is no element 0 to assign, so an empty source throws with index 0 and last index -1.
    if (from.getSize() == 0) {
        throw InvalidIndexException(0, -1);
    }
    from[0].assignTo(to);
}

// Sizes the target first so that to[i] exists, then lets read write straight into that slot
// through a reference. If an element cannot be read as the wanted type, the target keeps its new
// size with only the earlier slots filled.
template <class To, class Read>
void eachElementInto(const ValueArrayValue& from, To& to, Read&& read) {
    const std::uint32_t size = from.getSize();
    to.resize(size);
    for (std::uint32_t i = 0; i < size; ++i) {
        read(from[i], to[i]);
    }
}

void toBooleanArray(const ValueArrayValue& from, BooleanArrayValue& to) {
    eachElementInto(from, to, [](const Value& v, bool& out) { out = v.getBoolean(); });
}

void toDoubleArray(const ValueArrayValue& from, DoubleArrayValue& to) {
    eachElementInto(from, to, [](const Value& v, double& out) { out = v.getDouble(); });
}

void toIntegerArray(const ValueArrayValue& from, IntegerArrayValue& to) {
    eachElementInto(from, to, [](const Value& v, int& out) { out = v.getInteger(); });
}

void toStringArray(const ValueArrayValue& from, StringArrayValue& to) {
    eachElementInto(from, to, [](const Value& v, WideString& out) { v.getString(out); });
}

void toValueArray(const ValueArrayValue& from, ValueArrayValue& to) { to = from; }

// Elements below the new size stay and are overwritten through setIthValue, in place when the
// classes agree.
template <class Scalar, class From>
void typedIntoValues(const From& from, ValueArrayValue& to) {
    const auto& elements = from.getArray();
    const std::uint32_t size = elements.getSize();
    to.resize(size);
    // One scalar serves every round, because setIthValue copies its content and never keeps the
    // object. Integers 7, 8 into an array of text, integer, integer: the resize drops the third, a
    // clone of 7 replaces the text, and 8 is written into the existing integer.
    Scalar item;
    for (std::uint32_t i = 0; i < size; ++i) {
        item = elements[i];
        to.setIthValue(i, item);
    }
}

void booleansToValues(const BooleanArrayValue& from, ValueArrayValue& to) {
    typedIntoValues<BooleanValue>(from, to);
}
void doublesToValues(const DoubleArrayValue& from, ValueArrayValue& to) { typedIntoValues<DoubleValue>(from, to); }
void integersToValues(const IntegerArrayValue& from, ValueArrayValue& to) {
    typedIntoValues<IntegerValue>(from, to);
}
void textsToValues(const StringArrayValue& from, ValueArrayValue& to) { typedIntoValues<StringValue>(from, to); }

// One element holding a copy of the whole n-dimensional array.
void nDimensionalToValues(const NDimensionalValueArrayValue& from, ValueArrayValue& to) {
    to.resize(1);
    to.setIthValue(0, from);
}

// Element i goes into variant i through the pair (element's class, FlexValue).
void toFlexArray(const ValueArrayValue& from, FlexArrayValue& to) {
    const std::uint32_t size = from.getSize();
    to.resize(size);
    for (std::uint32_t i = 0; i < size; ++i) {
        // An element whose class has no converter to FlexValue throws here, leaving the variants
        // before it already filled.
        from[i].assignTo(to[i]);
    }
}

// Each variant's value of its own class, appended.
void flexesToValues(const FlexArrayValue& from, ValueArrayValue& to) {
    to.resize(0);
    for (std::uint32_t i = 0; i < from.getSize(); ++i) {
        ObjPtr<Value> native;
        from[i].getValue(native);
        // Released as a plain pointer, which picks the appendValue that adopts; passing a
        // reference would clone the value once more.
        to.appendValue(native.release());
    }
}

void nullsToValues(const NullArrayValue& from, ValueArrayValue& to) {
    const std::uint32_t size = from.getSize();
    to.resize(size);
    const NullValue null;
    // The resize supplies nulls only for added slots, so this loop is needed for those that were
    // already there: with two old elements and a source of size 3, slot 2 is null from the resize
    // and slots 0 and 1 are set here.
    for (std::uint32_t i = 0; i < size; ++i) {
        to.setIthValue(i, null);
    }
}

// One element: a copy of the null, missing or date-time value.
void oneElement(const Value& from, ValueArrayValue& to) {
    // Leaves exactly one slot whether the target was empty or longer, so index 0 below is valid in
    // both cases.
    to.resize(1);
    to.setIthValue(0, from);
}

void nullToValues(const NullValue& from, ValueArrayValue& to) { oneElement(from, to); }
void dateTimeToValues(const DateTimeValue& from, ValueArrayValue& to) { oneElement(from, to); }
void missingToValues(const MissingValue& from, ValueArrayValue& to) { oneElement(from, to); }

// Only a source whose class is Value itself reaches here.
void valueToValues(const Value& from, ValueArrayValue& to) {
    to.resize(1);
    to.setIthValue(0, from);
}

}  // namespace

// Function statics are built once, on the first call, and last until unload; further calls build
// nothing. They need that lifetime because the registry keeps plain pointers to its converters.
void ValueArrayValue::registerConverters() {
    static const FunctionConverter<ValueArrayValue, BooleanValue, &toBooleanValue> booleanValue;
    static const FunctionConverter<ValueArrayValue, DoubleValue, &toDoubleValue> doubleValue;
    static const FunctionConverter<ValueArrayValue, IntegerValue, &toIntegerValue> integerValue;
    static const FunctionConverter<ValueArrayValue, StringValue, &toStringValue> stringValue;
    static const FunctionConverter<ValueArrayValue, Value, &toValue> value;
    static const FunctionConverter<ValueArrayValue, BooleanArrayValue, &toBooleanArray> booleanArray;
    static const FunctionConverter<ValueArrayValue, DoubleArrayValue, &toDoubleArray> doubleArray;
    static const FunctionConverter<ValueArrayValue, IntegerArrayValue, &toIntegerArray> integerArray;
    static const FunctionConverter<ValueArrayValue, StringArrayValue, &toStringArray> stringArray;
    static const FunctionConverter<ValueArrayValue, ValueArrayValue, &toValueArray> valueArray;
    // Each direction is a pair of its own: the registry key is ordered, so an entry from the value
    // array does not serve the way back.
    static const FunctionConverter<BooleanArrayValue, ValueArrayValue, &booleansToValues> fromBooleans;
    static const FunctionConverter<DoubleArrayValue, ValueArrayValue, &doublesToValues> fromDoubles;
    static const FunctionConverter<IntegerArrayValue, ValueArrayValue, &integersToValues> fromIntegers;
    static const FunctionConverter<StringArrayValue, ValueArrayValue, &textsToValues> fromTexts;
    static const FunctionConverter<NDimensionalValueArrayValue, ValueArrayValue, &nDimensionalToValues> fromCells;
    static const FunctionConverter<Value, ValueArrayValue, &valueToValues> fromValue;
    static const FunctionConverter<ValueArrayValue, FlexArrayValue, &toFlexArray> flexArray;
    static const FunctionConverter<FlexArrayValue, ValueArrayValue, &flexesToValues> fromFlexes;
    static const FunctionConverter<NullArrayValue, ValueArrayValue, &nullsToValues> fromNulls;
    // Lookup matches exact class ids and does not fall back to a base class, so the Value entry
    // above does not cover null, date-time or missing values, and each has its own converter.
    static const FunctionConverter<NullValue, ValueArrayValue, &nullToValues> fromNull;
    static const FunctionConverter<DateTimeValue, ValueArrayValue, &dateTimeToValues> fromDateTime;
    static const FunctionConverter<MissingValue, ValueArrayValue, &missingToValues> fromMissing;
}

}  // namespace kestrel
