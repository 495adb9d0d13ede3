// Value conversions with each of their allocations failing in turn: every pass ends in a clean
// error, keeps no block, and leaves a target that converts again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "kestrelTestSupport/DateTimeTestSupport.h"
#include "kestrelTestSupport/ValueTestSupport.h"
#include "kestrel/DateTimeValue.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/HashTableValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NDimensionalValueArrayValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/ValueArrayValue.h"

namespace kestrel {
namespace {

using MakeValue = std::function<ObjPtr<Value>()>;

// Returns a recipe instead of a value, because each failing pass needs a target that no earlier
// pass has touched. The arguments are captured by copy; a text is captured as a pointer only, so
// it has to outlive the recipe, as the literals in the rows do.
template <class V, class... A>
MakeValue makeHeld(A... args) {
    return [args...] {
        // The fold below assigns each argument in turn. With no arguments it does nothing, so
        // makeHeld<StringValue>() gives the value just as newInstance() leaves it.
        ObjPtr<Value> held(V::newInstance());
        ((static_cast<V&>(*held) = args), ...);
        return held;
    };
}

MakeValue text(const char16_t* content) { return makeHeld<StringValue>(content); }

template <class V, class T>
MakeValue listOf(std::initializer_list<T> items) {
    // The array behind an initializer_list dies with the call, so the items are copied into a
    // vector that the lambda can own.
    const std::vector<T> copy(items);
    return [copy] {
        ObjPtr<Value> held(V::newInstance());
        Array<T> array;
        for (const T& item : copy) {
            array.add(item);
        }
        static_cast<V&>(*held) = array;
        return held;
    };
}

// The format is set along with the date, as the rows read this value as a text and also read a
// text of the same layout into it.
MakeValue dateTime() {
    return [] {
        ObjPtr<Value> held(DateTimeValue::newInstance());
        auto& value = static_cast<DateTimeValue&>(*held);
        value.set(2021, 3, 5, 10, 20, 30, 0);
        value.setDateTimeFormat(u"%Y-%m-%d %H:%M:%S");
        return held;
    };
}

// Mixes an integer, a text and a double, so that a conversion of the list has to handle three
// kinds of element in one pass.
MakeValue mixedValues() {
    return [] {
        ObjPtr<Value> held(ValueArrayValue::newInstance());
        auto& values = static_cast<ValueArrayValue&>(*held);
        values.appendValue(IntegerValue(6));
        values.appendValue(StringValue(u"seven"));
        values.appendValue(DoubleValue(8.5));
        return held;
    };
}

MakeValue table() {
    return [] {
        ObjPtr<Value> held(HashTableValue::newInstance());
        static_cast<HashTableValue&>(*held).addKeyAndItem(StringValue(u"a"), IntegerValue(1));
        return held;
    };
}

// Fills only the two diagonal cells of the 2 by 2 grid; the cells {0, 1} and {1, 0} are never set.
MakeValue grid() {
    return [] {
        ObjPtr<Value> held(NDimensionalValueArrayValue::newInstance());
        auto& values = static_cast<NDimensionalValueArrayValue&>(*held);
        values.setDimensionsVar({2, 2});
        values.setValueAtVar(IntegerValue(1), {0, 0});
        values.setValueAtVar(StringValue(u"x"), {1, 1});
        return held;
    };
}

// The value's whole state, as its binary form.
test::Bytes stateOf(const Value& value) {
    test::VectorOutput out(5);
    value.serialize(out);
    return std::move(out.m_bytes);
}

// Runs each row once undisturbed to learn the right result, then again with one allocation failing
// per pass. A pass that fails must leave a target that can be serialized, read back and converted
// again to that same result.
TEST(AllocationFailure, EveryConversionFailsCleanlyAtEachAllocation) {
    // Fixes the time zone for the whole test, so the date-time rows do not depend on the machine
    // they run on.
    const test::ScopedTimeZone zone("UTC");
    struct Row {
        const char* proves;
        MakeValue source;
        // The target as it is before the conversion: empty, so that the conversion has to grow it,
        // or holding something, so that a failure that half-replaces it shows.
        MakeValue target;
    };
    const Row rows[] = {
        {"a text read as a double", text(u" 3.5e2"), makeHeld<DoubleValue>(1.0)},
        {"a text read as an integer", text(u"-42"), makeHeld<IntegerValue>(7)},
        {"a text read as a date-time", text(u"2021-03-05 10:20:30"), dateTime()},
        {"a text into doubles", text(u"2.5"), listOf<DoubleArrayValue, double>({})},
        {"a text into texts", text(u"one"), listOf<StringArrayValue, WideString>({})},
        {"a double's text", makeHeld<DoubleValue>(0.5), makeHeld<StringValue>()},
        {"an integer's text", makeHeld<IntegerValue>(-12), makeHeld<StringValue>()},
        {"a date-time's text", dateTime(), text(u"old")},
        {"a date-time into a value array", dateTime(), mixedValues()},
        {"doubles into texts", listOf<DoubleArrayValue, double>({0.5, 1e20}),
         listOf<StringArrayValue, WideString>({WideString(u"a")})},
        {"texts into integers", listOf<StringArrayValue, WideString>({WideString(u"3"), WideString(u" 7 ")}),
         listOf<IntegerArrayValue, int>({})},
        {"texts into a table", listOf<StringArrayValue, WideString>({WideString(u"a=1"), WideString(u"b=x=y")}),
         table()},
        {"texts into a value array", listOf<StringArrayValue, WideString>({WideString(u"p"), WideString(u"q")}),
         mixedValues()},
        {"a value array into texts", mixedValues(), listOf<StringArrayValue, WideString>({WideString(u"a")})},
        {"a value array into doubles", mixedValues(), listOf<DoubleArrayValue, double>({})},
        {"a grid into a value array", grid(), mixedValues()},
    };
    std::uint64_t total = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        // What a conversion that nothing disturbs gives.
        const ObjPtr<Value> source = row.source();
        const ObjPtr<Value> expected = row.target();
        // The undisturbed run starts from the same target recipe as the failing passes, so
        // whatever a conversion keeps of the old target is also in the expected bytes.
        source->assignTo(*expected);
        const test::Bytes converted = stateOf(*expected);

        const std::uint64_t allocations = test::failEachAllocation([&](test::FailingRun& run) {
            // Built outside run(), so that the failure is aimed at the conversion and not at
            // making the target. A new one for each pass keeps the damage of one failure out of
            // the next.
            const ObjPtr<Value> target = row.target();
            // run() gives false when the conversion went through without a failure; the result
            // must then equal the undisturbed one, and there is no damage to examine.
            if (!run([&] { source->assignTo(*target); })) {
                EXPECT_EQ(test::hexOf(stateOf(*target)), test::hexOf(converted)) << "at allocation " << run.n();
                return;
            }
            // A failed conversion may leave the target partly written (assignTo says so), but whole:
            // its state reads back into a fresh value as it is, and it converts again.
            const test::Bytes after = stateOf(*target);
            // Creates the fresh value from the target's class tag, so the same lines serve every
            // kind of target in the table.
            const ObjPtr<Value> reread(static_cast<Value*>(newInstance(target->getClassTag())));
            test::VectorInput in(after, 5);
            reread->deserialize(in);
            EXPECT_EQ(test::hexOf(stateOf(*reread)), test::hexOf(after)) << "at allocation " << run.n();
            // The second attempt uses the very target that the failure left behind, outside run(),
            // and must reach the full result.
            source->assignTo(*target);
            EXPECT_EQ(test::hexOf(stateOf(*target)), test::hexOf(converted)) << "converts again";
        });
        total += allocations;
        // Stops at the first row that fails, so that the report ends with the row named by the
        // trace.
        if (::testing::Test::HasFailure()) {
            return;
        }
    }
    // Without this the test could pass while proving nothing: if no allocation were ever made to
    // fail, every pass would take the undisturbed branch.
    EXPECT_GT(total, 50u) << "the conversions allocate";
}

}  // namespace
}  // namespace kestrel
