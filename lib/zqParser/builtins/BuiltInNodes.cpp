// The shared services of the built-in nodes: argument binding and reset, coercions, NA, the
// value-result refusals and the value-result base.
#include "BuiltInNodes.h"

#include <bit>
#include <cmath>
#include <limits>

#include "kestrel/ExpressionContext.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"

using kestrel::ExpressionContext;
using kestrel::WideString;

// ---- Construction

namespace {

// Each binding function below reads the list through this check, so a null list ends in an
// exception, not in a null dereference.
const zqBasicExpressionListImp& listOf(const zqRefCount<zqBasicExpressionListImp>& arguments) {
    if (arguments == nullptr) {
        throw kestrel::Exception(u"Cannot dereference a NULL pointer");
    }
    return *arguments;
}

}  // namespace

zqRefCount<zqValueExprImp> zqTakeArgument(const zqRefCount<zqBasicExpressionListImp>& arguments,
                                          std::uint32_t position) {
    const zqBasicExpressionListImp& list = listOf(arguments);
    // Position 0 is refused before anything is subtracted from it for the lookup. Asking for
    // argument 3 of a two-argument call reports index 2 with last index 1; an empty list reports
    // last index -1.
    if (position == 0 || position > list.Size()) {
        throw kestrel::InvalidIndexException(static_cast<int>(position) - 1, static_cast<int>(list.Size()) - 1);
    }
    return list.Element(position - 1);
}

zqRefCount<zqValueExprImp> zqTakeOptionalArgument(const zqRefCount<zqBasicExpressionListImp>& arguments,
                                                  std::uint32_t position) {
    // The null check runs first, so a null list throws even for an optional argument. Position 2
    // of a one-argument call gives an empty holder, which callers must test before use.
    if (listOf(arguments).Size() < position) {
        return nullptr;
    }
    return zqTakeArgument(arguments, position);
}

zqRefCount<zqBasicExpressionListImp> zqTakeArgumentList(const zqRefCount<zqBasicExpressionListImp>& arguments) {
    // Called only for its null check; the caller gets another share of the same list, not a copy.
    listOf(arguments);
    return arguments;
}

void zqResetArgument(const zqRefCount<zqValueExprImp>& argument) {
    // A share of its own, so that a node that lets the argument go while it resets cannot pull it
    // from under the call.
    const zqRefCount<zqValueExprImp> held = argument;
    if (held != nullptr) {
        held->Reset();
    }
}

void zqResetCalculatedArgument(const zqRefCount<zqValueExprImp>& argument) {
    const zqRefCount<zqValueExprImp> held = argument;
    if (held != nullptr) {
        held->ResetCalculated();
    }
}

// ---- Coercions

std::int32_t zqTruncateToInt32(double number) {
    // NaN has to be caught first: both comparisons below are false for it, and it would reach the
    // cast.
    if (std::isnan(number)) {
        return 0;
    }
    // The two range tests keep the final cast defined. 3e9 gives 2147483647, -3e9 gives
    // -2147483648, and -2.9 passes both and is cut to -2.
    if (number <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (number >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(number);
}

// ---- NA

double zqNA() { return std::bit_cast<double>(kZqNABits); }

bool zqIsNA(double number) {
    constexpr std::uint64_t kSignBit = 0x8000000000000000ULL;
    // The bits are compared because a NaN is unequal to everything under ==, itself included. With
    // the sign cleared, a negated NA still counts as NA, while a NaN with another payload does
    // not.
    return (std::bit_cast<std::uint64_t>(number) & ~kSignBit) == kZqNABits;
}

// ---- Value results

void zqRefuseAsNumber(const char16_t* name) {
    throw kestrel::Exception(u"Cannot evaluate '%ls' as a number.", name);
}

void zqRefuseAsBoolean(const char16_t* name) {
    throw kestrel::Exception(u"Cannot evaluate '%ls' as a boolean.", name);
}

void zqRefuseAsStatement(int line, const char16_t* name) {
    throw kestrel::Exception(
        u"line %ld, You must use the resulting value from %ls to assign to a property or in another expression.",
        line, name);
}

const WideString& zqValueResultExprImp::AsString(ExpressionContext& context) {
    // The text is written into the node's own member, so the returned reference holds only until
    // the next AsString on this node.
    AsValue(context).getString(m_text);
    return m_text;
}

bool zqValueResultExprImp::AsBool(ExpressionContext& context) { return AsValue(context).getBoolean(); }

double zqValueResultExprImp::AsDouble(ExpressionContext& context) { return AsValue(context).getDouble(); }

// The value is dropped, but the computation still runs, so its exceptions and side effects still
// occur.
void zqValueResultExprImp::Evaluate(ExpressionContext& context) { AsValue(context); }
