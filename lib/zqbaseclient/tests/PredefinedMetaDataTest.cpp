// Predefined metadata: reading categories and definitions from a definition collection, the
// warnings for malformed definitions, and the lookups.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "kestrel/Ptr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/DataDoubles.h"
#include "zqbaseclient/PredefinedMetaData.h"
#include "zqbaseclientTestSupport/TestTexts.h"

namespace {

using zqtest::text;
using zqtest::texts;
using kestrel::Array;
using kestrel::Ptr;
using kestrel::WideString;
using kestrel::test::TestCollection;
using kestrel::test::TestParameter;

// Feeds definition collections to CPredefinedMetaData and checks the categories, properties and
// warnings that result. A test fills m_collection through addList or addText, and the constructor
// then reads it. The reserved name "Metadata Category Name" lists categories, while a name such as
// Analysis_Score defines a property in the category named before its first underscore. The error
// log is shared by everything that runs in the process, so SetUp clears it, and a test that checks
// it after a second read has to clear it in between. The flag RemoveEmptyCategories decides
// whether categories left without properties survive the read.
class PredefinedMetaData : public ::testing::Test {
protected:
    void SetUp() override {
        m_collection = TestCollection::makeOfParameters();
        kestrel::test::clearErrorLog();
    }

    // A property whose value is a string array of the elements.
    void addList(const char16_t* name, std::initializer_list<const char16_t*> elements) {
        kestrel::StringArrayValue value;
        for (const char16_t* element : elements) {
            value.add(element);
        }
        m_collection->add(TestParameter::make(name, &value));
    }
    // A single text takes another path than a string array: as a category list it names one
    // category, as a property definition it is refused.
    void addText(const char16_t* name, const char16_t* value) { m_collection->add(TestParameter::make(name, value)); }

    // Keeps the order of the categories and any duplicates, so the tests can check both.
    std::vector<std::string> categoryNames(const CPredefinedMetaData& metaData) const {
        Array<WideString> names;
        metaData.GetAllCategoryNames(names);
        return texts(names);
    }

    Ptr<TestCollection> m_collection;
};

TEST_F(PredefinedMetaData, EmptyCategoriesAreRemovedFromTheLastWhenAskedAndKeptOtherwise) {
    addList(u"Metadata Category Name", {u"Analysis", u"Review"});

    const CPredefinedMetaData removing(m_collection.get(), CPredefinedMetaData::RemoveEmptyCategories);
    EXPECT_TRUE(categoryNames(removing).empty());
    // Review is reported before Analysis because the removal runs from the last category to the
    // first.
    EXPECT_EQ(kestrel::test::errorLogLines(),
              (std::vector<std::string>{"WARN: Metadata category \"Review\" has no properties thus is ignored.",
                                        "WARN: Metadata category \"Analysis\" has no properties thus is ignored."}));

    // Without this, the two warnings of the first read would still be there for the check that the
    // second logs nothing.
    kestrel::test::clearErrorLog();
    const CPredefinedMetaData keeping(m_collection.get(), 0);
    EXPECT_EQ(categoryNames(keeping), (std::vector<std::string>{"Analysis", "Review"}));
    EXPECT_TRUE(kestrel::test::errorLogLines().empty());
}

TEST_F(PredefinedMetaData, ReservedNameIsTrimmedAndFoldedAndItsNamesAreNeverMerged) {
    // Null and empty elements make no category; a name listed twice makes two.
    addList(u"  metadata CATEGORY name ", {u"Analysis", nullptr, u"", u"Analysis"});
    // A second definition of the reserved name, spelled differently and holding a single text. It
    // is read as well, and its category comes after those of the first.
    addText(u"Metadata Category Name", u"Review");
    // The category part "analysis" matches Analysis with its case folded, so no further category
    // appears for it.
    addList(u"analysis_Score", {u"LongType", u"Score"});

    CPredefinedMetaData metaData(m_collection.get(), CPredefinedMetaData::RemoveEmptyCategories);
    // The definition went to the first category of its name; the empty duplicate was removed.
    EXPECT_EQ(categoryNames(metaData), (std::vector<std::string>{"Analysis"}));
    // One property means the definition was not lost along with the duplicate that was removed.
    EXPECT_EQ(metaData.FindCategory(0)->GetNumProperties(), 1u);

    CPredefinedMetaData keeping(m_collection.get(), 0);
    EXPECT_EQ(categoryNames(keeping), (std::vector<std::string>{"Analysis", "Analysis", "Review"}));
    // Index 1 is the second Analysis: a definition goes to the first category of its name, so this
    // one stays empty.
    EXPECT_EQ(keeping.FindCategory(1)->GetNumProperties(), 0u);
}

TEST_F(PredefinedMetaData, OlderLayoutGivesTypeHelpAndLegalValues) {
    // In the older layout the first element is the type, the second the help text, and the rest
    // are legal values, one to an element: here 1, 2 and 3.
    addList(u"Analysis_Score", {u"LongType", u"Score of the run", u"1", u"2", u"3"});
    // The type is trimmed and spelled as its constant.
    addList(u" Analysis_Weight ", {u"  longtype ", u"Weight"});

    CPredefinedMetaData metaData(m_collection.get(), CPredefinedMetaData::RemoveEmptyCategories);
    ASSERT_EQ(metaData.GetNumCategories(), 1);
    CMetaDataCategory* category = metaData.FindCategory(u"Analysis");
    ASSERT_NE(category, nullptr);
    Array<WideString> names;
    category->GetAllPropertyNames(names);
    // Definition order, with the blanks around " Analysis_Weight " gone from the stored name.
    EXPECT_EQ(texts(names), (std::vector<std::string>{"Analysis_Score", "Analysis_Weight"}));

    const CMetaDataProperty* score = category->FindProperty(u"analysis_score");
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(text(score->GetCategoryName()), "Analysis");
    EXPECT_EQ(text(score->GetType()), "LongType");
    EXPECT_EQ(text(score->GetHelpText()), "Score of the run");
    EXPECT_EQ(texts(const_cast<CMetaDataProperty*>(score)->GetLegalValues()),
              (std::vector<std::string>{"1", "2", "3"}));

    const CMetaDataProperty* weight = category->FindProperty(1);
    EXPECT_EQ(text(weight->GetType()), "LongType");
    // Two elements are the least this layout accepts; they leave nothing for legal values, and
    // that is no reason for a warning.
    EXPECT_EQ(weight->GetNumLegalValues(), 0u);
    EXPECT_TRUE(kestrel::test::errorLogLines().empty());
}

TEST_F(PredefinedMetaData, Format100SplitsLegalValuesAndOptions) {
    // A first element of 100 selects the newer layout: type, help text, legal values and options,
    // the last two as comma-separated texts. "low , high" becomes "low" and "high", without the
    // blanks around the comma.
    addList(u"Analysis_Level", {u"100", u"doubletype", u"Level", u"low , high", u"a,b"});
    // An empty text has to give no entries, not one empty entry.
    addList(u"Analysis_Empty", {u"100", u"BoolType", u"Flag", u"", u""});

    CPredefinedMetaData metaData(m_collection.get(), 0);
    CMetaDataCategory* category = metaData.FindCategory(u"analysis");
    ASSERT_NE(category, nullptr);
    CMetaDataProperty* level = category->FindProperty(u"Analysis_Level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(text(level->GetType()), "DoubleType");
    EXPECT_EQ(text(level->GetHelpText()), "Level");
    EXPECT_EQ(texts(level->GetLegalValues()), (std::vector<std::string>{"low", "high"}));
    EXPECT_EQ(texts(level->GetOptions()), (std::vector<std::string>{"a", "b"}));

    CMetaDataProperty* empty = category->FindProperty(u"Analysis_Empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetNumLegalValues(), 0u);
    EXPECT_EQ(empty->GetOptions().getSize(), 0u);
}

TEST_F(PredefinedMetaData, LaterDefinitionOfTheSameNameUpdatesTheFirst) {
    addList(u"Analysis_Score", {u"LongType", u"First", u"1", u"2"});
    // The older layout without legal values keeps those already set.
    addList(u"ANALYSIS_score", {u"DoubleType", u"Second"});

    CPredefinedMetaData metaData(m_collection.get(), 0);
    CMetaDataCategory* category = metaData.FindCategory(0);
    // The names differ only in case, so the second definition finds the first property instead of
    // adding one.
    ASSERT_EQ(category->GetNumProperties(), 1u);
    CMetaDataProperty* score = category->FindProperty(0);
    // The spelling of the first definition stays, while type and help text come from the second.
    EXPECT_EQ(text(score->GetName()), "Analysis_Score");
    EXPECT_EQ(text(score->GetType()), "DoubleType");
    EXPECT_EQ(text(score->GetHelpText()), "Second");
    EXPECT_EQ(texts(score->GetLegalValues()), (std::vector<std::string>{"1", "2"}));
}

TEST_F(PredefinedMetaData, MalformedDefinitionsAreSkippedWithTheirWarning) {
    struct Row {
        const char16_t* name;
        std::vector<const char16_t*> elements;  // empty with asText: the value is a single text
        bool asText;
        // True where the name has a category part: the category is made before the value is
        // examined, so even a refused definition leaves it behind.
        bool categoryCreated;
        const char* warning;
        const char* why;
    };
    // The first element decides which warning is due. After 100, the unknown type "Number" is
    // named in the message, while "101" is neither the marker nor a type, so the definition counts
    // as being in no legal format.
    const Row rows[] = {
        {u"Analysis_Level", {u"100", u"DoubleType", u"Level", u"a"}, false, true,
         "WARN: Invalid length for format version 100 for metadata property \"Analysis_Level\". Legal length is 5.",
         "format 100 needs exactly five elements"},
        {u"Analysis_Level", {u"100", u"Number", u"Level", u"", u""}, false, true,
         "WARN: Invalid data type \"Number\" for metadata property \"Analysis_Level\". Metadata property only "
         "supports the following data types: StringType, LongType, DoubleType and BoolType",
         "format 100 with an unknown type"},
        {u"_Score", {u"LongType", u"Score"}, false, false,
         "WARN: MetaData property \"_Score\" is ignored due to empty category name. Pre-defined MetaData property "
         "must follow the naming convention of: <category name>_<property name>.",
         "a name starting with the separator has no category"},
        {u"Score", {u"LongType", u"Score"}, false, false,
         "WARN: MetaData property \"Score\" is ignored due to empty category name. Pre-defined MetaData property "
         "must follow the naming convention of: <category name>_<property name>.",
         "a name without the separator has no category"},
        {u"Analysis_Score", {}, true, true,
         "WARN: Metadata property \"Analysis_Score\" is ignored due to invalid value format. Metadata property "
         "must have at least two values. The first one is the data type, and the second one is the help text.",
         "a single text instead of a string array"},
        {u"Analysis_Score", {}, false, true, "WARN: Metadata property \"Analysis_Score\" has no values, ignored",
         "an empty string array"},
        {u"Analysis_Score", {u"101", u"Score"}, false, true,
         "WARN: Metadata property \"Analysis_Score\" not in legal format, ignored",
         "a first element that is neither a type nor the format marker"},
        {u"Analysis_Score", {u"StringType"}, false, true,
         "WARN: Metadata property \"Analysis_Score\" is ignored due to insufficient values. Metadata property must "
         "have at least two values: the first one is the data type, and the second one is the help text.",
         "the older layout needs a help text"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // Rows share the collection and the log; a definition or warning left from the row before
        // would break the exact comparison below.
        m_collection->removeAll();
        kestrel::test::clearErrorLog();
        if (row.asText) {
            // The text is itself a supported type, so the refusal comes from the missing array and
            // not from the content.
            addText(row.name, u"LongType");
        } else {
            kestrel::StringArrayValue value;
            for (const char16_t* element : row.elements) {
                value.add(element);
            }
            m_collection->add(TestParameter::make(row.name, &value));
        }

        CPredefinedMetaData keeping(m_collection.get(), 0);
        // Has to be checked before the second read, which logs again. Comparing the whole log also
        // proves that one bad definition gives exactly one warning.
        EXPECT_EQ(kestrel::test::errorLogLines(), std::vector<std::string>{row.warning});
        // The category exists even though its definition was refused, and stays empty.
        ASSERT_EQ(keeping.GetNumCategories(), row.categoryCreated ? 1 : 0);
        if (row.categoryCreated) {
            EXPECT_EQ(keeping.FindCategory(0)->GetNumProperties(), 0u);
        }
        CPredefinedMetaData removing(m_collection.get(), CPredefinedMetaData::RemoveEmptyCategories);
        // Zero for every row: the category was either never made or is removed for being empty.
        EXPECT_EQ(removing.GetNumCategories(), 0);
    }
}

TEST_F(PredefinedMetaData, CategoryLookups) {
    addList(u"Metadata Category Name", {u"Analysis"});
    CPredefinedMetaData metaData(m_collection.get(), 0);

    EXPECT_EQ(metaData.FindCategory(-1), nullptr);
    // With one category, index 1 is the first one past the end.
    EXPECT_EQ(metaData.FindCategory(1), nullptr);
    EXPECT_EQ(metaData.FindCategory(static_cast<const char16_t*>(nullptr)), nullptr);
    EXPECT_EQ(metaData.FindCategory(u""), nullptr);
    // Comparing addresses shows that both lookups give the stored category itself, not a copy.
    EXPECT_EQ(metaData.FindCategory(u"analysis"), metaData.FindCategory(0));

    // GetCategory finds by name, or appends.
    EXPECT_EQ(&metaData.GetCategory(u"ANALYSIS"), metaData.FindCategory(0));
    // No category has this name yet, so one is appended after Analysis, without any definition
    // having been read.
    CMetaDataCategory& added = metaData.GetCategory(u"Review");
    EXPECT_EQ(text(added.GetCategoryName()), "Review");
    EXPECT_EQ(categoryNames(metaData), (std::vector<std::string>{"Analysis", "Review"}));

    // A copy is independent of the original.
    CPredefinedMetaData copy(metaData);
    // GetProperty adds what it does not find, so this changes the copy; the counts below show that
    // the two objects do not share their categories.
    copy.GetCategory(u"Review").GetProperty(u"Review_Note");
    EXPECT_EQ(metaData.FindCategory(u"Review")->GetNumProperties(), 0u);
    EXPECT_EQ(copy.FindCategory(u"Review")->GetNumProperties(), 1u);

    // A null collection empties the categories.
    metaData.SetPredefinedMetaData(nullptr);
    // Review goes too, although it was added by GetCategory and did not come from a collection.
    EXPECT_EQ(metaData.GetNumCategories(), 0);
}

TEST_F(PredefinedMetaData, DefinitionLookupsInACategory) {
    // Built from the flags alone, so there are no categories until the test adds one.
    CPredefinedMetaData metaData(0);
    CMetaDataCategory& category = metaData.GetCategory(u"Display");
    // FindProperty only looks: the name is still absent afterwards, and GetProperty is the call
    // that creates it.
    EXPECT_EQ(category.FindProperty(u"Display_Colour"), nullptr);

    // Takes the full name, category prefix included, and keeps it as the property's name.
    CMetaDataProperty& colour = category.GetProperty(u"Display_Colour");
    EXPECT_EQ(text(colour.GetCategoryName()), "Display");
    EXPECT_EQ(text(colour.GetName()), "Display_Colour");
    // Asking again in another case returns the same object, so GetProperty can be repeated without
    // making duplicates.
    EXPECT_EQ(&category.GetProperty(u"display_colour"), &colour);
    EXPECT_EQ(category.FindProperty(u"DISPLAY_COLOUR"), &colour);
    EXPECT_EQ(category.FindProperty(u""), nullptr);
    EXPECT_EQ(category.FindProperty(static_cast<const char16_t*>(nullptr)), nullptr);
    EXPECT_EQ(category.FindProperty(-1), nullptr);
    // One property is held, so index 1 is already out of range.
    EXPECT_EQ(category.FindProperty(1), nullptr);
}

TEST(PredefinedMetaDataNames, ExtractCategoryName) {
    struct Row {
        const char16_t* name;
        const char* category;
    };
    // The category is the text before the first underscore. "Display_Colour_Dark" gives "Display",
    // "_hidden" has nothing before it, and without an underscore the whole name counts as having
    // no category.
    const Row rows[] = {
        {u"Display_Colour", "Display"},
        {u"Display_Colour_Dark", "Display"},  // the first separator counts
        {u"_hidden", ""},
        {u"NoCategory", ""},
        {u"", ""},
        {nullptr, ""},
    };
    for (const Row& row : rows) {
        // The old content has to be replaced also when the name has no category, or "stale" would
        // pass for one.
        WideString category(u"stale");
        CMetaDataProperty::ExtractCategoryName(row.name, category);
        EXPECT_EQ(text(category), row.category) << kestrel::test::narrow(row.name);
    }
}

TEST(PredefinedMetaDataNames, SupportedTypesInTheirOrder) {
    Array<WideString> types;
    types.add(WideString(u"stale"));
    CPredefinedMetaData::GetSupportedTypes(types);
    // The order is part of the check, and it is the one in which the warning about an invalid data
    // type lists them.
    EXPECT_EQ(texts(types), (std::vector<std::string>{"StringType", "LongType", "DoubleType", "BoolType"}));
}

}  // namespace
