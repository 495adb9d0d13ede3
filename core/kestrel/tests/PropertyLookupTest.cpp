// Tests of the property lookup shortcuts, defineValue and copyValue, metadata access, the fixed name
// sets and the column-name conversion.
#include <gtest/gtest.h>

#include <string>

#include "kestrel/ByteArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/PropertyLookup.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/DataDoubles.h"

namespace kestrel {
namespace {

using test::narrow;
using test::TestCollection;
using test::TestParameter;

// Joins the items with a bar because the items themselves can hold commas: a, x='b,c' and d become
// "a|x='b,c'|d". An empty list and a list with one empty item both give "", so the tests check
// getSize where that difference matters.
std::string joinedNames(const Array<WideString>& items) {
    std::string out;
    for (std::uint32_t i = 0; i < items.getSize(); ++i) {
        out += (i == 0 ? "" : "|") + narrow(items[i].c_str());
    }
    return out;
}

// A collection with: Empty (empty text), Null (null value), Number (integer 7), Text ("true"),
// List ("a,x='b,c',d"), Sized0 (an empty string array).
Ptr<TestCollection> sampleCollection() {
    // Built anew on each call, so a test may add, change or remove entries without touching the
    // data of another test.
    Ptr<TestCollection> collection(TestCollection::makeOfParameters());
    const NullValue none;
    const IntegerValue seven(7);
    const StringArrayValue noItems;
    collection->add(TestParameter::make(u"Empty", u""));
    collection->add(TestParameter::make(u"Null", &none));
    collection->add(TestParameter::make(u"Number", &seven));
    collection->add(TestParameter::make(u"Text", u"true"));
    collection->add(TestParameter::make(u"List", u"a,x='b,c',d"));
    collection->add(TestParameter::make(u"Sized0", &noItems));
    return collection;
}

TEST(PropertyLookup, ReadersApplyTheEmptyStringRuleOnlyToNumbersAndBooleans) {
    Ptr<TestCollection> c = sampleCollection();
    // Starts as true so that the false expected after the first call must have been written by the
    // reader.
    bool found = true;
    EXPECT_EQ(util::findInteger(c.get(), u"Empty", 42, &found), 42);
    EXPECT_FALSE(found) << "an empty text is absent for the integer reader";
    // Old content in the output shows that the reader overwrites it even when the stored text is
    // empty.
    WideString text(u"old");
    util::findString(c.get(), u"Empty", text, u"default", &found);
    EXPECT_TRUE(found) << "and present for the string reader";
    EXPECT_TRUE(text.isEmpty());
    // The default is true and the null value yields it, so the reader has not turned the null into
    // false.
    EXPECT_EQ(util::findBoolean(c.get(), u"Null", true, &found), true);
    EXPECT_FALSE(found) << "a null value is absent";
    EXPECT_EQ(util::findInteger(c.get(), u"NUMBER", 0, &found), 7) << "names are folded";
    EXPECT_TRUE(found);
    // An integer value is converted for the double reader; the default 0.5 could not be mistaken
    // for the stored 7.
    EXPECT_DOUBLE_EQ(util::findDouble(c.get(), u"Number", 0.5), 7.0);
    EXPECT_TRUE(util::findBoolean(c.get(), u"Text", false));
    // For an absent name the string reader writes the given default into the output and reports it
    // as not found.
    util::findString(c.get(), u"Missing", text, u"default", &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(narrow(text.c_str()), "default");
    // Without a default the output is emptied. It still holds "default" from the call before, so
    // the check proves that it was written.
    util::findString(c.get(), u"Missing", text);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(util::findInteger(nullptr, u"Number", 3), 3) << "no collection: the default";

    // These readers take no default: the return value tells whether the property was there, and
    // the output changes only if it was. The -1 would show an unwanted write.
    int number = -1;
    EXPECT_FALSE(util::FindIntegerProperty(c.get(), u"Empty", number));
    EXPECT_EQ(number, -1) << "an absent property leaves the value";
    EXPECT_TRUE(util::FindIntegerProperty(c.get(), u"Number", number));
    EXPECT_EQ(number, 7);
    bool flag = false;
    EXPECT_TRUE(util::FindBooleanProperty(c.get(), u"Text", flag));
    EXPECT_TRUE(flag);
    // A property with a null value counts as absent here too, and the pointer stays null.
    const Value* value = nullptr;
    EXPECT_FALSE(util::findParameterValue(c.get(), u"Null", value));
    EXPECT_EQ(value, nullptr);
    EXPECT_TRUE(util::findParameterValue(c.get(), u"Number", value));
    // A fatal check, because the next line dereferences the pointer.
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->getInteger(), 7);
}

TEST(PropertyLookup, ListReaders) {
    Ptr<TestCollection> c = sampleCollection();
    c->add(TestParameter::make(u"Sep", u"a::b,c::d"));
    Array<WideString> items;
    // The old item shows that the reader replaces the list instead of appending to it.
    items.add(WideString(u"stale"));
    bool found = false;
    // The text "a,x='b,c',d" has three commas, but the one between the quotes does not split, so
    // three items result and not four.
    util::findStrings(c.get(), u"List", items, u',', &found);
    EXPECT_TRUE(found);
    EXPECT_EQ(joinedNames(items), "a|x='b,c'|d") << "quoted parts keep their separators";
    // The list still holds the three items of the previous call, so size 0 shows that they were
    // dropped.
    util::findStrings(c.get(), u"Sized0", items, u',', &found);
    EXPECT_TRUE(found) << "a sizeless value is present";
    EXPECT_EQ(items.getSize(), 0u);
    // With a text as separator "a::b,c::d" is cut at the two double colons, and the comma is
    // ordinary content.
    util::findStrings(c.get(), u"Sep", items, u"::", &found);
    EXPECT_EQ(joinedNames(items), "a|b,c|d") << "a separator text";

    Array<WideString> kept;
    kept.add(WideString(u"kept"));
    // The null argument stands for no default list. Unlike findString without a default, this
    // reader then leaves its output alone.
    util::findStringArray(c.get(), u"Missing", kept, nullptr, &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(joinedNames(kept), "kept") << "no default leaves the list as it was";
    Array<WideString> defaults;
    defaults.add(WideString(u"d1"));
    // With a default list the earlier item "kept" is replaced and not joined by "d1".
    util::findStringArray(c.get(), u"Missing", kept, &defaults);
    EXPECT_EQ(joinedNames(kept), "d1");
    // A property holding a single text is read as a list of one item.
    util::findStringArray(c.get(), u"Text", kept);
    EXPECT_EQ(joinedNames(kept), "true");
}

TEST(PropertyLookup, FindStringPropertyChecksEnabledParameters) {
    Ptr<TestCollection> c = sampleCollection();
    TestParameter* disabled = c->add(TestParameter::make(u"Disabled", u"value"));
    // Changed after adding: the pointer returned by add reaches the parameter inside the
    // collection.
    disabled->enabled = false;
    WideString value;
    EXPECT_TRUE(util::FindStringProperty(c.get(), u"Disabled", value, false));
    EXPECT_EQ(narrow(value.c_str()), "value");
    // Only the last argument differs from the call above: true asks for the enabled state as well,
    // so the same property is now refused.
    EXPECT_FALSE(util::FindStringProperty(c.get(), u"Disabled", value, true));
    // This differs from findString, which reports the same empty text as found.
    EXPECT_FALSE(util::FindStringProperty(c.get(), u"Empty", value, false)) << "an empty text gives false";
    EXPECT_FALSE(util::FindStringProperty(c.get(), u"Missing", value, false));
}

TEST(PropertyLookup, DefineValueFollowsItsBehavior) {
    // Each row applies one text and one behavior to "Text", which holds "true" at the start, so
    // every expected result is a visible change. A null text and an empty text are treated alike
    // under Remove.
    const struct {
        const char* why;
        const char16_t* text;
        util::UndefinedOrEmptyValueBehavior behavior;
        bool returnsProperty;
        const char* stored;  // the text afterwards; "(null)" a null value; "(gone)" removed
    } cases[] = {
        {"a text is set whatever the behavior", u"new", util::Remove, true, "new"},
        {"Remove with an empty text removes", u"", util::Remove, false, "(gone)"},
        {"Remove with a missing text removes", nullptr, util::Remove, false, "(gone)"},
        {"SetNull", u"", util::SetNull, true, "(null)"},
        {"SetEmptyString", u"", util::SetEmptyString, true, ""},
    };
    for (const auto& c : cases) {
        // A new collection for each row, since the Remove rows delete the property that the next
        // row needs.
        Ptr<TestCollection> collection = sampleCollection();
        iProperty* property = util::defineValue(collection.get(), u"Text", c.text, c.behavior);
        EXPECT_EQ(property != nullptr, c.returnsProperty) << c.why;
        const TestParameter* now = collection->parameter(u"Text");
        // The last "" is only a starting value; for a parameter with a real value the block below
        // replaces it by the stored text.
        std::string stored = now == nullptr ? "(gone)" : now->hasNullValue() ? "(null)" : "";
        // The text is read only if the parameter exists and is not null. For the SetEmptyString
        // row this proves an empty text, as distinct from a null value.
        if (now != nullptr && !now->hasNullValue()) {
            WideString text;
            now->getValue().getString(text);
            stored = narrow(text.c_str());
        }
        EXPECT_EQ(stored, c.stored) << c.why;
    }
    Ptr<TestCollection> collection = sampleCollection();
    // Refuse objects to an empty text only, so a new property with the text "v" is created without
    // complaint.
    EXPECT_NE(util::defineValue(collection.get(), u"Fresh", u"v", util::Refuse), nullptr) << "defines a new one";
    try {
        // The text is not empty, so the behavior would not be needed, yet an unknown number is
        // still rejected.
        util::defineValue(collection.get(), u"Text", u"not empty", util::UndefinedOrEmptyValueBehavior(7));
        // FAIL ends the test function with a return and not with an exception, so the handler
        // below cannot swallow it.
        FAIL() << "behavior 7 accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(narrow(e.getErrorMessage(0)), "Unexpected behavior in defineValue(7)");
    }
    try {
        util::defineValue(collection.get(), u"Text", u"", util::Refuse);
        FAIL() << "an empty text accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(narrow(e.getErrorMessage(0)), "Unexpected empty string in defineValue");
    }
    // The read-only mark stays on the parameter, so this check comes last. The text "x" is one
    // that Refuse would otherwise accept, which leaves the mark as the cause of the exception.
    collection->parameter(u"Text")->setReadOnly(true);
    EXPECT_THROW(util::defineValue(collection.get(), u"Text", u"x", util::Refuse), Exception);
}

TEST(PropertyLookup, CopyValueFollowsItsBehaviorForAMissingSource) {
    Ptr<TestCollection> source = sampleCollection();
    Ptr<TestCollection> target = sampleCollection();
    // The steps share one target, and "Copied" passes through four states: 7, null, empty text,
    // removed. Changing their order changes what each step proves.
    util::copyValue(source.get(), u"Number", target.get(), u"Copied", util::Refuse);
    EXPECT_EQ(target->at(u"Copied")->getValue().getInteger(), 7);
    util::copyValue(source.get(), u"Missing", target.get(), u"Copied", util::SetNull);
    EXPECT_TRUE(target->at(u"Copied")->hasNullValue());
    // The value was null before this step, so a value that is no longer null must come from this
    // call.
    util::copyValue(source.get(), u"Missing", target.get(), u"Copied", util::SetEmptyString);
    EXPECT_FALSE(target->at(u"Copied")->hasNullValue());
    // Removal shows as a null pointer from at, which differs from a parameter that exists with a
    // null value.
    util::copyValue(source.get(), u"Missing", target.get(), u"Copied", util::Remove);
    EXPECT_EQ(target->at(u"Copied"), nullptr);
    // The message names the source property that was looked for, not the target name "Copied".
    try {
        util::copyValue(source.get(), u"Missing", target.get(), u"Copied", util::Refuse);
        FAIL() << "a missing source accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(narrow(e.getErrorMessage(0)), "Property 'Missing' not found");
    }
    // An unknown behavior is rejected here as it is in defineValue; the test fixes only the
    // exception type.
    EXPECT_THROW(
        util::copyValue(source.get(), u"Missing", target.get(), u"Copied", util::UndefinedOrEmptyValueBehavior(9)),
        Exception);
}

TEST(PropertyLookup, DefineCopiesEverythingAndMetadataIsReached) {
    Ptr<TestCollection> collection(TestCollection::makeOfParameters());
    Ptr<TestParameter> original(TestParameter::make(u"P", u"v"));
    // An arbitrary value that is recognizable in the copy further down.
    original->flags = 5;
    // The property has no metadata object yet. The find function answers this with null, while the
    // get function throws; both checks must run before getInfo is called below.
    EXPECT_EQ(util::findMetaDataCollection(original.get()), nullptr);
    try {
        util::getMetaDataCollection(original.get());
        FAIL() << "a property without a metadata object accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(narrow(e.getErrorMessage(0)), "Invalid property: No metadata");
    }
    try {
        util::getMetaDataCollection(nullptr);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(narrow(e.getErrorMessage(0)), "Invalid property pointer!");
    }
    // Called for its effect alone: once the metadata object exists, getMetaDataCollection succeeds
    // on the same property.
    original->getInfo();
    iPropertyCollection* meta = util::getMetaDataCollection(original.get());
    ASSERT_NE(meta, nullptr);
    meta->define(u"Unit", StringValue(u"cm"), 0);
    // The cast passes a pointer to const, and the name differs in case from the defined "Unit", so
    // the lookup folds names.
    EXPECT_NE(util::findMetadata(static_cast<const iProperty*>(original.get()), u"UNIT"), nullptr);
    EXPECT_EQ(util::findMetadata(original.get(), u"Other"), nullptr);
    EXPECT_EQ(util::findMetadata(original.get(), nullptr), nullptr);

    // The copy must carry the flags and the metadata along with the value; "Unit" was defined
    // above so that there is something to carry.
    iProperty* copy = util::define(collection.get(), original.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(collection->parameter(u"P")->flags, 5);
    EXPECT_NE(util::findMetadata(copy, u"Unit"), nullptr);
    // A null on either side gives a null result and no exception.
    EXPECT_EQ(util::define(collection.get(), nullptr), nullptr);
    EXPECT_EQ(util::define(nullptr, original.get()), nullptr);
}

TEST(PropertyLookup, ChecksOnValuesAndCompleteParameter) {
    ByteArrayValue bytes;
    Ptr<TestParameter> byteProperty(TestParameter::make(u"B", &bytes));
    Ptr<TestParameter> textProperty(TestParameter::make(u"T", u"x"));
    EXPECT_TRUE(util::CheckByteArrayProperty(byteProperty.get()));
    EXPECT_FALSE(util::CheckByteArrayProperty(textProperty.get()));
    // A null property is answered with false, as a property of another type is.
    EXPECT_FALSE(util::CheckByteArrayProperty(nullptr));

    // The function gives two answers: its result tells whether "Complete" has a text, and
    // forEachData whether that text is the one for each data. "When Done" therefore gives true and
    // false.
    const struct {
        const char* why;
        const char16_t* complete;  // null: no "Complete" property
        bool result;
        bool forEachData;
    } cases[] = {
        {"the text for each data, folded", u"for each data", true, true},
        {"another text", u"When Done", true, false},
        {"an empty text", u"", false, false},
        {"no property", nullptr, false, false},
    };
    for (const auto& c : cases) {
        Ptr<TestCollection> collection(TestCollection::makeOfParameters());
        // The row with a null text leaves the collection empty, which separates a missing property
        // from an empty one.
        if (c.complete != nullptr) {
            collection->add(TestParameter::make(u"Complete", c.complete));
        }
        bool forEachData = false;
        EXPECT_EQ(util::CheckForEachDataParameter(collection.get(), forEachData), c.result) << c.why;
        EXPECT_EQ(forEachData, c.forEachData) << c.why;
    }
}

TEST(PropertyLookup, FixedNameSetsAreFolded) {
    EXPECT_TRUE(util::isInfrastructureParam(u"componentguid"));
    EXPECT_TRUE(util::isInfrastructureParam(u"Component Sticky Notes"));
    // One extra letter is enough to fail: the whole name is compared, not its beginning.
    EXPECT_FALSE(util::isInfrastructureParam(u"ComponentGUIDs"));
    EXPECT_FALSE(util::isInfrastructureParam(nullptr));
    EXPECT_TRUE(util::isRuntimeParam(u"Parallel Processing Options"));
    EXPECT_TRUE(util::isRuntimeParam(u"parallel processing options server run on grid queue name"));
    // The sets are separate, as this name belongs to the infrastructure set tested above.
    EXPECT_FALSE(util::isRuntimeParam(u"ComponentGUID"));
    EXPECT_TRUE(util::isReservedMetadataName(u"PROMOTEDFROM"));
    EXPECT_TRUE(util::isReservedMetadataName(u"promotedTo"));
    EXPECT_FALSE(util::isReservedMetadataName(u"Promoted"));
}

TEST(PropertyLookup, PromotedValuesAndColumnNames) {
    // A promoted value is a dollar sign and a name in parentheses. The name may contain a space
    // but may not be empty, and the closing parenthesis is required.
    const struct {
        const char16_t* text;
        bool result;
        const char* name;
    } promoted[] = {{u"$()", false, ""},  {u"$(a)", true, "a"},
                    {u"$(a", false, ""},  {u"$(Global Name)", true, "Global Name"},
                    {u"x(a)", false, ""}, {nullptr, false, ""}};
    for (const auto& c : promoted) {
        // The rows with a false result expect an empty name, so the old text shows that the output
        // is cleared on failure too.
        WideString name(u"stale");
        EXPECT_EQ(util::parsePromotedValue(c.text, name), c.result) << (c.text ? narrow(c.text) : "(null)");
        EXPECT_EQ(narrow(name.c_str()), c.name);
    }
    // Words are split at underscores, the first in lower case and later ones capitalized. A word
    // FK or PK in any case becomes Id, so X_Fk_Z gives xIdZ, while the lone F in X_F stays.
    // Repeated underscores count as one, and a leading one leaves "Name" capitalized.
    const struct {
        const char16_t* column;
        const char* name;
    } columns[] = {{u"CUSTOMER_NAME", "customerName"},
                   {u"ORDER_FK", "orderId"},
                   {u"order_pk", "orderId"},
                   {u"A__B", "aB"},
                   {u"_NAME", "Name"},
                   {u"ID", "id"},
                   {u"X_F", "xF"},
                   {u"X_Fk_Z", "xIdZ"}};
    for (const auto& c : columns) {
        WideString name;
        util::CamelCaseColumnName(WideString(c.column), name);
        EXPECT_EQ(narrow(name.c_str()), c.name) << narrow(c.column);
    }
}

}  // namespace
}  // namespace kestrel
