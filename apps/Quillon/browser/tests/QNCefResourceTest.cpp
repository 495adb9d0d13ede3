// Tests of the "res" scheme's rules: the address grammar, MIME types, page addresses and the table
// of the program's own resources.
#include "browser/model/QNCefResource.h"

#include <gtest/gtest.h>

#include <string>

#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"

namespace {

using kestrel::test::narrow;

// After the prefix, the first segment is the module, percent-decoded, so "%2Fopt%2Fq" gives
// "/opt/q": encoded slashes are what keep a path inside one segment. If one segment follows, it is
// the name or number and the type is HTML. If more follow, the first is the type and the rest,
// slashes included, is the name: "m/T/a/b.js" gives type "T" and name "a/b.js".
TEST(ResUrl, TheGrammarSplitsModuleTypeAndNameOrNumber) {
    struct Case {
        const char16_t* url;
        bool ok;
        const char* module;
        const char* type;
        const char* name;
        int id;
    };
    const Case cases[] = {
        {u"res://myapp/%2Fopt%2Fq/949", true, "/opt/q", "HTML", "", 949},        // the type is HTML
        {u"res://myapp/%2Fopt%2Fq/HTML/949", true, "/opt/q", "HTML", "", 949},   // the same resource
        {u"res://myapp/%2Fopt%2Fq/WELCOME.CSS", true, "/opt/q", "HTML", "WELCOME.CSS", 0},
        {u"res://myapp/%2Fopt%2Fq/PNG/WELCOME_LOGO.PNG", true, "/opt/q", "PNG", "WELCOME_LOGO.PNG", 0},
        {u"res://myapp/m/T/a/b.js", true, "m", "T", "a/b.js", 0},                 // the rest is the name
        {u"res://myapp/m/12abc", true, "m", "HTML", "12abc", 0},                  // digits and letters: a name
        {u"res://myapp/m/0", true, "m", "HTML", "", 0},                           // the number 0: nothing
        {u"res://myapp//949", true, "", "HTML", "", 949},                         // the running program
        {u"res://myapp/m/99999999999", true, "m", "HTML", "", 0},                 // beyond 32 bits
        {u"res://myapp/%2Fopt%2Fq", false, "", "", "", 0},                        // no "/" after the module
        {u"res://other/m/949", false, "", "", "", 0},                             // no prefix
        {u"RES://MYAPP/m/949", false, "", "", "", 0},                             // matched exactly
        {u"x res://myapp/m/1", true, "m", "HTML", "", 1},                         // its first occurrence
        {u"", false, "", "", "", 0},
        {nullptr, false, "", "", "", 0},
    };
    for (const Case& c : cases) {
        CQNResRequest request;
        const bool ok = ParseResUrl(c.url, request);
        // The address labels the failure messages; the null row gets a text of its own, so narrow
        // is not handed a null pointer.
        const std::string url = c.url != nullptr ? narrow(c.url) : "(null)";
        EXPECT_EQ(ok, c.ok) << url;
        // What a refused address leaves in the request is not compared, so the empty texts in
        // those rows state no expectation.
        if (ok) {
            EXPECT_EQ(narrow(request.module.c_str()), c.module) << url;
            EXPECT_EQ(narrow(request.type.c_str()), c.type) << url;
            EXPECT_EQ(narrow(request.name.c_str()), c.name) << url;
            EXPECT_EQ(request.id, c.id) << url;
        }
    }
}

TEST(ResUrl, AModuleThatIsNotUtf8IsRefusedWithAnError) {
    CQNResRequest request;
    // The byte FF cannot occur in UTF-8. This refusal arrives as a raised error, while a wrong
    // prefix or an absent "/" only makes ParseResUrl return false, so callers have both outcomes
    // to handle.
    const std::string message = kestrel::test::raised([&] { ParseResUrl(u"res://myapp/%FF/1", request); });
    EXPECT_NE(message, "");
}

TEST(ResUrl, EachFailingAllocationEndsInACleanError) {
    kestrel::test::failEachAllocation([](kestrel::test::FailingRun& run) {
        CQNResRequest request;
        // The address carries a module, a type and a name, so the storing of each of the three
        // texts is exercised. The request is made outside the inner lambda, which leaves only the
        // parse inside run.
        run([&] { ParseResUrl(u"res://myapp/%2Fopt%2Fveltrane%2Fbin%2Fquillon/PNG/WELCOME_LOGO.PNG", request); });
    });
}

// The extension is what follows the last ".", compared without case: "a.Gif" gives image/gif. An
// unknown extension, a name without one and a resource known by number fall back to text/html.
TEST(ResUrl, MimeTypesByExtension) {
    struct Case {
        const char16_t* name;
        int id;
        const char* mime;
    };
    const Case cases[] = {
        {u"WELCOME.CSS", 0, "text/css"},
        {u"UTILS.JS", 0, "application/javascript"},
        {u"LOGO.JPEG", 0, "text/html"},  // only "jpg" is known
        {u"logo.jpg", 0, "image/jpeg"},
        {u"A.PNG", 0, "image/png"},
        {u"a.Gif", 0, "image/gif"},
        {u"page.htm", 0, "text/html"},
        {u"archive.tar.css", 0, "text/css"},  // the last "."
        {u"README", 0, "text/html"},
        {u"", 949, "text/html"},              // a number
    };
    for (const Case& c : cases) {
        CQNResRequest request;
        // The request is filled by hand, which keeps these cases independent of the address
        // parser.
        request.name = kestrel::WideString(c.name);
        request.id = c.id;
        EXPECT_EQ(narrow(DetermineMimeType(request)), c.mime) << narrow(c.name);
    }
}

TEST(ResUrl, ThePageAddressEncodesTheProgramPath) {
    EXPECT_EQ(narrow(GetURLFromResource(u"/opt/veltrane/bin/quillon", 949).c_str()),
              "res://myapp/%2Fopt%2Fveltrane%2Fbin%2Fquillon/949");
    // The space becomes %20 and the plus sign %2B, so neither can be read as the other when the
    // address is decoded.
    EXPECT_EQ(narrow(GetURLFromResource(u"/opt/my apps/q+1", 7).c_str()), "res://myapp/%2Fopt%2Fmy%20apps%2Fq%2B1/7");
    // What the address names reads back.
    CQNResRequest request;
    // An ASSERT, because the checks below read the request this parse fills.
    ASSERT_TRUE(ParseResUrl(GetURLFromResource(u"/opt/my apps/q+1", 7).c_str(), request));
    EXPECT_EQ(narrow(request.module.c_str()), "/opt/my apps/q+1");
    EXPECT_EQ(request.id, 7);
}

TEST(ResUrl, TheTableServesOnlyTheProgramsOwnResources) {
    CQNResourceTable table;
    table.AddNumbered(949, u":/pages/welcome.html");
    table.AddNamed(u"WELCOME.CSS", u":/pages/welcome.css");
    struct Case {
        const char16_t* url;
        // An empty text stands for a null result from Find, that is, a refused resource.
        const char* file;
    };
    const Case cases[] = {
        {u"res://myapp/%2Fbin%2Fq/949", ":/pages/welcome.html"},
        {u"res://myapp//949", ":/pages/welcome.html"},                 // the running program
        {u"res://myapp/%2Fbin%2Fq/welcome.css", ":/pages/welcome.css"},  // names know no case
        {u"res://myapp/%2Fbin%2Fq/CSS/WELCOME.CSS", ":/pages/welcome.css"},
        {u"res://myapp/%2Fbin%2Fq//WELCOME.CSS", ""},                   // a name needs a type
        {u"res://myapp/%2Fbin%2Fq/948", ""},
        {u"res://myapp/%2Fbin%2Fq/0", ""},
        {u"res://myapp/%2Fetc%2Fpasswd/949", ""},                       // another module is refused
        {u"res://myapp/%2Fbin%2Fq2/949", ""},
    };
    for (const Case& c : cases) {
        CQNResRequest request;
        // The refused addresses are well formed too, so the refusal is the table's and not the
        // parser's: "/0" parses to the number 0 with no name, and "//WELCOME.CSS" to a name with
        // an empty type.
        ASSERT_TRUE(ParseResUrl(c.url, request)) << narrow(c.url);
        // The second argument is the running program's path. A module has to be empty or equal to
        // it: "/bin/q2" is refused although it begins with "/bin/q". The type of a named resource
        // only has to be present, since both HTML, the default, and CSS find the style sheet.
        const char16_t* file = table.Find(request, u"/bin/q");
        EXPECT_EQ(file != nullptr ? narrow(file) : "", c.file) << narrow(c.url);
    }
}

}  // namespace
