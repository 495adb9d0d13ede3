// Tests of script variables: one variable per name and kind, the property lists of the kinds, the
// unbound read, the writes, appends, insertions, removals and resizes that go to the property, and
// the position where a variable last found its property, which records of one layout share.
#include "zqParser/ExpressionVariable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kestrel/DoubleValue.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NDimensionalValueArrayValue.h"
#include "kestrel/NullArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrelTestSupport/ComponentDoubles.h"
#include "kestrelTestSupport/DataDoubles.h"
#include "zqParser/ExpressionExceptions.h"
#include "zqParser/ExpressionParser.h"
#include "zqParser/ExpressionVariableFactory.h"
#include "zqParserTestSupport/VariableFixture.h"
#include "zqbaseclient/Property.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqbaseclient/PropertyCollectionData.h"

namespace {

using kestrel::Value;
using zqParserTest::describe;
using zqParserTest::failureOf;
using zqParserTest::narrow;
using zqParserTest::VariableFixture;

using ExpressionVariable = VariableFixture;

TEST_F(ExpressionVariable, OneVariablePerNameAndKindInAParse) {
    zqExpressionVariableFactory& factory = *m_factory;
    // The first request makes the variable and fixes its spelling; later ones in other letter
    // cases must return the same object. Kind is part of the identity, so the global and the
    // script-local "total" are two further variables.
    const auto total = factory.GetLocalVariable(u"Total");
    EXPECT_EQ(factory.GetLocalVariable(u"TOTAL"), total);
    EXPECT_EQ(factory.GetLocalVariable(u"total"), total);
    const auto global = factory.GetGlobalVariable(u"total");
    const auto local = factory.GetExprLocalVariable(u"total");
    EXPECT_NE(global, total);
    EXPECT_NE(local, total);
    EXPECT_NE(local, global);
    EXPECT_EQ(narrow(total->GetName().c_str()), "Total") << "the name as first written";
    // A quoted name may be empty ("%''"): an empty name and a null one are one variable too.
    const auto empty = factory.GetLocalVariable(u"");
    EXPECT_EQ(factory.GetLocalVariable(u""), empty);
    EXPECT_EQ(factory.GetLocalVariable(nullptr), empty);
    EXPECT_NE(empty, total);

    // The array lists the variables in the order they were made: total, global, local, empty.
    // Repeated requests added nothing, hence four entries after nine requests.
    const zqRefCount<zqVariableArray> all = factory.GetVariables();
    ASSERT_EQ(all->getSize(), 4u);
    EXPECT_EQ((*all)[0], total);
    EXPECT_EQ((*all)[2], local);
    EXPECT_EQ((*all)[3], empty);

    // A factory built over an existing array searches it before making anything. The unchanged
    // size of 4 shows that both lookups found old variables, even with other letter cases or an
    // empty name.
    zqExpressionVariableFactory again(all);
    EXPECT_EQ(again.GetGlobalVariable(u"TOTAL"), global) << "a factory over a parsed script's variables";
    EXPECT_EQ(again.GetLocalVariable(u""), empty) << "an empty name found again over the parsed variables";
    EXPECT_EQ(again.GetVariables()->getSize(), 4u);
}

TEST_F(ExpressionVariable, EachKindReadsAndWritesItsOwnList) {
    // One name gets three different values, so a write that went to another kind's list would
    // overwrite a number or leave it absent, and one of the reads below would show it.
    m_factory->GetLocalVariable(u"x")->SetDouble(m_context, 1.0);
    m_factory->GetGlobalVariable(u"x")->SetDouble(m_context, 2.0);
    m_factory->GetExprLocalVariable(u"x")->SetDouble(m_context, 3.0);
    EXPECT_EQ(m_record->get(u"x")->getValue().getDouble(), 1.0);
    EXPECT_EQ(m_globals().get(u"x")->getValue().getDouble(), 2.0);
    EXPECT_EQ(m_context.getExpressionPropertyList(false)->get(u"x")->getValue().getDouble(), 3.0);
}

TEST_F(ExpressionVariable, MissingListsFailWithTheirMessages) {
    // Neither the factory nor the context has a list to offer, so each kind must fail for want of
    // its own list, with a message that tells the script's writer which kind of name was used.
    zqExpressionVariableFactory bare(nullptr);
    kestrel::ExpressionContext empty;
    const std::string globalMessage =
        "Did not find global property list for global property '@g'.  Global properties are not available in this "
        "context.";
    // The write throws the message as it is; the read below wraps the same text in the report of a
    // failed calculation. A missing list is thus told apart from a missing property, which is an
    // unbound read.
    EXPECT_EQ(failureOf([&] { bare.GetGlobalVariable(u"g")->SetDouble(empty, 1.0); }), globalMessage);
    EXPECT_EQ(failureOf([&] { bare.GetGlobalVariable(u"g")->GetDouble(empty); }),
              "The expression tried to calculate the property \"g\"  but the calculation failed: " + globalMessage)
        << "a read reports the missing list as a failed calculation";
    EXPECT_EQ(failureOf([&] { bare.GetLocalVariable(u"d")->SetDouble(empty, 1.0); }),
              "Could not get property list for data record property 'd'.  The most common reason for this error is "
              "attempting to access a data record property from within an initialize or finalize expression.  Perhaps "
              "you meant to use a @global or #local property?");
    // No factory method used here gives a variable of kind Other, so it is built directly. Its
    // list is supplied through SetOtherPropertyList; the second argument is the word put before
    // the name in the message, and the list is still null in the second check.
    zqExpressionVariableImp other(bare, u"o", zqExpressionVariableInterface::Other);
    EXPECT_EQ(failureOf([&] { other.Plist(empty); }),
              "Did not find property list to look up 'o'.  Perhaps you are using a function in the wrong context?");
    other.SetOtherPropertyList(nullptr, u"parameter", nullptr, nullptr);
    EXPECT_EQ(failureOf([&] { other.Plist(empty); }),
              "Did not find property list to look up parameter 'o'.  Perhaps you are using a function in the wrong "
              "context?");
}

TEST_F(ExpressionVariable, ReadingAMissingPropertyIsAnUnboundRead) {
    struct Case {
        zqRefCount<zqExpressionVariableInterface> variable;
        std::int32_t kind;
    };
    // The numbers are the kinds the exception reports: 1 for the record, 0 for the globals and 2
    // for the script's own list.
    const Case cases[] = {
        {m_factory->GetLocalVariable(u"m"), 1},
        {m_factory->GetGlobalVariable(u"m"), 0},
        {m_factory->GetExprLocalVariable(u"m"), 2},
    };
    for (const Case& c : cases) {
        try {
            c.variable->GetDouble(m_context);
            ADD_FAILURE() << "read kind " << c.kind;
        } catch (const zqExpressionUnboundException& e) {
            EXPECT_EQ(narrow(e.name.c_str()), "m");
            EXPECT_EQ(e.kind, c.kind);
            EXPECT_EQ(e.line, 0u);
            EXPECT_FALSE(e.calculationFailed);
        }
        // Asking whether the name is defined must answer false for the very variable whose read
        // has just thrown.
        EXPECT_FALSE(c.variable->IsDefined(m_context));
    }
}

TEST_F(ExpressionVariable, AVariableKeepsItsPropertyUntilInvalidated) {
    const auto x = m_factory->GetLocalVariable(u"x");
    m_record->define(u"x", 1.0, 0);
    EXPECT_EQ(x->GetDouble(m_context), 1.0);
    // After the remove, the property x found on its first read is no longer in the record.
    // Invalidate makes the variable search again, so the next read finds the new property with 2
    // and not what it held before.
    m_record->remove(u"x");
    m_record->define(u"x", 2.0, 0);
    x->Invalidate();
    EXPECT_EQ(x->GetDouble(m_context), 2.0);
    EXPECT_EQ(x->GetPropertyListIndex(m_context), 0);
}

// A parsed script asks each record for the values at the slots its variables remember: a data-record
// variable remembers the slot where a search by name last found its property, and no other
// variable remembers one.
TEST_F(ExpressionVariable, OnlyADataRecordVariableThatFoundItsPropertyRemembersItsSlot) {
    const auto x = m_factory->GetLocalVariable(u"x");
    const auto local = m_factory->GetExprLocalVariable(u"x");
    const auto global = m_factory->GetGlobalVariable(u"x");
    // 99 is no slot of this record, so a later match with 1 or 0 shows that the call wrote its
    // answer. Before the first search there is nothing to remember and the call returns false.
    std::uint32_t slot = 99;
    EXPECT_FALSE(x->GetRememberedSlot(slot)) << "nothing found yet";
    m_record->define(u"w", 0.0, 0);
    m_record->define(u"x", 1.0, 0);
    local->SetDouble(m_context, 2.0);
    global->SetDouble(m_context, 3.0);
    // Reading all three gives each kind its chance to remember a position: 2 + 3 + 1 is 6. The
    // record holds w at 0 and x at 1, so the record's variable must answer 1 and the other two
    // must refuse.
    EXPECT_EQ(local->GetDouble(m_context) + global->GetDouble(m_context) + x->GetDouble(m_context), 6.0);
    ASSERT_TRUE(x->GetRememberedSlot(slot));
    EXPECT_EQ(slot, 1u);
    EXPECT_FALSE(local->GetRememberedSlot(slot)) << "the script-local list is not the record";
    EXPECT_FALSE(global->GetRememberedSlot(slot)) << "the global list is not the record";

    // Moving x to the front makes the remembered slot 1 out of date. The search after Invalidate
    // has to go by name and then replace the slot with 0.
    m_record->reorderProperty(1, 0);
    x->Invalidate();
    EXPECT_EQ(x->GetDouble(m_context), 1.0);
    ASSERT_TRUE(x->GetRememberedSlot(slot));
    EXPECT_EQ(slot, 0u) << "found again by name at its new place";

    // SetName belongs to the implementation class, hence the cast. Were the slot kept, a run could
    // look for w at the place where x was found.
    static_cast<zqExpressionVariableImp*>(x.get())->SetName(u"w");
    EXPECT_FALSE(x->GetRememberedSlot(slot)) << "a new name forgets the old one's place";
}

// What a parsed script's start of a run over a record does for one variable: the place the
// variable remembers is asked of the record's slots, and the variable binds to what was found
// there. Whether it bound.
bool startRecord(zqExpressionVariableInterface& variable, const CPropertyCollectionData& record) {
    // GetNamedSlots is asked afresh for the record at hand, and its result goes straight to
    // StartRecord. StartRecord also accepts null, which a later check uses to stand for a record
    // that offers no slots.
    return static_cast<zqExpressionVariableImp&>(variable).StartRecord(record.GetNamedSlots());
}

// As a parsed script begins a run over a record, a data-record variable that remembers its slot
// binds at once to what stands there, only where its first search would have found that very
// property; every other variable forgets what it found, and its first read searches.
TEST_F(ExpressionVariable, ARunOverARecordBindsAtOnceOnlyWhatTheFirstSearchWouldFindAtTheRememberedSlot) {
    const auto x = m_factory->GetLocalVariable(u"x");
    m_record->define(u"w", 0.0, 0);
    m_record->define(u"x", 1.0, 0);
    // The read has to follow an Invalidate, because a variable still bound would answer without
    // searching and would not learn the slot again. A failed ASSERT in here leaves the lambda, not
    // the whole test.
    const auto teachSlotOne = [&] {
        x->Invalidate();
        ASSERT_EQ(x->GetDouble(m_context), 1.0);
        std::uint32_t slot = 99;
        ASSERT_TRUE(x->GetRememberedSlot(slot));
        ASSERT_EQ(slot, 1u);
    };
    // Records of more than a few properties index their names; the ten that follow make them so.
    struct Row {
        const char* why;
        std::vector<std::pair<const char16_t*, double>> properties;
        bool indexed;
        bool binds;
    };
    // The name at the slot decides, not the values or the length: an extra property after x does
    // no harm, but x at 0 or 2 must not bind. The "too few slots" record has no slot 1 at all. The
    // last row has the right layout and still must not bind, since its names are not indexed.
    const Row rows[] = {
        {"the same layout", {{u"w", 5.0}, {u"x", 6.0}}, true, true},
        {"the same layout with one more", {{u"w", 5.0}, {u"x", 7.0}, {u"y", 8.0}}, true, true},
        {"the name at another slot", {{u"x", 9.0}, {u"w", 10.0}}, true, false},
        {"another name at the slot", {{u"w", 0.0}, {u"y", 11.0}, {u"x", 12.0}}, true, false},
        {"too few slots", {{u"x", 13.0}}, false, false},
        {"the same layout, too small to be indexed", {{u"w", 5.0}, {u"x", 14.0}}, false, false},
    };
    const auto makeRecord = [](const Row& row) {
        kestrel::Ptr<CPropertyCollection> record(CPropertyCollection::newInstance());
        for (const auto& [name, value] : row.properties) {
            record->define(name, value, 0);
        }
        // The ten fillers come after the row's own properties and so leave slots 0 to 2 as the row
        // lists them; two properties become twelve.
        for (int i = 0; row.indexed && i < 10; ++i) {
            kestrel::WideString name;
            name.format(u"f%d", i);
            record->define(name.c_str(), static_cast<double>(i), 0);
        }
        return record;
    };
    for (const Row& row : rows) {
        // Taught again for each row, because the reads at the end of a row may search and remember
        // another slot. After the row with x at 0, for instance, the variable would start the next
        // one from slot 0.
        teachSlotOne();
        const kestrel::Ptr<CPropertyCollection> record = makeRecord(row);
        kestrel::ExpressionContext context;
        context.setPropertyList(record.get());
        EXPECT_EQ(startRecord(*x, *record->getData()), row.binds) << row.why;
        // Bound or not, the variable must end up at the property a search by name finds in this
        // record. Comparing the pointers shows more than comparing the numbers, since two
        // properties may hold equal values.
        EXPECT_EQ(x->GetProperty(context), record->find(u"x")) << row.why;
        EXPECT_EQ(x->GetDouble(context), record->find(u"x")->getValue().getDouble()) << row.why;
    }

    // Binding only asks for the value's lines: a property without a value is not given one.
    teachSlotOne();
    // The layout is that of the first row, so slot 1 is x and the start must bind although the
    // property has no value. DetachValue hands out what is attached; null afterwards means that
    // nothing was made on the way.
    const kestrel::Ptr<CPropertyCollection> bare = makeRecord(rows[0]);
    CProperty* valueless = bare->getData()->GetPropertyUsingInternalIndex(1);
    valueless->AttachValue(nullptr);
    EXPECT_TRUE(startRecord(*x, *bare->getData()));
    EXPECT_EQ(valueless->DetachValue(), nullptr) << "binding made a value";

    teachSlotOne();
    // With null there is nothing to bind to, but the old property must still be forgotten. It is
    // removed and replaced right after, so a variable that kept it would not give 14.
    static_cast<zqExpressionVariableImp&>(*x).StartRecord(nullptr);
    m_record->remove(u"x");
    m_record->define(u"x", 14.0, 0);
    EXPECT_EQ(x->GetDouble(m_context), 14.0) << "with nothing found the variable still forgets its property";

    // Both variables have been written and read, so they have found a property of that name in
    // their own lists. They must refuse the record's slots all the same, since binding there would
    // make them read the record's x.
    for (const auto& other : {m_factory->GetExprLocalVariable(u"x"), m_factory->GetGlobalVariable(u"x")}) {
        other->SetDouble(m_context, 15.0);
        EXPECT_EQ(other->GetDouble(m_context), 15.0);
        EXPECT_FALSE(startRecord(*other, *m_record->getData())) << "not the record's variable";
    }
}

TEST_F(ExpressionVariable, TheTextCacheFollowsWrites) {
    const auto x = m_factory->GetLocalVariable(u"x");
    // The value is stored as a text, not as the number it looks like, and is converted when a
    // number is asked for.
    x->SetRaw(m_context, kestrel::StringValue(u"12"));
    EXPECT_EQ(describe(*m_record, u"x"), "StringValue[12]") << "SetRaw of a text is SetString";
    EXPECT_EQ(x->GetDouble(m_context), 12.0);
    // The text is asked for after a write in text form and again after a write in number form. A
    // cache left from before would give "12" or "123" here instead of "123" and "4".
    x->AppendToString(m_context, u"3");
    EXPECT_EQ(narrow(x->GetString(m_context).c_str()), "123");
    x->SetDouble(m_context, 4.0);
    EXPECT_EQ(narrow(x->GetString(m_context).c_str()), "4");
}

// A text written may be the variable's own cache, a part of it, or the text of the very value the
// write replaces.
TEST_F(ExpressionVariable, ATextWrittenFromWhatTheVariableHoldsIsCopiedFirst) {
    const auto x = m_factory->GetLocalVariable(u"x");
    const auto y = m_factory->GetLocalVariable(u"y");
    x->SetString(m_context, u"12345");
    // The argument points into memory that the write itself is about to change. If the old text
    // were given up before the new one was copied, the pointer would be left dangling.
    x->SetString(m_context, x->GetString(m_context).c_str());
    EXPECT_EQ(describe(*m_record, u"x"), "StringValue[12345]") << "its own cache";
    // A pointer into the middle needs the same care: two characters on, "12345" leaves "345".
    x->SetString(m_context, x->GetString(m_context).c_str() + 2);
    EXPECT_EQ(describe(*m_record, u"x"), "StringValue[345]") << "the end of its own cache";
    EXPECT_EQ(narrow(x->GetString(m_context).c_str()), "345");
    // The cast holds because the property was just described as a StringValue. The next write
    // replaces that value, so held must not be used after it; from "345", one character on, "45"
    // is stored.
    const auto& held = static_cast<const kestrel::StringValue&>(x->GetRaw(m_context));
    x->SetString(m_context, held.getString().c_str() + 1);
    EXPECT_EQ(describe(*m_record, u"x"), "StringValue[45]") << "the end of the value replaced";
    EXPECT_EQ(narrow(x->GetString(m_context).c_str()), "45");
    // y has to own its copy, since x writes another text next and y must still give "45".
    y->SetString(m_context, x->GetString(m_context).c_str());
    x->SetString(m_context, u"other");
    EXPECT_EQ(narrow(y->GetString(m_context).c_str()), "45") << "another variable's cache";
    EXPECT_EQ(describe(*m_record, u"y"), "StringValue[45]");
}

// One row: the property's value before (set by a setup, none for a missing property), the
// operation, and the value after, or the failure.
struct OperationCase {
    // The last field is either the description of the value or the message of the failure; a row
    // does not say which, the test picks it from what happened. The functions are std::function
    // because some of the lambdas capture values.
    const char* why;
    std::function<void(kestrel::iPropertyCollection&)> setup;
    std::function<void(zqExpressionVariableInterface&, kestrel::ExpressionContext&)> operation;
    const char* after;
};

void single(kestrel::iPropertyCollection& list, double number) { list.define(u"p", number, 0); }

// A count of 0 is allowed and gives a property that exists but holds no values, which is not the
// same as a missing property.
void nulls(kestrel::iPropertyCollection& list, std::uint32_t count) {
    kestrel::NullArrayValue value;
    value.resize(count);
    list.define(u"p", value, 0);
}

// The property begins as a single number and turns into an array as the second value is appended,
// ending as 1, 2, 3.
void numbers(kestrel::iPropertyCollection& list) {
    list.define(u"p", 1.0, 0);
    list.get(u"p")->appendValue(kestrel::DoubleValue(2.0));
    list.get(u"p")->appendValue(kestrel::DoubleValue(3.0));
}

TEST_F(ExpressionVariable, WritesAppendsInsertionsRemovalsAndResizes) {
    using Context = kestrel::ExpressionContext;
    using Variable = zqExpressionVariableInterface;
    // The operations capture these two by reference, so they have to live as long as the table
    // that holds the lambdas.
    const kestrel::DoubleValue seven(7.0);
    const kestrel::StringValue text(u"t");
    auto none = [](kestrel::iPropertyCollection&) {};
    auto five = [](kestrel::iPropertyCollection& l) { single(l, 5.0); };
    auto threeNulls = [](kestrel::iPropertyCollection& l) { nulls(l, 3); };
    // Indexes count from 1 here, and the valid range for an insertion ends one past the last
    // value. With the single value 5, index 1 gives [7,5], index 2 gives [5,7], and 0 and 3 fail
    // with different messages. Removal has no such extra place: index 2 of a single value is
    // already out of range. On a missing property an insertion defines it and a removal does
    // nothing.
    const OperationCase cases[] = {
        {"SetDouble defines a number", none, [](Variable& v, Context& c) { v.SetDouble(c, 2.0); }, "DoubleValue[2]"},
        {"SetString defines a text even when it looks like a number", none,
         [](Variable& v, Context& c) { v.SetString(c, u"2"); }, "StringValue[2]"},
        {"SetBoolean", none, [](Variable& v, Context& c) { v.SetBoolean(c, true); }, "BooleanValue[true]"},
        {"SetString replaces a number", five, [](Variable& v, Context& c) { v.SetString(c, u"x"); }, "StringValue[x]"},
        {"AppendDouble to a number", five, [](Variable& v, Context& c) { v.AppendDouble(c, 6.0); },
         "DoubleArrayValue[5,6]"},
        {"AppendValue of a text is AppendString", none,
         [&](Variable& v, Context& c) { v.AppendValue(c, text); }, "StringValue[t]"},
        {"AppendToString of a number stores the joined text", five,
         [](Variable& v, Context& c) { v.AppendToString(c, u"x"); }, "StringValue[5x]"},
        {"InsertValue at 1 puts the value first", five, [&](Variable& v, Context& c) { v.InsertValue(c, seven, 1); },
         "DoubleArrayValue[7,5]"},
        {"InsertValue at size + 1 appends", five, [&](Variable& v, Context& c) { v.InsertValue(c, seven, 2); },
         "DoubleArrayValue[5,7]"},
        {"InsertValue at size + 2 fails", five, [&](Variable& v, Context& c) { v.InsertValue(c, seven, 3); },
         "Index \"3\" is out of range for property p, which has 1 values. Use NUMVALUES to get the maximum of the "
         "range"},
        {"InsertValue below 1 fails", five, [&](Variable& v, Context& c) { v.InsertValue(c, seven, 0); },
         "Index 0 cannot be less than 1 for INSERTVALUE into array p"},
        {"InsertValue into a missing property defines it whatever the index", none,
         [&](Variable& v, Context& c) { v.InsertValue(c, seven, 9); }, "DoubleValue[7]"},
        {"InsertValue of a number into nulls makes a number array", threeNulls,
         [&](Variable& v, Context& c) { v.InsertValue(c, seven, 2); }, "DoubleArrayValue[0,7,0,0]"},
        {"RemoveValue of a single value leaves an empty array of its class", five,
         [](Variable& v, Context& c) { v.RemoveValue(c, 1); }, "DoubleArrayValue[]"},
        {"RemoveValue from an array", numbers, [](Variable& v, Context& c) { v.RemoveValue(c, 2); },
         "DoubleArrayValue[1,3]"},
        {"RemoveValue on a missing property does nothing", none, [](Variable& v, Context& c) { v.RemoveValue(c, 1); },
         "(missing)"},
        {"RemoveValue beyond the size fails", five, [](Variable& v, Context& c) { v.RemoveValue(c, 2); },
         "Index 2 is out of range for property value of p: use NUMVALUES to get the maximum of the range"},
        {"RemoveValue below 1 fails", five, [](Variable& v, Context& c) { v.RemoveValue(c, 0); },
         "Index 0 cannot be less than 1 for REMOVEVALUE"},
        {"Resize to the current size changes nothing", five, [](Variable& v, Context& c) { v.Resize(c, 1); },
         "DoubleValue[5]"},
        {"Resize of a single value makes an array of its class", five,
         [](Variable& v, Context& c) {
             // The size goes up and then back to 1. The property stays an array: the result is
             // "DoubleArrayValue[5]", not the "DoubleValue[5]" it began as.
             v.Resize(c, 3);
             EXPECT_EQ(v.GetNumValues(c), 3);
             v.Resize(c, 1);
         },
         "DoubleArrayValue[5]"},
        {"Resize of a missing property defines nulls", none, [](Variable& v, Context& c) { v.Resize(c, 2); },
         "NullArrayValue[,]"},
        {"Resize to 0 of a missing property defines an empty array", none,
         [](Variable& v, Context& c) { v.Resize(c, 0); }, "NullArrayValue[]"},
        {"Resize with two sizes of a missing property defines a grid", none,
         [](Variable& v, Context& c) {
             // Two sizes make a grid of 2 by 3. Dimensions count from 1, so dimension 2 has 3
             // values; 0 and 3 lie outside and give -1 instead of a failure.
             kestrel::Array<std::uint32_t> sizes;
             sizes.add(2);
             sizes.add(3);
             v.Resize(c, sizes);
             EXPECT_EQ(v.GetNumDimensions(c), 2);
             EXPECT_EQ(v.GetNumValues(c, 2), 3);
             EXPECT_EQ(v.GetNumValues(c, 3), -1);
             EXPECT_EQ(v.GetNumValues(c, 0), -1);
         },
         "NDimensionalValueArrayValue"},
        {"Resize with two sizes of a single number fails", five,
         [](Variable& v, Context& c) {
             // The same two sizes that define a grid where there was nothing are refused here,
             // because the property already holds a single number.
             kestrel::Array<std::uint32_t> sizes;
             sizes.add(2);
             sizes.add(3);
             v.Resize(c, sizes);
         },
         "Resize error: Cannot convert property p of type Veltrane.value.DoubleValue to an NDimensionalArrayValue"},
        {"Resize with no sizes fails", none,
         [](Variable& v, Context& c) { v.Resize(c, kestrel::Array<std::uint32_t>()); }, "Resize called with no sizes"},
        {"ExpandText splits a text", [](kestrel::iPropertyCollection& l) { l.define(u"p", u"a,b,c", 0); },
         [](Variable& v, Context& c) { v.ExpandText(c, u","); }, "StringArrayValue[a,b,c]"},
        {"ContractText joins them again",
         [](kestrel::iPropertyCollection& l) {
             // Appending to the single text makes the array of two that ContractText needs.
             l.define(u"p", u"a", 0);
             l.get(u"p")->appendValue(u"b");
         },
         [](Variable& v, Context& c) {
             v.ContractText(c, u",");
             // Read through the variable as well as from the record afterwards, so that a text
             // cached from before the change would be noticed.
             EXPECT_EQ(narrow(v.GetString(c).c_str()), "a,b");
         },
         "StringValue[a,b]"},
        {"Clear leaves a null value", five, [](Variable& v, Context& c) { v.Clear(c); }, "NullValue[]"},
        {"GetNumValues with a dimension needs a grid", five, [](Variable& v, Context& c) { v.GetNumValues(c, 1); },
         "NumValues with additional dimension argument only defined for NDimensionalArrayValues"},
        {"SetArrayElementType needs a value grid", five,
         [](Variable& v, Context& c) { v.SetArrayElementType(c, kestrel::WideString(u"Double")); },
         "SetArrayElementType() can only be called on properties with type NDimensionalValueArrayValue"},
        {"GetByteArray is refused", five,
         [](Variable& v, Context& c) {
             kestrel::Array<unsigned char> bytes;
             v.GetByteArray(c, bytes);
         },
         "Cannot assign a byte array value to an expression variable"},
    };
    for (const OperationCase& c : cases) {
        // The record is emptied before the setup runs, so a row whose setup does nothing starts
        // with p missing.
        m_record->removeAll();
        c.setup(*m_record);
        // A new variable is built for each row instead of being asked of the factory, which would
        // return the same one again with whatever it remembered from the row before.
        zqExpressionVariableImp variable(*m_factory, u"p", zqExpressionVariableInterface::Local);
        const std::string failure = failureOf([&] { c.operation(variable, m_context); });
        // When the operation fails, the message alone is compared; what the record holds after a
        // failure is not checked by these rows.
        const std::string after = failure != "(nothing thrown)" ? failure : describe(*m_record, u"p");
        EXPECT_EQ(after, c.after) << c.why;
    }
}

TEST_F(ExpressionVariable, EmptyValuesReadAsZeroAndEmptyText) {
    // The property exists but has no first value to read. The reads give 0, false and an empty
    // text, unlike those of a missing property, which throw.
    nulls(*m_record, 0);
    const auto p = m_factory->GetLocalVariable(u"p");
    EXPECT_EQ(p->GetDouble(m_context), 0.0);
    EXPECT_FALSE(p->GetBoolean(m_context));
    EXPECT_EQ(narrow(p->GetString(m_context).c_str()), "");
}

TEST_F(ExpressionVariable, RenameAndRemoveWorkOnTheList) {
    m_record->define(u"a", 1.0, 0);
    const auto a = m_factory->GetLocalVariable(u"a");
    // The target is given as a variable, not as a name. The later request for "b" returns that
    // same variable, so Remove is called on the one Rename was given. One property was defined,
    // renamed and removed, hence the size of 0.
    a->Rename(m_context, m_factory->GetLocalVariable(u"b"));
    EXPECT_EQ(describe(*m_record, u"b"), "DoubleValue[1]");
    m_factory->GetLocalVariable(u"b")->Remove(m_context);
    EXPECT_EQ(m_record->getSize(), 0u);
}

TEST_F(ExpressionVariable, RemoveCalculatedTakesExplicitOnesOnlyWhenForced) {
    m_record->define(u"e", 1.0, 0);
    const auto e = m_factory->GetLocalVariable(u"e");
    e->SetExplicitlyCalculated();
    // Without force the property stays, but the request uses up the mark: asked again, even with
    // force, the variable says there is nothing to remove.
    e->RemoveIfCalculated(m_context, false);
    EXPECT_EQ(m_record->getSize(), 1u) << "left in place";
    EXPECT_FALSE(e->ShouldRemoveIfCalculated(true)) << "its mark is cleared";
    // The mark has to be set a second time, because the unforced call above cleared it; without it
    // the forced removal would leave the property in place.
    e->SetExplicitlyCalculated();
    e->RemoveIfCalculated(m_context, true);
    EXPECT_EQ(m_record->getSize(), 0u);
}

TEST_F(ExpressionVariable, PathNamesAreQueriesIntoTheDataTree) {
    kestrel::test::TestNode* a = m_globalData->addChild(u"a");
    a->properties().define(u"b", 4.0, 0);
    // A name that begins with a slash is looked up as a path through the data tree, the last part
    // being the property: node a, then b. A path that already carries the @ and finds nothing
    // fails with the name as it was written.
    const auto global = m_factory->GetGlobalVariable(u"/a/b");
    EXPECT_EQ(global->GetDouble(m_context), 4.0) << "queried as /root/a/@b";
    EXPECT_EQ(failureOf([&] { m_factory->GetGlobalVariable(u"/a/@c")->GetProperty(m_context); }),
              "Property \"/a/@c\" not found");
    // The global list now has a property whose whole name is "/a/c", while node a has no c. The
    // query comes up empty and the plain search then finds 5.
    m_globals().define(u"/a/c", 5.0, 0);
    EXPECT_EQ(m_factory->GetGlobalVariable(u"/a/c")->GetDouble(m_context), 5.0)
        << "a path that finds nothing falls back to a property of that whole name";
    // A variable named at run time is a path or a plain name as its latest name is.
    m_globals().define(u"x", 6.0, 0);
    // The variable is made without a name and renamed three times, from a path to a plain name and
    // back. Each rename must settle anew how the name is looked up; a decision kept from the name
    // before would miss one of the three values.
    const auto named = makeRef<zqExpressionVariableImp>(*m_factory, zqExpressionVariableInterface::Global);
    const struct {
        const char16_t* name;
        double value;
    } names[] = {{u"/a/b", 4.0}, {u"x", 6.0}, {u"/a/b", 4.0}};
    for (const auto& each : names) {
        named->SetName(each.name);
        EXPECT_EQ(named->GetDouble(m_context), each.value) << narrow(each.name);
    }
}

// ---- The remembered position

// A record of the numbers p0 .. p<count - 1>, each at its own index (the collection indexes names
// from its tenth property).
kestrel::Ptr<CPropertyCollection> numberedRecord(int count) {
    kestrel::Ptr<CPropertyCollection> record = CPropertyCollection::newInstance();
    kestrel::WideString name;
    for (int i = 0; i < count; ++i) {
        // The number in the name, the value and the index agree, so reading the wrong position
        // shows up as a wrong number: p7 holds 7 at index 7.
        name.format(u"p%d", i);
        record->define(name.c_str(), static_cast<double>(i), 0);
    }
    return record;
}

// Every property in order, as a script left it.
std::string contents(const kestrel::iPropertyCollection& list) {
    std::string text;
    for (std::uint32_t i = 0; i < list.getSize(); ++i) {
        const char16_t* name = list.get(i)->getName();
        text += narrow(name) + "=" + describe(list, name) + " ";
    }
    return text;
}

// The script's text, or the first message of its failure, then what the record holds afterwards.
std::string outcome(zqExpressionListImp& script, CPropertyCollection& record) {
    // A script that succeeds is run twice, first to catch a failure and then for its text; one
    // that fails is run once. The second run starts with the positions the first one learned.
    // Since both scripts compared go through here, they are treated alike.
    kestrel::ExpressionContext context;
    context.setPropertyList(&record);
    const std::string result = failureOf([&] { script.getString(context); });
    return (result == "(nothing thrown)" ? narrow(script.getString(context).c_str()) : result) + " | " +
           contents(record);
}

// One step between two runs: the record the script runs on next, as the step leaves it.
struct RecordStep {
    // The step gives back a plain pointer, so the record must be owned outside it, by one of the
    // two Ptrs the test keeps for the whole loop.
    const char* why;
    std::function<CPropertyCollection*()> step;
};

// Each step runs the one parsed script, whose variables remember where they found their
// properties, on the record, and a script parsed afresh, which remembers nothing, on a copy made
// before: both must give the same value, the same failure and the same record.
TEST_F(ExpressionVariable, ARememberedPositionAnswersAsASearchByNameWhateverTheRecordBecame) {
    // On the first record a is 1 + 2, c is 22 and d is 5, so the text is "3,22,5". The script also
    // reads p5 under another letter case, joins a text, and reads p4 only when it is defined, so
    // that each of these ways of using a variable is tried after each change.
    const kestrel::WideString text(
        u"a := p1 + p2; b := p3 . 'x'; c := p11 * 2; d := P5; "
        u"if p4 is defined then e := p4; else e := -1; end if; a . ',' . c . ',' . d");
    kestrel::Ptr<zqExpressionListImp> kept = zqExpressionParser::ParseExpression(text, nullptr);
    kestrel::Ptr<CPropertyCollection> first = numberedRecord(12);
    // Holds whichever other record was made last. A new one replaces the one before, whose
    // properties the kept script may have found in its last run, so that script has to look again
    // and not reuse them.
    kestrel::Ptr<CPropertyCollection> other;
    CPropertyCollection* record = first.get();
    const RecordStep steps[] = {
        {"the first run finds every property by name", [&] { return record; }},
        {"the same layout with other values", [&] {
             // The positions stay as they were, so only the value may differ: a becomes 10 + 2 and
             // the text "12,22,5".
             record->get(u"p1")->setValue(10.0);
             return record;
         }},
        {"a property put in front moves every position by one", [&] {
             // The new property is added at the end and then moved to the front, so p1 goes from
             // index 1 to 2 while its old place holds another property.
             record->define(u"q", 1.0, 0);
             record->reorderProperty(record->getSize() - 1, 0);
             return record;
         }},
        {"a property taken out before them leaves a hole", [&] {
             record->remove(u"p0");
             return record;
         }},
        {"a remembered name now names another property at another place", [&] {
             // The order matters: p3 has to give up its name before p6 takes it. From then on p3
             // stands for the value 6, and b becomes "6x".
             record->rename(u"p3", u"z3");
             record->rename(u"p6", u"p3");
             return record;
         }},
        {"the same name in other letter cases", [&] {
             record->rename(u"p5", u"P5");
             record->rename(u"p1", u"P1");
             return record;
         }},
        {"a number that became a text", [&] {
             // The text "7" is converted for the multiplication, so c becomes 14.
             record->get(u"p11")->setValue(u"7");
             return record;
         }},
        {"a property read only when defined is gone", [&] {
             // The script must now take its else branch and write -1 to e, over the value that
             // earlier runs left there.
             record->remove(u"p4");
             return record;
         }},
        {"a record of another layout: the same names in reverse order", [&] {
             // p11 comes first and p0 last, so the remembered places belong to other names. Values
             // start at 100 to make a mix-up visible; the right text is "203,222,105".
             other = CPropertyCollection::newInstance();
             for (int i = 11; i >= 0; --i) {
                 kestrel::WideString name;
                 name.format(u"p%d", i);
                 other->define(name.c_str(), static_cast<double>(100 + i), 0);
             }
             return other.get();
         }},
        {"a small record, whose names are not indexed", [&] {
             // Six numbers and p11 make seven properties when the run starts, fewer than the ten
             // from which names are indexed.
             other = numberedRecord(6);
             other->define(u"p11", 3.0, 0);
             return other.get();
         }},
        {"a property the script reads is missing", [&] {
             // The first statement needs p2 and fails, so the message is compared, and with it a
             // record to which nothing was assigned.
             other = numberedRecord(12);
             other->remove(u"p2");
             return other.get();
         }},
        {"back to the first record", [&] { return first.get(); }},
    };
    for (const RecordStep& each : steps) {
        CPropertyCollection* next = each.step();
        // The copy is taken before either script runs, since a run writes a to e into its record
        // and would otherwise hand the second script a different start.
        kestrel::Ptr<CPropertyCollection> copy = CPropertyCollection::newInstance();
        copy->assignFrom(next, true);
        // Parsed anew in each step, so its variables have no position to start from and its result
        // can serve as the reference for the kept script.
        kestrel::Ptr<zqExpressionListImp> fresh = zqExpressionParser::ParseExpression(text, nullptr);
        const std::string expected = outcome(*fresh, *copy);
        EXPECT_EQ(outcome(*kept, *next), expected) << each.why;
    }
}

// A parsed script asks each record, before it binds, for the values at the slots where it bound in
// the record before: only a hint, so a record that holds no value, no property or no slot there
// runs as any other, and nothing it holds is changed. The script binds p0 at slot 0 and p11 at
// slot 11 in the second of two teaching runs; the run on the row's record reads p11 only when p0
// is positive, which it is not, so anything made at slot 11 was made by the hint.
TEST_F(ExpressionVariable, ARecordIsAskedForTheSlotsBoundInTheRecordBeforeAndNothingThereChanges) {
    // The branch decides whether p11 is read by the script itself. The last expression makes p0
    // the result, which shows which way the run went.
    const kestrel::WideString text(u"if p0 > 0 then a := p11; end if; p0");
    // Each change answers the property that must still be without a value after the run, if any.
    struct Row {
        const char* why;
        int count;
        std::function<CProperty*(CPropertyCollection&)> change;
    };
    // In the first, third and fourth rows there is no property to look at afterwards, so they
    // answer null. The third leaves slot 11 empty after a removal; the fourth has slots 0 to 5 and
    // is still asked for slot 11.
    const Row rows[] = {
        {"the same layout", 12, [](CPropertyCollection&) -> CProperty* { return nullptr; }},
        {"a property without a value at a slot bound before", 12,
         [](CPropertyCollection& record) {
             CProperty* valueless = record.getData()->GetPropertyUsingInternalIndex(11);
             valueless->AttachValue(nullptr);
             return valueless;
         }},
        {"an empty slot where the record before had a property", 12,
         [](CPropertyCollection& record) -> CProperty* {
             record.remove(u"p11");
             return nullptr;
         }},
        {"fewer slots than the record before", 6, [](CPropertyCollection&) -> CProperty* { return nullptr; }},
    };
    for (const Row& row : rows) {
        kestrel::Ptr<zqExpressionListImp> script = zqExpressionParser::ParseExpression(text, nullptr);
        // The first teaching run finds the properties by name and the second can bind at the
        // places learned. p0 starts as 0 in a numbered record, so it is set to 1 here to make the
        // script read p11.
        for (int teaching = 0; teaching < 2; ++teaching) {
            kestrel::Ptr<CPropertyCollection> taught = numberedRecord(12);
            taught->get(u"p0")->setValue(1.0);
            kestrel::ExpressionContext context;
            context.setPropertyList(taught.get());
            ASSERT_EQ(script->getDouble(context), 1.0) << row.why;
        }
        kestrel::Ptr<CPropertyCollection> record = numberedRecord(row.count);
        // A negative p0 keeps the script out of the branch, so it has no reason of its own to
        // touch p11 or to create a.
        record->get(u"p0")->setValue(-1.0);
        CProperty* valueless = row.change(*record);
        // Counted after the row's change, so that the removal in one row is not taken for an
        // effect of the run.
        const std::uint32_t size = record->getSize();
        kestrel::ExpressionContext context;
        context.setPropertyList(record.get());
        EXPECT_EQ(script->getDouble(context), -1.0) << row.why;
        EXPECT_EQ(record->getSize(), size) << row.why;
        EXPECT_EQ(record->find(u"a"), nullptr) << row.why;
        if (valueless != nullptr) {
            EXPECT_EQ(valueless->DetachValue(), nullptr) << row.why << ": the hint made a value";
        }
    }
}

// A variable added to the parse's array after the script has run (as a built-in that finds or
// makes variables at run time adds one) is made to forget its property by the next run as well:
// it then finds the property of that run's record, not the one of the record before.
TEST_F(ExpressionVariable, AVariableAddedAfterARunForgetsItsPropertyAtTheNextRun) {
    kestrel::Ptr<zqExpressionListImp> script =
        zqExpressionParser::ParseExpression(kestrel::WideString(u"p0 + 1"), nullptr);
    // This factory works on the script's own variable array, so a variable it makes is one the
    // next run of the script has to deal with.
    zqExpressionVariableFactory late(script->GetVariables());
    kestrel::Ptr<CPropertyCollection> before = numberedRecord(12);
    for (int count : {12, 12, 3}) {
        kestrel::Ptr<CPropertyCollection> record = numberedRecord(count);
        kestrel::ExpressionContext context;
        context.setPropertyList(record.get());
        // The first pass adds p5, the second gets that same variable back, and the third adds p7,
        // which a record of three properties does not have.
        const auto added = late.GetLocalVariable(count == 3 ? u"p7" : u"p5");
        kestrel::ExpressionContext contextBefore;
        contextBefore.setPropertyList(before.get());
        // Binds the variable to the other record on purpose. The Invalidate is needed so that the
        // lookup really searches that record instead of answering with an earlier find.
        added->Invalidate();
        ASSERT_EQ(added->GetProperty(contextBefore), before->find(added->GetName().c_str()));
        // p0 is 0 in a numbered record, so the script gives 1 whatever the count. The run matters
        // for its effect on the added variable, which the script's text does not mention.
        EXPECT_EQ(script->getDouble(context), 1.0) << count << " properties";
        // After the run the variable must answer from this record. In the last pass the right
        // answer is null, since the record ends at p2; the p7 of the earlier record would betray a
        // stale find.
        EXPECT_EQ(added->GetProperty(context), record->find(added->GetName().c_str())) << count << " properties";
    }
}

// Variables of one name in the global, the script-local and the record's list remember their own
// positions; the global list here is not a property collection of the records' class.
TEST_F(ExpressionVariable, OneNameInEveryListFindsItsOwnPropertyOverManyRecords) {
    // With g in front, the global p1 stands second in its list, while the record's p1 is moved to
    // the end of each record. A position shared between the lists would lead to another property.
    m_globals().define(u"g", 1.0, 0);
    m_globals().define(u"p1", 1000.0, 0);
    kestrel::Ptr<zqExpressionListImp> script = zqExpressionParser::ParseExpression(
        kestrel::WideString(u"#p1 := p1 * 2; @p1 := @p1 + 1; p1 + #p1 + @p1"), m_testContext.get());
    for (int count : {12, 12, 4, 20, 12}) {
        kestrel::Ptr<CPropertyCollection> record = numberedRecord(count);
        // p1 goes to the last place, so its position follows the size of the record: 11, 11, 3, 19
        // and 11 over the five passes.
        record->reorderProperty(1, static_cast<std::uint32_t>(count - 1));
        kestrel::ExpressionContext context;
        context.setPropertyList(record.get());
        // Worked out before the run, because the script itself raises the global by one. In the
        // first pass the sum is 1 + 2 + 1001, which is 1004.
        const double global = m_globals().get(u"p1")->getValue().getDouble() + 1;
        EXPECT_EQ(script->getDouble(context), 1 + 2 + global) << count << " properties";
        EXPECT_EQ(context.getExpressionPropertyList(false)->get(u"p1")->getValue().getDouble(), 2);
    }
    // The globals outlive the five contexts, so the increments add up from 1000 to 1005, one for
    // each run.
    EXPECT_EQ(m_globals().get(u"p1")->getValue().getDouble(), 1005);
}

}  // namespace
