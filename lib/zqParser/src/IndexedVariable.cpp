// The variable of one element of an array property: decoding the indices, checking them against
// the property's sizes, and reading and writing the element.
#include "zqParser/IndexedVariable.h"

#include <climits>
#include <cmath>

#include "kestrel/ArrayValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NDimensionalArrayValue.h"
#include "kestrel/NDimensionalValueArrayValue.h"
#include "kestrel/NullArrayValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/ValueArrayValue.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/NumberText.h"
#include "VariableValues.h"

using kestrel::ExpressionContext;
using kestrel::Value;
using kestrel::WideString;

namespace {

bool holdsNull(const Value& value) { return value.findAs(kestrel::NullValue::Tag()) != nullptr; }

template <class T>
T* as(Value& value) {
    return static_cast<T*>(value.findAs(T::Tag()));
}

template <class T>
const T* as(const Value& value) {
    return static_cast<const T*>(value.findAs(T::Tag()));
}

// An index value minus 1, truncated toward zero; a value that no int holds (a NaN too) is no
// position.
int indexPosition(double number) {
    const double position = number - 1.0;
    if (!(position > static_cast<double>(INT_MIN) - 1.0 && position < static_cast<double>(INT_MAX) + 1.0)) {
        return -1;
    }
    return static_cast<int>(position);
}

// A column letter: a is 0, z 25, aa 26, zz 701; -1 for any other text.
int columnOf(WideString& text) {
    const std::uint32_t length = text.getLength();
    if (length != 1 && length != 2) {
        return -1;
    }
    char16_t* units = text.getBuffer();
    for (std::uint32_t i = 0; i < length; ++i) {
        if (units[i] >= u'A' && units[i] <= u'Z') {
            units[i] = static_cast<char16_t>(units[i] - u'A' + u'a');
        }
    }
    const auto letter = [](char16_t unit) { return unit >= u'a' && unit <= u'z'; };
    if (!letter(units[0])) {
        return -1;
    }
    if (length == 1) {
        return units[0] - 97;
    }
    return letter(units[1]) ? 26 * units[0] + units[1] - 2593 : -1;
}

bool isFractionalForIntegers(double number) {
    return !(number >= static_cast<double>(INT_MIN) && number <= static_cast<double>(INT_MAX)) ||
           number != std::trunc(number);
}

}  // namespace

zqExpressionIndexedVariableImp::zqExpressionIndexedVariableImp(
    const kestrel::Array<zqRefCount<zqValueExprImp>>& indexExpressions)
    : m_indexExpressions(indexExpressions) {}

int zqExpressionIndexedVariableImp::line() const {
    return m_indexExpressions.getSize() > 0 ? m_indexExpressions[0]->GetLineNum() : 0;
}

void zqExpressionIndexedVariableImp::Reset() {
    zqResetEach(m_indexExpressions);
    if (m_base) {
        m_base->Reset();
    }
}

// ---- The indices

void zqExpressionIndexedVariableImp::readIndices(ExpressionContext& context) {
    m_indices.resize(0);
    for (std::uint32_t i = 0; i < m_indexExpressions.getSize(); ++i) {
        const Value& value = m_indexExpressions[i]->AsValue(context);
        int position = indexPosition(value.getDouble());
        if (position < 0) {
            value.getString(m_indexText);
            const int column = columnOf(m_indexText);
            if (column >= 0) {
                position = column;
            }
        }
        m_indices.add(static_cast<std::uint32_t>(position));
    }
}

void zqExpressionIndexedVariableImp::validateIndices(ExpressionContext& context) {
    readIndices(context);
    const std::uint32_t count = m_indices.getSize();
    if (count == 0) {
        throw kestrel::InvalidIndexException(0, -1);
    }
    if (count == 1) {
        const int values = m_base->GetNumValues(context);
        const int index = static_cast<int>(m_indices[0]);
        if (index < 0 || index >= values) {
            throw kestrel::Exception(u"line %d, Variable '%ls': Index (%d) out of range [1-%d].", line(),
                                     GetName().c_str(), index + 1, values);
        }
        return;
    }
    const int dimensions = m_base->GetNumDimensions(context);
    if (static_cast<int>(count) != dimensions) {
        throw kestrel::Exception(u"line %d, Array dimension mismatch.  %d indices supplied when value has %d dimensions.",
                                 line(), static_cast<int>(count), dimensions);
    }
    for (std::uint32_t k = 0; k < count; ++k) {
        const int index = static_cast<int>(m_indices[k]);
        if (index >= 0 && index < m_base->GetNumValues(context, static_cast<int>(k) + 1)) {
            continue;
        }
        WideString text(u"The requested index (");
        for (std::uint32_t i = 0; i < count; ++i) {
            if (i > 0) {
                text += u",";
            }
            text += static_cast<int>(m_indices[i]) + 1;
        }
        text += u") is out of range.  The array dimension ranges are ";
        for (std::uint32_t d = 0; d < count; ++d) {
            text += u"[1-";
            text += m_base->GetNumValues(context, static_cast<int>(d) + 1);
            text += u"]";
        }
        throw kestrel::Exception(u"line %d, %ls.", line(), text.c_str());
    }
}

// ---- The element

kestrel::iProperty* zqExpressionIndexedVariableImp::GetProperty(ExpressionContext& context) {
    kestrel::iProperty* property = m_base->GetProperty(context);
    if (property == nullptr) {
        const char16_t* place = m_base->IsLocal()       ? u"data stream"
                                : m_base->IsExprLocal() ? u"local properties"
                                                        : u"global properties";
        throw kestrel::Exception(u"line %d, The array '%ls' is invalid or does not exist on the %ls. You can prepare an "
                                 u"array for use by using the RESIZE function.",
                                 line(), GetName().c_str(), place);
    }
    return property;
}

const Value& zqExpressionIndexedVariableImp::element(ExpressionContext& context, bool forWriting) {
    m_base->CalculateProperty(context);
    kestrel::iProperty* property = GetProperty(context);
    const Value& value = forWriting ? property->getEditableValue() : property->getValue();
    validateIndices(context);
    if (const auto* grid = as<kestrel::NDimensionalArrayValue>(value)) {
        const std::uint32_t dimensions = grid->getNumDimensions();
        if (m_indices.getSize() != dimensions) {
            throw kestrel::Exception(u"line %d, %d indices are provided for property when %d are expected.", line(),
                                     static_cast<int>(m_indices.getSize()), static_cast<int>(dimensions));
        }
        // A grid of value objects hands out the object itself, so writes to it change the grid;
        // any other gives a copy.
        if (as<kestrel::NDimensionalValueArrayValue>(value) != nullptr) {
            if (const Value* stored = grid->findValueAt(m_indices)) {
                return *stored;
            }
        }
        grid->getValueAt(m_element, m_indices);
        return *m_element;
    }
    const auto* array = as<kestrel::ArrayValue>(value);
    if (array == nullptr) {
        const std::uint32_t size = value.getSize();
        if (m_indices[0] == 0 && size == 1) {
            return value;
        }
        if (size > 0) {
            throw kestrel::Exception(u"Index %d out of range: [1, %d]", static_cast<int>(m_indices[0]) + 1,
                                     static_cast<int>(size));
        }
        throw kestrel::Exception(u"Cannot index property with 0 values");
    }
    if (const auto* values = as<kestrel::ValueArrayValue>(value)) {
        return values->getIthValue(m_indices[0]);
    }
    array->getIthValue(m_indices[0], m_element);
    return *m_element;
}

const Value& zqExpressionIndexedVariableImp::GetRaw(ExpressionContext& context) { return element(context, false); }

// The element is the array's own object (a value array or a grid of values) or the variable's copy;
// both may be changed by the caller.
Value& zqExpressionIndexedVariableImp::GetEditableRaw(ExpressionContext& context) {
    return const_cast<Value&>(element(context, true));
}

double zqExpressionIndexedVariableImp::GetDouble(ExpressionContext& context) {
    const Value& value = GetRaw(context);
    return holdsNull(value) ? 0.0 : value.getDouble();
}

bool zqExpressionIndexedVariableImp::GetBoolean(ExpressionContext& context) {
    const Value& value = GetRaw(context);
    return holdsNull(value) ? false : value.getBoolean();
}

const WideString& zqExpressionIndexedVariableImp::GetString(ExpressionContext& context) {
    const Value& value = GetRaw(context);
    if (holdsNull(value)) {
        m_text = u"";
    } else {
        value.getString(m_text);
    }
    return m_text;
}

void zqExpressionIndexedVariableImp::GetStringValues(ExpressionContext& context, kestrel::Array<WideString>& values) {
    kestrel::StringArrayValue texts;
    GetRaw(context).assignTo(texts);
    values = texts.getArray();
}

void zqExpressionIndexedVariableImp::GetByteArray(ExpressionContext& context, kestrel::Array<unsigned char>& bytes) {
    kestrel::ByteArrayValue converted;
    GetRaw(context).assignTo(converted);
    bytes = converted.getArray();
}

// ---- Writing the element

void zqExpressionIndexedVariableImp::SetDouble(ExpressionContext& context, double value) {
    SetRaw(context, kestrel::DoubleValue(value));
}

void zqExpressionIndexedVariableImp::SetBoolean(ExpressionContext& context, bool value) {
    SetRaw(context, kestrel::BooleanValue(value));
}

void zqExpressionIndexedVariableImp::SetString(ExpressionContext& context, const char16_t* text) {
    SetRaw(context, kestrel::StringValue(text != nullptr ? text : u""));
}

void zqExpressionIndexedVariableImp::SetByteArray(ExpressionContext& context, const kestrel::Array<unsigned char>& bytes) {
    SetRaw(context, kestrel::ByteArrayValue(bytes));
}

// An array whose element class is not the written value's is first adapted: nulls become an array
// of the value's class, a text that is no number turns a number array into a value array, and a
// fraction turns an integer array into a number array.
kestrel::ObjPtr<Value> zqExpressionIndexedVariableImp::adaptedArray(const Value& array, const Value& value) const {
    const kestrel::ClassTag& itemClass = array.getItemValueType();
    if (itemClass == value.getClassTag()) {
        return kestrel::ObjPtr<Value>();
    }
    if (itemClass == kestrel::NullValue::Tag()) {
        return zqNewArrayOfZeros(value, array.getSize());
    }
    if (const auto* text = as<kestrel::StringValue>(value)) {
        const WideString& digits = text->getString();
        const bool intoIntegers = itemClass == kestrel::IntegerValue::Tag();
        const bool intoNumbers = itemClass == kestrel::DoubleValue::Tag();
        if ((intoIntegers && (digits.isEmpty() || !kestrel::util::canCoerceToInteger(digits.c_str(), true))) ||
            (intoNumbers && (digits.isEmpty() || !kestrel::util::canCoerceToDouble(digits.c_str(), true)))) {
            kestrel::ObjPtr<Value> values(kestrel::ValueArrayValue::newInstance());
            array.assignTo(*values);
            return values;
        }
    }
    if (const auto* number = as<kestrel::DoubleValue>(value)) {
        if (itemClass == kestrel::IntegerValue::Tag() && isFractionalForIntegers(number->getDouble())) {
            kestrel::ObjPtr<Value> numbers(kestrel::DoubleArrayValue::newInstance());
            array.assignTo(*numbers);
            return numbers;
        }
    }
    return kestrel::ObjPtr<Value>();
}

void zqExpressionIndexedVariableImp::SetRaw(ExpressionContext& context, const Value& value) {
    kestrel::iProperty* property = GetProperty(context);
    validateIndices(context);
    Value* target = &property->getEditableValue();
    if (auto* grid = as<kestrel::NDimensionalArrayValue>(*target)) {
        if (as<kestrel::NDimensionalValueArrayValue>(*target) != nullptr && grid->findValueAt(m_indices) == &value) {
            return;
        }
        grid->setValueAt(m_indices, value);
        return;
    }
    if (as<kestrel::ArrayValue>(*target) != nullptr) {
        if (auto* values = as<kestrel::ValueArrayValue>(*target)) {
            if (m_indices[0] < values->getSize() && &values->getIthValue(m_indices[0]) == &value) {
                return;
            }
        }
        const kestrel::ObjPtr<Value> adapted = adaptedArray(*target, value);
        if (adapted.get() != nullptr) {
            property->setValue(*adapted);
            target = &property->getEditableValue();
        }
        as<kestrel::ArrayValue>(*target)->setIthValue(m_indices[0], value);
        return;
    }
    if (m_indices[0] == 0 && target->getSize() == 1) {
        property->setValue(value);
        return;
    }
    throw kestrel::Exception("zqExpressionIndexedVariableImp::SetRaw  Property value must be an Array");
}

void zqExpressionIndexedVariableImp::AppendToString(ExpressionContext& context, const WideString& text) {
    AppendToString(context, text.c_str());
}

void zqExpressionIndexedVariableImp::AppendToString(ExpressionContext& context, const char16_t* text) {
    const WideString tail(text != nullptr ? text : u"");
    m_base->CalculateProperty(context);
    kestrel::iProperty* property = GetProperty(context);
    Value& value = property->getEditableValue();
    validateIndices(context);
    if (auto* texts = as<kestrel::StringArrayValue>(value)) {
        (*texts)[m_indices[0]] += tail;
        return;
    }
    WideString joined(GetString(context));
    joined += tail;
    SetRaw(context, kestrel::StringValue(joined.c_str()));
}

// ---- Operations refused on an element

void zqExpressionIndexedVariableImp::AppendDouble(ExpressionContext&, double) {
    throw kestrel::Exception(u"Cannot append a value to an indexed value.");
}

void zqExpressionIndexedVariableImp::AppendBoolean(ExpressionContext&, bool) {
    throw kestrel::Exception(u"Cannot append a value to an indexed value.");
}

void zqExpressionIndexedVariableImp::AppendString(ExpressionContext&, const char16_t*) {
    throw kestrel::Exception(u"Cannot append a value to an indexed value.");
}

void zqExpressionIndexedVariableImp::AppendValue(ExpressionContext&, const Value&) {
    throw kestrel::Exception(u"Cannot append a value to an indexed value.");
}

void zqExpressionIndexedVariableImp::InsertValue(ExpressionContext&, const Value&, int) {
    throw kestrel::Exception(u"Cannot insert a value to an indexed value.");
}

void zqExpressionIndexedVariableImp::RemoveValue(ExpressionContext&, int) {
    throw kestrel::Exception(u"Cannot remove a value from an indexed value.");
}

void zqExpressionIndexedVariableImp::ContractText(ExpressionContext&, const char16_t*) {
    throw kestrel::Exception(u"Cannot contract an indexed value.");
}

void zqExpressionIndexedVariableImp::ExpandText(ExpressionContext&, const char16_t*) {
    throw kestrel::Exception(u"Cannot expand an indexed value.");
}

void zqExpressionIndexedVariableImp::Rename(ExpressionContext&, zqRefCount<zqExpressionVariableInterface> other) {
    other = nullptr;
    throw kestrel::Exception(u"Cannot rename an indexed variable.");
}

void zqExpressionIndexedVariableImp::Resize(ExpressionContext&, const kestrel::Array<std::uint32_t>&) {
    throw kestrel::Exception(u"Cannot resize an indexed value.");
}

void zqExpressionIndexedVariableImp::Resize(ExpressionContext&, int) {
    throw kestrel::Exception(u"Cannot resize an indexed value.");
}

void zqExpressionIndexedVariableImp::SetArrayElementType(ExpressionContext&, const WideString&) {
    throw kestrel::Exception(u"SetArrayElementType not implented for zqExpressionIndexedVariableImp class.");
}

// ---- The element's sizes, and what goes to the base variable

bool zqExpressionIndexedVariableImp::IsDefined(ExpressionContext& context) {
    if (m_base->GetProperty(context) == nullptr) {
        return false;
    }
    readIndices(context);
    const Value& value = m_base->GetProperty(context)->getValue();
    if (const auto* grid = as<kestrel::NDimensionalArrayValue>(value)) {
        return grid->indexesAreValid(m_indices);
    }
    return m_indices.getSize() > 0 && m_indices[0] < static_cast<std::uint32_t>(m_base->GetNumValues(context));
}

int zqExpressionIndexedVariableImp::GetNumValues(ExpressionContext& context, int dimension) {
    if (!IsDefined(context)) {
        return 0;
    }
    const auto* grid = as<kestrel::NDimensionalArrayValue>(GetRaw(context));
    if (grid == nullptr) {
        throw kestrel::Exception(u"NumValues with additional dimension argument only defined for NDimensionalArrayValues");
    }
    return zqDimensionSize(*grid, dimension);
}

int zqExpressionIndexedVariableImp::GetNumValues(ExpressionContext& context) {
    return IsDefined(context) ? static_cast<int>(GetRaw(context).getSize()) : 0;
}

int zqExpressionIndexedVariableImp::GetNumDimensions(ExpressionContext& context) {
    return IsDefined(context) ? zqDimensionCount(GetRaw(context)) : 0;
}

kestrel::iProperty* zqExpressionIndexedVariableImp::CalculateProperty(ExpressionContext& context) {
    return m_base->CalculateProperty(context);
}

void zqExpressionIndexedVariableImp::RemoveIfCalculated(ExpressionContext& context, bool force) {
    m_base->RemoveIfCalculated(context, force);
}

kestrel::iProperty* zqExpressionIndexedVariableImp::PlistFind(ExpressionContext& context, const char16_t* name) {
    return m_base->PlistFind(context, name);
}

int zqExpressionIndexedVariableImp::PlistFindIndex(ExpressionContext& context, const char16_t* name) {
    return m_base->PlistFindIndex(context, name);
}

int zqExpressionIndexedVariableImp::GetPropertyListIndex(ExpressionContext& context) {
    return m_base->GetPropertyListIndex(context);
}
