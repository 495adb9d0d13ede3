// CWSResultSpec: the export data list and the result file texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrelCore/ExceptionKinds.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "zqbaseclient/WSResultSpec.h"
#include "zqbaseclientTestSupport/TestTexts.h"

namespace {

using zqtest::textOrEmpty;
using kestrel::WideString;

std::string itemsOf(const CWSResultSpec& spec) {
    std::string items;
    for (std::uint32_t i = 0; i < spec.GetNumExportDataItems(); ++i) {
        std::string name;
        for (char16_t u : textOrEmpty(spec.GetExportDataItemName(i))) {
            name += static_cast<char>(u);
        }
        const char* type = spec.GetExportDataItemType(i);
        items += name + "=" + (type != nullptr ? type : "(none)") + ";";
    }
    return items;
}

TEST(WSResultSpec, ExportDataListsReadIntoNamesAndTypes) {
    struct Case {
        const char* what;
        const char16_t* text;
        bool xmlAsString;
        const char* items;
    } cases[] = {
        {"untyped, short, full and @-named items", u"a, b:Double, c:Veltrane.value.IntegerValue, @d:String", false,
         "a=Veltrane.value.StringArrayValue;b=Veltrane.value.DoubleValue;c=Veltrane.value.IntegerValue;"
         "d=Veltrane.value.StringValue;"},
        {"a name keeps its own colons", u"x:y:Double", false, "x:y=Veltrane.value.DoubleValue;"},
        {"blanks leave a short type", u"n:Integer Array", false, "n=Veltrane.value.IntegerArrayValue;"},
        {"XMLDocument stays without the flag", u"x:Veltrane.value.XMLDocumentValue", false,
         "x=Veltrane.value.XMLDocumentValue;"},
        {"XMLDocument becomes String with it", u"x:Veltrane.value.XMLDocumentValue", true,
         "x=Veltrane.value.StringValue;"},
        {"a colon first is part of the name", u":Double", false, ":Double=Veltrane.value.StringArrayValue;"},
        {"the empty text", u"", false, ""},
    };
    for (const Case& c : cases) {
        CWSResultSpec spec;
        spec.SetExportDataListFromText(c.text, c.xmlAsString);
        EXPECT_EQ(itemsOf(spec), c.items) << c.what;
    }
}

TEST(WSResultSpec, AWrittenListReadsBackEqual) {
    CWSResultSpec spec;
    spec.SetExportDataListFromText(u"a, b:Double, @d:String Array", false);
    WideString text;
    spec.GetExportDataList(text);
    EXPECT_EQ(textOrEmpty(text),
              u"a:Veltrane.value.StringArrayValue,b:Veltrane.value.DoubleValue,d:Veltrane.value.StringArrayValue");
    CWSResultSpec again;
    again.SetExportDataListFromText(text.c_str(), false);
    EXPECT_TRUE(again.equals(spec));
    again.AddExportDataItem(u"e", "Boolean", true);
    EXPECT_FALSE(again.equals(spec));
    EXPECT_STREQ(again.FindExportDataItemType(u"E"), "Veltrane.value.BooleanValue");
    EXPECT_EQ(again.FindExportDataItemType(u"zz"), nullptr);
    WideString shown;
    spec.GetAbbreviatedExportDataItemType(0, shown);
    EXPECT_EQ(textOrEmpty(shown), u"String Array");
    spec.GetAbbreviatedExportDataItemType(1, shown);
    EXPECT_EQ(textOrEmpty(shown), u"Double");
    EXPECT_THROW(spec.GetAbbreviatedExportDataItemType(3, shown), kestrel::InvalidIndexException);
    EXPECT_THROW(spec.GetExportDataItemName(3), kestrel::InvalidIndexException);
}

TEST(WSResultSpec, TypeTextsAboveOneByteAreRefused) {
    CWSResultSpec spec;
    EXPECT_THROW(spec.SetExportDataListFromText(u"a:Veltrane.\u0100", false), kestrel::Exception);
}

TEST(WSResultSpec, AFailedReadingLeavesTheItemsAsTheyWere) {
    kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& run) {
        CWSResultSpec spec;
        spec.AddExportDataItem(u"kept", nullptr, false);
        const bool failed = run([&] { spec.SetExportDataListFromText(u"a, b:Double, @d:String Array", false); });
        EXPECT_EQ(spec.GetNumExportDataItems(), failed ? 1u : 3u) << "at allocation " << run.n();
    });
    CWSResultSpec spec;
    spec.AddExportDataItem(u"kept", nullptr, false);
    EXPECT_THROW(spec.SetExportDataListFromText(u"a, b:Veltrane.\u0100", false), kestrel::Exception);
    EXPECT_EQ(spec.GetNumExportDataItems(), 1u);
}

std::vector<std::u16string> fileNamesOf(const CWSResultSpec& spec) {
    std::vector<std::u16string> names;
    for (std::uint32_t i = 0; i < spec.GetNumResultFileItems(); ++i) {
        names.push_back(textOrEmpty(spec.GetResultFileName(i)));
    }
    return names;
}

// The file list written by GetResultFileList and read by SetResultFileInfo again.
std::vector<std::u16string> writtenAndReadBack(const CWSResultSpec& spec) {
    WideString list;
    spec.GetResultFileList(list, u",");
    CWSResultSpec again;
    again.SetResultFileInfo(list.c_str(), 3);
    return fileNamesOf(again);
}

TEST(WSResultSpec, ResultFileListsReadBackToTheSameNames) {
    // Texts as a user or a stored protocol gives them: the names they read into, which the
    // written list must give again.
    const struct {
        const char16_t* text;
        std::vector<std::u16string> names;
        const char* why;
    } texts[] = {
        {u" \"a\"", {u"a"}, "a blank before a quoted name"},
        {u"\"a\" ", {u"a"}, "a blank after a quoted name"},
        {u"a, \"b,c\"", {u"a", u"b,c"}, "a comma inside quotes after a blank"},
        {u"out.csv , \"x \"\"y\"\"\" ,log.txt", {u"out.csv", u"x \"y\"", u"log.txt"}, "a doubled quote inside"},
        {u"\"a\"b, c", {u"\"a\"b", u"c"}, "text after the closing quote keeps the name raw"},
    };
    for (const auto& row : texts) {
        SCOPED_TRACE(row.why);
        CWSResultSpec spec;
        spec.SetResultFileInfo(row.text, 3);
        EXPECT_EQ(fileNamesOf(spec), row.names);
        EXPECT_EQ(writtenAndReadBack(spec), row.names);
    }

    // Names as the list form sets them: quotes and commas anywhere in them.
    const std::vector<std::vector<std::u16string>> lists = {
        {u"\"a\""},                         // one name that already has quotes at both ends
        {u"\"a\"", u"b"},
        {u"a,\"b,c\"", u"d"},               // commas and quotes together
        {u"\"", u"\"\"", u","},            // names made only of quotes or a comma
        {u"say \"hi\"", u"x\"", u"\"y"},  // quotes inside and at one end
    };
    for (const auto& names : lists) {
        kestrel::Array<WideString> array;
        for (const std::u16string& name : names) {
            array.add(WideString(name.c_str()));
        }
        CWSResultSpec spec;
        spec.SetResultFileInfo(array, 3);
        EXPECT_EQ(writtenAndReadBack(spec), names);
    }
}

TEST(WSResultSpec, ResultFilesAndTheirOptions) {
    CWSResultSpec spec;
    EXPECT_EQ(spec.GetResultFileFlags(), 3);
    spec.SetResultFileInfo(u"out.csv,\"a,b.txt\", log.txt", 1);
    ASSERT_EQ(spec.GetNumResultFileItems(), 3u);
    EXPECT_EQ(textOrEmpty(spec.GetResultFileName(1)), u"a,b.txt");
    WideString list;
    spec.GetResultFileList(list, u",");
    EXPECT_EQ(textOrEmpty(list), u"out.csv,\"a,b.txt\",log.txt");
    spec.ClearAllFileInfo();
    EXPECT_EQ(spec.GetResultFileFlags(), 3);
    spec.GetResultFileList(list, u",");
    EXPECT_TRUE(list.isEmpty());

    kestrel::Array<WideString> options;
    CWSResultSpec::ConvertResultFileFlagsToStrings(3, options);
    ASSERT_EQ(options.getSize(), 2u);
    EXPECT_EQ(textOrEmpty(options[0]), u"Include JobDir Files");
    options[1] = u"include userdir files";
    EXPECT_EQ(CWSResultSpec::ConvertResultFileStringsToFlags(options), 3);
    options.resize(0);
    options.add(WideString(u"other"));
    EXPECT_EQ(CWSResultSpec::ConvertResultFileStringsToFlags(options), 0);
}

}  // namespace
