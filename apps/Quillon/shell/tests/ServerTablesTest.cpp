// The shell's tables read from the stand-in's data objects: the predefined metadata of the primary
// server, and the format and position rules.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "shell/model/DataObjectDefaults.h"
#include "Farwire2/SoapExceptions.h"
#include "connection/model/PrimaryServerData.h"
#include "shell/model/QNMetadata.h"
#include "shell/tests/ServerDataFixture.h"
#include "kestrelCore/ExceptionKinds.h"
#include "zqbaseclient/PredefinedMetaData.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

using kestrel::test::narrow;
using shelltest::arrayList;

// A counted object that stands for a server connection: only its identity counts here.
kestrel::Ptr<kestrel::CountedObject> aConnection() {
    kestrel::Ptr<kestrel::iPropertyCollection> object(CPropertyCollection::newInstance());
    return kestrel::Ptr<kestrel::CountedObject>(object.get());
}

std::string joined(const kestrel::Array<kestrel::WideString>& texts) {
    std::string out;
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        out += (i > 0 ? "|" : "") + narrow(texts[i].c_str());
    }
    return out;
}

// The primary server of the process-wide services, for the length of one test.
class PrimaryServer {
public:
    PrimaryServer(shelltest::ServerData& data) { use(data); }
    ~PrimaryServer() {
        CPrimaryServerData::Install(nullptr, nullptr);
        CQNMetadata::ForgetSource();
        dataobjectdefaults::ClearCache();
    }
    PrimaryServer(const PrimaryServer&) = delete;
    PrimaryServer& operator=(const PrimaryServer&) = delete;

    // A new connection object to that server's data.
    void use(shelltest::ServerData& data) {
        CPrimaryServerData::Primary primary{aConnection(), data.source()};
        CPrimaryServerData::Install([primary] { return primary; }, &data.ui);
    }
};

const std::string kSheet = arrayList({{"Units_Length", {"StringType", "The length unit", "m", "km"}},
                                      {"Units_Mass", {"DoubleType", "The mass"}},
                                      {"Notes_Author", {"StringType", "Who wrote it"}}});

TEST(QNMetadata, TheSheetOfThePrimaryIsLoadedOnceForEachConnection) {
    shelltest::ServerData first({{"MetadataDefinitionSheet", kSheet}});
    PrimaryServer primary(first);
    CPredefinedMetaData& definitions = CQNMetadata::GetPredefinedMetaData();
    kestrel::Array<kestrel::WideString> names;
    CQNMetadata::GetAllPredefinedMetadata(definitions, names);
    EXPECT_EQ(joined(names), "Units_Length|Units_Mass|Notes_Author");
    const CMetaDataProperty* length = CQNMetadata::FindMetadataProperty(definitions, u"Units_Length");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(narrow(length->GetHelpText().c_str()), "The length unit");
    EXPECT_EQ(CQNMetadata::FindMetadataProperty(definitions, u"Units_Width"), nullptr) << "a known category";
    EXPECT_EQ(CQNMetadata::FindMetadataProperty(definitions, u"Size_Width"), nullptr) << "an unknown category";
    EXPECT_EQ(CQNMetadata::FindMetadataProperty(definitions, u"nounderscore"), nullptr);
    EXPECT_EQ(first.requests("GetDataObject"), 1);

    shelltest::ServerData second({{"MetadataDefinitionSheet", arrayList({{"Size_Width", {"LongType", "Wide"}}})}});
    primary.use(second);
    EXPECT_NE(CQNMetadata::FindMetadataProperty(definitions, u"Size_Width"), nullptr);
    EXPECT_EQ(CQNMetadata::FindMetadataProperty(definitions, u"Units_Length"), nullptr) << "the new server's only";
    CQNMetadata::GetAllPredefinedMetadata(definitions, names);
    EXPECT_EQ(joined(names), "Size_Width");
    EXPECT_EQ(second.requests("GetDataObject"), 1) << "the new primary's sheet is loaded once";
}

TEST(QNMetadata, NoSheetGivesNoCategoriesAndAFailedLoadIsNotRepeated) {
    shelltest::ServerData without;
    PrimaryServer primary(without);
    CPredefinedMetaData& definitions = CQNMetadata::GetPredefinedMetaData();
    EXPECT_EQ(CQNMetadata::FindMetadataProperty(definitions, u"Units_Length"), nullptr);
    EXPECT_EQ(definitions.GetNumCategories(), 0);

    shelltest::ServerData broken({{"MetadataDefinitionSheet", kSheet}}, u"S-gone");
    primary.use(broken);
    EXPECT_THROW(CQNMetadata::FindMetadataProperty(definitions, u"Units_Length"), SoapInvalidSessionException);
    EXPECT_EQ(CQNMetadata::FindMetadataProperty(definitions, u"Units_Length"), nullptr);
    EXPECT_EQ(broken.requests("GetDataObject"), 1) << "recorded before the load";
}

TEST(QNMetadata, CategoriesAreTheTextBeforeTheFirstUnderscore) {
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"Units_Length_Metric", "Units"}, {u"_Length", ""}, {u"nounderscore", ""}, {nullptr, ""}};
    for (const auto& [name, category] : cases) {
        kestrel::WideString out(u"stale");
        CQNMetadata::ExtractCategoryName(name, out);
        EXPECT_EQ(narrow(out.c_str()), category);
    }
}

std::map<std::string, std::string> formatRules() {
    return {{"FormatOptions", arrayList({{"Defaults", {"Bold!b", "Italic!i"}},
                                         {"Numbers", {"Decimals!d"}},
                                         {"Anything", {"Everything!e"}}})},
            {"FormatParameters", arrayList({{"Numbers", {"^Number!", "Count$"}},
                                            {"NoOptions", {"^Empty!"}},
                                            {"Anything", {"!"}}})},
            {"PositionOptions", arrayList({{"Left", {"West"}}})},
            {"PositionParameters", arrayList({{"Left", {"^L"}}})},
            {"LayoutOptions", arrayList({{"Defaults", {"Grid"}}})},
            {"SlowOptions", arrayList({{"Defaults", {"x"}}})},
            {"SlowParameters", arrayList({{"Backtracks", {"(a+)+$"}}})}};
}

TEST(DataObjectDefaults, TheFirstRuleThatMatchesGivesItsValues) {
    shelltest::ServerData data(formatRules());
    PrimaryServer primary(data);
    struct Case {
        const char16_t* kind;
        const char16_t* first;
        const char16_t* second;
        const char* values;
        const char* proves;
    };
    const Case cases[] = {
        {u"Format", u"Number", u"x", "Decimals!d", "an earlier rule wins over a later one"},
        {u"Format", u"Item", u"Count", "Decimals!d", "any pattern of a rule"},
        {u"Format", u"Empty", u"x", "", "a rule without options gives no values"},
        {u"Format", u"number", u"x", "Everything!e", "letter case counts in the patterns"},
        {u"format", u"Item", u"Other", "Everything!e", "the kind without case"},
        {u"Position", u"Right", u"x", "", "no match and no Defaults: nothing"},
        {u"Position", u"Left", u"x", "West", ""},
    };
    for (const Case& c : cases) {
        kestrel::Array<kestrel::WideString> values;
        values.add(kestrel::WideString(u"stale"));
        GetDataObjectDefaults(c.kind, c.first, c.second, values);
        EXPECT_EQ(joined(values), c.values) << c.proves;
    }
    EXPECT_EQ(data.requests("GetDataObject"), 4) << "each kind's two data objects once: Format and format share";
    EXPECT_EQ(data.ui.waitCursors, 0);
    EXPECT_EQ(data.ui.waitCursorsEnded, 2);
}

TEST(DataObjectDefaults, UnmatchedKeysGiveTheDefaultsAndAMissingKindIsAskedAgain) {
    std::map<std::string, std::string> rules = formatRules();
    rules["FormatParameters"] = arrayList({{"Numbers", {"^Number!"}}});
    shelltest::ServerData data(rules);
    PrimaryServer primary(data);
    kestrel::Array<kestrel::WideString> values;
    GetDataObjectDefaults(u"Format", u"Text", u"x", values);
    EXPECT_EQ(joined(values), "Bold!b|Italic!i");

    GetDataObjectDefaults(u"Layout", u"a", u"b", values);
    EXPECT_EQ(joined(values), "") << "no parameters: no values";
    GetDataObjectDefaults(u"Layout", u"a", u"b", values);
    EXPECT_EQ(data.requests("GetDataObject"), 2 + 2 * 2) << "the kind is asked for again";
    GetDataObjectDefaults(u"Missing", u"a", u"b", values);
    EXPECT_EQ(data.requests("GetDataObject"), 2 + 2 * 2 + 1) << "no options: the parameters are not asked for";
    EXPECT_EQ(data.ui.waitCursors, 0) << "ended on every path";
}

TEST(DataObjectDefaults, APatternThatNeedsTooMuchWorkFailsTheLookUp) {
    shelltest::ServerData data(formatRules());
    PrimaryServer primary(data);
    kestrel::Array<kestrel::WideString> values;
    const std::string failure =
        kestrel::test::raised([&] { GetDataObjectDefaults(u"Slow", u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", u"b", values); });
    EXPECT_NE(failure.find("needs too much work"), std::string::npos) << failure;
    EXPECT_EQ(joined(values), "");
}

TEST(DataObjectDefaults, WithoutAServerItFailsWithTheServerListsIndexError) {
    kestrel::Array<kestrel::WideString> values;
    EXPECT_THROW(GetDataObjectDefaults(u"Format", u"a", u"b", values), kestrel::InvalidIndexException);
}

}  // namespace
