// Tests of the SQL designer's statement model: clauses, FROM items, comments, WHERE tokens and
// conditions, and the table state.
#include "sqldesigner/model/SQLParser.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kestrelCore/Exception.h"

namespace {

using kestrel::WideString;

// A null WideString and an empty one both come out as an empty string, so the expectations below
// cannot tell the two apart. Checking isNull() first also keeps a null pointer from reaching the
// std::u16string constructor, which must not be given one.
std::u16string plainText(const WideString& text) { return text.isNull() ? u"" : text.c_str(); }

// The SQL view of a dialog: an in-memory text, with the dialog's mode and a record of what was
// done to the view ("text", "writable", "read-only").
class SqlTextOwner : public iSQLBuilderOwner {
public:
    // The default mode 0 is the one in which the statement tests expect a bare "text" in the
    // record; with modes 1 and 2 they expect the write to stand between "writable" and
    // "read-only".
    explicit SqlTextOwner(const char16_t* text, int mode = 0) : m_text(text), m_mode(mode) {}
    WideString GetSQLText() const override { return m_text; }
    // Stores the text and records the write, so a test can check what was written through text()
    // and when it was written through calls().
    void SetSQLText(const WideString& text) override {
        m_text = text;
        m_calls += m_calls.empty() ? u"text" : u" text";
    }
    int GetMode() const override { return m_mode; }
    // The lookup is exact in letter case, and -1 stands for an unknown alias. The catalogue test
    // depends on this: with alias "o" set for table 1, it expects "o" to be found and "O" not.
    int FindTableIndexForAlias(const WideString& alias) const override {
        const auto found = m_aliases.find(plainText(alias));
        return found == m_aliases.end() ? -1 : found->second;
    }
    // The map is keyed by alias, so the reverse lookup has to walk it. If a table had two aliases,
    // the one that sorts first would be returned. A table without an alias gives an empty text,
    // not a failure.
    WideString LookupTableAlias(int tableIndex) const override {
        for (const auto& [alias, index] : m_aliases) {
            if (index == tableIndex) {
                return WideString(alias.c_str());
            }
        }
        return WideString(u"");
    }
    // Sets up an alias without recording a call. An alias that exists already is moved to the new
    // table, but other aliases of that table stay, unlike in StoreTableAlias.
    void setAlias(const char16_t* alias, int tableIndex) { m_aliases[alias] = tableIndex; }
    void ReplaceInColumnNames(const WideString& from, const WideString& to) override {
        // The parentheses on the right are needed: they build a std::u16string first, so the
        // separator, a plain character pointer, is added to a string and not to another pointer.
        // Renaming t1 to t2 is recorded as "grid t1.>t2.", the dots being part of the arguments.
        m_calls += (m_calls.empty() ? u"" : u" ") + (u"grid " + plainText(from) + u">" + plainText(to));
    }
    void SetSQLReadOnly(bool readOnly) override {
        // Both choices are literals, so one is wrapped in a std::u16string to give the separator a
        // string to be joined to.
        m_calls += (m_calls.empty() ? u"" : u" ") + std::u16string(readOnly ? u"read-only" : u"writable");
    }
    sqlprotocol::ConnectionSettings GetConnectionInfo() const override { return {}; }
    void ShowMessage(const WideString& text) override {
        m_calls += (m_calls.empty() ? u"" : u" ") + (u"message " + plainText(text));
    }
    // The question gets the answer no and leaves no entry in the record. The overrides with empty
    // bodies below are silent too, so an expectation on calls() says nothing about whether they
    // were called.
    bool AskYesNo(const WideString&) override { return false; }
    bool AllowsLobColumnsAnyOrder() const override { return true; }
    void SetSQLParameterTypes(const WideString&) override {}
    void AddTable(int) override {}
    void DoCheck(const WideString&, const WideString&) override {}
    void AddJoinLink(const WideString&, const WideString&, const WideString&,
                     const WideString&) override {}
    void AddEntry(const WideString&, const WideString&, const WideString&,
                  const WideString&) override {}
    // The old aliases of the table go first, so the table ends up with one alias at most; adding
    // before erasing would remove the new alias as well. An empty alias just clears the table's
    // entry.
    void StoreTableAlias(int tableIndex, const WideString& alias) override {
        std::erase_if(m_aliases, [&](const auto& kept) { return kept.second == tableIndex; });
        if (!alias.isEmpty()) {
            setAlias(alias.c_str(), tableIndex);
        }
    }

    std::u16string text() const { return plainText(m_text); }
    const std::u16string& calls() const { return m_calls; }

private:
    WideString m_text;
    int m_mode;
    // Entries stand in the order of the calls, with one blank between them and none before the
    // first, so a single comparison checks both which calls were made and their order.
    std::u16string m_calls;
    // Maps an alias to the catalogue index that DefineTable returned. With the alias as the key,
    // one alias can name just one table.
    std::map<std::u16string, int> m_aliases;
};

// "keyword=text" of each clause, joined with "|".
std::u16string clausesOf(const SQLParser& parser) {
    // Clauses appear in the parser's own order, with the keyword as it is stored there. A clause
    // without a body still shows, as "WHERE=", which is how the tests see a clause that was added
    // empty.
    std::u16string out;
    for (std::uint32_t i = 0; i < parser.GetClauses().getSize(); ++i) {
        const SQLClause& clause = parser.GetClauses()[i];
        out += (i > 0 ? u"|" : u"") + plainText(clause.keyword) + u"=" + plainText(clause.text);
    }
    return out;
}

// "type:text" of each token, joined with " ".
std::u16string tokensOf(const kestrel::Array<SQLToken>& tokens) {
    std::u16string out;
    for (std::uint32_t i = 0; i < tokens.getSize(); ++i) {
        // The type is written as one digit, which works for enum values from 0 to 9. In the
        // expectations 1 marks a name, 2 an operator such as || or -, 3 a comparison, 4 NOT, 5
        // EXISTS, 6 AND or OR, and 7 a value, a group or a call.
        out += (i > 0 ? u" " : u"") + std::u16string(1, static_cast<char16_t>(u'0' + static_cast<int>(tokens[i].type))) +
               u":" + plainText(tokens[i].text);
    }
    return out;
}

std::u16string sideOf(const kestrel::Array<SQLToken>& side) {
    // Token texts are joined with one blank whatever the spacing in the source was, and their
    // types are not shown.
    std::u16string out;
    for (std::uint32_t i = 0; i < side.getSize(); ++i) {
        out += (i > 0 ? u" " : u"") + plainText(side[i].text);
    }
    return out;
}

// "[left|operator|right]" for a condition, "{connector}" for a connector, joined with " ".
std::u16string conditionsOf(const kestrel::Array<SQLCondition>& conditions) {
    std::u16string out;
    for (std::uint32_t i = 0; i < conditions.getSize(); ++i) {
        const SQLCondition& c = conditions[i];
        out += i > 0 ? u" " : u"";
        // An item is either a condition or a connector, and a non-empty connector text decides
        // which. The sides of a connector item are not printed.
        if (!c.connector.isEmpty()) {
            out += u"{" + plainText(c.connector) + u"}";
        } else {
            // The operator is printed when operatorType is 3, the number that comparison tokens
            // have in tokensOf. Otherwise its place stays empty, so a lone "flag" prints as
            // "[flag||]".
            out += u"[" + sideOf(c.left) + u"|" + (c.operatorType == 3 ? plainText(c.operatorText) : u"") + u"|" +
                   sideOf(c.right) + u"]";
        }
    }
    return out;
}

template <class Body>
std::u16string failureOf(Body&& body) {
    // Turns a refusal into its message, so that a test can compare it with one EXPECT_EQ.
    // Exceptions of other types pass through to gtest, which fails the test.
    try {
        body();
    } catch (const kestrel::Exception& e) {
        return e.what() != nullptr ? e.what() : u"";
    }
    return u"(no failure)";
}

std::vector<std::u16string> plainList(const kestrel::Array<WideString>& list) {
    // A std::vector can be compared and printed by gtest directly, which lets a whole list be
    // checked in one expectation.
    std::vector<std::u16string> out;
    for (std::uint32_t i = 0; i < list.getSize(); ++i) {
        out.push_back(plainText(list[i]));
    }
    return out;
}

kestrel::Array<WideString> wideList(const std::vector<std::u16string>& list) {
    kestrel::Array<WideString> out;
    for (const std::u16string& item : list) {
        out.add(WideString(item.c_str()));
    }
    return out;
}

TEST(SQLParser, TheStatementIsSplitIntoItsClauses) {
    struct Case {
        const char16_t* text;
        // The argument given to ParseTopLevelSQL, which hands it back when the text is empty or
        // blank. In the rows with a real text it is the opposite of the expected result, so a
        // parser that merely echoed its argument would fail there.
        bool emptyResult;
        bool result;
        // Also filled for some refused statements: with "ORDER BY" the clauses read before the
        // refusal remain in the parser, while "update" leaves none.
        const char16_t* clauses;
        const char* why;
    };
    const Case cases[] = {
        {u"select a from t", false, true, u"select=a|from=t", "keywords keep the case they were typed in"},
        {u"SELECT a FROM t WHERE x=1 ORDER BY a", true, false, u"SELECT=a|FROM=t|WHERE=x=1",
         "ORDER BY refuses the statement, the clauses before it kept"},
        {u"SELECT a FROM t group by a", true, false, u"SELECT=a|FROM=t", "GROUP BY too"},
        {u"", true, true, u"", "empty text: the caller's result"},
        {u"  \r\n\t ", false, false, u"", "blank text: the caller's result"},
        {u"Select", false, true, u"", "a keyword with nothing after it is no clause"},
        {u"SELECT a FROM t WHERE", false, true, u"SELECT=a|FROM=t", "nor at the end"},
        {u"SELECT a FROM t1 FROM t2", false, true, u"SELECT=a|FROM=t2", "a keyword twice: one clause, the later body"},
        {u"SELECT*FROM t", false, true, u"SELECT=*|FROM=t", "a keyword needs no blank after it"},
        {u"SELECT fromage, selection FROM wherever", false, true, u"SELECT=fromage, selection|FROM=wherever",
         "keywords are whole words"},
        {u"  SELECT a\nFROM  t  ", false, true, u"SELECT=a|FROM=t", "bodies trimmed"},
        {u"update t set a = 1", true, false, u"", "only a SELECT is split"},
        {u"Sel", true, false, u"", "shorter than the keyword"},
        {u"SELECT t.\"select\", 'a from b' FROM \"where\" WHERE x = 'order by'", false, true,
         u"SELECT=t.\"select\", 'a from b'|FROM=\"where\"|WHERE=x = 'order by'",
         "keywords inside quotes are names and values"},
    };
    for (const Case& c : cases) {
        // The owner is declared before the parser, so it is destroyed after it and the pointer
        // passed to SetOwner stays valid for the parser's whole life. New objects in each round
        // keep clauses from leaking from one case into the next.
        SqlTextOwner owner(c.text);
        SQLParser parser;
        // Has to come before the parse: ParseTopLevelSQL takes no text of its own, so the owner is
        // where the statement comes from.
        parser.SetOwner(&owner);
        EXPECT_EQ(parser.ParseTopLevelSQL(c.emptyResult), c.result) << c.why;
        EXPECT_EQ(clausesOf(parser), c.clauses) << c.why;
    }
}

TEST(SQLParser, TheStatementTextIsKeptWithWindowsLineEnds) {
    // The input mixes a lone \n, a trailing \r and a leading blank. The inner \n has to become
    // \r\n, while the characters at both ends are trimmed away.
    SqlTextOwner owner(u" SELECT a\nFROM t\r");
    SQLParser parser;
    parser.SetOwner(&owner);
    ASSERT_TRUE(parser.ParseTopLevelSQL(false));
    EXPECT_EQ(plainText(parser.GetSQLText()), u"SELECT a\r\nFROM t");
}

TEST(SQLParser, ClausesAreFoundWithTheirLetterCaseFolded) {
    SqlTextOwner owner(u"select a from t");
    SQLParser parser;
    parser.SetOwner(&owner);
    ASSERT_TRUE(parser.ParseTopLevelSQL(false));
    // The index is the position in the clause list: "select" is 0 and "from" is 1. With false as
    // the second argument a missing clause gives -1.
    EXPECT_EQ(parser.FindClause(WideString(u"FROM"), false), 1);
    EXPECT_EQ(parser.FindClause(WideString(u"WHERE"), false), -1);
    // With true, a missing clause is appended with an empty body and its new index, here 2, is
    // returned.
    EXPECT_EQ(parser.FindClause(WideString(u"WHERE"), true), 2);
    // One "WHERE=" at the end shows that the earlier lookup with false added nothing. The new
    // clause keeps the keyword in the letter case it was asked for with, next to the lower-case
    // ones from the text.
    EXPECT_EQ(clausesOf(parser), u"select=a|from=t|WHERE=");
}

TEST(SQLParser, PiecesAreCutAtTheirPatternAndTrimmed) {
    struct Case {
        // A regular expression. What it matches is dropped unless the pattern has a capture group:
        // "," loses the commas, while the parentheses round AND and OR keep those words as pieces.
        // Letter case is folded, so "and" is a cut too.
        const char16_t* pattern;
        const char16_t* text;
        std::vector<std::u16string> pieces;
        const char* why;
    };
    const Case cases[] = {
        {u",", u" a, b,\r\nc ", {u"a", u"b", u"c"}, "trimmed, CR LF removed"},
        {u",", u"LEFT(a, 2), b", {u"LEFT(a", u"2)", u"b"}, "the cut knows no parentheses"},
        {u",", u"a,,b", {u"a", u"b"}, "empty pieces dropped"},
        {u"(\\bAND\\b|\\bOR\\b)", u"x = 1 and y = 2 OR z", {u"x = 1", u"and", u"y = 2", u"OR", u"z"},
         "the cut words kept as pieces"},
        {u",", u"", {}, "no text, no piece"},
    };
    for (const Case& c : cases) {
        kestrel::Array<WideString> pieces;
        // Must be gone afterwards, even when the text is empty: ParseSqlPiece replaces the
        // contents of the list, where SplitWhereClause appends to its list.
        pieces.add(WideString(u"old"));
        SQLParser::ParseSqlPiece(WideString(c.pattern), WideString(c.text), pieces);
        std::vector<std::u16string> got;
        for (std::uint32_t i = 0; i < pieces.getSize(); ++i) {
            got.push_back(plainText(pieces[i]));
        }
        EXPECT_EQ(got, c.pieces) << c.why;
    }
}

TEST(SQLParser, FromItemsGiveTheirTableNamesAndAliases) {
    struct Case {
        const char16_t* item;
        const char16_t* name;
        // Empty when the item has no alias. The entry is still there, so the name and the alias of
        // an item share one index.
        const char16_t* alias;
        const char* why;
    };
    // The alias is the last word outside quotes. In dbo."x "" y" z the doubled quote does not
    // close the name, so the blanks round it belong to the name and the alias is z. The quotes
    // stay in the returned name.
    const Case cases[] = {
        {u"dbo.orders o", u"dbo.orders", u"o", "name and alias"},
        {u"orders AS o", u"orders AS", u"o", "the alias is the last word"},
        {u"  orders  ", u"orders", u"", "no alias"},
        {u"\"Order Details\"  od", u"\"Order Details\"", u"od", "a quoted name with its blank"},
        {u"\"Order Details\"", u"\"Order Details\"", u"", "quoted, no alias"},
        {u"dbo.\"Order Details\" od", u"dbo.\"Order Details\"", u"od", "a quoted table after its owner"},
        {u"\"dbo\".\"T\" x", u"\"dbo\".\"T\"", u"x", "a quoted owner is the owner"},
        {u"\"dbo\".T x", u"\"dbo\".T", u"x", "a quoted owner before a plain table"},
        {u"\"a\"\"b\" z", u"\"a\"\"b\"", u"z", "a doubled quote is one quote of the name"},
        {u"dbo.\"x \"\" y\" z", u"dbo.\"x \"\" y\"", u"z", "in a quoted table too"},
    };
    for (const Case& c : cases) {
        kestrel::Array<WideString> items;
        items.add(WideString(c.item));
        kestrel::Array<WideString> names;
        kestrel::Array<WideString> aliases;
        SQLParser::SplitTableAliases(items, names, aliases);
        // ASSERT and not EXPECT, because element 0 is read right after; going on with an empty
        // array would index past its end.
        ASSERT_EQ(names.getSize(), 1u) << c.why;
        ASSERT_EQ(aliases.getSize(), 1u) << c.why;
        EXPECT_EQ(plainText(names[0]), c.name) << c.why;
        EXPECT_EQ(plainText(aliases[0]), c.alias) << c.why;
    }
}

TEST(SQLParser, AnOpenQuoteInATableNameIsRefused) {
    // The quote is left open in three places: in a name standing alone, in a table after a plain
    // owner, and in a table after a quoted owner. The message has to show the whole item, not just
    // the broken part.
    for (const char16_t* item : {u"\"open x", u"dbo.\"open x", u"\"dbo\".\"open"}) {
        kestrel::Array<WideString> items;
        items.add(WideString(item));
        kestrel::Array<WideString> names;
        kestrel::Array<WideString> aliases;
        EXPECT_EQ(failureOf([&] { SQLParser::SplitTableAliases(items, names, aliases); }),
                  u"Mismatched \" in table name: " + std::u16string(item));
    }
}

TEST(SQLParser, CommentsAreStrippedOutsideQuotedStrings) {
    struct Case {
        const char16_t* text;
        const char16_t* stripped;
        const char* why;
    };
    const Case cases[] = {
        {u"a /* c */ b", u"a  b", "a comment dropped"},
        {u"a/*/b", u"ab", "/*/ is a whole comment"},
        {u"a /* it's */ b", u"a", "an apostrophe in a comment keeps it open"},
        {u"a /* it's ' */ b", u"a  b", "two of them close it again"},
        {u"'/* kept */' x", u"'/* kept */' x", "no comment inside a string"},
        {u"a 'it''s' /* x */", u"a 'it''s'", "a doubled quote does not end the string"},
        {u"a /* never closed", u"a", "an open comment runs to the end"},
        {u"a -- b", u"a -- b", "no line comments"},
    };
    for (const Case& c : cases) {
        // StripSqlComments changes its argument in place, so each case needs a variable of its
        // own.
        WideString text(c.text);
        SQLParser::StripSqlComments(text);
        EXPECT_EQ(plainText(text), c.stripped) << c.why;
    }
}

TEST(SQLParser, WhereTextIsCutIntoTypedTokens) {
    struct Case {
        const char16_t* text;
        const char16_t* tokens;
        const char* why;
    };
    // A group in parentheses joins the token before it only if that is a name: "LOWER (x)" becomes
    // the single token LOWER(x) with the blank dropped, while after IN or EXISTS the group stays
    // separate. In "3.5e2" the number stops at the letter, which leaves 3.5 and the name e2.
    const Case cases[] = {
        {u"a.x=b.y AND c IN (1,2)", u"1:a.x 3:= 1:b.y 6:AND 1:c 3:IN 7:(1,2)", "names, operators, a group"},
        {u"name = 'O''Brien'", u"1:name 3:= 7:'O''Brien'", "a doubled quote inside a string"},
        {u"x = 3.5e2", u"1:x 3:= 7:3.5 1:e2", "a letter ends a number"},
        {u"A || B", u"1:A 2:|| 1:B", "the concatenation operator"},
        {u"x <> 1", u"1:x 3:< 3:> 7:1", "<> is two comparisons"},
        {u"x>=1 AND y!=2", u"1:x 3:>= 7:1 6:AND 1:y 3:!= 7:2", "two-character comparisons"},
        {u"LOWER (x) = 'a'", u"7:LOWER(x) 3:= 7:'a'", "a name before a group is a call"},
        {u"f(x, ')') < 2", u"7:f(x, ')') 3:< 7:2", "a call, a parenthesis in its string"},
        {u"NOT EXISTS (SELECT 1) or y is null", u"4:NOT 5:EXISTS 7:(SELECT 1) 6:or 1:y 3:is 7:null", "words, any case"},
        {u"s LIKE 'a%' AND t - 1 > 0", u"1:s 3:LIKE 7:'a%' 6:AND 1:t 2:- 7:1 3:> 7:0", "LIKE, a math operator"},
        {u"\"Order Details\".Qty > 1", u"1:\"Order Details\".Qty 3:> 7:1", "a quoted name with a blank"},
        {u"\"a\"\"b\" = 1", u"1:\"a\"\"b\" 3:= 7:1", "a doubled quote inside a quoted name"},
        {u"Größe = 1", u"1:Größe 3:= 7:1", "letters beyond A-Z"},
        {u"a /* = */ = 1", u"1:a 3:= 7:1", "comments dropped first"},
        {u"o.Total > 100;", u"1:o.Total 3:> 7:100", "a semicolon separates"},
        {u"", u"", "nothing"},
    };
    for (const Case& c : cases) {
        // A new array for each case, so the expected string lists the tokens of this text alone.
        kestrel::Array<SQLToken> tokens;
        SQLParser::TokenizeWhereClause(WideString(c.text), tokens);
        EXPECT_EQ(tokensOf(tokens), c.tokens) << c.why;
    }
}

TEST(SQLParser, BrokenWhereTextIsRefused) {
    struct Case {
        const char16_t* text;
        const char16_t* message;
    };
    // The messages end with the scanned text and one more blank, which the inputs do not have.
    // Positions count from 1: in ab'c' the apostrophe is at index 2 and is reported as 3. A
    // parenthesis inside a string does not close a group, and in "f(')" the open string is what
    // gets reported, not the open group.
    const Case cases[] = {
        {u"name = 'abc", u"Unterminated quoted string: name = 'abc "},
        {u"ab'c' = 1", u"Error: ' in middle of token: Position: 3: ab'c' = 1 "},
        {u"x IN (1, 2", u"Unterminated nested parentheses: x IN (1, 2 "},
        {u"x IN (1, ')'", u"Unterminated nested parentheses: x IN (1, ')' "},
        {u"f(')", u"Unterminated quoted string: f(') "},
        {u"\"Order Details.Id = 1", u"Unterminated quoted name: \"Order Details.Id = 1 "},
    };
    for (const Case& c : cases) {
        kestrel::Array<SQLToken> tokens;
        EXPECT_EQ(failureOf([&] { SQLParser::TokenizeWhereClause(WideString(c.text), tokens); }), c.message);
    }
}

TEST(SQLParser, WhereTextIsSplitIntoConditionsAndConnectors) {
    struct Case {
        const char16_t* text;
        const char16_t* conditions;
        const char* why;
    };
    // "AND x = 1" gives three items, because the empty condition on the left of the connector is
    // kept; "x = 1 or" gives two, because nothing is added after the last connector.
    const Case cases[] = {
        {u"a.x=b.y AND c IN (1,2)", u"[a.x|=|b.y] {AND} [c|IN|(1,2)]", "two conditions round a connector"},
        {u"x <> 1", u"[x|>|1]", "a later comparison replaces an earlier one"},
        {u"o.Shipped IS NULL OR o.Total > 100", u"[o.Shipped|IS|NULL] {OR} [o.Total|>|100]", "IS and NULL"},
        {u"AND x = 1", u"[||] {AND} [x|=|1]", "the empty condition before a connector is kept"},
        {u"x = 1 or", u"[x|=|1] {or}", "an empty last condition is not"},
        {u"flag", u"[flag||]", "a condition without an operator"},
        {u"t - 1 > 0", u"[t - 1|>|0]", "several tokens on a side"},
    };
    for (const Case& c : cases) {
        kestrel::Array<SQLCondition> conditions;
        SQLParser::SplitWhereClause(WideString(c.text), conditions);
        EXPECT_EQ(conditionsOf(conditions), c.conditions) << c.why;
    }
    // The same array goes through two calls. No connector is put between the two results, so a
    // caller who wants a fresh list has to pass an empty array.
    kestrel::Array<SQLCondition> conditions;
    SQLParser::SplitWhereClause(WideString(u"a = 1"), conditions);
    SQLParser::SplitWhereClause(WideString(u"b = 2"), conditions);
    EXPECT_EQ(conditionsOf(conditions), u"[a|=|1] [b|=|2]") << "items are appended";
}

TEST(SQLParser, AConditionKnowsItsTokensAndTables) {
    kestrel::Array<SQLCondition> conditions;
    // Gives one condition with o.Total on the left and three tokens, 'c.x', + and Limit, on the
    // right.
    SQLParser::SplitWhereClause(WideString(u"o.Total > 'c.x' + Limit"), conditions);
    ASSERT_EQ(conditions.getSize(), 1u);
    const SQLCondition& condition = conditions[0];

    struct TableCase {
        const char16_t* name;
        bool references;
    };
    // A name matches an identifier as a whole or as the part before a dot, with letter case
    // folded. So "o" matches o.Total, but "o.T" does not, as it ends in the middle of a word. "c"
    // is refused because 'c.x' is a string value and not an identifier.
    const TableCase tables[] = {
        {u"o", true}, {u"O", true}, {u"o.Total", true}, {u"Limit", true},
        {u"o.T", false}, {u"ot", false}, {u"c", false}, {u"", false},
    };
    for (const TableCase& c : tables) {
        EXPECT_EQ(condition.ReferencesTable(WideString(c.name)), c.references);
    }

    struct TokenCase {
        SQLTokenType type;
        const char16_t* text;
        bool contains;
    };
    // Type and text both have to match, the text with letter case folded: o.Total is found as an
    // Identifier but not as a Value. The ">" is not found because the condition keeps its operator
    // apart from the tokens of its two sides.
    const TokenCase tokens[] = {
        {SQLTokenType::Identifier, u"o.Total", true},
        {SQLTokenType::Identifier, u"LIMIT", true},
        {SQLTokenType::Value, u"'c.x'", true},
        {SQLTokenType::Value, u"o.Total", false},
        {SQLTokenType::Comparison, u">", false},
    };
    for (const TokenCase& c : tokens) {
        SQLToken token;
        token.type = c.type;
        token.text = c.text;
        EXPECT_EQ(condition.ContainsToken(token), c.contains);
    }
}

TEST(SQLParser, TheCatalogueStartsWithItsPlaceholderAndFindsTablesByExactName) {
    SqlTextOwner owner(u"SELECT a FROM t");
    SQLParser parser;
    parser.SetOwner(&owner);
    // The placeholder takes index 0, so the first table defined below gets index 1.
    ASSERT_EQ(parser.GetTables().getSize(), 1u);
    EXPECT_EQ(plainText(parser.GetTables()[0].name), u"No-Table-Name");
    // SetOwner alone does not parse the owner's text; the clause list stays empty until
    // ParseTopLevelSQL is called.
    EXPECT_EQ(parser.GetClauses().getSize(), 0u);

    EXPECT_EQ(parser.DefineTable(WideString(u"Table"), WideString(u"dbo.Orders"), WideString(u"dbo"), false), 1);
    EXPECT_EQ(parser.DefineTable(WideString(u"View"), WideString(u"dbo.\"Order Details\""), WideString(u"dbo"), false), 2);
    // A name that is known already returns its existing index. The different kind, owner and
    // function flag passed here are ignored, as the next three expectations show.
    EXPECT_EQ(parser.DefineTable(WideString(u"Procedure"), WideString(u"dbo.Orders"), WideString(u"x"), true), 1)
        << "defined again: the first entry";
    EXPECT_EQ(plainText(parser.GetTables()[1].kind), u"Table");
    EXPECT_EQ(plainText(parser.GetTables()[1].owner), u"dbo");
    EXPECT_FALSE(parser.GetTables()[1].isFunction);
    // The alias lives in the owner and not in the catalogue, yet FindTable finds the table by it.
    owner.setAlias(u"o", 1);

    struct Case {
        const char16_t* name;
        int index;
    };
    // Names have to match exactly: neither a missing owner prefix nor a different letter case is
    // forgiven. The placeholder's own name is not found either, although its entry exists.
    const Case cases[] = {
        {u"dbo.Orders", 1}, {u"o", 1}, {u"dbo.\"Order Details\"", 2},
        {u"Orders", -1}, {u"DBO.Orders", -1}, {u"O", -1}, {u"No-Table-Name", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parser.FindTable(WideString(c.name)), c.index);
    }

    WideString text;
    // The entry is the name, a blank and the alias from the owner. Table 2 has no alias, so its
    // entry is the bare name without a trailing blank.
    parser.GetFromEntry(1, text);
    EXPECT_EQ(plainText(text), u"dbo.Orders o");
    parser.GetFromEntry(2, text);
    EXPECT_EQ(plainText(text), u"dbo.\"Order Details\"");
    // Index 3 is the first one past the end, since the catalogue holds the placeholder and two
    // tables.
    parser.GetTableName(3, text);
    EXPECT_EQ(plainText(text), u"") << "a name past the end is empty";
    EXPECT_EQ(failureOf([&] { parser.GetTableKind(3, text); }).empty(), false) << "a kind past the end is refused";

    kestrel::Array<WideString> names;
    kestrel::Array<WideString> owners;
    kestrel::Array<std::int32_t> indices;
    // The kind is compared with letter case folded, so "view" finds the entry defined as "View". A
    // null kind means no filter, but the placeholder is left out of the list even then.
    EXPECT_TRUE(parser.GetTableList(names, owners, indices, u"view"));
    EXPECT_EQ(plainList(names), std::vector<std::u16string>{u"dbo.\"Order Details\""});
    EXPECT_TRUE(parser.GetTableList(names, owners, indices, nullptr));
    EXPECT_EQ(plainList(names), (std::vector<std::u16string>{u"dbo.Orders", u"dbo.\"Order Details\""}));
    EXPECT_EQ(plainList(owners), (std::vector<std::u16string>{u"dbo", u"dbo"}));
    ASSERT_EQ(indices.getSize(), 2u);
    // The indices are positions in the catalogue, not in the returned list: the second table
    // listed has index 2, because the placeholder counts.
    EXPECT_EQ(indices[1], 2);
    EXPECT_FALSE(parser.GetTableList(names, owners, indices, u"Function"));
    // The names from the previous call are gone: the list is emptied even when nothing matches and
    // the result is false.
    EXPECT_EQ(names.getSize(), 0u);

    // The statement is parsed before the reset so that there are clauses for the reset to keep.
    // The placeholder survives as well, which leaves the catalogue at size 1.
    ASSERT_TRUE(parser.ParseTopLevelSQL(false));
    parser.ResetTables();
    EXPECT_EQ(parser.GetTables().getSize(), 1u);
    EXPECT_EQ(parser.FindTable(WideString(u"dbo.Orders")), -1);
    EXPECT_EQ(clausesOf(parser), u"SELECT=a|FROM=t") << "the reset keeps the statement";
}

TEST(SQLParser, TableRecordsCopyDeeply) {
    SQLTableDef orders;
    orders.name = u"dbo.Orders";
    SQLColumnDef id;
    id.name = u"Id";
    orders.columns.add(id);
    SQLForeignKey key;
    key.ownColumns.add(WideString(u"CustId"));
    orders.foreignKeys.add(key);
    SQLTableDef copy = orders;
    // The copy is changed at two depths: in a column record, and in a column list inside a foreign
    // key. If an array shared its storage between copies, one of the originals below would show
    // the new text.
    copy.columns[0].name = u"Changed";
    copy.foreignKeys[0].ownColumns[0] = u"Other";
    EXPECT_EQ(plainText(orders.columns[0].name), u"Id");
    EXPECT_EQ(plainText(orders.foreignKeys[0].ownColumns[0]), u"CustId");
}

TEST(SQLParser, TheStatementIsWrittenOneClauseALine) {
    struct Case {
        const char16_t* text;
        std::vector<std::u16string> added;  // clauses added after the parse
        // Mode 0 writes the text directly. Modes 1 and 2 have to unlock the view first and lock it
        // again afterwards.
        int mode;
        const char16_t* written;
        const char16_t* calls;
        const char* why;
    };
    // When SELECT and FROM are both present and empty, nothing is written. "SELECT FROM" differs:
    // FROM at the very end is no clause, so there is just an empty SELECT, and its keyword is
    // written.
    const Case cases[] = {
        {u"SELECT a, b FROM t WHERE x = 1", {}, 0, u"SELECT a, b\r\nFROM t\r\nWHERE x = 1", u"text", "keyword, blank, body"},
        {u"select  a\n  from t", {}, 0, u"select a\r\nfrom t", u"text", "the keywords as typed"},
        {u"SELECT a", {u"FROM"}, 0, u"SELECT a\r\nFROM", u"text", "a clause added after the others"},
        {u"", {u"SELECT", u"FROM"}, 0, u"", u"text", "an empty SELECT and FROM write nothing"},
        {u"", {u"select", u"From"}, 0, u"", u"text", "in any letter case"},
        {u"SELECT FROM", {}, 0, u"SELECT", u"text", "a keyword at the very end is no clause"},
        {u"SELECT FROM t", {}, 0, u"SELECT\r\nFROM t", u"text", "an empty clause is its keyword alone"},
        {u"SELECT a\r\n, b FROM t", {}, 0, u"SELECT a\r\n, b\r\nFROM t", u"text", "bodies keep their inner line ends"},
        {u"SELECT a FROM t", {}, 1, u"SELECT a\r\nFROM t", u"writable text read-only", "graphical mode: writable for the write"},
        {u"SELECT a FROM t", {}, 2, u"SELECT a\r\nFROM t", u"writable text read-only", "results mode too"},
        {u"", {}, 0, u"", u"text", "an empty model writes an empty text"},
    };
    for (const Case& c : cases) {
        SqlTextOwner owner(c.text, c.mode);
        SQLParser parser;
        parser.SetOwner(&owner);
        parser.ParseTopLevelSQL(true);
        for (const std::u16string& keyword : c.added) {
            // Called for its side effect: with true it appends an empty clause for the keyword,
            // here used to build statements that the text alone would not give.
            parser.FindClause(WideString(keyword.c_str()), true);
        }
        parser.ConstructSQLStatement();
        EXPECT_EQ(owner.text(), c.written) << c.why;
        // The text alone could not show the order. For mode 1 the record must read "writable text
        // read-only", so the write falls between unlocking and locking the view.
        EXPECT_EQ(owner.calls(), c.calls) << c.why;
    }
}

TEST(SQLParser, CommaListsTakeAndLoseItems) {
    struct Case {
        const char16_t* text;
        bool append;
        const char16_t* item;
        // Checked for the rows that append; Remove gives no result to compare, so in the other
        // rows this field is not read.
        bool added;
        const char16_t* after;
        const char* why;
    };
    // The blank after the comma tells whether the list was written again. Removing "c" from "a, b"
    // finds nothing and keeps the blank. Removing "a" from "ab, b" finds the letter inside "ab",
    // so the list is split and joined to "ab,b", but no item equals "a" and both stay.
    const Case cases[] = {
        {u"a, b", true, u"c", true, u"a,b,c", "appended, the list written without blanks"},
        {u"a, b", true, u"B", false, u"a, b", "already there: the text stays as written"},
        {u"", true, u"a", true, u"a", "the first item"},
        {u"a,a,b", false, u"a", false, u"b", "every equal item removed"},
        {u"a,b", false, u"A", false, u"b", "letter case folded"},
        {u"a", false, u"a", false, u"", "the last item leaves an empty text"},
        {u"a, b", false, u"c", false, u"a, b", "not there: nothing happens"},
        {u"ab, b", false, u"a", false, u"ab,b", "found inside an item: the list is written again, the item stays"},
    };
    for (const Case& c : cases) {
        SQLClause clause;
        clause.keyword = u"SELECT";
        clause.text = c.text;
        if (c.append) {
            EXPECT_EQ(clause.Append(WideString(c.item), WideString(u",")), c.added) << c.why;
        } else {
            clause.Remove(WideString(c.item), WideString(u","));
        }
        EXPECT_EQ(plainText(clause.text), c.after) << c.why;
    }
}

TEST(SQLParser, ConnectorsAreTrimmedFromWherePieces) {
    struct Case {
        std::vector<std::u16string> pieces;
        std::vector<std::u16string> trimmed;
    };
    // Connectors at both ends go, and of several in a row the last one stays: AND, OR, or between
    // two conditions leaves "or". A list of nothing but connectors ends up empty.
    const Case cases[] = {
        {{u"AND", u"x = 1", u"OR", u"AND", u"y = 2", u"OR"}, {u"x = 1", u"AND", u"y = 2"}},
        {{u"or", u"And"}, {}},
        {{u"x = 1", u"AND", u"OR", u"or", u"y = 2"}, {u"x = 1", u"or", u"y = 2"}},
        {{u"x = 1"}, {u"x = 1"}},
    };
    for (const Case& c : cases) {
        kestrel::Array<WideString> pieces = wideList(c.pieces);
        SQLParser::TrimConnectors(pieces);
        EXPECT_EQ(plainList(pieces), c.trimmed);
    }
}

TEST(SQLParser, WhereItemsAreJoinedWithConnectorsOnTheirOwnLines) {
    struct Case {
        const char16_t* where;
        const char16_t* joined;
        const char* why;
    };
    // For "AND" alone the split gives an empty condition and a connector, and the joined text is a
    // blank, a line end and the connector with its own blank. These blanks are part of the
    // expected text, as JoinWhereClause does not trim its result.
    const Case cases[] = {
        {u"x = 1 AND y > 2", u" x = 1\r\nAND y > 2", "a leading blank, the connector starting a line"},
        {u"AND", u" \r\nAND ", "a connector alone"},
        {u"flag", u" flag ", "a condition without an operator keeps its blank"},
        {u"o.Total > 'a b' || c", u" o.Total > 'a b' || c", "several tokens on the right"},
    };
    for (const Case& c : cases) {
        kestrel::Array<SQLCondition> conditions;
        SQLParser::SplitWhereClause(WideString(c.where), conditions);
        WideString text;
        SQLParser::JoinWhereClause(text, conditions);
        EXPECT_EQ(plainText(text), c.joined) << c.why;
    }

    WideString text;
    // Joining pieces gives no leading blank, unlike joining conditions. The result tells whether
    // there was anything to write.
    EXPECT_TRUE(SQLParser::JoinWherePieces(text, wideList({u"x = 1", u"AND", u"y > 2"})));
    EXPECT_EQ(plainText(text), u"x = 1\r\nAND y > 2");
    // A blank piece counts as nothing. The same variable is passed again on purpose: the text of
    // the first join has to be cleared and not left behind when the result is false.
    EXPECT_FALSE(SQLParser::JoinWherePieces(text, wideList({u" "})));
    EXPECT_EQ(plainText(text), u"");
}

TEST(SQLParser, ATableRenamedInTheWhereClause) {
    struct Case {
        const char16_t* text;
        const char16_t* alias;  // the table's alias in the dialog, or null
        const char16_t* qualifier;
        const char16_t* written;
        const char16_t* calls;
        const char* why;
    };
    // In the first row t1 becomes t2 in the WHERE clause alone; SELECT and FROM still say t1
    // afterwards, so they are not this method's to change. The grid receives the names with their
    // dots, "t1." and "t2.", after the text is written. In the last row the statement stays on one
    // line, which shows that it was not written again.
    const Case cases[] = {
        {u"SELECT t1.x FROM t t1 WHERE t1.x = t3.y AND T1.x > 2 OR t3.z = 1", u"t1", u"t2",
         u"SELECT t1.x\r\nFROM t t1\r\nWHERE t2.x = t3.y\r\nAND t2.x > 2\r\nOR t3.z = 1", u"text grid t1.>t2.",
         "the alias replaced in any letter case, other tables untouched"},
        {u"SELECT x FROM dbo.t WHERE dbo.t.x = 1", nullptr, u"a", u"SELECT x\r\nFROM dbo.t\r\nWHERE a.x = 1",
         u"text grid dbo.t.>a.", "without an alias the table's name is the qualifier"},
        {u"SELECT x FROM dbo.t a WHERE a.x = 1", u"a", u"", u"SELECT x\r\nFROM dbo.t a\r\nWHERE dbo.t.x = 1",
         u"text grid a.>dbo.t.", "an empty qualifier gives the table's name"},
        {u"SELECT x FROM t WHERE /* */", u"t1", u"t2", u"SELECT x\r\nFROM t", u"text grid t1.>t2.",
         "a WHERE text with no items is dropped"},
        {u"SELECT x FROM t", u"t1", u"t2", u"SELECT x FROM t", u"", "no WHERE clause: nothing happens"},
    };
    for (const Case& c : cases) {
        SqlTextOwner owner(c.text);
        SQLParser parser;
        parser.SetOwner(&owner);
        // The table has to be in the catalogue before the rename, because its name serves as the
        // old qualifier when there is no alias, and as the new one when the given qualifier is
        // empty.
        const int table = parser.DefineTable(WideString(u"Table"), WideString(u"dbo.t"), WideString(u"dbo"), false);
        if (c.alias != nullptr) {
            owner.setAlias(c.alias, table);
        }
        ASSERT_TRUE(parser.ParseTopLevelSQL(false)) << c.why;
        parser.RenameTableInWhereClause(table, WideString(c.qualifier));
        EXPECT_EQ(owner.text(), c.written) << c.why;
        EXPECT_EQ(owner.calls(), c.calls) << c.why;
    }

    // Two texts that the tokenizer refuses: an open string and an open quoted name.
    for (const char16_t* where : {u"t1.x = 'open", u"\"t1.x = 1"}) {
        std::u16string text = u"SELECT x FROM t WHERE " + std::u16string(where);
        SqlTextOwner owner(text.c_str());
        SQLParser parser;
        parser.SetOwner(&owner);
        owner.setAlias(u"t1", parser.DefineTable(WideString(u"Table"), WideString(u"t"), WideString(u""), false));
        ASSERT_TRUE(parser.ParseTopLevelSQL(false));
        EXPECT_FALSE(failureOf([&] { parser.RenameTableInWhereClause(1, WideString(u"t2")); }).empty());
        EXPECT_EQ(clausesOf(parser), u"SELECT=x|FROM=t|WHERE=" + std::u16string(where))
            << "a refused WHERE text changes nothing";
        // An empty record means that neither the statement text nor the grid was touched, so the
        // two cannot disagree after a refusal.
        EXPECT_EQ(owner.calls(), u"");
    }
}

TEST(SQLParser, NamesThatCouldChangeTheStatementAreQuoted) {
    struct Case {
        const char16_t* name;
        const char16_t* written;
        const char* why;
    };
    // Quotes are added for characters that would end or split a name, and for words the parser
    // reads as keywords. The match is on the whole word in any letter case: "Or" is quoted,
    // "SELECTED" is not. In a"b the inner quote is doubled and the outer pair added, which gives
    // "a""b".
    const Case cases[] = {
        {u"Order Details", u"\"Order Details\"", "a blank"},
        {u"select", u"\"select\"", "a clause word"},
        {u"Or", u"\"Or\"", "a connector word"},
        {u"a\"b", u"\"a\"\"b\"", "an inner quote doubled"},
        {u"x-y", u"\"x-y\"", "an operator character"},
        {u"t;DROP TABLE u", u"\"t;DROP TABLE u\"", "a statement end cannot end the name"},
        {u"a.b", u"\"a.b\"", "a dot is part of the name, not a qualifier"},
        {u"a\r\nb", u"\"a\r\nb\"", "a line end"},
        {u"Größe", u"Größe", "letters beyond A-Z stay bare"},
        {u"Orders", u"Orders", "a plain name"},
        {u"SELECTED", u"SELECTED", "a longer word than a keyword"},
        {u"_a$1#@", u"_a$1#@", "the other name characters"},
        {u"", u"", "no name"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plainText(SQLParser::QuoteName(WideString(c.name))), c.written) << c.why;
        // NeedsQuotes has to be true exactly when QuoteName changes the name, so one column serves
        // both checks. The std::u16string makes this a comparison of characters; two plain
        // pointers would compare addresses.
        EXPECT_EQ(SQLParser::NeedsQuotes(WideString(c.name)), std::u16string(c.name) != c.written) << c.why;
    }
}

TEST(SQLParser, QuotedNamesReadBackAsTheSameNames) {
    // What the writer quotes, the FROM reader and the tokenizer read back as one name.
    for (const char16_t* table : {u"Order Details", u"a\"b", u"select", u"x-y", u"t x", u"\"\"", u"Größe"}) {
        // Owner and table are quoted separately and joined with a bare dot. Quoting the joined
        // name would turn the dot into part of a single name, as the "a.b" row above shows.
        WideString name = SQLParser::QuoteName(WideString(u"dbo"));
        name += u".";
        name += SQLParser::QuoteName(WideString(table));
        WideString item = name;
        item += u" al";
        WideString where = name;
        where += u".Id = 1";
        kestrel::Array<WideString> items;
        items.add(item);
        kestrel::Array<WideString> names;
        kestrel::Array<WideString> aliases;
        SQLParser::SplitTableAliases(items, names, aliases);
        // The reader returns the name with its quotes still on, so it is compared with the written
        // form and not with the bare table name. For a table named with two quote characters that
        // form is six quotes after "dbo.".
        EXPECT_EQ(plainText(names[0]), plainText(name));
        EXPECT_EQ(plainText(aliases[0]), u"al");

        kestrel::Array<SQLToken> tokens;
        SQLParser::TokenizeWhereClause(where, tokens);
        // The three tokens are the qualified column, = and 1. A name that came apart at a blank, a
        // minus or an inner quote would give a different count, or be refused by the tokenizer.
        ASSERT_EQ(tokens.getSize(), 3u);
        EXPECT_EQ(plainText(tokens[0].text), plainText(name) + u".Id");
        EXPECT_EQ(tokens[0].type, SQLTokenType::Identifier);
    }
}

}  // namespace
