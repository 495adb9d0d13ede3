// Fuzz harness: SQL text typed into the query designer, through its clause splitter, comment
// stripper, WHERE tokenizer and condition splitter, and FROM item reader, and written back. Each ends in a result or
// one of its own refusals; tokens must hold text, and the comments stripped never add any.
//
// Option byte: bit 0 UTF-16LE text.
#include <string>

#include "FuzzSupport.h"
#include "sqldesigner/model/SQLParser.h"

namespace {

// Stands in for the designer so the parser can run without a window. The SQL lives in one string
// that GetSQLText hands out and SetSQLText replaces; everything else gives a fixed answer or does
// nothing, so the outcome depends on the input alone: no alias matches a table (-1) and each
// yes/no question gets no.
class FuzzSqlView : public iSQLBuilderOwner {
public:
    explicit FuzzSqlView(const kestrel::WideString& text) : m_text(text) {}
    kestrel::WideString GetSQLText() const override { return m_text; }
    void SetSQLText(const kestrel::WideString& text) override { m_text = text; }
    int GetMode() const override { return 1; }
    void SetSQLReadOnly(bool) override {}
    int FindTableIndexForAlias(const kestrel::WideString&) const override { return -1; }
    kestrel::WideString LookupTableAlias(int) const override { return kestrel::WideString(u""); }
    void ReplaceInColumnNames(const kestrel::WideString&, const kestrel::WideString&) override {}
    sqlprotocol::ConnectionSettings GetConnectionInfo() const override { return {}; }
    void ShowMessage(const kestrel::WideString&) override {}
    bool AskYesNo(const kestrel::WideString&) override { return false; }
    void StoreTableAlias(int, const kestrel::WideString&) override {}
    bool AllowsLobColumnsAnyOrder() const override { return true; }
    void SetSQLParameterTypes(const kestrel::WideString&) override {}
    void AddTable(int) override {}
    void DoCheck(const kestrel::WideString&, const kestrel::WideString&) override {}
    void AddJoinLink(const kestrel::WideString&, const kestrel::WideString&, const kestrel::WideString&,
                     const kestrel::WideString&) override {}
    void AddEntry(const kestrel::WideString&, const kestrel::WideString&, const kestrel::WideString&,
                  const kestrel::WideString&) override {}

private:
    kestrel::WideString m_text;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const bool utf16 = (input.takeByte() & 1) != 0;
    const std::u16string units = vltfuzz::wideText(input.rest(), input.restSize(), utf16);
    // Built from a bare pointer, so the text ends at the first zero unit: bytes 61 00 62, widened,
    // reach the parser as just "a".
    const kestrel::WideString text(units.c_str());

    // Declared before the parser, which is given its address, so that it is destroyed after the
    // parser.
    FuzzSqlView view(text);
    SQLParser parser;
    parser.SetOwner(&view);
    // Each group of calls has its own wrapper: a refusal skips the rest of that group, but the
    // later groups still run.
    vltfuzz::refusedIsFine([&] {
        parser.ParseTopLevelSQL(true);
        for (std::uint32_t i = 0; i < parser.GetClauses().getSize(); ++i) {
            kestrel::Array<kestrel::WideString> items;
            SQLParser::ParseSqlPiece(kestrel::WideString(u","), parser.GetClauses()[i].text, items);
        }
        parser.ConstructSQLStatement();
    });
    // The translation and the WHERE row edits read the same text.
    vltfuzz::refusedIsFine([&] {
        // Starts again from the input with a new view and parser, because the run above may have
        // replaced its view's text and has filled its parser.
        FuzzSqlView drawn(text);
        SQLParser translating;
        translating.SetOwner(&drawn);
        translating.TranslateToGraphics();
        translating.AddContional(kestrel::WideString(u"t.a"), kestrel::WideString(u">"), kestrel::WideString(u"1"),
                                 kestrel::WideString(u""), kestrel::WideString(u""));
        // Takes the same column, operator and value as the row just added, so there is a condition
        // to look for even when the input has no WHERE.
        translating.RemoveConditional(kestrel::WideString(u"t.a"), kestrel::WideString(u">"), kestrel::WideString(u"1"));
    });
    vltfuzz::refusedIsFine([&] {
        // Stripping edits its argument in place; the copy keeps the input for the length check and
        // the groups below.
        kestrel::WideString stripped = text;
        SQLParser::StripSqlComments(stripped);
        // Equal length passes, as text without comments may stay as it is. The trap is no
        // exception, so the wrapper cannot take it for a refusal.
        if (stripped.getLength() > text.getLength()) {
            __builtin_trap();
        }
    });
    vltfuzz::refusedIsFine([&] {
        kestrel::Array<SQLToken> tokens;
        SQLParser::TokenizeWhereClause(text, tokens);
        // An empty token list passes; only a token without text traps.
        for (std::uint32_t i = 0; i < tokens.getSize(); ++i) {
            if (tokens[i].text.isEmpty()) {
                __builtin_trap();
            }
        }
    });
    vltfuzz::refusedIsFine([&] {
        kestrel::Array<SQLCondition> conditions;
        SQLParser::SplitWhereClause(text, conditions);
        kestrel::WideString joined;
        SQLParser::JoinWhereClause(joined, conditions);
    });
    vltfuzz::refusedIsFine([&] {
        kestrel::Array<kestrel::WideString> items;
        SQLParser::ParseSqlPiece(kestrel::WideString(u","), text, items);
        kestrel::Array<kestrel::WideString> names;
        kestrel::Array<kestrel::WideString> aliases;
        SQLParser::SplitTableAliases(items, names, aliases);
        // The three lists are matched by index, so an item without an alias still needs its slot:
        // two items need two names and two aliases.
        if (names.getSize() != items.getSize() || aliases.getSize() != items.getSize()) {
            __builtin_trap();
        }
    });
    return 0;
}
