// The row handlers' choice by type and their arithmetic: pairing, series names, locations, SOAP
// texts, script triples, data sources and the completion tree's word and placement.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "grids/model/CompletionTreeRules.h"
#include "grids/tests/GridFakes.h"
#include "grids/model/RowHandlerDispatch.h"
#include "grids/model/RowHandlerRules.h"
#include "grids/model/ScriptEditorRules.h"
#include "kestrelCore/ExceptionKinds.h"

namespace {

using kestrel::WideString;
using rowhandlers::Handler;

rowhandlers::TypeFacts handlerFacts(const char16_t* type) {
    rowhandlers::TypeFacts made;
    made.type = type;
    return made;
}

std::vector<std::string> locationTexts(const kestrel::Array<WideString>& list) {
    std::vector<std::string> out;
    for (std::uint32_t i = 0; i < list.getSize(); ++i) {
        out.push_back(gridtest::narrow(list[i].c_str()));
    }
    return out;
}

TEST(RowHandlerDispatch, TypesChooseTheirHandlerInOrder) {
    const struct {
        const char16_t* type;
        Handler handler;
        bool client;
        bool folder;
    } cases[] = {
        {u"URLType", Handler::SourceOrDestination, false, false},
        {u"destinationurltype", Handler::SourceOrDestination, false, false},
        {u"ClientURLType", Handler::SourceOrDestination, true, false},
        {u"ClientDestinationURLType", Handler::SourceOrDestination, true, false},
        {u"DirectoryType", Handler::SourceOrDestination, false, true},
        {u"ClientDirectoryType", Handler::SourceOrDestination, true, true},
        {u"DSNType", Handler::DataSource, false, false},
        {u"ScriptType", Handler::ExpressionScript, false, false},
        {u"DynamicVBDotNetType", Handler::Text, false, false},
        {u"SQLSelectQueryType", Handler::SqlQuery, false, false},
        {u"FilterType", Handler::FormatPosition, false, false},
        {u"ColorType", Handler::Color, false, false},
        {u"LinkGlobalPropertyType", Handler::LinkProperty, false, false},
        {u"UnknownType", Handler::None, false, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(gridtest::narrow(row.type));
        const rowhandlers::Choice choice = rowhandlers::ChooseHandler(handlerFacts(row.type));
        EXPECT_EQ(choice.handler, row.handler);
        EXPECT_EQ(choice.clientSide, row.client);
        EXPECT_EQ(choice.folder, row.folder);
    }
}

TEST(RowHandlerDispatch, CustomTypesWinAndTheLastRowsNeedTheirFacts) {
    rowhandlers::TypeFacts custom = handlerFacts(u"URLType");
    custom.primaryCustomType = true;
    custom.multiValued = true;
    EXPECT_EQ(rowhandlers::ChooseHandler(custom).handler, Handler::CustomType);
    EXPECT_TRUE(rowhandlers::ChooseHandler(custom).hasResult);

    const rowhandlers::Choice text = rowhandlers::ChooseHandler(handlerFacts(u"LinkTextURLType"));
    EXPECT_EQ(text.handler, Handler::Text);
    EXPECT_EQ(gridtest::narrow(text.captionText.c_str()), "Text content for the virtual URL");
    EXPECT_TRUE(rowhandlers::ChooseHandler(handlerFacts(u"TextType")).captionText.isEmpty());

    rowhandlers::TypeFacts series = handlerFacts(u"GroupType");
    series.series = true;
    EXPECT_EQ(rowhandlers::ChooseHandler(series).handler, Handler::SeriesEditor);
    EXPECT_FALSE(rowhandlers::ChooseHandler(handlerFacts(u"PositionType")).fromFormat);

    rowhandlers::TypeFacts link = handlerFacts(u"LinkParentParameterType");
    link.linkType = true;
    link.multiValued = true;
    EXPECT_EQ(rowhandlers::ChooseHandler(link).handler, Handler::LinkParameter);
    rowhandlers::TypeFacts many = handlerFacts(u"StringType");
    many.multiValued = true;
    EXPECT_EQ(rowhandlers::ChooseHandler(many).handler, Handler::MultiSelect);
    EXPECT_EQ(rowhandlers::ChooseHandler(handlerFacts(u"StringType")).handler, Handler::None);
}

TEST(RowHandlerDispatch, ProtocolLinkModes) {
    EXPECT_EQ(rowhandlers::ChooseHandler(handlerFacts(u"ProtocolLinkType")).linkMode, 2);
    EXPECT_EQ(rowhandlers::ChooseHandler(handlerFacts(u"WorkProtocolType")).linkMode, 3);
    EXPECT_EQ(rowhandlers::ChooseHandler(handlerFacts(u"ProtocolFunctionType")).linkMode, 4);
    EXPECT_EQ(rowhandlers::ProtocolLinkMode(u"work protocol", 2), 3);
    EXPECT_EQ(rowhandlers::ProtocolLinkMode(u"Other", 2), 2);
    EXPECT_EQ(rowhandlers::ProtocolLinkMode(u"work protocol", 4), 4);
}

TEST(FormatPositionPairing, NamesPairUpInAnyCaseOnlyWithThePartnerPresent) {
    const std::set<std::string> present{"Axis Format", "Axis Position", "AXIS FORMAT", "AXIS Position"};
    const auto has = [&](const char16_t* name) { return present.count(gridtest::narrow(name)) != 0; };
    const struct {
        const char16_t* caption;
        bool fromFormat;
        std::string format, position, title;
        int pageSet, firstPage;
    } cases[] = {
        {u"Axis Format", true, "Axis Format", "Axis Position", "Axis Format and Position", 3, 1},
        {u"Axis Position", false, "Axis Format", "Axis Position", "Axis Format and Position", 3, 2},
        {u"AXIS FORMAT", true, "AXIS FORMAT", "AXIS Position", "AXIS FORMAT and Position", 3, 1},
        {u"Row Filter", true, "Row Filter", "", "Row Filter", 1, 1},
        {u"Bar Format", true, "Bar Format", "", "Bar Format", 1, 1},
        {u"Bar Position", false, "", "Bar Position", "Bar Position", 2, 2},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(gridtest::narrow(row.caption));
        const rowhandlers::FormatPositionPair pair = rowhandlers::PairFormatAndPosition(row.caption, row.fromFormat, has);
        EXPECT_EQ(gridtest::narrow(pair.formatName.c_str()), row.format);
        EXPECT_EQ(gridtest::narrow(pair.positionName.c_str()), row.position);
        EXPECT_EQ(gridtest::narrow(pair.titleItem.c_str()), row.title);
        EXPECT_EQ(pair.pageSet, row.pageSet);
        EXPECT_EQ(pair.firstPage, row.firstPage);
    }
    EXPECT_EQ(gridtest::narrow(rowhandlers::DialogTitle(u"Chart", u"Axis Format and Position").c_str()),
              "Chart - Axis Format and Position");
    EXPECT_EQ(gridtest::narrow(rowhandlers::DialogTitle(nullptr, u"Colour").c_str()), "Parameter - Colour");
}

TEST(RowHandlerRules, SeriesLocationsAndKeptProperties) {
    EXPECT_EQ(gridtest::narrow(rowhandlers::SeriesMemberName(u"Series", 3).c_str()), "Series 3");
    EXPECT_EQ(locationTexts(rowhandlers::StartLocations(u"a/x,b/y")), (std::vector<std::string>{"a\\x", "b\\y"}));
    EXPECT_TRUE(locationTexts(rowhandlers::StartLocations(u"")).empty());

    using rowhandlers::FileChoice;
    EXPECT_EQ(rowhandlers::ChooseFileDialog(u"destination", u"URLType", false, true), FileChoice::Destinations);
    EXPECT_EQ(rowhandlers::ChooseFileDialog(u"Out", u"ClientDestinationURLType", false, true), FileChoice::Destinations);
    EXPECT_EQ(rowhandlers::ChooseFileDialog(u"Destination", u"DirectoryType", true, true), FileChoice::Directory);
    EXPECT_EQ(rowhandlers::ChooseFileDialog(u"Source", u"URLType", false, true), FileChoice::SourcesWithNode);
    EXPECT_EQ(rowhandlers::ChooseFileDialog(u"Source", u"URLType", false, false), FileChoice::Sources);

    EXPECT_EQ(gridtest::narrow(rowhandlers::KeptPropertiesValue(true, u"a,b").c_str()), "");
    EXPECT_EQ(gridtest::narrow(rowhandlers::KeptPropertiesValue(false, u"").c_str()), "-");
    EXPECT_EQ(gridtest::narrow(rowhandlers::KeptPropertiesValue(false, u"a,b").c_str()), "a,b");
}

TEST(RowHandlerRules, SoapMessagesConnectorNamesAndOlderInputs) {
    const struct {
        const char16_t* text;
        std::string input, output;
    } cases[] = {{u"in,out", "in", "out"}, {u",out", "", "out"}, {u"in", "in", ""}, {u" ,a,b ", "", "ab"},
                 {u"a,b,c", "abc", ""}};
    for (const auto& row : cases) {
        SCOPED_TRACE(gridtest::narrow(row.text));
        const rowhandlers::SoapMessages messages = rowhandlers::SplitSoapMessages(row.text);
        EXPECT_EQ(gridtest::narrow(messages.input.c_str()), row.input);
        EXPECT_EQ(gridtest::narrow(messages.output.c_str()), row.output);
    }
    EXPECT_EQ(gridtest::narrow(rowhandlers::MakeConnectorName(u"Port", u"Get").c_str()), "Port - Get");
    EXPECT_EQ(gridtest::narrow(rowhandlers::MakeConnectorName(u"Port", u"").c_str()), "");
    EXPECT_EQ(gridtest::narrow(rowhandlers::NewConnectorName(u"Soap", u"{1-2}").c_str()), "Soap__{1-2}");

    const kestrel::Array<rowhandlers::SoapInput> inputs = rowhandlers::OlderSoapInputs(u"a,b", u"1,2");
    ASSERT_EQ(inputs.getSize(), 2u);
    EXPECT_EQ(gridtest::narrow(inputs[0].name.c_str()) + "=" + gridtest::narrow(inputs[0].value.c_str()), "a=1");
    EXPECT_EQ(gridtest::narrow(inputs[1].name.c_str()) + "=" + gridtest::narrow(inputs[1].value.c_str()), "b=2");
    EXPECT_THROW(rowhandlers::OlderSoapInputs(u"a,b", u"1"), kestrel::InvalidIndexException);
}

TEST(ScriptEditorRules, TriplesTabsAndLanguages) {
    std::set<std::string> present{"Initial Expression", "Expression", "Final Expression", "Script"};
    const auto has = [&](const char16_t* name) { return present.count(gridtest::narrow(name)) != 0; };
    const scripteditors::Triple expression = scripteditors::ChooseTriple(u"ExpressionType", u"Expression");
    EXPECT_EQ(scripteditors::ChooseTripleTab(expression, u"expression", has).tab, 1);
    EXPECT_EQ(scripteditors::ChooseTripleTab(expression, u"Initial Expression", has).tab, 0);
    EXPECT_EQ(scripteditors::ChooseTripleTab(expression, u"Final Expression", has).tab, 2);
    EXPECT_TRUE(scripteditors::ChooseTripleTab(expression, u"Other", has).alone());
    present.erase("Final Expression");
    EXPECT_TRUE(scripteditors::ChooseTripleTab(expression, u"Expression", has).alone());
    EXPECT_EQ(gridtest::narrow(scripteditors::ChooseTriple(u"ScriptType", u"Script").final), "Final Script");
    EXPECT_EQ(gridtest::narrow(scripteditors::ChooseTriple(u"ScriptType", u"pass port expression").initial),
              "Pass Port Initial Expression");
    EXPECT_EQ(gridtest::narrow(scripteditors::ChooseTriple(u"ExpressionType", u"Fail Port Expression").main),
              "Fail Port Expression");

    using scripteditors::Language;
    EXPECT_EQ(scripteditors::ScriptLanguage(u"python"), Language::Python);
    EXPECT_EQ(scripteditors::ScriptLanguage(u"VBSCRIPT"), Language::VBScript);
    EXPECT_EQ(scripteditors::ScriptLanguage(u"Ruby"), Language::Perl);
    EXPECT_EQ(scripteditors::ScriptLanguage(nullptr), Language::Perl);
    EXPECT_EQ(gridtest::narrow(scripteditors::LanguageLabel(Language::Perl)), "PerlScript");
}

TEST(ScriptEditorRules, DataSourceTexts) {
    EXPECT_EQ(gridtest::narrow(scripteditors::DataSourceDialogStart(u"Data Source", u"src").c_str()), "DataSource=src");
    EXPECT_EQ(gridtest::narrow(scripteditors::DataSourceDialogStart(u"Data Source", u"").c_str()), "");
    EXPECT_EQ(gridtest::narrow(scripteditors::DataSourceDialogStart(u"data source", u"src").c_str()), "src");
    EXPECT_EQ(gridtest::narrow(scripteditors::DataSourceDialogResult(u"Data Source", u"datasource=src").c_str()), "src");
    EXPECT_EQ(gridtest::narrow(scripteditors::DataSourceDialogResult(u"ODBC DSN", u"DataSource=src").c_str()),
              "DataSource=src");

    std::vector<std::string> lookedUp;
    const auto none = [&](const char16_t* connection, WideString&) {
        lookedUp.push_back(gridtest::narrow(connection));
        return false;
    };
    const auto found = [](const char16_t*, WideString& source) {
        source = u"db1";
        return true;
    };
    EXPECT_EQ(gridtest::narrow(scripteditors::SqlDataSource(u"Name=Main", none).c_str()), "");
    EXPECT_EQ(lookedUp, std::vector<std::string>{"Main"});
    EXPECT_EQ(gridtest::narrow(scripteditors::SqlDataSource(u"name=Main", found).c_str()), "DataSource=db1");
    EXPECT_EQ(gridtest::narrow(scripteditors::SqlDataSource(u"DRIVER={x};Server=s", none).c_str()), "DRIVER={x};Server=s");
    EXPECT_EQ(gridtest::narrow(scripteditors::SqlDataSource(u"src", none).c_str()), "DataSource=src");
    EXPECT_EQ(gridtest::narrow(scripteditors::SqlDataSource(u"", none).c_str()), "");
    EXPECT_EQ(gridtest::narrow(scripteditors::ResolvedOrUnresolved(false, u"x").c_str()), "-Unresolved-");
    EXPECT_EQ(gridtest::narrow(scripteditors::ResolvedOrUnresolved(true, u"x").c_str()), "x");
}

TEST(CompletionTreeRules, PartialWordAndFirstMatch) {
    const std::string line = "a = fo_1";
    const auto at = [&](int position) { return static_cast<int>(line[static_cast<std::size_t>(position)]); };
    EXPECT_EQ(completiontree::PartialWordStart(8, 0, at), 4);
    EXPECT_EQ(completiontree::PartialWordStart(4, 0, at), 4);   // after a blank: empty word
    EXPECT_EQ(completiontree::PartialWordStart(8, 6, at), 6);   // never before the line's start

    kestrel::Array<WideString> categories;
    for (const char16_t* name : {u"Alpha", u"FO_1 Things", u"fo_10"}) {
        categories.add(WideString(name));
    }
    EXPECT_EQ(completiontree::FirstMatch(categories, u"fo_1"), 1);
    EXPECT_EQ(completiontree::FirstMatch(categories, u""), 0);
    EXPECT_EQ(completiontree::FirstMatch(categories, u"zz"), -1);
}

TEST(CompletionTreeRules, PopupBelowTheCaretLineOrAboveItNearTheBottom) {
    completiontree::PlacementInput input;
    input.client = {0, 0, 400, 300};
    input.widestText = 10;
    input.averageCharWidth = 7;
    input.textHeight = 12;
    input.nextLineTop = 40;
    input.caretLineTop = 28;
    input.caretX = 90;
    const completiontree::Rect below = completiontree::PopupPlacement(input);
    EXPECT_EQ(below.left, 5);
    EXPECT_EQ(below.right, 75);
    EXPECT_EQ(below.top, 40);
    EXPECT_EQ(below.bottom, 160);

    input.nextLineTop = 250;
    input.caretLineTop = 238;
    const completiontree::Rect above = completiontree::PopupPlacement(input);
    EXPECT_EQ(above.left, 90);
    EXPECT_EQ(above.right, 160);
    EXPECT_EQ(above.top, 118);
    EXPECT_EQ(above.bottom, 238);

    input.widestText = 100;  // wider than the editor: cut to its width less the gutter's margin
    input.marginShown = true;
    input.nextLineTop = 40;
    const completiontree::Rect wide = completiontree::PopupPlacement(input);
    EXPECT_EQ(wide.left, 30);
    EXPECT_EQ(wide.right, 400);
}

}  // namespace

TEST(ScriptEditorRules, TheInitialExpressionQuotesAPlainText) {
    const struct {
        const char16_t* text;
        const char16_t* type;
        const char16_t* expected;
        const char* proves;
    } rows[] = {
        {u"a", u"StringType", u"'a'", "a plain value is quoted"},
        {u"\"a\"", u"StringType", u"\"a\"", "a text that begins with a double quote stays"},
        {u"it's", u"StringType", u"it's", "a single quote anywhere keeps the text as it is"},
        {u"one\ntwo", u"StringType", u"'one\\\ntwo'", "a line feed is continued with a backslash"},
        {u"one\\\ntwo", u"StringType", u"'one\\\ntwo'", "one already after a backslash gets no second"},
        {u"a\n\nb", u"StringType", u"'a\\\n\\\nb'", "two line feeds in a row each get one"},
        {u"a", u"expressiontype", u"a", "an expression is offered unchanged"},
        {u"", u"StringType", u"", "an empty text stays empty"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(std::u16string(scripteditors::InitialExpressionText(row.text, row.type).c_str()), row.expected)
            << row.proves;
    }
}
