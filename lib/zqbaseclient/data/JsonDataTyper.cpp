// CJsonDataTyper and CJsonArrayConverter: the type of a JSON array and the n-dimensional value of a
// rectangular nest.
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "JsonConversion.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/NDimensionalValueArrayValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqbaseclient/JsonToNode.h"

namespace {

// Works out the type of a JSON element and turns a rectangular nest of arrays into one
// n-dimensional value. A typer takes one element and keeps a TypeData tree for it. The first
// question flattens the tree into a list of codes: an array code and a count for each level, then
// one last code for what the innermost arrays hold. The getters and the printer read only that
// list. CJsonArrayConverter sizes its value by given dimensions and stores the scalars in the
// order it meets them, so dimensions and array must belong together.
constexpr const char16_t* kTyperClass = u"CJsonDataTyper";
constexpr const char16_t* kArrayConverterClass = u"CJsonArrayConverter";

using TypeData = CJsonDataTyper::TypeData;

// The type of an element that is not an array; its description is a single entry.
class LeafTypeData final : public TypeData {
public:
    explicit LeafTypeData(int code) : m_code(code) {}
    int GetCode() const override { return m_code; }
    void AppendDescription(kestrel::Array<int>& description) const override { description.add(m_code); }

private:
    int m_code;
};

// The code that x (the next element's) and y (the code so far) combine into: equal codes and mixed
// stay; integers and doubles give doubles; any other pair is mixed.
int combineCodes(int x, int y) {
    if (x == y || x == CJsonDataTyper::VALUE_TYPE_MIXED || y == CJsonDataTyper::VALUE_TYPE_MIXED) {
        return y;
    }
    // Folding 1, 2.5, 3 starts at integer, turns to double at 2.5 and stays double at 3. Null gets
    // no special treatment: a null after an integer gives mixed.
    if (y == CJsonDataTyper::VALUE_TYPE_DOUBLE) {
        return x == CJsonDataTyper::VALUE_TYPE_INTEGER ? CJsonDataTyper::VALUE_TYPE_DOUBLE
                                                       : CJsonDataTyper::VALUE_TYPE_MIXED;
    }
    if (y == CJsonDataTyper::VALUE_TYPE_INTEGER && x == CJsonDataTyper::VALUE_TYPE_DOUBLE) {
        return CJsonDataTyper::VALUE_TYPE_DOUBLE;
    }
    return CJsonDataTyper::VALUE_TYPE_MIXED;
}

bool sameEntries(const kestrel::Array<int>& a, const kestrel::Array<int>& b) {
    if (a.getSize() != b.getSize()) {
        return false;
    }
    for (std::uint32_t i = 0; i < a.getSize(); ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

// Combines the next element's description into the description so far; false when they do not
// combine, which leaves `sofar` as the single code for mixed.
bool combineDescriptions(kestrel::Array<int>& sofar, const kestrel::Array<int>& next) {
    if (sofar.getSize() == next.getSize()) {
        // Two single entries are two scalars, so [1, "a"] is still one array whose element code is
        // mixed.
        if (sofar.getSize() == 1) {
            sofar[0] = combineCodes(next[0], sofar[0]);
            return true;
        }
        // Arrays of one length holding scalars: their element codes combine.
        if (sofar.getSize() == 3 && sofar[0] == next[0] && sofar[1] == next[1]) {
            sofar[2] = combineCodes(next[2], sofar[2]);
            return true;
        }
        // Deeper nests have to agree in each entry, counts and last code alike; integer and double
        // are not merged here. For size 3 this is reached only when the counts differ, so [[1],
        // [2, 3]] ends as mixed.
        if (sameEntries(sofar, next)) {
            return true;
        }
    }
    sofar.resize(0);
    sofar.add(CJsonDataTyper::VALUE_TYPE_MIXED);
    return false;
}

// Owns the types of an array's elements in order. The description is the array code, the element
// count and the combined description of the elements: [[1, 2, 3], [4, 5, 6]] gives array, 2,
// array, 3, integer.
class ArrayTypeData final : public TypeData {
public:
    int GetCode() const override { return CJsonDataTyper::VALUE_TYPE_ARRAY; }
    void AppendDescription(kestrel::Array<int>& description) const override {
        description.add(CJsonDataTyper::VALUE_TYPE_ARRAY);
        description.add(static_cast<int>(m_elements.size()));
        // With no element to ask, the null code fills the last place, which keeps the shape of
        // pairs followed by one code that the readers of the list count on.
        if (m_elements.empty()) {
            description.add(CJsonDataTyper::VALUE_TYPE_NULL);
            return;
        }
        kestrel::Array<int> combined;
        m_elements.front()->AppendDescription(combined);
        for (std::size_t i = 1; i < m_elements.size(); ++i) {
            kestrel::Array<int> next;
            m_elements[i]->AppendDescription(next);
            // Once the description is the single mixed code, no later element can change it, so
            // stopping early gives the same result.
            if (!combineDescriptions(combined, next)) {
                break;
            }
        }
        // The combined list has at least one entry here, because each kind of TypeData adds one or
        // more; that makes taking the address of entry 0 valid.
        description.append(&combined[0], combined.getSize());
    }
    void add(std::unique_ptr<TypeData> element) { m_elements.push_back(std::move(element)); }

private:
    std::vector<std::unique_ptr<TypeData>> m_elements;
};

// A typer that reaches DetachDataType for the elements of an array.
class ElementTyper : public CJsonDataTyper {
public:
    std::unique_ptr<TypeData> takeTypeData() { return std::unique_ptr<TypeData>(DetachDataType()); }
};

// Null is written as the digit 0, so an empty array prints as a00: the letter, the count 0 and the
// null code.
char16_t letterOf(int code) {
    switch (code) {
        case CJsonDataTyper::VALUE_TYPE_ARRAY:
            return u'a';
        case CJsonDataTyper::VALUE_TYPE_BOOLEAN:
            return u'b';
        case CJsonDataTyper::VALUE_TYPE_DOUBLE:
            return u'd';
        case CJsonDataTyper::VALUE_TYPE_INTEGER:
            return u'i';
        case CJsonDataTyper::VALUE_TYPE_NULL:
            return u'0';
        case CJsonDataTyper::VALUE_TYPE_OBJECT:
            return u'o';
        case CJsonDataTyper::VALUE_TYPE_STRING:
            return u's';
        case CJsonDataTyper::VALUE_TYPE_MIXED:
            return u'v';
        default:
            return u'u';
    }
}

}  // namespace

// ---- CJsonDataTyper

CJsonDataTyper::TypeData::~TypeData() = default;

CJsonDataTyper::CJsonDataTyper() = default;

CJsonDataTyper::~CJsonDataTyper() = default;

// A typer holds the type of one element at a time; a second element is refused until
// DetachDataType has taken the first.
void CJsonDataTyper::setTypeData(std::unique_ptr<TypeData> data) {
    if (m_typeData != nullptr) {
        throw kestrel::Exception(u"Data typer parsing error.");
    }
    m_typeData = std::move(data);
}

void CJsonDataTyper::ProcessElement(const cajun::json::Object&) {
    kestrel::guarded(kTyperClass, u"ProcessElement", [&] {
        setTypeData(std::make_unique<LeafTypeData>(VALUE_TYPE_OBJECT));
    });
}

void CJsonDataTyper::ProcessElement(const cajun::json::Array& element) {
    kestrel::guarded(kTyperClass, u"ProcessElement", [&] {
        // Checked before the walk, so that a typer already in use fails without typing the whole
        // array first.
        if (m_typeData != nullptr) {
            throw kestrel::Exception(u"Data typer parsing error.");
        }
        auto array = std::make_unique<ArrayTypeData>();
        for (const cajun::json::Element& item : element) {
            // Each element gets a typer of its own, as a typer takes only one. A nested array
            // comes back into this method through the adapter, so the recursion goes as deep as
            // the nesting.
            ElementTyper typer;
            zqb::json::ElementAdapter<CJsonDataTyper> adapter(typer);
            item.Accept(adapter);
            array->add(typer.takeTypeData());
        }
        setTypeData(std::move(array));
    });
}

void CJsonDataTyper::ProcessElement(const cajun::json::Number& element) {
    kestrel::guarded(kTyperClass, u"ProcessElement", [&] {
        // The cast picks the overload, and only the chosen type is recorded: 2.0 becomes integer,
        // while 2.5 and 3e9 become double.
        if (zqb::json::isIntegral(element.Value())) {
            ProcessElement(static_cast<int>(element.Value()));
        } else {
            ProcessElement(element.Value());
        }
    });
}

void CJsonDataTyper::ProcessElement(const cajun::json::String&) {
    kestrel::guarded(kTyperClass, u"ProcessElement", [&] {
        setTypeData(std::make_unique<LeafTypeData>(VALUE_TYPE_STRING));
    });
}

void CJsonDataTyper::ProcessElement(const cajun::json::Boolean&) {
    kestrel::guarded(kTyperClass, u"ProcessElement", [&] {
        setTypeData(std::make_unique<LeafTypeData>(VALUE_TYPE_BOOLEAN));
    });
}

void CJsonDataTyper::ProcessElement(const cajun::json::Null&) {
    kestrel::guarded(kTyperClass, u"ProcessElement", [&] {
        setTypeData(std::make_unique<LeafTypeData>(VALUE_TYPE_NULL));
    });
}

void CJsonDataTyper::ProcessElement(int) {
    kestrel::guarded(kTyperClass, u"ProcessElement", [&] {
        setTypeData(std::make_unique<LeafTypeData>(VALUE_TYPE_INTEGER));
    });
}

void CJsonDataTyper::ProcessElement(double) {
    kestrel::guarded(kTyperClass, u"ProcessElement", [&] {
        setTypeData(std::make_unique<LeafTypeData>(VALUE_TYPE_DOUBLE));
    });
}

// The caller owns the result, which is null when no element was processed or the type was taken
// before.
CJsonDataTyper::TypeData* CJsonDataTyper::DetachDataType() { return m_typeData.release(); }

// The description is built once and then kept. Asked before any element has been processed, it
// stays empty and is tried again at the next question.
void CJsonDataTyper::CalculateValueType() {
    if (m_description.getSize() == 0 && m_typeData != nullptr) {
        m_typeData->AppendDescription(m_description);
    }
}

// Gives the counts from the outermost level inwards, and true only for two or more levels. For
// array, 2, array, 3, integer they are 2 and 3; [1, 2, 3] has three entries and a jagged nest
// collapses to mixed, so both return false with the dimensions empty. The last code plays no part:
// a 2 by 2 nest of objects also returns true, although CJsonArrayConverter throws on an object.
bool CJsonDataTyper::GetArrayDimensions(kestrel::Array<unsigned int>& dimensions) {
    return kestrel::guarded(kTyperClass, u"GetArrayDimensions", [&] {
        CalculateValueType();
        dimensions.resize(0);
        const std::uint32_t size = m_description.getSize();
        // Pairs (1, count) up to the last entry, at least two of them.
        if (size < 5 || size % 2 == 0) {
            return false;
        }
        for (std::uint32_t i = 0; i + 1 < size; i += 2) {
            if (m_description[i] != VALUE_TYPE_ARRAY) {
                dimensions.resize(0);
                return false;
            }
            dimensions.add(static_cast<unsigned int>(m_description[i + 1]));
        }
        return true;
    });
}

// The outermost type: an array of whatever content answers array, and NONE means that no element
// has been processed.
CJsonDataTyper::ValueType CJsonDataTyper::GetValueType() {
    return kestrel::guarded(kTyperClass, u"GetValueType", [&] {
        CalculateValueType();
        return m_description.getSize() == 0 ? VALUE_TYPE_NONE : static_cast<ValueType>(m_description[0]);
    });
}

// The last entry is the code of the innermost elements, however many levels lie above it. For a
// scalar it is the only entry, so the answer equals GetValueType.
CJsonDataTyper::ValueType CJsonDataTyper::GetArrayElementType() {
    return kestrel::guarded(kTyperClass, u"GetArrayElementType", [&] {
        CalculateValueType();
        const std::uint32_t size = m_description.getSize();
        return size == 0 ? VALUE_TYPE_NONE : static_cast<ValueType>(m_description[size - 1]);
    });
}

// Appends to the text without clearing it. The 2 by 3 nest of integers gives a2a3i.
void CJsonDataTyper::PrintValueType(kestrel::WideString& text) {
    kestrel::guarded(kTyperClass, u"PrintValueType", [&] {
        CalculateValueType();
        for (std::uint32_t i = 0; i < m_description.getSize(); ++i) {
            text += letterOf(m_description[i]);
            if (m_description[i] == VALUE_TYPE_ARRAY && i + 1 < m_description.getSize()) {
                // Steps over the count, which would otherwise be taken for a type code on the next
                // round.
                ++i;
                kestrel::WideString count;
                count.format(u"%d", m_description[i]);
                text += count;
            }
        }
    });
}

// ---- CJsonArrayConverter

CJsonArrayConverter::CJsonArrayConverter() = default;

// A value that was not detached is deleted with the converter.
CJsonArrayConverter::~CJsonArrayConverter() {
    kestrel::guardedDestructor(kArrayConverterClass, [this] { DeleteArrayValue(); });
}

void CJsonArrayConverter::DeleteArrayValue() {
    // The member is emptied before the deletion, so the converter never holds a pointer to a
    // deleted value.
    kestrel::NDimensionalValueArrayValue* held = std::exchange(m_arrayValue, nullptr);
    if (held != nullptr) {
        held->deleteInstance();
    }
}

// Ownership passes to the caller. After this store throws until ProcessArrayElement has made a new
// value.
kestrel::Value* CJsonArrayConverter::DetachArrayValue() { return std::exchange(m_arrayValue, nullptr); }

// The dimensions must be those of this very array, as GetArrayDimensions reports them; the walk
// does not compare them with the elements it meets.
void CJsonArrayConverter::ProcessArrayElement(const cajun::json::Array& element,
                                              const kestrel::Array<unsigned int>& dimensions) {
    kestrel::guarded(kArrayConverterClass, u"ProcessArrayElement", [&] {
        m_dimensions = dimensions;
        m_index.resize(0);
        for (std::uint32_t i = 0; i < m_dimensions.getSize(); ++i) {
            m_index.add(0);
        }
        using Cells = kestrel::NDimensionalValueArrayValue;
        kestrel::ObjPtr<Cells> fresh(Cells::newInstance());
        fresh->setDimensions(m_dimensions);
        fresh->SetArrayElementType(Cells::ValueType);
        // The old value goes only after the new one is fully set up, so a failure in the set-up
        // leaves the old one held.
        DeleteArrayValue();
        m_arrayValue = fresh.release();
        // If an element throws, the partly filled value stays held until it is detached, replaced
        // or deleted with the converter.
        zqb::json::processEach(*this, element);
    });
}

// Nesting leaves no trace here: an inner array just hands on its elements, and store alone works
// out the position from how many scalars came before.
void CJsonArrayConverter::ProcessElement(const cajun::json::Array& element) {
    zqb::json::processEach(*this, element);
}

void CJsonArrayConverter::ProcessElement(const cajun::json::Object&) {
    kestrel::guarded(kArrayConverterClass, u"ProcessElement", [&] {
        throw kestrel::Exception(u"A JSON object cannot be an element of an n-dimensional array");
    });
}

// Each number is stored as a double, including those that CJsonDataTyper calls integers.
void CJsonArrayConverter::ProcessElement(const cajun::json::Number& element) {
    kestrel::guarded(kArrayConverterClass, u"ProcessElement", [&] { store(kestrel::DoubleValue(element.Value())); });
}

void CJsonArrayConverter::ProcessElement(const cajun::json::String& element) {
    kestrel::guarded(kArrayConverterClass, u"ProcessElement",
                     [&] { store(kestrel::StringValue(element.Value().c_str())); });
}

void CJsonArrayConverter::ProcessElement(const cajun::json::Boolean& element) {
    kestrel::guarded(kArrayConverterClass, u"ProcessElement", [&] { store(kestrel::BooleanValue(element.Value())); });
}

void CJsonArrayConverter::ProcessElement(const cajun::json::Null&) {
    kestrel::guarded(kArrayConverterClass, u"ProcessElement", [&] { store(kestrel::NullValue()); });
}

// The index moves on at its last position that is not yet at its end, and every later position
// starts again at 0; at the very last element it stays where it is.
void CJsonArrayConverter::store(const kestrel::Value& value) {
    if (m_arrayValue == nullptr) {
        throw kestrel::Exception(u"Cannot dereference a NULL pointer");
    }
    m_arrayValue->setValueAt(m_index, value);
    // Counts like an odometer, the last position fastest. With dimensions 2 and 3, index (0, 2)
    // cannot move at position 1, so position 0 goes to 1 and position 1 returns to 0, giving (1,
    // 0).
    for (std::uint32_t i = m_index.getSize(); i-- > 0;) {
        if (m_index[i] + 1 < m_dimensions[i]) {
            ++m_index[i];
            for (std::uint32_t later = i + 1; later < m_index.getSize(); ++later) {
                m_index[later] = 0;
            }
            return;
        }
    }
}
