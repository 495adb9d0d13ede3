// Tests of the HTTP cookie built-ins over a real cookie store: what HttpSetCookie and
// HttpDeleteCookies hand the store, the cookies of a URL or a host as names and as detail tables,
// the statement refusals, and a context without a store.
#include <gtest/gtest.h>

#include <string>

#include "kestrel/BaseString.h"
#include "kestrel/Class.h"
#include "kestrel/DateTimeValue.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/HashTableValue.h"
#include "kestrel/Ptr.h"
#include "kestrel/ValueArrayValue.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelTestSupport/UnusedInterfaces.h"
#include "zqParser/ExpressionParser.h"
#include "zqParser/ValidationContext.h"
#include "zqParserTestSupport/JobHostDouble.h"
#include "zqParserTestSupport/Text.h"
#include "zqcore/Clock.h"
#include "zqcore/HttpCookieStore.h"

namespace {

using kestrel::Ptr;
using kestrel::WideString;
using zqParserTest::narrow;

// A job host with a cookie store (or none) and a record whose properties scripts assign.
class CookieHostDouble final : public kestrel::test::UnusedContext {
    KESTREL_CLASS(CookieHostDouble, kestrel::kNoPool)

    static CookieHostDouble* make() { return newInstance(); }

    // A real store, so tests can read its count or add a cookie to it directly without going
    // through the built-ins.
    Ptr<CHttpCookieStore> store{CHttpCookieStore::newInstance()};
    // Read each time the store is asked for, so a test can take the store away between two scripts
    // while the store object itself lives on.
    bool withStore = true;
    // Script results travel through this record: "c := ..." assigns a property here, and the
    // fixture's details() and names() read it back.
    Ptr<zqParserTest::JobRecordDouble> record{zqParserTest::JobRecordDouble::make()};

    // The caller gets a plain pointer; the store stays owned by this host.
    kestrel::iHttpCookieStore* _getCookieStore() const override { return withStore ? store.get() : nullptr; }
    kestrel::iDataRecord* getLocalData() const override { return record.get(); }
    kestrel::iDataTree* getGlobalData() const override { return nullptr; }
    const kestrel::iPropertyCollection* getComponentParameters() const override { return nullptr; }
    const kestrel::iPropertyCollection* findComponentParameters() const override { return nullptr; }
    kestrel::iPropertyCollection* _getComponentParameters() override { return nullptr; }
    const kestrel::iComponentInfo* getComponentInfo() const override { return nullptr; }
    const kestrel::iComponentInfo* findComponentInfo() const override { return nullptr; }
    kestrel::iComponentInfo* _getComponentInfo() override { return nullptr; }
    kestrel::iServerConfigAndDB* _getServerConfigAndDB() override { return nullptr; }
    bool isDebugging() const override { return false; }

private:
    CookieHostDouble() = default;
    ~CookieHostDouble() override = default;
};

KESTREL_DEFINE_CLASS(CookieHostDouble, "Veltrane.test.CookieHostDouble", kestrel::iContext)

// The store's clock stands at 1,000,000,000 seconds after 1970.
std::time_t fixedNow() { return 1000000000; }

class CookieFunctions : public ::testing::Test {
protected:
    // setSource installs the fixed clock and hands back the source it replaces, which the
    // destructor needs in order to put it back.
    CookieFunctions() : m_previousClock(zqClock::setSource(fixedNow)) {}
    // The clock source is shared by the whole process, so without this later tests would go on
    // with a clock that stands still.
    ~CookieFunctions() override { zqClock::setSource(m_previousClock); }

    // Parses, checks and evaluates a script, and gives either its text or the message of the
    // exception, so that tests compare results and refusals in the same way. The host is used for
    // the parse alone; evaluation goes through m_context whatever host is passed.
    std::string run(const char16_t* text, kestrel::iContext* host = nullptr) {
        try {
            const Ptr<zqExpressionListImp> script =
                zqExpressionParser::ParseExpression(WideString(text), host != nullptr ? host : m_host.get());
            // The check comes before the evaluation, so a script that it refuses is not evaluated
            // and sets no cookie.
            script->doesSomethingCheck(false);
            return narrow(script->getString(m_context).c_str());
        } catch (const kestrel::Exception& e) {
            // Only kestrel exceptions become text; another exception type leaves run() and fails
            // the test.
            return narrow(e.what());
        }
    }
    // The record's property of the name as the value array of detail tables.
    const kestrel::ValueArrayValue& details(const char16_t* name) {
        const kestrel::iProperty* property = m_host->record->properties->find(name);
        EXPECT_NE(property, nullptr);
        // The result refers to the value inside the record rather than to a copy, so read it
        // before another script assigns the same name. A property of another type makes the cast
        // throw std::bad_cast.
        return dynamic_cast<const kestrel::ValueArrayValue&>(property->getValue());
    }
    // The names that the query gives, joined by commas.
    std::string names(const char16_t* query) {
        // The query is assigned because a query standing alone as a statement is refused, and the
        // closing 1 gives a known result: HttpGetCookiesByHost('h') runs as "c :=
        // HttpGetCookiesByHost('h'); 1". A failure would show its message instead of "1".
        const std::u16string script = u"c := " + std::u16string(query) + u"; 1";
        EXPECT_EQ(run(script.c_str()), "1") << narrow(query);
        const kestrel::iProperty* property = m_host->record->properties->find(u"c");
        kestrel::Array<WideString> texts;
        property->getValue().getArray(texts);
        // Stays empty when no cookie matches, which is what the rows expecting "" compare with.
        std::string joined;
        for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
            joined += (i > 0 ? "," : "") + narrow(texts[i].c_str() != nullptr ? texts[i].c_str() : u"");
        }
        return joined;
    }
    // Gives the pair at a position as "key=value", so the tests fix the order of the entries as
    // well as their contents. Dates are compared as text here.
    static std::string entry(const kestrel::HashTableValue& table, std::uint32_t i) {
        WideString key;
        WideString value;
        table.getIthKey(i)->getString(key);
        table.getIthItem(i)->getString(value);
        // The text pointer may be null, as the guard allows for, and then counts as empty.
        return narrow(key.c_str() != nullptr ? key.c_str() : u"") + "=" + narrow(value.c_str() != nullptr ? value.c_str() : u"");
    }

    // Declared first and therefore initialized first, so the clock is already fixed when m_host
    // creates its store.
    zqClock::Source m_previousClock;
    // Dates are written in the local time zone; a fixed zone keeps the expected texts the same on
    // every machine.
    kestrel::test::ScopedEnv m_zone{"TZ", "UTC"};
    Ptr<CookieHostDouble> m_host{CookieHostDouble::make()};
    // Built from m_host and its record, so it has to be declared after m_host.
    kestrel::ExpressionContext m_context{m_host.get(), m_host->record.get(), nullptr, nullptr, nullptr};
};

TEST_F(CookieFunctions, ACookieSetWithThreeArgumentsHasThePathSlashAndNoExpiry) {
    // The domain is set in mixed case and asked for in lower case, so the match must ignore case.
    // The last argument, true, asks for detail tables instead of names.
    EXPECT_EQ(run(u"HttpSetCookie('sid', 'abc', 'Server.Example'); c := HttpGetCookiesByHost('server.example', '/', "
                  u"false, true); 1"),
              "1");
    const auto& list = details(u"c");
    // An ASSERT, because the next line reads the first element and must not run on an empty list.
    ASSERT_EQ(list.getSize(), 1u);
    const auto& table = dynamic_cast<const kestrel::HashTableValue&>(list.getIthValue(0));
    EXPECT_EQ(entry(table, 0), "name=sid");
    EXPECT_EQ(entry(table, 1), "value=abc");
    EXPECT_EQ(entry(table, 2), "domain=server.example");
    EXPECT_EQ(entry(table, 3), "path=/");
    EXPECT_EQ(entry(table, 4), "secure=false");
    // 1,000,000,000 seconds are 11,574 whole days and 6,400 seconds, which is 01:46:40.
    EXPECT_EQ(entry(table, 5), "creationtime=Sun Sep 09, 2001 01:46:40 UTC");
    // A cookie without expiry keeps the key with an empty text, so the entries after it keep their
    // positions.
    EXPECT_EQ(entry(table, 6), "expirytime=");
    EXPECT_EQ(entry(table, 7), "lastaccesstime=Sun Sep 09, 2001 01:46:40 UTC");
    // The detail tables ignore the case of their keys, which a case-insensitive hash table value
    // stores in lower case: position 5 is the secure flag under "secure", found under any case.
    EXPECT_EQ(run(u"c := HttpGetCookiesByUrl('http://server.example/x', true); e := c[1]; "
                  u"hashithkey(e, 5) . ' ' . hashfind(e, 'SECURE') . ' ' . hashfind(e, 'name')"),
              "secure false sid");
}

TEST_F(CookieFunctions, ExpiriesComeFromDatesOrNumbersAndAreShownUpToTheYear9999) {
    kestrel::DateTimeValue when;
    // 100 seconds after the fixed clock, so the cookie is still alive when queried.
    when.setSecondsSince1970(1000000100, 0);
    m_host->record->properties->define(u"when", when, 0);
    // Three cookies are set but two are found: an expiry of 0 lies before the fixed clock, so
    // 'gone' does not survive.
    EXPECT_EQ(run(u"HttpSetCookie('late', 'v', 'h', '/', 300000000000); HttpSetCookie('date', 'v', 'h', '/a', "
                  u"when); HttpSetCookie('gone', 'v', 'h', '/', 0); "
                  u"c := HttpGetCookiesByHost('h', '/a', false, true); numvalues(c)"),
              "2");
    const auto& list = details(u"c");
    // The longer path first.
    const auto& dated = dynamic_cast<const kestrel::HashTableValue&>(list.getIthValue(0));
    EXPECT_EQ(entry(dated, 0), "name=date");
    EXPECT_EQ(m_host->store->GetCount(), 2u);
    const auto& late = dynamic_cast<const kestrel::HashTableValue&>(list.getIthValue(1));
    // 300,000,000,000 seconds lie beyond the year 9999, so the last second of that year is shown
    // instead.
    EXPECT_EQ(entry(late, 6), "expirytime=Fri Dec 31, 9999 23:59:59 UTC");
    // The table holds a date value and not just its text, so the seconds can be compared exactly.
    const auto& expiry = dynamic_cast<const kestrel::DateTimeValue&>(*dated.getIthItem(6));
    EXPECT_EQ(expiry.getSecondsSince1970(), 1000000100);
}

TEST_F(CookieFunctions, QueriesGiveNamesCountsAndTruth) {
    // The three differ in one respect each: a is bound to /docs, b has the default path, and s is
    // secure.
    EXPECT_EQ(run(u"HttpSetCookie('a', '1', 'example.com', '/docs'); HttpSetCookie('b', '2', 'example.com'); "
                  u"HttpSetCookie('s', '3', 'example.com', '/', -1, true); 1"),
              "1");
    const struct {
        const char16_t* script;
        const char* result;
    } cases[] = {
        {u"HttpGetCookiesByUrl('http://www.example.com/docs/x?q=1')", "a,b"},
        {u"HttpGetCookiesByUrl('https://example.com/docsx')", "b,s"},
        {u"HttpGetCookiesByUrl('http://example.org/')", ""},
        {u"HttpGetCookiesByHost('example.com')", "a,b"},
        {u"HttpGetCookiesByHost('example.com', '/', true)", "b,s"},
        {u"HttpGetCookiesByHost('EXAMPLE.com', '/docs/', true)", "a,b,s"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(names(each.script), each.result) << narrow(each.script);
    }
    // As a number a query is its count of cookies, and as a condition it is false when empty: 2
    // for a and b, then 'none', then 0.
    EXPECT_EQ(run(u"HttpGetCookiesByUrl('http://example.com/docs') * 1 . (HttpGetCookiesByUrl('http://other/') ? "
                  u"'some' : 'none') . HttpGetCookiesByUrl('http://example.org/') * 1"),
              "2none0");
    // Deleting by name and domain: the path alone, then the path and below it; with no texts, every
    // cookie of the path "/".
    EXPECT_EQ(run(u"HttpDeleteCookies('a', 'example.com'); 1"), "1");
    // a survives because its path is /docs, while the deletion without a path covers "/" alone.
    EXPECT_EQ(names(u"HttpGetCookiesByHost('example.com', '/docs', true)"), "a,b,s");
    EXPECT_EQ(run(u"HttpDeleteCookies('a', 'example.com', '/', true); 1"), "1");
    EXPECT_EQ(names(u"HttpGetCookiesByHost('example.com', '/docs', true)"), "b,s");
    // Only b and s are left by now, both on "/", so this empties the store.
    EXPECT_EQ(run(u"HttpDeleteCookies(); 1"), "1");
    EXPECT_EQ(m_host->store->GetCount(), 0u);
    EXPECT_EQ(run(u"HttpSetCookie('x', '1', 'h'); HttpClearAllCookies(); HttpGetCookiesByUrl('http://h/') * 1"), "0");
}

TEST_F(CookieFunctions, NamesAreWidenedByteByByte) {
    const Ptr<CHttpCookie> cookie(CHttpCookie::newInstance());
    // Four characters but five bytes in UTF-8, so the query gives a name of five characters.
    cookie->Set(u"caf\u00e9", u"v", u"h", u"/", -1, false, false);
    m_host->store->AddCookie(cookie.get(), false);
    // The two UTF-8 bytes of é become two characters, which the test's narrowing shows as ??.
    EXPECT_EQ(names(u"HttpGetCookiesByUrl('http://h/')"), "caf??");
}

TEST_F(CookieFunctions, QueriesMustBeUsedAndAContextWithoutAStoreHasNoCookies) {
    EXPECT_EQ(run(u"HttpGetCookiesByUrl('http://h/'); 1"),
              "line 1, Statement doesn't appear to do anything. Try assigning the return value. E.g.:\n"
              "  cookies := HttpGetCookiesByUrl('http://server/abc/def');");
    EXPECT_EQ(run(u"HttpGetCookiesByHost('h'); 1"),
              "line 1, Statement doesn't appear to do anything. Try assigning the return value. E.g.:\n"
              "  cookies := HttpGetCookiesByHost('server', '/mypath');");
    m_host->withStore = false;
    // Nothing is read: the argument would fail.
    EXPECT_EQ(run(u"HttpSetCookie(error('read'), 'v', 'h'); HttpDeleteCookies(error('read')); HttpClearAllCookies(); "
                  u"c := HttpGetCookiesByUrl('http://h/', true); numvalues(c) . numvalues(HttpGetCookiesByHost('h'))"),
              "00");
    const Ptr<CValidationContext> validation(CValidationContext::newInstance());
    // The validation context replaces m_host for the parse, and the query after the set still
    // counts no cookie.
    EXPECT_EQ(run(u"HttpSetCookie('a', 'b', 'h'); HttpGetCookiesByUrl('http://h/') * 1", validation.get()), "0");
}

}  // namespace
