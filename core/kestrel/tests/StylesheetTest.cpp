// Tests of kestrel::Stylesheet: style names, property values and their cache, and the fallbacks
// from a run context.
// The header comes first, so that this file shows it compiles on its own.
#include "kestrel/Stylesheet.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/ComponentDoubles.h"

namespace kestrel {
namespace {

using test::TestComponent;
using test::TestProtocol;
using test::TestContext;
using test::TestDatabase;
using test::TestNode;

using test::raised;

// Fonts: Title (red) and Body (black); no group: A, an empty style, C; Fonts again: Extra (blue).
Ptr<TestProtocol> makeSheet(const char16_t* name) {
    Ptr<TestProtocol> sheet = TestProtocol::make(name);
    TestComponent* fonts = TestComponent::make(u"fonts");
    fonts->parameters().add(u"Style Group", u"Fonts").add(u"Style 1", u"Title").add(u"Style 2", u"Body");
    fonts->parameters().add(u"Style 1 Color", u"red").add(u"Style 2 Color", u"black");
    TestComponent* plain = TestComponent::make(u"plain");
    plain->parameters().add(u"Style 1", u"A").add(u"Style 2", u"").add(u"Style 3", u"C").add(u"Style 3 Color", u"c");
    TestComponent* more = TestComponent::make(u"more");
    more->parameters().add(u"Style Group", u"Fonts").add(u"Style 1", u"Extra").add(u"Style 1 Color", u"blue");
    sheet->member(fonts).member(plain).member(more);
    return sheet;
}

std::string text(const Value& value) {
    WideString out;
    value.getString(out);
    return test::narrow(out.c_str());
}

TEST(Stylesheet, StylesAreListedWithTheirGroups) {
    Ptr<TestProtocol> sheet = makeSheet(u"Sheet");
    Ptr<Stylesheet> styles = Stylesheet::newInstance();
    Array<WideString> names;
    EXPECT_FALSE(styles->getStyles(names)) << "invalid";
    styles->initialize(sheet.get());
    ASSERT_TRUE(styles->getStyles(names));
    std::string joined;
    for (std::uint32_t i = 0; i < names.getSize(); ++i) {
        joined += test::narrow(names[i].c_str()) + " ";
    }
    EXPECT_EQ(joined, "Fonts.Title Fonts.Body A C Fonts.Extra ");
    EXPECT_EQ(test::narrow(styles->getStylesheetName()), "Sheet");

    const struct {
        const char16_t* style;
        bool found;
        const char* proves;
    } rows[] = {
        {u"fonts.title", true, "folded"},
        {u"Fonts.Body", true, "a later style of the group"},
        {u"Fonts.Extra", false, "only the first component of a group is looked at"},
        {u"C", true, "a style without group"},
        {u"Fonts.C", false, "the group must match"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(styles->hasStyle(row.style), row.found) << row.proves;
    }
    EXPECT_EQ(raised([&] { styles->hasStyle(u"a.b.c"); }), "Unsupported format of the style name: a.b.c");
}

TEST(Stylesheet, PropertyValuesComeFromTheStyleParametersAndAreCached) {
    Ptr<TestProtocol> sheet = makeSheet(u"Sheet");
    Ptr<Stylesheet> styles = Stylesheet::newInstance();
    EXPECT_EQ(raised([&] { styles->getStylePropertyValue(u"Fonts.Title", u"Color"); }),
              "Couldn't obtain the value of \"Color\" for style \"Fonts.Title\"")
        << "invalid";
    styles->initialize(sheet.get());
    const Value& red = styles->getStylePropertyValue(u"Fonts.Title", u"Color");
    EXPECT_EQ(text(red), "red");
    const int walks = sheet->componentWalks;
    EXPECT_EQ(&styles->getStylePropertyValue(u"fonts.TITLE", u"color"), &red) << "answered from the cache";
    EXPECT_EQ(sheet->componentWalks, walks);
    EXPECT_EQ(text(styles->getStylePropertyValue(u"Fonts.Extra", u"Color")), "blue") << "later components too";

    const struct {
        const char16_t* style;
        const char16_t* property;
        const char* expected;
    } failures[] = {
        {u"Fonts.Body", u"Size", "Couldn't obtain the value of \"Size\" for style \"Fonts.Body\""},
        {u"C", u"Color", "Couldn't obtain the value of \"Color\" for style \"C\""},
        {u"", u"Color", "Couldn't obtain the value of \"Color\" for style \"\""},
        {u"x.y.z", u"Color", "Unsupported format of the style name: x.y.z"},
    };
    for (const auto& row : failures) {
        EXPECT_EQ(raised([&] { styles->getStylePropertyValue(row.style, row.property); }), row.expected);
    }
    const int afterFailure = sheet->componentWalks;
    EXPECT_NE(raised([&] { styles->getStylePropertyValue(u"Fonts.Body", u"Size"); }), "");
    EXPECT_EQ(sheet->componentWalks, afterFailure) << "a failed lookup is remembered";

    Ptr<Stylesheet> copy(static_cast<Stylesheet*>(styles->clone()->getAs(Stylesheet::Tag())));
    EXPECT_EQ(&copy->getStylePropertyValue(u"Fonts.Title", u"Color"), &red) << "a copy shares protocol and cache";
}

TEST(Stylesheet, ConstructionFromAProviderKeepsOnlyAProtocol) {
    Ptr<TestDatabase> database = TestDatabase::make();
    Ptr<TestProtocol> sheet = makeSheet(u"Sheet");
    database->put(u"Sheet", sheet.get());
    database->put(u"Plain", TestComponent::make(u"Plain"));
    EXPECT_TRUE(Ptr<Stylesheet>(new Stylesheet(database.get(), u"Sheet"))->isValid());
    EXPECT_FALSE(Ptr<Stylesheet>(new Stylesheet(database.get(), u"Plain"))->isValid()) << "no protocol";
    EXPECT_FALSE(Ptr<Stylesheet>(new Stylesheet(database.get(), u"Missing"))->isValid());
    EXPECT_FALSE(Ptr<Stylesheet>(new Stylesheet(nullptr, u"Sheet"))->isValid());
    EXPECT_EQ(Ptr<Stylesheet>(new Stylesheet())->getStylesheetName(), nullptr);

    Ptr<test::TestCollection> parameters = test::TestCollection::make();
    WideString name;
    Stylesheet::GetProtocolStylesheet(parameters.get(), name);
    EXPECT_EQ(test::narrow(name.c_str()), "{42691EC8-0CE0-4DB9-8B3C-5379CBB967A7}");
    parameters->add(u"Reporting Stylesheet", u"Mine");
    Stylesheet::GetProtocolStylesheet(parameters.get(), name);
    EXPECT_EQ(test::narrow(name.c_str()), "Mine");
}

TEST(Stylesheet, ContextFallsBackToTheServerThenTheInstallationDefault) {
    const struct {
        const char* proves;
        const char16_t* existing;
        const char* sheet;
        const char* message;
    } rows[] = {
        {"the wanted style sheet", u"Wanted", "Wanted", nullptr},
        {"the server default", u"Server", "Server",
         "The specified stylesheet could not be found. The server default stylesheet will be used instead."},
        {"the installation default", u"Installation", "Installation",
         "The specified stylesheet could not be found. The installation default stylesheet will be used instead."},
        {"nothing", u"Other", nullptr, "The specified stylesheet could not be found. "},
    };
    for (const auto& row : rows) {
        Ptr<TestContext> context = TestContext::make();
        context->database = TestDatabase::make();
        Ptr<TestProtocol> sheet = makeSheet(row.existing);
        context->database->put(row.existing, sheet.get());
        Ptr<TestNode> global = TestNode::make(u"global");
        TestNode* settings = TestNode::make(u"settings");
        global->appendChild(settings);
        settings->properties().add(u"Reporting Stylesheet", u"Wanted");
        settings->properties().add(u"/veltrane/report/DefaultStylesheet", u"Server");
        settings->properties().add(u"/veltrane/report/InstallationDefaultStylesheet", u"Installation");
        context->globalData = global.get();

        Stylesheet* created = Stylesheet::CreateStylesheetFromContext(context.get());
        if (row.sheet == nullptr) {
            EXPECT_EQ(created, nullptr) << row.proves;
        } else {
            ASSERT_NE(created, nullptr) << row.proves;
            EXPECT_EQ(test::narrow(created->getStylesheetName()), row.sheet) << row.proves;
            ASSERT_EQ(context->managed.size(), 1u) << "the context owns it";
        }
        if (row.message == nullptr) {
            EXPECT_TRUE(context->errors.empty()) << row.proves;
        } else {
            ASSERT_EQ(context->errors.size(), 1u) << row.proves;
            EXPECT_EQ(test::narrow(context->errors[0].c_str()), row.message) << row.proves;
        }
    }
    Ptr<TestContext> bare = TestContext::make();
    EXPECT_EQ(Stylesheet::CreateStylesheetFromContext(bare.get()), nullptr) << "no database, no global data";
    EXPECT_TRUE(bare->errors.empty());
}

}  // namespace
}  // namespace kestrel
