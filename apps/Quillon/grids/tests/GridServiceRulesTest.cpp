// The grid services' rules: the SQL graphics mode after an SQL text, the link-options entry taken
// out of format settings with what the user is told, and the missing SOAP parameter texts.
#include <string>

#include <gtest/gtest.h>

#include "grids/model/GridServiceRules.h"
#include "grids/tests/GridFakes.h"
#include "kestrel/Constants.h"
#include "kestrel/StringValue.h"

namespace {

// Narrows the wide text so that a failed comparison prints readable characters.
std::string serviceText(const kestrel::WideString& text) { return gridtest::narrow(text.c_str()); }

std::string graphicsMode(gridtest::FakeNode& node) {
    const kestrel::iProperty* mode = node.parameters->find(VLT_SQLGraphicsMode);
    bool on = false;
    return mode == nullptr ? "<none>" : mode->getValue().findBoolean(on) ? (on ? "true" : "false") : "?";
}

}  // namespace

TEST(GridServiceRules, AnSqlTextLeavesTheGraphicalBuilderAndAnEmptyOneReturnsToIt) {
    const struct {
        const char16_t* type;
        const char16_t* text;
        // Whether the node already has the mode parameter before the call. The first row has none
        // and still ends with "false", so the update has to create it; the fourth has none either
        // and must end without one, because an empty text gives no reason to create it.
        bool declared;
        const char* mode;
    } cases[] = {
        {VLT_SQLQueryType, u"select 1", false, "false"},  // declared for the typed statement
        {VLT_SQLSelectQueryType, u"select 1", true, "false"},
        {VLT_SQLQueryType, u"", true, "true"},
        {VLT_SQLQueryType, u"", false, "<none>"},  // nothing to return to
        {VLT_StringType, u"select 1", false, "<none>"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(gridtest::narrow(row.type) + " " + gridtest::narrow(row.text));
        gridtest::FakeNode node;
        node.param(u"Query").setType(row.type);
        node.param(u"Query").setValue(row.text);
        if (row.declared) {
            // The mode starts switched on, so the second row reads "false" only if the update
            // really writes it.
            node.param(VLT_SQLGraphicsMode).setValue(u"1");
        }
        // The query is looked up once its type, its text and any declared mode are in place,
        // because the update judges the parameter as it stands at this call.
        gridservices::UpdateSQLGraphicsMode(*node.parameters, node.parameters->find(u"Query"));
        EXPECT_EQ(graphicsMode(node), row.mode);
    }
}

// The index passed is that of the option text, not of its marker. With index 2, "LinkOptions" at
// 1, "target=_blank" at 2 and "end" at 3 all go, which leaves the entries that stood at 0 and 4 in
// their old order.
TEST(GridServiceRules, TheLinkOptionsEntryLeavesTheFormatTextsWithItsNeighbours) {
    kestrel::Array<kestrel::WideString> texts;
    for (const char16_t* text : {u"Bold", u"LinkOptions", u"target=_blank", u"end", u"Italic"}) {
        texts.add(kestrel::WideString(text));
    }
    gridservices::RemoveLinkOptionsEntry(texts, 2);
    // Stops the test on a wrong size, since the next lines index both entries.
    ASSERT_EQ(texts.getSize(), 2u);
    EXPECT_EQ(serviceText(texts[0]), "Bold");
    EXPECT_EQ(serviceText(texts[1]), "Italic");

    // With true the options are dropped, so the message quotes them for the user and names the
    // parameter to use instead.
    EXPECT_EQ(serviceText(gridservices::LinkOptionsRetiredText(kestrel::WideString(u"Format"), kestrel::WideString(u"Links"),
                                                               true, kestrel::WideString(u"target=_blank"))),
              "Setting Link Options on the \"Format\" parameter has been deprecated.\n\nUse the \"Links\" parameter "
              "instead.\n\nCurrent Link Options settings (target=_blank) will be removed from the \"Format\" parameter.");
    // With false the options move to the other parameter. The same option text is passed, but the
    // message does not repeat it because nothing is lost.
    EXPECT_EQ(serviceText(gridservices::LinkOptionsRetiredText(kestrel::WideString(u"Format"), kestrel::WideString(u"Links"),
                                                               false, kestrel::WideString(u"target=_blank"))),
              "Setting Link Options on the \"Format\" parameter has been deprecated.\n\nCurrent Link Options settings "
              "will be moved to the \"Links\" parameter.");
}

TEST(GridServiceRules, AMissingSoapParameterIsNamedWhenKnown) {
    EXPECT_EQ(serviceText(gridservices::MissingSoapParameterText(kestrel::WideString(u"Endpoint"))),
              "Can't find required SOAP Parameter 'Endpoint'");
    // An empty name selects the general text, so the user never sees a message with empty quotes
    // in it.
    EXPECT_EQ(serviceText(gridservices::MissingSoapParameterText(kestrel::WideString(u""))),
              "Unable to open soap dialog because one or more soap parameters are missing.\nIf this soap parameter was "
              "promoted, then all of the other soap parameters must be promoted as well.");
}

// The caption must match exactly while the value matches in any case: "SEND DATA OUT THE FAIL
// PORT" still gives badge 1, but "on general error" gives no indicator even though its value names
// a port.
TEST(GridServiceRules, AnErrorHandlingRowRoutesTheRecordOutOfAPortOrNot) {
    using paramwrite::Indicator;
    const struct {
        const char16_t* caption;
        const char16_t* value;
        Indicator indicator;
        // 1 when the value sends the record out of the pass or the fail port, 0 for any other
        // value in these rows, the empty one included.
        int badge;
    } cases[] = {
        {u"On General Error", u"Send Data out the Pass Port", Indicator::GeneralError, 1},
        {u"On General Error", u"SEND DATA OUT THE FAIL PORT", Indicator::GeneralError, 1},
        {u"On General Error", u"Stop Processing", Indicator::GeneralError, 0},
        {u"On Data Type Error", u"Send Data out the Fail Port", Indicator::DataTypeError, 1},
        {u"On Data Type Error", u"", Indicator::DataTypeError, 0},
        // Only the rows captioned exactly so; the stored names are the value write's own.
        {u"on general error", u"Send Data out the Pass Port", Indicator::None, 0},
        {u"OnGeneralError", u"Send Data out the Pass Port", Indicator::None, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(gridtest::narrow(c.caption) + " = " + gridtest::narrow(c.value));
        const paramwrite::IndicatorCall call = gridservices::ErrorHandlingIndicator(c.caption, kestrel::StringValue(c.value));
        // Checked apart from the badge, because a badge of 0 has two meanings: "Stop Processing"
        // still names GeneralError, so that indicator is addressed with 0, whereas None addresses
        // no indicator.
        EXPECT_EQ(call.indicator, c.indicator);
        EXPECT_EQ(call.badge, c.badge);
    }
}
