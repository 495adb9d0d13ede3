// The protocol link value: every version read with its start and step, short values read without
// failing, the "500" form written, the progress message's encoding, the grid row's text and the
// link grid's quoted defaults.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lists/model/ProtocolLinkValue.h"
#include "kestrel/Constants.h"
#include "kestrel/iParameter.h"
#include "Xylem/ComponentInfo.h"
#include "zqParser/ParameterCollection.h"

namespace {

// A null text is read as empty, so expectations of u"" cover both.
std::u16string linkText(const kestrel::WideString& text) { return text.isNull() ? u"" : std::u16string(text.c_str()); }

protocollink::Texts linkValue(std::initializer_list<const char16_t*> texts) {
    protocollink::Texts out;
    for (const char16_t* text : texts) {
        out.add(kestrel::WideString(text));
    }
    return out;
}

std::vector<std::u16string> linkStrings(const protocollink::Texts& texts) {
    std::vector<std::u16string> out;
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        out.push_back(linkText(texts[i]));
    }
    return out;
}

// The explorer's answer for one GUID.
bool knownGuid(const kestrel::WideString& guid, kestrel::WideString& path) {
    // On a miss the path is left untouched and the false result alone tells the caller to show the
    // GUID itself.
    if (linkText(guid) != u"{11111111-2222-3333-4444-555555555555}") {
        return false;
    }
    path = kestrel::WideString(u"Protocols/Sales");
    return true;
}

}  // namespace

// An empty or unknown version is later than none of the known ones and has no parameters.
TEST(ProtocolLinkValue, VersionsOrderStartAndStep) {
    struct Row {
        const char16_t* version;
        int start;
        int step;
        bool after200;
    };
    // Start is the index of the first parameter name and step the distance to the next. In "100"
    // the names follow version and protocol, so they begin at 2; from "400" on the run-as user at
    // index 4 pushes them to 5. "500" drops to two texts per parameter. An unknown version gives
    // -1 and 0, so a loop must check the start first, since a step of 0 would never advance. "600"
    // is not later than "200" although its number is higher, so the order covers known versions
    // only.
    const Row rows[] = {{u"100", 2, 4, false}, {u"200", 4, 4, false}, {u"300", 4, 4, true},
                        {u"400", 5, 4, true},  {u"500", 5, 2, true},  {u"", -1, 0, false},
                        {u"600", -1, 0, false}};
    for (const Row& row : rows) {
        const kestrel::WideString version(row.version);
        SCOPED_TRACE(testing::Message() << "version of " << version.getLength() << " units, start " << row.start);
        EXPECT_EQ(protocollink::StartIndex(version), row.start);
        EXPECT_EQ(protocollink::Step(version), row.step);
        EXPECT_EQ(protocollink::IsLaterThan(version, u"200"), row.after200);
    }
}

// The grid row's text for each version; the path for a known GUID after "200" only.
TEST(ProtocolLinkValue, TheRowTextShowsProtocolParametersAndRunAs) {
    struct Row {
        protocollink::Texts value;
        std::u16string text;
        const char* proves;
    };
    // With "100" the names sit at 2, 6 and so on, so the second row reads a at 2 and b at 6 and
    // passes over the two empty texts after each value. With "500" they sit at 5 and 7. In the row
    // ending in "last" the name is at 5 and nothing is at 6, so it is dropped. An empty run-as
    // text adds no RunAs part.
    const Row rows[] = {
        {linkValue({u"100", u"Protocols/A", u"name", u"value"}), u"Protocol=Protocols/A; name=value; ",
         "four elements of 100"},
        {linkValue({u"100", u"Protocols/A", u"a", u"1", u"", u"", u"b", u"2", u"", u""}),
         u"Protocol=Protocols/A; a=1; b=2; ", "old parameters take four elements"},
        {linkValue({u"400", u"{11111111-2222-3333-4444-555555555555}", u"False", u"", u"Anonymous", u"x", u"1", u"",
                    u""}),
         u"Protocol=Protocols/Sales; x=1; RunAs=Anonymous; ", "a known GUID shows its path, 400 its run-as user"},
        {linkValue({u"500", u"{99999999-2222-3333-4444-555555555555}", u"True", u"", u"Current", u"x", u"1", u"y",
                    u"2"}),
         u"Protocol={99999999-2222-3333-4444-555555555555}; x=1; y=2; RunAs=Current; ",
         "an unknown GUID shows itself; 500 pairs take two elements"},
        {linkValue({u"500", u"Protocols/A", u"True"}), u"Protocol=Protocols/A; ",
         "a short value of a later version reads its missing elements as empty"},
        {linkValue({u"500", u"Protocols/A", u"True", u"", u"", u"last"}), u"Protocol=Protocols/A; ",
         "a name without a value is left out"},
        {linkValue({u"700", u"Protocols/A"}), u"", "an unknown version shows nothing"},
        {linkValue({u"500", u""}), u"", "no protocol"},
        {linkValue({u"500"}), u"", "one element"},
        {linkValue({}), u"", "no value"},
    };
    for (const Row& row : rows) {
        // The GUID lookup is passed in as a function, so the row text can be built here without an
        // explorer.
        EXPECT_EQ(linkText(protocollink::BuildLinkText(row.value, knownGuid)), row.text) << row.proves;
    }
}

// A "400" value is read whole and written back in the "500" form: its message decoded and encoded
// again, its pairs two elements each; no protocol writes an empty value.
TEST(ProtocolLinkValue, AnOlderValueIsRewrittenInTheCurrentForm) {
    // The umlaut fits in Latin-1 but the euro sign does not, so a codec limited to one byte per
    // character would fail the round trip.
    const kestrel::WideString message(u"Bitte warten \u00fcber \u20ac");
    protocollink::Texts older = linkValue({u"400", u"Protocols/A", u"true"});
    // The encoded message belongs at index 3, between the progress switch and the run-as user, so
    // the texts have to be added in this order.
    older.add(protocollink::EncodeMessage(message));
    // The run-as user goes to index 4, then a single group of four for parameter x. Its two
    // trailing empty texts must not be read as another parameter.
    for (const char16_t* text : {u"Anonymous", u"x", u"a \u00a6 b", u"", u""}) {
        older.add(kestrel::WideString(text));
    }
    const protocollink::LinkFields fields = protocollink::ReadLink(older);
    EXPECT_TRUE(fields.showProgress) << "True is compared with A-Z folded";
    EXPECT_EQ(linkText(fields.message), linkText(message));
    EXPECT_EQ(linkText(fields.runAs), u"Anonymous");
    ASSERT_EQ(fields.parameters.size(), 1u);
    // The run-as user goes in as a flag, not as text: true writes "Anonymous" and false writes
    // "Current".
    const protocollink::Texts written =
        protocollink::WriteLink(fields.protocol, fields.showProgress, fields.message, true, fields.parameters);
    // The lower case "true" comes back as "True", and the group of four shrinks to name and value.
    // The broken bar inside the value is kept, as splitting a list is left to the launch URL.
    EXPECT_EQ(linkStrings(written),
              (std::vector<std::u16string>{u"500", u"Protocols/A", u"True", linkText(protocollink::EncodeMessage(message)),
                                           u"Anonymous", u"x", u"a \u00a6 b"}));
    // Two letters give four characters with one pad, which is Base64 over one byte per ASCII
    // letter; two bytes per letter would give eight characters.
    EXPECT_EQ(linkText(protocollink::EncodeMessage(kestrel::WideString(u"Hi"))), u"SGk=");
    EXPECT_EQ(linkText(protocollink::DecodeMessage(kestrel::WideString(u""))), u"");
    // An empty protocol wins over everything else: the message and the parameter passed along are
    // dropped, and not even the version is written.
    EXPECT_EQ(protocollink::WriteLink(kestrel::WideString(u""), true, message, false, fields.parameters).getSize(), 0u);
    // Without parameters the five leading texts are still written, the empty message among them,
    // because readers find each by its index.
    EXPECT_EQ(linkStrings(protocollink::WriteLink(kestrel::WideString(u"P"), false, kestrel::WideString(u""), false, {})),
              (std::vector<std::u16string>{u"500", u"P", u"False", u"", u"Current"}));
}

TEST(ProtocolLinkValue, DefaultsInTheLinkGridAreKestrelScriptExpressions) {
    struct Row {
        const char16_t* text;
        const char16_t* type;
        std::u16string shown;
    };
    // A string is put in single quotes and a quote inside it is doubled, so it's becomes 'it''s'.
    // Numbers and expressions pass unchanged. An empty default stays empty instead of becoming a
    // pair of quotes, so "no default" remains visible in the grid.
    const Row rows[] = {{u"abc", u"StringType", u"'abc'"},     {u"it's", u"StringType", u"'it''s'"},
                        {u"5", u"LongType", u"5"},             {u"1.5", u"doubletype", u"1.5"},
                        {u"a + 1", u"ExpressionType", u"a + 1"}, {u"", u"StringType", u""}};
    for (const Row& row : rows) {
        EXPECT_EQ(linkText(protocollink::QuotedDefault(kestrel::WideString(row.text), kestrel::WideString(row.type))),
                  row.shown);
    }
}

// The launch URL of a captured value: a list value goes as one query value per piece, the
// creator's session rides along only for a "Creator" run, and no protocol gives no URL.
TEST(ProtocolLinkValue, TheLaunchUrlCarriesParametersRunUserAndResults) {
    // Region starts at index 5 and Year at 7. The broken bar splits Region into north and south,
    // and the blanks around it do not reach the URL.
    const protocollink::Texts value =
        linkValue({u"500", u"Protocols/Sales", u"False", u"", u"Current", u"Region", u"north \u00a6 south", u"Year", u"2026"});
    kestrel::WideString url;
    protocollink::LinkResults results;
    results.formatIndex = 2;
    ASSERT_TRUE(protocollink::BuildLinkUrl(value, kestrel::WideString(u"https://srv:9943"),
                                           kestrel::WideString(u"SESSION-7"), results, url));
    // A current user's run addresses the protocol by path, and the session passed in does not
    // appear in it.
    EXPECT_EQ(linkText(url),
              u"https://srv:9943/protocols/Sales?$streamdata=*&$format=json&Region=north&Region=south&Year=2026");

    // The change is made on a copy because the unchanged value is needed again further down.
    protocollink::Texts creator = value;
    // Index 4 is the run-as user. Lower case is used on purpose for the comparison, since the name
    // is matched without regard to case.
    creator[4] = kestrel::WideString(u"creator");
    ASSERT_TRUE(protocollink::BuildLinkUrl(creator, kestrel::WideString(u"https://srv:9943"),
                                           kestrel::WideString(u"SESSION-7"), results, url));
    EXPECT_EQ(linkText(url), u"https://srv:9943/auth/rj/launchjob?_compat=1&_protocol=Protocols/Sales&Region=north&"
                             u"Year=2026&_session=SESSION-7");
    // The same results object is used again, so formatIndex is still 2 here and in the failing
    // call at the end.
    results.mode = 2;
    results.redirected = true;
    results.fileName = kestrel::WideString(u"report.pdf");
    ASSERT_TRUE(protocollink::BuildLinkUrl(value, kestrel::WideString(u"https://srv:9943"),
                                           kestrel::WideString(u"SESSION-7"), results, url));
    // Just the absence of the session and the presence of the file name are checked; the rest of
    // this URL may change without failing the test.
    EXPECT_EQ(linkText(url).find(u"SESSION-7"), std::u16string::npos) << "a current user's link has no session";
    EXPECT_NE(linkText(url).find(u"report.pdf"), std::u16string::npos);

    // The old text is put in first to prove that a failed call empties the result, so a caller
    // cannot launch a URL left from before.
    url = kestrel::WideString(u"stale");
    EXPECT_FALSE(protocollink::BuildLinkUrl(linkValue({u"500", u""}), kestrel::WideString(u"https://srv"),
                                            kestrel::WideString(u""), results, url));
    EXPECT_EQ(linkText(url), u"");
}

// The link grid lists the protocol's own visible parameters once each, with their defaults as
// expressions; hidden, group, reserved and "UtilityProtocol" parameters have no row.
TEST(ProtocolLinkValue, TheLinkGridListsTheProtocolsOwnVisibleParameters) {
    EXPECT_NE(CParameterCollection::Tag().getName(), nullptr);
    kestrel::Ptr<kestrel::CComponentInfo> protocol(kestrel::CComponentInfo::newInstance());
    protocol->setName(u"Sales");
    struct Parameter {
        const char16_t* name;
        const char16_t* type;
        int flags;
        const char16_t* value;
    };
    // The first three have rows. The others each miss for one reason: the extra flag 8, no flag 2,
    // the reserved utility name (matched in lower case too), the VLT_RunToCompletion name, and the
    // group type.
    const Parameter parameters[] = {{u"Region", VLT_StringType, 2, u"it's"},
                                    {u"Year", u"LongType", 2, u"5"},
                                    {u"Empty", VLT_StringType, 2, u""},
                                    {u"Secret", VLT_StringType, 2 | 8, u"x"},
                                    {u"Invisible", VLT_StringType, 0, u"x"},
                                    {u"utilityprotocol", VLT_StringType, 2, u"x"},
                                    {VLT_RunToCompletion, VLT_StringType, 2, u"x"},
                                    {u"Group", VLT_GroupType, 2, u""}};
    for (const Parameter& parameter : parameters) {
        protocol->setParameter(parameter.name, parameter.type, parameter.flags, u"", nullptr);
        // "Empty" gets no value from the test at all, and it must still have a row, with blank
        // text and no quotes.
        if (parameter.value[0] != 0) {
            protocol->getParameterValues()->get(parameter.name)->setValue(parameter.value);
        }
    }
    std::vector<std::u16string> shown;
    for (const protocollink::LinkGridRow& row : protocollink::LinkGridRows(*protocol->getParameterValues())) {
        shown.push_back(linkText(row.name) + u"=" + linkText(row.text));
    }
    // Comparing the whole list also fixes the order, which is the one the parameters were added
    // in, and rules out extra rows.
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"Region='it''s'", u"Year=5", u"Empty="}));
}

// The text needs both braces and hex digits of either case in groups of 8-4-4-4-12 joined by
// hyphens. Each rejected GUID breaks one of these: no braces, a G as last digit, eleven digits in
// the last group, an underscore for a hyphen.
TEST(ProtocolLinkValue, OnlyABracedGuidNamesAProtocolByGuid) {
    const struct {
        const char16_t* text;
        bool guid;
    } cases[] = {{u"{0A1b2C3d-4E5f-6789-aBcD-0123456789eF}", true},
                 {u"0A1b2C3d-4E5f-6789-aBcD-0123456789eF", false},
                 {u"{0A1b2C3d-4E5f-6789-aBcD-0123456789eG}", false},
                 {u"{0A1b2C3d-4E5f-6789-aBcD-0123456789e}", false},
                 {u"{0A1b2C3d_4E5f-6789-aBcD-0123456789eF}", false},
                 {u"Protocols/Sales", false},
                 {u"", false}};
    int index = 0;
    for (const auto& row : cases) {
        // The trace gives the row's position counted from 0, so a failure can be matched to its
        // entry in the table.
        SCOPED_TRACE(index++);
        EXPECT_EQ(protocollink::IsBracedGuid(kestrel::WideString(row.text)), row.guid);
    }
}
