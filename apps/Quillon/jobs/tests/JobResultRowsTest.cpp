// The rows of a finished job's results (file links named from their addresses, value rows) and the
// address a result link opens.
#include <gtest/gtest.h>

#include <string>

#include "jobs/model/JobResultRows.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/iProperty.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

// A null text reads as empty, so the expectations below do not tell the two apart.
std::u16string rowText(const kestrel::WideString& value) { return value.c_str() != nullptr ? value.c_str() : u""; }

TEST(JobResultRows, AFileRowIsNamedFromItsAddress) {
    struct Case {
        const char* what;
        const char16_t* address;
        const char16_t* name;
        bool inJobDirectory;
        // Empty where the row has nothing to add to its name, as for files in the job's folder.
        const char16_t* tooltip;
    };
    // In the first case the text between filename= and &SID is a%20b.txt, decoded to "a b.txt". In
    // the second, %2F decodes to a slash, so the tooltip keeps out/sub/c.csv and the name is its
    // last part. @!uC3!@!uA9! codes the bytes C3 A9, which are UTF-8 for é. After /filename the
    // tooltip keeps the leading slash and the name loses it. With nothing behind the last slash,
    // the whole address serves as the name.
    const Case cases[] = {
        {"a download address: the name after filename=, up to the session", 
         u"http://srv/cgi/get?filename=a%20b.txt&SID=S-1", u"a b.txt", false, u"a b.txt"},
        {"a name in a folder: its last part", u"http://srv/cgi/get?filename=out%2Fsub%2Fc.csv", u"c.csv", false,
         u"out/sub/c.csv"},
        {"an address in the job's folder", u"http://srv/jobs/J-7/report.html", u"report.html", true, u""},
        {"percent-coded in the job's folder", u"http://srv/jobs/J-7/my%20report.html", u"my report.html", true, u""},
        {"a name coded for CGI", u"http://srv/jobs/J-7/caf@!uC3!@!uA9!.txt", u"caf\u00e9.txt", true, u""},
        {"elsewhere, after /filename", u"http://srv/share/filename/x%20y.txt", u"x y.txt", false, u"/x y.txt"},
        {"ending in a delimiter keeps the whole name", u"http://srv/other/", u"http://srv/other/", false, u""},
        // Names are UTF-8 text: every character survives, in the name and in its tooltip.
        {"a name beyond Latin-1 with a download address", u"http://srv/cgi/get?filename=\U0001F600%20\u65e5\u672c.txt&SID=S-1",
         u"\U0001F600 \u65e5\u672c.txt", false, u"\U0001F600 \u65e5\u672c.txt"},
        {"a name beyond Latin-1 coded for CGI in part", u"http://srv/jobs/J-7/\u65e5\u672c-caf@!uC3!@!uA9!.txt",
         u"\u65e5\u672c-caf\u00e9.txt", true, u""},
        {"a Latin-1 character beside a CGI coding", u"http://srv/jobs/J-7/r\u00e9sum@!uC3!@!uA9!.txt", u"r\u00e9sum\u00e9.txt",
         true, u""},
        {"a name beyond Latin-1 elsewhere, after /filename", u"http://srv/share/filename/\U0001F4C4\u65e5@!uC3!@!uA9!%20x.txt",
         u"\U0001F4C4\u65e5\u00e9 x.txt", false, u"/\U0001F4C4\u65e5\u00e9 x.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The id is given in braces while the addresses carry a bare J-7, so the folder must be
        // matched without them.
        const jobresults::Row row = jobresults::FileRow(c.address, u"{J-7}");
        EXPECT_TRUE(row.file);
        // The address is kept exactly as it came, still coded; only the name and tooltip are
        // decoded.
        EXPECT_EQ(rowText(row.raw), c.address);
        EXPECT_EQ(rowText(row.text), c.name);
        EXPECT_EQ(row.inJobDirectory, c.inJobDirectory);
        EXPECT_EQ(rowText(row.tooltip), c.tooltip);
    }
}

TEST(JobResultRows, AnAddressThatIsNoTextKeepsWhatWasMadeOfItsRow) {
    // "%FF" decodes to no UTF-8: the row stays, without a name.
    const jobresults::Row row = jobresults::FileRow(u"http://srv/jobs/x%FF.txt", u"J-7");
    // The kind and the raw address survive the failed decoding, since a byte FF cannot occur in
    // UTF-8.
    EXPECT_TRUE(row.file);
    EXPECT_EQ(rowText(row.raw), u"http://srv/jobs/x%FF.txt");
    EXPECT_EQ(rowText(row.text), u"");
}

TEST(JobResultRows, ValueRowsShowTheNameAndTheValuesKind) {
    struct Case {
        const char16_t* value;
        const char16_t* text;
    };
    // A plain value just follows the name and " : ". For a typed one the package prefix and the
    // word Value go, so Veltrane.Value.StringValue:abc becomes String : abc. The spaces are part
    // of the check: the array row has an extra one before its kind, and the value's own leading
    // space stays before 1 2.
    const Case cases[] = {
        {u"42", u"Rows : 42"},
        {u"veltrane.value.ArrayValue: 1 2", u"Rows :  Array :  1 2"},
        {u"Veltrane.Value.StringValue:abc", u"Rows : String : abc"},
        {u"a Value: here", u"Rows : a Value: here"},  // only a value's kind is shortened
    };
    for (const Case& c : cases) {
        // Narrowing by code unit is enough for these ASCII values.
        SCOPED_TRACE(std::string(c.value, c.value + std::char_traits<char16_t>::length(c.value)));
        EXPECT_EQ(rowText(jobresults::ValueText(u"Rows", kestrel::WideString(c.value))), c.text);
    }
}

TEST(JobResultRows, TheResultsGiveFileRowsAndValueRowsInTheirOrder) {
    kestrel::Ptr<kestrel::iPropertyCollection> results(CPropertyCollection::newInstance());
    results->define(u"Rows", kestrel::StringValue(u"12"), 0);
    kestrel::Array<kestrel::WideString> files;
    files.add(kestrel::WideString(u"http://srv/jobs/J-7/out.csv"));
    files.add(kestrel::WideString(u"http://srv/get?filename=log.txt"));
    // This property gets no row of its own; each address in it becomes a file row. One value and
    // two files make the three rows expected below.
    results->define(u"resultfiles", kestrel::StringArrayValue(files), 0);
    const std::vector<jobresults::Row> rows = jobresults::LoadResultRows(results.get(), u"J-7");
    // Asserted, because the checks below index up to rows[2].
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FALSE(rows[0].file);
    EXPECT_EQ(rowText(rows[0].text), u"Rows : 12");
    EXPECT_TRUE(rows[1].file);
    EXPECT_EQ(rowText(rows[1].text), u"out.csv");
    EXPECT_TRUE(rows[1].inJobDirectory);
    EXPECT_TRUE(rows[2].file);
    EXPECT_EQ(rowText(rows[2].text), u"log.txt");
    // No results at all means no rows, not a failure.
    EXPECT_TRUE(jobresults::LoadResultRows(nullptr, u"J-7").empty());
}

TEST(JobResultRows, ALinkOpensItsAddressWithTheBytesAnAddressCannotCarryCoded) {
    struct Case {
        const char16_t* text;
        const char16_t* target;
    };
    // In a web address the braces become %7B and %7D, and é is coded by its two UTF-8 bytes as
    // %C3%A9. An address that needs no coding is unchanged, and an empty one stays empty.
    const Case cases[] = {
        {u"http://srv/jobs/J-7/out.csv", u"http://srv/jobs/J-7/out.csv"},
        {u"http://srv/jobs/{J-7}/caf\u00e9.txt", u"http://srv/jobs/%7BJ-7%7D/caf%C3%A9.txt"},
        {u"C:\\results\\{a}\u00e9.txt", u"C:\\results\\{a}\u00e9.txt"},  // a drive path goes as it is
        {u"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rowText(jobresults::LinkTarget(c.text)), c.target);
    }
}

TEST(JobResultRows, OnlyWebAddressesAreOpened) {
    const std::pair<const char16_t*, bool> cases[] = {
        {u"http://srv/jobs/J-7/a.csv", true},  {u"HTTPS://srv/a", true},      {u"C:\\results\\a.csv", false},
        {u"file:///etc/passwd", false},        {u"javascript:alert(1)", false}, {u"/tmp/a.csv", false},
        {u"http://", false},                   {u"", false},
    };
    for (const auto& c : cases) {
        // Asked of the LinkTarget result, not the raw text, so both steps are tested together and
        // the coding must not turn a refused link into an accepted one.
        EXPECT_EQ(jobresults::IsOpenableLink(jobresults::LinkTarget(c.first)), c.second) << rowText(kestrel::WideString(c.first)).size();
    }
    // The message must quote the refused address, so the user can see which link was meant.
    EXPECT_NE(rowText(jobresults::RefusedLinkMessage(kestrel::WideString(u"C:\\x"))).find(u"C:\\x"), std::u16string::npos);
}

}  // namespace
