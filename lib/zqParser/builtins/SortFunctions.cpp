// The built-ins that reorder or thin out an array property in place: sort, sortN, numbersort and
// removeduplicates.
#include <cstdint>
#include <utility>
#include <vector>

#include "BuiltInNodes.h"
#include "ListSort.h"
#include "kestrel/ArrayValue.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/Value.h"
#include "kestrelCore/Exception.h"
#include "zqParser/ExpressionVariableInterface.h"
#include "zqParser/FunctionFactory.h"

using kestrel::ArrayValue;
using kestrel::ExpressionContext;
using kestrel::ObjPtr;
using kestrel::Value;

namespace {

using Variable = zqRefCount<zqExpressionVariableInterface>;

// Value order is compare's: texts unit by unit, numbers by size; a NaN is never before anything.
bool valueBefore(const Value* a, const Value* b) { return a->compare(*b) < 0; }

// A text's sort key: its first four units packed, so that most comparisons need not reach the
// text, and the text itself (null for a null text).
struct TextKey {
    std::uint64_t prefix;
    const char16_t* text;
    std::uint32_t index;
};

constexpr std::size_t kPrefixUnits = 4;

TextKey textKey(const kestrel::WideString& text, std::uint32_t index) {
    if (text.isNull()) {
        return TextKey{0, nullptr, index};
    }
    const char16_t* units = text.c_str();
    std::uint64_t prefix = 0;
    std::size_t taken = 0;
    for (; taken < kPrefixUnits && units[taken] != 0; ++taken) {
        prefix = prefix << 16 | units[taken];
    }
    if (taken > 0) {
        prefix <<= 16 * (kPrefixUnits - taken);
    }
    return TextKey{prefix, units, index};
}

// A text before another as compare orders texts: a null one first, then unit by unit up to the
// first 0 (so the packed prefixes compare as their units do, a text's end below every unit).
bool textBefore(const TextKey& a, const TextKey& b) {
    if (a.text == nullptr || b.text == nullptr) {
        return a.text == nullptr && b.text != nullptr;
    }
    if (a.prefix != b.prefix) {
        return a.prefix < b.prefix;
    }
    // Equal prefixes that hold a text's end are equal texts.
    if ((a.prefix & 0xFFFF) == 0) {
        return false;
    }
    const char16_t* x = a.text + kPrefixUnits;
    const char16_t* y = b.text + kPrefixUnits;
    while (*x != 0 && *x == *y) {
        ++x;
        ++y;
    }
    return *x < *y;
}

// Puts the elements in the order of the permutation: position k takes the one at permutation[k].
template <class Element>
void permute(kestrel::Array<Element>& elements, const std::vector<std::uint32_t>& permutation) {
    std::vector<Element> taken;
    taken.reserve(permutation.size());
    for (const std::uint32_t index : permutation) {
        taken.push_back(std::move(elements[index]));
    }
    for (std::uint32_t k = 0; k < taken.size(); ++k) {
        elements[k] = std::move(taken[k]);
    }
}

// The array a value holds, or null.
ArrayValue* arrayOf(Value& value) { return static_cast<ArrayValue*>(value.findAs(ArrayValue::Tag())); }

// The variable of a property argument, else the failure `message` with the line and `position`.
Variable variableOf(zqValueExprImp& argument, ExpressionContext& context, const char16_t* message, int line,
                    int position = 0) {
    Variable variable = argument.GetVariable(context);
    if (variable == nullptr) {
        throw kestrel::Exception(message, line, position);
    }
    return variable;
}

// Every element of the array as a value of its own, in order.
void takeValues(const ArrayValue& array, std::vector<ObjPtr<Value>>& values) {
    values.clear();
    values.resize(array.getSize());
    for (std::uint32_t i = 0; i < array.getSize(); ++i) {
        array.getIthValue(i, values[i]);
    }
}

// Sets the elements whose value moved; `order` holds the values of `taken` in their new order.
void setMoved(ArrayValue& array, const std::vector<ObjPtr<Value>>& taken, const std::vector<const Value*>& order) {
    for (std::uint32_t i = 0; i < order.size(); ++i) {
        if (order[i] != taken[i].get()) {
            array.setIthValue(i, *order[i]);
        }
    }
}

// ---- sort and sortN

constexpr const char16_t* kSortFirst =
    u"line %ld, The first parameter to the 'sort' function must be a property reference.";

// sort(key [, array2 ... array10]): sorts the key and moves the elements of every further array
// as the key's moved. Every further array is checked before anything moves, so a refused call
// changes nothing.
class zqSortExprImp final : public zqStatementExprImp {
public:
    zqSortExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqStatementExprImp(line), m_key(zqTakeArgument(arguments, 1)) {
        for (std::uint32_t i = 2; i <= arguments->Size(); ++i) {
            m_others.push_back(zqTakeArgument(arguments, i));
        }
    }

    void Reset() override {
        zqResetArgument(m_key);
        for (const zqRefCount<zqValueExprImp>& other : m_others) {
            zqResetArgument(other);
        }
    }

    void Evaluate(ExpressionContext& context) override {
        const int line = GetLineNum();
        const Variable key = variableOf(*m_key, context, kSortFirst, line);
        std::vector<Variable> others;
        for (std::size_t i = 0; i < m_others.size(); ++i) {
            others.push_back(variableOf(*m_others[i], context,
                                        u"line %ld, Parameter %d to the 'sort' function must be a property reference.",
                                        line, static_cast<int>(i + 1)));
        }
        ArrayValue* keys = arrayOf(key->GetEditableRaw(context));
        if (keys == nullptr || keys->getSize() <= 1) {
            return;
        }
        const auto length = static_cast<std::uint32_t>(keys->getSize());
        const Keys kind = SortKeys(*keys);
        TakeOthers(context, others, length);

        Value& keyValue = key->GetEditableRaw(context);
        ArrayValue& keyArray = *arrayOf(keyValue);
        // The further arrays were only read: the key is the array sorted.
        if (kind == Keys::Numbers) {
            permute(static_cast<kestrel::DoubleArrayValue*>(keyArray.getAs(kestrel::DoubleArrayValue::Tag()))->getArray(),
                    m_permutation);
        } else if (kind == Keys::Texts) {
            permute(static_cast<kestrel::StringArrayValue*>(keyArray.getAs(kestrel::StringArrayValue::Tag()))->getArray(),
                    m_permutation);
        } else if (kind == Keys::Values) {
            m_order.clear();
            for (const std::uint32_t index : m_permutation) {
                m_order.push_back(m_values[index].get());
            }
            setMoved(keyArray, m_values, m_order);
        }
        key->SetRaw(context, keyValue);
        for (std::size_t i = 0; i < others.size(); ++i) {
            if (m_otherValues[i].empty()) {
                continue;
            }
            Value& value = others[i]->GetEditableRaw(context);
            ArrayValue& array = *arrayOf(value);
            for (std::uint32_t k = 0; k < length; ++k) {
                array.setIthValue(k, *m_otherValues[i][m_permutation[k]]);
            }
            others[i]->SetRaw(context, value);
        }
    }

private:
    enum class Keys { SortedInPlace, Numbers, Texts, Values };

    // Sorts the key's elements once, keyed: the numbers of a number array and the first units of the
    // texts of a text array stand in for values, with the answers comparing the values gives, so the
    // same sort makes the same moves and equal keys end as they always did. A number array moving no
    // other array is sorted where it stands; otherwise m_permutation is filled: position k of the
    // sorted key takes the element at m_permutation[k].
    Keys SortKeys(ArrayValue& keys) {
        const std::uint32_t length = keys.getSize();
        m_permutation.resize(length);
        if (keys.getClassTag() == kestrel::DoubleArrayValue::Tag()) {
            kestrel::Array<double>& numbers =
                static_cast<kestrel::DoubleArrayValue*>(keys.getAs(kestrel::DoubleArrayValue::Tag()))->getArray();
            if (m_others.empty()) {
                zqSortList(&numbers[0], length, [](double a, double b) { return a < b; });
                return Keys::SortedInPlace;
            }
            m_numbers.resize(length);
            for (std::uint32_t i = 0; i < length; ++i) {
                m_numbers[i] = NumberKey{numbers[i], i};
            }
            zqSortList(m_numbers.data(), length, [](const NumberKey& a, const NumberKey& b) { return a.number < b.number; });
            for (std::uint32_t k = 0; k < length; ++k) {
                m_permutation[k] = m_numbers[k].index;
            }
            return Keys::Numbers;
        }
        if (keys.getClassTag() == kestrel::StringArrayValue::Tag()) {
            const kestrel::Array<kestrel::WideString>& texts =
                static_cast<const kestrel::StringArrayValue*>(keys.getAs(kestrel::StringArrayValue::Tag()))->getArray();
            m_texts.resize(length);
            for (std::uint32_t i = 0; i < length; ++i) {
                m_texts[i] = textKey(texts[i], i);
            }
            zqSortList(m_texts.data(), length, textBefore);
            for (std::uint32_t k = 0; k < length; ++k) {
                m_permutation[k] = m_texts[k].index;
            }
            return Keys::Texts;
        }
        takeValues(keys, m_values);
        m_pairs.clear();
        for (std::uint32_t i = 0; i < m_values.size(); ++i) {
            m_pairs.push_back(Pair{m_values[i].get(), i});
        }
        zqSortList(m_pairs.data(), m_pairs.size(),
                   [](const Pair& a, const Pair& b) { return valueBefore(a.value, b.value); });
        for (std::uint32_t k = 0; k < length; ++k) {
            m_permutation[k] = m_pairs[k].index;
        }
        return Keys::Values;
    }

    struct Pair {
        const Value* value;
        std::uint32_t index;
    };
    struct NumberKey {
        double number;
        std::uint32_t index;
    };

    // The elements of each further array, or none for one that is not an array or is empty; a
    // length other than the key's fails.
    void TakeOthers(ExpressionContext& context, const std::vector<Variable>& others, std::uint32_t length) {
        m_otherValues.resize(others.size());
        for (std::size_t i = 0; i < others.size(); ++i) {
            m_otherValues[i].clear();
            ArrayValue* array = arrayOf(others[i]->GetEditableRaw(context));
            if (array == nullptr || array->getSize() == 0) {
                continue;
            }
            if (array->getSize() != length) {
                throw kestrel::Exception(u"line %ld, Length of array in parameter %d in the 'sort' function is not "
                                         u"the same as the length of the key array: %d %d.",
                                         GetLineNum(), static_cast<int>(i + 1), static_cast<int>(array->getSize()),
                                         static_cast<int>(length));
            }
            takeValues(*array, m_otherValues[i]);
        }
    }

    zqRefCount<zqValueExprImp> m_key;
    std::vector<zqRefCount<zqValueExprImp>> m_others;
    std::vector<ObjPtr<Value>> m_values;
    std::vector<Pair> m_pairs;
    std::vector<NumberKey> m_numbers;
    std::vector<TextKey> m_texts;
    std::vector<std::uint32_t> m_permutation;
    std::vector<const Value*> m_order;
    std::vector<std::vector<ObjPtr<Value>>> m_otherValues;
};

// ---- numbersort

// numbersort(property): the property becomes a double array of its numbers, sorted.
class zqNumberSortExprImp final : public zqStatementExprImp {
public:
    zqNumberSortExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqStatementExprImp(line), m_property(zqTakeArgument(arguments, 1)) {}

    void Reset() override { zqResetArgument(m_property); }

    void Evaluate(ExpressionContext& context) override {
        const Variable variable = variableOf(
            *m_property, context,
            u"line %ld, The first parameter to the 'numbersort' function must be a property reference.", GetLineNum());
        const Value& value = variable->GetRaw(context);
        const std::uint32_t size = value.getSize();
        kestrel::Array<double>& numbers = m_numbers.getArray();
        numbers.resize(size);
        const auto* array = static_cast<const ArrayValue*>(value.findAs(ArrayValue::Tag()));
        for (std::uint32_t i = 0; i < size; ++i) {
            // Of anything else than an array or a single value, only the count is kept.
            numbers[i] = array != nullptr ? array->getIthDouble(i) : size == 1 ? value.getDouble() : 0.0;
        }
        if (size > 0) {
            zqSortList(&numbers[0], size, [](double a, double b) { return a < b; });
        }
        variable->SetRaw(context, m_numbers);
    }

private:
    zqRefCount<zqValueExprImp> m_property;
    kestrel::DoubleArrayValue m_numbers;
};

// ---- removeduplicates

// removeduplicates(property): keeps the first of every group of equal elements, in order.
class zqRemoveDuplicatesExprImp final : public zqStatementExprImp {
public:
    zqRemoveDuplicatesExprImp(int line, zqExpressionVariableFactory&,
                              const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqStatementExprImp(line), m_property(zqTakeArgument(arguments, 1)) {}

    void Reset() override { zqResetArgument(m_property); }

    void Evaluate(ExpressionContext& context) override {
        const Variable variable = variableOf(
            *m_property, context,
            u"line %ld, The first parameter to the 'removeduplicates' function must be a property reference.",
            GetLineNum());
        Value& value = variable->GetEditableRaw(context);
        ArrayValue* array = arrayOf(value);
        if (array == nullptr || array->getSize() <= 1) {
            return;
        }
        takeValues(*array, m_values);
        m_kept.clear();
        for (const ObjPtr<Value>& candidate : m_values) {
            bool repeated = false;
            for (const Value* kept : m_kept) {
                if (kept->compare(*candidate) == 0) {
                    repeated = true;
                    break;
                }
            }
            if (!repeated) {
                m_kept.push_back(candidate.get());
            }
        }
        array->resize(static_cast<std::uint32_t>(m_kept.size()));
        setMoved(*array, m_values, m_kept);
        variable->SetRaw(context, value);
    }

private:
    zqRefCount<zqValueExprImp> m_property;
    std::vector<ObjPtr<Value>> m_values;
    std::vector<const Value*> m_kept;
};

const zqFunctionRegistration g_registrations[] = {
    {u"sort", 1, 1, zqMakeBuiltIn<zqSortExprImp>},
    {u"sortN", 1, 10, zqMakeBuiltIn<zqSortExprImp>},
    {u"numbersort", 1, 1, zqMakeBuiltIn<zqNumberSortExprImp>},
    {u"removeduplicates", 1, 1, zqMakeBuiltIn<zqRemoveDuplicatesExprImp>},
};

}  // namespace
