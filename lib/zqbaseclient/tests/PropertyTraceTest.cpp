// Tests of the property-collection traces over the library's collections: the options, the secrets
// that are never shown, the limit on the number of lines and the debugger form.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "kestrel/Constants.h"
#include "kestrel/MetaDataFlags.h"
#include "kestrel/PropertyTrace.h"
#include "kestrel/Ptr.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

using kestrel::iPropertyCollection;
using kestrel::Ptr;
using kestrel::test::narrow;

// Defines one property and sets its metadata flags. With entries, it also gives the property
// nested metadata u and v in that order, which the trace is expected to print as "u=1, v=2".
void withMetaData(iPropertyCollection& collection, const char16_t* name, const char16_t* text, std::uint32_t flags,
                  bool entries) {
    kestrel::iMetaData* info = collection.define(name, text, 0)->getInfo();
    info->getMetaDataFlags().set(flags);
    if (entries) {
        info->getMetaData()->define(u"u", u"1", 0);
        info->getMetaData()->define(u"v", u"2", 0);
    }
}

// The order of definition matters: the expected texts below list the properties in this order.
// Host carries a real line break to tell raw from escaped output, and Empty has no text so that
// skipping empty values shows.
Ptr<iPropertyCollection> sampleCollection() {
    Ptr<iPropertyCollection> c(CPropertyCollection::newInstance());
    const char16_t* plain[][2] = {{u"Host", u"h\nx"}, {u"ComponentHelp", u"help"}, {u"ComponentGUID", u"g"},
                                  {u"Empty", u""},    {u"UserName", u"bob"},     {u"dbPassword2", u"pw"}};
    for (const auto& [name, text] : plain) {
        c->define(name, text, 0);
    }
    // Token and Flagged share the bit 0x20 and must be omitted although their names hide nothing.
    // Bare, with flags 0, keeps its text and so shows that metadata handling alone does not hide a
    // value.
    withMetaData(*c, u"Token", u"tok", 0x20, false);
    withMetaData(*c, u"Flagged", u"f", 0x22, true);
    withMetaData(*c, u"Bare", u"b", 0, false);
    return c;
}

std::string trace(const iPropertyCollection* collection, int flags) {
    // Starts with old text so that a trace which appended to the output, instead of replacing it,
    // would fail every comparison.
    kestrel::WideString out(u"stale");
    kestrel::util::tracePropertyCollection(u"T", collection, out, flags);
    return narrow(out.c_str() != nullptr ? out.c_str() : u"");
}

TEST(PropertyTrace, OptionsShapeTheLinesAndSecretsAreNeverShown) {
    Ptr<iPropertyCollection> c = sampleCollection();
    // Flag combinations with their full expected text. In the second row ComponentHelp and Empty
    // disappear while ComponentGUID stays, and the brackets hold the metadata: 0x20 gives [S], and
    // 0x22 with two entries gives [SR - u=1, v=2].
    const struct {
        const char* proves;
        int flags;
        const char* expected;
    } rows[] = {
        {"plain lines; secrets by name and by the encrypted flag are omitted", 0,
         "Host=h\nx\nComponentHelp=help\nComponentGUID=g\nEmpty=\nUserName=<Omitted>\ndbPassword2=<Omitted>\n"
         "Token=<Omitted>\nFlagged=<Omitted>\nBare=b\n"},
        {"title, indents, one line per entry, metadata, no infrastructure, no empty values",
         0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x100,
         "\tT\n\t\tHost[]=h\\nx\n\t\tComponentGUID[]=g\n\t\tUserName[]=<Omitted>\n\t\tdbPassword2[]=<Omitted>\n"
         "\t\tToken[S]=<Omitted>\n\t\tFlagged[SR - u=1, v=2]=<Omitted>\n\t\tBare[]=b\n"},
        {"the first indent alone", 0x1 | 0x8,
         "\tT\n\tHost=h\nx\n\tComponentHelp=help\n\tComponentGUID=g\n\tEmpty=\n\tUserName=<Omitted>\n"
         "\tdbPassword2=<Omitted>\n\tToken=<Omitted>\n\tFlagged=<Omitted>\n\tBare=b\n"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(trace(c.get(), row.flags), row.expected) << row.proves;
    }
    EXPECT_EQ(trace(nullptr, 0x8), "T\n") << "a none collection has no properties";
}

TEST(PropertyTrace, AtMostFiftyCountedPropertiesAreWritten) {
    // Skipped properties are not counted: infrastructure parameters and empty values among them.
    const char16_t* infrastructure[] = {VLT_ComponentIcon,    VLT_ComponentHelp,  VLT_ComponentPoint,
                                        VLT_ComponentComment, VLT_ComponentUsage, VLT_ComponentDisplayName};
    Ptr<iPropertyCollection> c(CPropertyCollection::newInstance());
    // Defines p0 to p59, and at each tenth index two more properties that the trace must skip, so
    // 72 in all.
    for (int i = 0; i < 60; ++i) {
        const std::u16string name = kestrel::test::widen("p" + std::to_string(i));
        c->define(name.c_str(), u"x", 0);
        // The index i / 10 runs from 0 to 5, exactly the six infrastructure names; a loop beyond
        // 60 would read past that array.
        if (i % 10 == 0) {
            c->define(infrastructure[i / 10], u"skipped as infrastructure", 0);
            c->define((u"e" + name).c_str(), u"", 0);
        }
    }
    const std::string text = trace(c.get(), 0x40 | 0x20 | 0x100 | 0x1);
    // Fifty property lines and the truncation line make 51; no title is asked for.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 51);
    // If skipped properties counted, the fiftieth would already be reached just after p40, because
    // two are skipped at each of 0, 10, 20, 30 and 40.
    EXPECT_NE(text.find("\tp49=x\n\t<Truncated at 50 properties>\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("p50"), std::string::npos);
}

TEST(PropertyTrace, DebuggerFormGoesToTheErrorLogAsADebugLine) {
    Ptr<iPropertyCollection> c = sampleCollection();
    // Drops earlier lines so that the searches below see what this trace logged.
    kestrel::test::clearErrorLog();
    // The target is on just for the one call and is switched off before any expectation runs, so
    // later tests do not inherit it.
    kestrel::Exception::setDebugTarget(kestrel::util::kPropertyTraceDebugTarget, true);
    kestrel::util::tracePropertyCollection(u"T", c.get(), 0x4);
    kestrel::Exception::setDebugTarget(kestrel::util::kPropertyTraceDebugTarget, false);
    std::string all;
    for (const std::string& line : kestrel::test::errorLogLines()) {
        all += line + "\n";
    }
    EXPECT_NE(all.find("PropertyTrace"), std::string::npos) << all;
    EXPECT_NE(all.find("Host=h\\nx"), std::string::npos) << all;
    // "bob" is the text of UserName, which is omitted by its name.
    EXPECT_EQ(all.find("bob"), std::string::npos) << "no secret reaches the log";
}

}  // namespace
