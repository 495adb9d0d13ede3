// Tests of the SQL designer dialog's rules: inputs, the select test, the graphics-mode parameter
// through opening, Apply, Cancel and Reset All, the aliases, the mode-switch questions, the stored
// layouts, error texts, token resolution and the schema tree from records and from the cache.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "kestrel/BooleanValue.h"
#include "kestrel/Constants.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Exception.h"
#include "sqldesigner/model/SQLBuilderRules.h"
#include "sqldesigner/model/SQLBuilderTokens.h"
#include "sqldesigner/model/SQLParser.h"
#include "sqldesigner/model/SQLSchemaLoad.h"
#include "zqParser/ParameterCollection.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

using kestrel::WideString;

// A WideString may hand back a null c_str(), and building a std::u16string from a null pointer is
// undefined, so null is read as empty text. Tests comparing through this helper therefore can't
// tell a null string from an empty one.
std::u16string sqlUnits(const WideString& text) { return text.c_str() != nullptr ? text.c_str() : u""; }

// A component's parameters, "SQLGraphicsMode" declared or not.
struct ComponentParameters {
    // parameter() passes on the raw pointer, and the states built from it go on writing into this
    // collection. A ComponentParameters must therefore be declared before the SQLBuilderState that
    // uses it, so that it is destroyed after it.
    kestrel::Ptr<CParameterCollection> collection{CParameterCollection::newInstance()};
    ComponentParameters() = default;
    explicit ComponentParameters(bool mode) { parameter().Set(mode); }
    sqlbuilder::SQLGraphicsModeParameter parameter() { return sqlbuilder::SQLGraphicsModeParameter(collection.get()); }
    std::string mode() {
        const kestrel::iProperty* found = collection->find(VLT_SQLGraphicsMode);
        bool on = false;
        return found == nullptr ? "<none>" : found->getValue().findBoolean(on) ? (on ? "true" : "false") : "?";
    }
};

}  // namespace

TEST(SQLBuilderRules, UnresolvedCredentialsEmptyTheDataSourceAndOnlyExactCredentialNamesCount) {
    EXPECT_EQ(sqlUnits(sqlbuilder::EffectiveDataSource(WideString(u"  Sales \t"), WideString(u"ann"), WideString(u"pw"))),
              u"Sales");
    // Each row puts the marker in a different one of the three positions, since one unresolved
    // part is enough to give an empty data source.
    for (const auto& [source, user, password] :
         {std::tuple{u"-Unresolved-", u"ann", u"pw"}, std::tuple{u"Sales", u"-Unresolved-", u"pw"},
          std::tuple{u"Sales", u"ann", u"-Unresolved-"}}) {
        EXPECT_TRUE(sqlbuilder::EffectiveDataSource(WideString(source), WideString(user), WideString(password)).isEmpty());
    }
    EXPECT_TRUE(sqlbuilder::UsesLoggedOnCredentials(WideString(u"use quillon credentials")));
    EXPECT_TRUE(sqlbuilder::UsesLoggedOnCredentials(WideString(u"USE VELTRANE CREDENTIALS")));
    // Case is ignored in the two names above, but blanks are not trimmed here, unlike the data
    // source, where "  Sales \t" becomes "Sales".
    EXPECT_FALSE(sqlbuilder::UsesLoggedOnCredentials(WideString(u" Use Quillon Credentials ")));
    EXPECT_FALSE(sqlbuilder::UsesLoggedOnCredentials(WideString(u"Windows")));
}

TEST(SQLBuilderRules, ASelectIsFoundPastBlanksAndBlockCommentsButNotPastLineComments) {
    const struct {
        const char16_t* text;
        bool select;
    } cases[] = {
        {u"  \r\n/* a * / b */ select x", true}, {u"\u3000\u00A0SELECT", true}, {u"SELECTED", true},
        {u"-- x\nSELECT 1", false},              {u"/* open select", false},    {u"/ select", false},
        {u"", false},                           {u"sel", false},              {u"update t", false},
    };
    for (const auto& row : cases) {
        // The subtraction gives the row's index only because row is a reference into the array;
        // with a copy the pointers would be unrelated.
        SCOPED_TRACE(std::to_string(&row - cases));
        EXPECT_EQ(sqlbuilder::StartsWithSelect(WideString(row.text)), row.select);
    }
    // All three arguments must agree. Each of the next three lines spoils one of them: the flag,
    // the data source, then the text.
    EXPECT_TRUE(sqlbuilder::IsRunnableText(true, WideString(u"Sales"), WideString(u" select 1 ")));
    EXPECT_FALSE(sqlbuilder::IsRunnableText(false, WideString(u"Sales"), WideString(u"select 1")));
    EXPECT_FALSE(sqlbuilder::IsRunnableText(true, WideString(u""), WideString(u"select 1")));
    EXPECT_FALSE(sqlbuilder::IsRunnableText(true, WideString(u"Sales"), WideString(u"   ")));
}

TEST(SQLBuilderRules, OpeningDecidesTheModeAndCreatesTheParameterOnlyWhenMissing) {
    // The mode and the parameter are separate results. In the second row the empty text creates
    // the parameter as true, yet the dialog opens in mode 0 because the type is not a select. In
    // the last row the missing data source forces mode 0 while the declared true stays as it was.
    const struct {
        const char16_t* sql;
        int declared;  // -1 none, else the value
        bool selectType;
        bool emptySource;
        int mode;
        const char* parameter;
    } cases[] = {
        {u"", -1, true, false, 1, "true"},           // a new select query: graphical
        {u"", -1, false, false, 0, "true"},          // another type: text mode, parameter created true
        {u"select 1", -1, true, false, 0, "false"},  // a typed text: created false
        {u"select 1", 0, true, false, 0, "false"},
        {u"select 1", 1, true, false, 1, "true"},
        {u"", 1, true, true, 0, "true"},             // no data source
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::to_string(&row - cases));
        ComponentParameters component;
        // With -1 nothing is set, so the collection holds no parameter and
        // CreateParameterIfMissing has something to create.
        if (row.declared >= 0) {
            component.parameter().Set(row.declared == 1);
        }
        sqlbuilder::SQLBuilderState state(component.parameter(), WideString(row.sql));
        // Has to run before OpeningMode, which takes its result: an existing parameter and one
        // just created are told apart by this flag.
        const bool created = state.CreateParameterIfMissing(WideString(row.sql));
        EXPECT_EQ(created, row.declared < 0);
        EXPECT_EQ(state.OpeningMode(row.emptySource, created, row.selectType, WideString(row.sql)), row.mode);
        // Checked after both calls, so it also shows that OpeningMode leaves the parameter alone.
        EXPECT_EQ(component.mode(), row.parameter);
    }
}

TEST(SQLBuilderRules, CancelKeepsTheParameterUntilSomethingWasApplied) {
    ComponentParameters component(false);
    sqlbuilder::SQLBuilderState state(component.parameter(), WideString(u"select a from t"));
    state.initialisationComplete = true;
    // Nothing was applied yet, so this call must keep the declared "false", and outputSql is still
    // the text given to the constructor.
    state.StoreAppliedGraphicsMode();
    EXPECT_EQ(component.mode(), "false");
    EXPECT_EQ(sqlUnits(state.outputSql), u"select a from t");

    state.mode = 1;
    // Apply takes the text into outputSql and clears applyPending. The parameter is checked only
    // after StoreAppliedGraphicsMode, the step that has to follow for the applied mode to reach
    // the component.
    state.Apply(WideString(u"SELECT b\r\nFROM t"));
    EXPECT_FALSE(state.applyPending);
    state.StoreAppliedGraphicsMode();
    EXPECT_EQ(component.mode(), "true");
    EXPECT_EQ(sqlUnits(state.outputSql), u"SELECT b\r\nFROM t");

    // Text mode with the graphical builder's own text counts as graphical; another text does not.
    state.mode = 0;
    state.graphicalSql = u"SELECT b\r\nFROM t";
    state.Apply(WideString(u"SELECT b\r\nFROM t"));
    EXPECT_EQ(state.appliedGraphicsMode, 1);
    // One letter differs from graphicalSql, so the applied mode falls back to 0. The parameter was
    // "true" from the earlier store, which makes the "false" below a real change.
    state.Apply(WideString(u"SELECT c\r\nFROM t"));
    EXPECT_EQ(state.appliedGraphicsMode, 0);
    state.StoreAppliedGraphicsMode();
    EXPECT_EQ(component.mode(), "false");
}

TEST(SQLBuilderRules, TypedTextFollowsAppliedTextAndTheGraphicalSql) {
    ComponentParameters component(true);
    sqlbuilder::SQLBuilderState state(component.parameter(), WideString(u"SELECT a\r\nFROM t"));
    state.initialisationComplete = true;
    state.graphicalSql = u"SELECT a\r\nFROM t";
    // The same text as the one opened with is no change: the call returns false and nothing waits
    // for Apply.
    EXPECT_FALSE(state.OnTextChanged(WideString(u"SELECT a\r\nFROM t")));
    EXPECT_FALSE(state.applyPending);
    // The added " x" differs from both the applied text and the graphical SQL, so one call sets
    // applyPending as well as incompatible.
    EXPECT_TRUE(state.OnTextChanged(WideString(u"SELECT a\r\nFROM t x")));
    EXPECT_TRUE(state.applyPending);
    EXPECT_TRUE(state.incompatible);
    state.UpdateGraphicsModeParameter(false, WideString(u"SELECT a\r\nFROM t x"));
    EXPECT_EQ(component.mode(), "false");
    state.UpdateGraphicsModeParameter(true, WideString(u""));
    EXPECT_EQ(component.mode(), "true");

    // Without a graphical SQL the editor's select becomes it, trimmed; a non-select does not.
    state.graphicalSql = u"";
    // The earlier OnTextChanged set this flag; it is cleared by hand so that the next update
    // depends on the text alone.
    state.incompatible = false;
    state.UpdateGraphicsModeParameter(false, WideString(u"select x from t  "));
    EXPECT_EQ(sqlUnits(state.graphicalSql), u"select x from t");
    EXPECT_EQ(component.mode(), "true");
    // The previous update filled graphicalSql, so it is emptied again; otherwise "update t" would
    // not meet the case without a graphical SQL.
    state.graphicalSql = u"";
    state.UpdateGraphicsModeParameter(false, WideString(u"update t"));
    EXPECT_EQ(component.mode(), "false");
}

TEST(SQLBuilderRules, ResetAllAndAnEmptyTextReturnToGraphicalMode) {
    ComponentParameters component(false);
    sqlbuilder::SQLBuilderState state(component.parameter(), WideString(u"select 1"));
    state.graphicalSql = u"No Match";
    // The parameter starts as false and graphicalSql as a non-empty text, so each check below sees
    // a value that ResetAll had to change.
    state.ResetAll();
    EXPECT_EQ(sqlUnits(state.parameterTypes), u"in");
    EXPECT_TRUE(state.graphicalSql.isEmpty());
    EXPECT_EQ(component.mode(), "true");

    // A second component is needed because ResetAll has already turned the first one's parameter
    // to true, and the next checks must start from false.
    ComponentParameters other(false);
    sqlbuilder::SQLBuilderState opened(other.parameter(), WideString(u""));
    // Two blanks count as an empty text. The answer is already true here, but the parameter is
    // written only once initialisationComplete is set.
    EXPECT_TRUE(opened.CanUseGraphicalMode(false, WideString(u"  ")));
    EXPECT_EQ(other.mode(), "false");  // not before start-up is complete
    opened.initialisationComplete = true;
    EXPECT_TRUE(opened.CanUseGraphicalMode(false, WideString(u"")));
    EXPECT_EQ(other.mode(), "true");
    // With the first argument true, even an empty text is refused.
    EXPECT_FALSE(opened.CanUseGraphicalMode(true, WideString(u"")));
}

TEST(SQLBuilderRules, AliasesMapBothWaysAndAReplacedAliasIsForgotten) {
    sqlbuilder::SQLAliasMaps maps;
    maps.StoreTableAlias(2, WideString(u"o"));
    EXPECT_EQ(maps.FindTableIndexForAlias(WideString(u"o")), 2);
    // Aliases are compared with case, and -1 means that no table has the alias.
    EXPECT_EQ(maps.FindTableIndexForAlias(WideString(u"O")), -1);
    // Storing a new alias must also drop the old one from the reverse lookup, or "o" would still
    // lead to table 2.
    maps.StoreTableAlias(2, WideString(u"ord"));
    EXPECT_EQ(maps.FindTableIndexForAlias(WideString(u"o")), -1);
    EXPECT_EQ(sqlUnits(maps.LookupTableAlias(2)), u"ord");
    // An empty alias removes the entry in both directions; it is not stored as an alias of its
    // own.
    maps.StoreTableAlias(2, WideString(u""));
    EXPECT_EQ(maps.FindTableIndexForAlias(WideString(u"ord")), -1);
    EXPECT_TRUE(maps.LookupTableAlias(2).isEmpty());
    maps.StoreTableAlias(3, WideString(u"c"));
    maps.StoreTableAlias(4, WideString(u"c"));  // the alias moves to the other table
    EXPECT_EQ(maps.FindTableIndexForAlias(WideString(u"c")), 4);
    maps.Clear();
    EXPECT_EQ(maps.FindTableIndexForAlias(WideString(u"c")), -1);
}

TEST(SQLBuilderRules, ReturningToGraphicalAsksOnlyForAnotherText) {
    using Q = sqlbuilder::GraphicalSwitchQuestion;
    EXPECT_EQ(sqlbuilder::QuestionForGraphical(WideString(u""), WideString(u"SELECT a")), Q::None);
    // The texts differ only in case, which does not count as a change, so the user is not asked.
    EXPECT_EQ(sqlbuilder::QuestionForGraphical(WideString(u"select A"), WideString(u"SELECT a")), Q::None);
    EXPECT_EQ(sqlbuilder::QuestionForGraphical(WideString(u"select b"), WideString(u"SELECT a")), Q::DiscardChanges);
    // "No Match" is treated like any other non-empty graphical SQL. Only an empty one leads to the
    // DeleteStatement question, because there is nothing to go back to.
    EXPECT_EQ(sqlbuilder::QuestionForGraphical(WideString(u"select b"), WideString(u"No Match")), Q::DiscardChanges);
    EXPECT_EQ(sqlbuilder::QuestionForGraphical(WideString(u"select b"), WideString(u"")), Q::DeleteStatement);
    // Only a fragment is compared, so the rest of the wording can change without breaking the
    // test.
    EXPECT_NE(sqlUnits(sqlbuilder::QuestionText(Q::DiscardChanges)).find(u"any changes you made will be discarded"),
              std::u16string::npos);
    EXPECT_NE(sqlUnits(sqlbuilder::QuestionText(Q::DeleteStatement)).find(u"will be deleted"), std::u16string::npos);
}

TEST(SQLBuilderRules, StoredLayoutsFillWhatTheyHoldAndDefaultTheRest) {
    using S = sqlbuilder::SplitterSizes;
    const S d = sqlbuilder::kDefaultSplitterSizes;
    // The edit text starts with 102 and fills sizes 0 to 2; the graphical text starts with a comma
    // and fills 3 to 8. With 101 in front, both texts are ignored. An unreadable field such as "x"
    // costs only its own position, so 700 still lands in size 2. In the last row the 1 is raised
    // to 3, and ",300" fills size 3 and leaves the remaining five at their defaults.
    const struct {
        const char16_t* edit;
        const char16_t* graphical;
        bool graphicalLayout;
        S sizes;
    } cases[] = {
        {u"", u"", true, d},
        {u"101,1,2,3", u",4,5,6,7,8,9", true, d},
        {u"102,400,100,700", u"", false, S{400, 100, 700, d[3], d[4], d[5], d[6], d[7], d[8]}},
        {u"102,400,100,700", u"", true, S{400, 100, 700, d[3], d[4], d[5], d[6], d[7], d[8]}},
        {u"102,400,x,700", u",300,700,100,300,450,250", true, S{400, d[1], 700, 300, 700, 100, 300, 450, 250}},
        {u"102,1,100,700", u",300", true, S{3, 100, 700, 300, d[4], d[5], d[6], d[7], d[8]}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::to_string(&row - cases));
        EXPECT_EQ(sqlbuilder::RestoreSplitterSizes(WideString(row.edit), WideString(row.graphical), row.graphicalLayout),
                  row.sizes);
    }
    const S written{470, 120, 820, 320, 760, 140, 320, 480, 270};
    EXPECT_EQ(sqlUnits(sqlbuilder::EditLayoutText(written)), u"102,470,120,820");
    EXPECT_EQ(sqlUnits(sqlbuilder::GraphicalLayoutText(written)), u",320,760,140,320,480,270");
    // Writing and restoring must be exact inverses for all nine sizes, so a change to either text
    // format has to be made on both sides.
    EXPECT_EQ(sqlbuilder::RestoreSplitterSizes(sqlbuilder::EditLayoutText(written),
                                               sqlbuilder::GraphicalLayoutText(written), true),
              written);
}

TEST(SQLBuilderRules, ServerErrorsAreClassifiedAndTheWrapperTrailerCut) {
    using F = sqlbuilder::RunFailure;
    // In the second row the text is cut where "zqODBC::HandleError:" begins, so the blank before
    // it remains in the message. "Error executing query" counts as QueryFailed only with execute
    // true; with false the same text becomes Failed and gets the "Error from SQLProtocol: "
    // prefix. The log-on text is also recognised when it does not stand at the start, as the
    // leading "x " shows.
    const struct {
        const char16_t* text;
        bool execute;
        F kind;
        const char16_t* message;
    } cases[] = {
        {u"Error: Unable to load protocol SB Read Schema Tables", false, F::ProtocolMissing,
         u"Error: Unable to load protocol SB Read Schema Tables"},
        {u"Error executing query: bad column x zqODBC::HandleError: Quillon exception rethrown at 12", true,
         F::QueryFailed, u"Error executing query: bad column x "},
        {u"Error fetching row: 3", true, F::QueryFailed, u"Error fetching row: 3"},
        {u"Error executing query: bad", false, F::Failed, u"Error from SQLProtocol: Error executing query: bad"},
        {u"x Error logging into data source Sales", true, F::LogOnFailed, u"x Error logging into data source Sales"},
        {u"timeout", true, F::Failed, u"Error from SQLProtocol: timeout"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::to_string(&row - cases));
        const sqlbuilder::ClassifiedError error = sqlbuilder::ClassifyRunError(WideString(row.text), row.execute);
        EXPECT_EQ(error.kind, row.kind);
        EXPECT_EQ(sqlUnits(error.message), row.message);
    }
    // The first flag decides whether there is a filter at all. With it set, the second chooses
    // between the user's name and the literal placeholder "{Owner}".
    EXPECT_TRUE(sqlbuilder::SchemaOwnerFilter(false, true, WideString(u"ann")).isEmpty());
    EXPECT_EQ(sqlUnits(sqlbuilder::SchemaOwnerFilter(true, true, WideString(u"ann"))), u"ann");
    EXPECT_EQ(sqlUnits(sqlbuilder::SchemaOwnerFilter(true, false, WideString(u"ann"))), u"{Owner}");
}

// ---- Tokens

namespace {

// Protocol levels from the innermost out, each with its parameters.
struct ProtocolLevels {
    std::vector<std::map<std::u16string, std::u16string>> levels;

    class Scope : public iSQLTokenScope {
    public:
        // Keeps a reference to the chain, not a copy, so the ProtocolLevels object must outlive
        // each Scope made from it.
        Scope(const ProtocolLevels& chain, std::size_t at) : m_chain(chain), m_at(at) {}
        // Looks in this level only and with exact case; value stays untouched on a miss. Searching
        // further out is left to the caller, through Enclosing().
        bool FindParameterText(const WideString& name, WideString& value) const override {
            const auto& parameters = m_chain.levels[m_at];
            const auto found = parameters.find(sqlUnits(name));
            if (found == parameters.end()) {
                return false;
            }
            value = found->second.c_str();
            return true;
        }
        // Gives the caller a new Scope one level further out, or null at the outermost level,
        // which ends the walk.
        std::unique_ptr<iSQLTokenScope> Enclosing() const override {
            return m_at + 1 < m_chain.levels.size() ? std::make_unique<Scope>(m_chain, m_at + 1) : nullptr;
        }

    private:
        const ProtocolLevels& m_chain;
        std::size_t m_at;
    };
    Scope innermost() const { return Scope(*this, 0); }
};

// The tests below reach these three as $(VELTRANEROOT), $(username) and $(userdir).
const sqltokens::GlobalTokens kGlobals{WideString(u"/pub"), WideString(u"ann"), WideString(u"/users/ann")};

std::u16string sanitized(const ProtocolLevels& chain, const char16_t* text, std::vector<std::u16string>& unresolved,
                         bool& all) {
    WideString resolved(text);
    kestrel::Array<WideString> list;
    const ProtocolLevels::Scope scope = chain.innermost();
    // For an empty chain a null scope is passed. The Scope above may still be built, since its
    // constructor reads nothing, but FindParameterText would index levels[0] of an empty vector.
    // SanitizeText changes the text in place.
    all = sqltokens::SanitizeText(resolved, list, chain.levels.empty() ? nullptr : &scope, kGlobals);
    unresolved.clear();
    for (std::uint32_t i = 0; i < list.getSize(); ++i) {
        unresolved.push_back(sqlUnits(list[i]));
    }
    return sqlUnits(resolved);
}

std::u16string tokenName(int i) {
    const std::string digits = std::to_string(i);
    // Digits are plain ASCII, so widening them one by one is exact: 10 gives "T10".
    return u"T" + std::u16string(digits.begin(), digits.end());
}

}  // namespace

TEST(SQLBuilderTokens, ProtocolParametersWinOverGlobalsAndNestedTokensResolveOneLevelOut) {
    ProtocolLevels chain;
    // $(Limit) is found in the inner level as "$(OuterLimit)", which the outer level turns into
    // 100. UserDir stands in the outer level, and its "/mine" still wins over the global
    // "/users/ann".
    chain.levels = {{{u"Limit", u"$(OuterLimit)"}}, {{u"OuterLimit", u"100"}, {u"UserDir", u"/mine"}}};
    const struct {
        const char16_t* text;
        const char16_t* resolved;
        std::vector<std::u16string> unresolved;
    } cases[] = {
        {u"select * from t where x > $(Limit) and y < $(Limit)", u"select * from t where x > 100 and y < 100", {}},
        {u"select '$(UserDir)'", u"select '/mine'", {}},
        {u"select '$(VELTRANEROOT)' '$(username)'", u"select '/pub' 'ann'", {}},
        {u"select '$(x)', '$(x)'", u"select '$(x)', '$(x)'", {u"x", u"x"}},
        {u"select '$(' || 'a'", u"select '$(' || 'a'", {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::to_string(&row - cases));
        std::vector<std::u16string> unresolved;
        bool all = false;
        EXPECT_EQ(sanitized(chain, row.text, unresolved, all), row.resolved);
        // A token met twice is listed twice, as with x. A "$(" without a closing bracket is
        // ordinary text, so it stays in place and is not reported.
        EXPECT_EQ(unresolved, row.unresolved);
        EXPECT_EQ(all, row.unresolved.empty());
    }
    ProtocolLevels none;
    std::vector<std::u16string> unresolved;
    bool all = false;
    // Without protocol levels the globals still apply, and the lower-case name finds the user
    // directory.
    EXPECT_EQ(sanitized(none, u"$(userdir)/x", unresolved, all), u"/users/ann/x");
}

TEST(SQLBuilderTokens, AChainDeeperThanTheLimitStaysUnresolved) {
    for (const auto& [depth, resolves] : {std::pair{10, true}, std::pair{60, false}}) {
        ProtocolLevels chain;
        for (int i = 0; i < depth; ++i) {
            // Each level defines one token that points to the next level out. Depth 10 thus gives
            // T0 to T9 as links and T10 as "done", eleven levels in all. The limit lies somewhere
            // between the two depths; the test does not fix its exact value.
            chain.levels.push_back({{tokenName(i), u"$(" + tokenName(i + 1) + u")"}});
        }
        chain.levels.push_back({{tokenName(depth), u"done"}});
        std::vector<std::u16string> unresolved;
        bool all = false;
        const std::u16string text = sanitized(chain, u"select '$(T0)'", unresolved, all);
        EXPECT_EQ(all, resolves) << depth;
        EXPECT_EQ(text == u"select 'done'", resolves) << depth;
    }
}

TEST(SQLBuilderTokens, TheMessageListsEachUnresolvedTokenAsOften) {
    kestrel::Array<WideString> list;
    list.add(WideString(u"x"));
    list.add(WideString(u"x"));
    // The comma and line break stand between tokens, not after the last one, and the second
    // argument supplies the "SQL" in "the SQL text".
    EXPECT_EQ(sqlUnits(sqltokens::UnresolvedTokensMessage(list, WideString(u"SQL"))),
              u"The query is not runnable because the SQL text contains token(s) that\r\ncan not be resolved in the "
              u"design environment:\r\n$(x),\r\n$(x)");
}

// ---- Schema tree

namespace {

kestrel::StringArrayValue textArrayValue(std::initializer_list<const char16_t*> values) {
    kestrel::StringArrayValue array;
    for (const char16_t* value : values) {
        array.add(value);
    }
    return array;
}

// Name and Owner are parallel arrays: the owner of a name is the one at the same index, so both
// lists must have the same length.
kestrel::Ptr<kestrel::iPropertyCollection> entities(const char16_t* type, std::initializer_list<const char16_t*> names,
                                                    std::initializer_list<const char16_t*> owners) {
    kestrel::Ptr<kestrel::iPropertyCollection> record(CPropertyCollection::newInstance());
    record->define(u"Type", type, 0);
    record->define(u"Name", textArrayValue(names), 0);
    record->define(u"Owner", textArrayValue(owners), 0);
    return record;
}

// Each item as "text[image,data]" with its children in braces, placeholders as "_".
std::string shape(const std::vector<sqlschema::Item>& items) {
    std::string out;
    for (const sqlschema::Item& item : items) {
        const std::u16string text = sqlUnits(item.text);
        // A single blank marks a placeholder child. It is written as "_" and skipped before its
        // image and data, so the tests don't depend on those.
        if (text == u" ") {
            out += "_ ";
            continue;
        }
        // Narrowing character by character is exact for ASCII only, so names used in these tests
        // must stay within it.
        out += std::string(text.begin(), text.end()) + "[" + std::to_string(item.image) + "," +
               std::to_string(item.data) + "]";
        if (!item.children.empty()) {
            out += "{" + shape(item.children) + "}";
        }
        out += " ";
    }
    return out;
}

}  // namespace

TEST(SQLSchemaLoad, RecordsGiveBranchesWithNamesAndTheirFacts) {
    SQLParser parser;
    kestrel::Array<kestrel::Ptr<kestrel::iPropertyCollection>> records;
    kestrel::Ptr<kestrel::iPropertyCollection> info(CPropertyCollection::newInstance());
    info->define(u"Type", u"DatabaseInfo", 0);
    info->define(u"GlobalForeignKey", u"SALES", 0);
    info->define(u"LobColumnAnyOrder", kestrel::BooleanValue(false), 0);
    records.add(info);
    // The three owners cover the naming rule: "dbo" and "none" add no prefix, SALES does, and the
    // blank in "Order Details" brings the quotes.
    records.add(entities(u"Table", {u"Orders", u"Order Details", u"Regions"}, {u"dbo", u"SALES", u"none"}));
    // A record without names gives no "Views" branch, and the untyped one below adds nothing to
    // the tree either.
    records.add(entities(u"View", {}, {}));
    kestrel::Ptr<kestrel::iPropertyCollection> untyped(CPropertyCollection::newInstance());
    untyped->define(u"Name", textArrayValue({u"x"}), 0);
    records.add(untyped);
    sqlschema::LoadFacts facts;
    const std::vector<sqlschema::Item> tree = sqlschema::LoadTree(records, parser, {}, facts);
    EXPECT_EQ(shape(tree), "Tables[3,0]{Orders[1,-1]{_ } SALES.\"Order Details\"[1,-2]{_ } Regions[1,-3]{_ } } ");
    EXPECT_EQ(sqlUnits(facts.globalForeignKey), u"SALES");
    // Presence and value are separate facts, so a server that sends false can be told from one
    // that sends nothing.
    EXPECT_TRUE(facts.lobColumnAnyOrderPresent);
    EXPECT_FALSE(facts.lobColumnAnyOrder);
    // LoadTree also fills the parser. Its index 2 matches the item's data of -2: entities carry
    // their negated one-based index, branches 0.
    EXPECT_EQ(parser.FindTable(WideString(u"SALES.\"Order Details\"")), 2);

    records.add(kestrel::Ptr<kestrel::iPropertyCollection>());
    // A null record is an error, unlike an untyped one, which is passed over.
    EXPECT_THROW(sqlschema::LoadTree(records, parser, {}, facts), kestrel::Exception);
}

TEST(SQLSchemaLoad, TheHierarchyGroupsByOwnerFromTheServerAndFromTheCache) {
    SQLParser parser;
    kestrel::Array<kestrel::Ptr<kestrel::iPropertyCollection>> records;
    records.add(entities(u"Table", {u"A", u"B", u"C", u"D"}, {u"dbo", u"SALES", u"SALES", u"HR"}));
    records.add(entities(u"View", {u"V"}, {u"HR"}));
    sqlschema::LoadFacts facts;
    const sqlschema::Options hierarchy{true};
    // Indices run on across types, so V after four tables gets -5. A belongs to dbo and sits
    // directly under Tables, without an owner branch.
    EXPECT_EQ(shape(sqlschema::LoadTree(records, parser, hierarchy, facts)),
              "Tables[3,0]{A[1,-1]{_ } SALES[3,0]{B[1,-2]{_ } C[1,-3]{_ } } HR[3,0]{D[1,-4]{_ } } } "
              "Views[0,0]{HR[0,0]{V[4,-5]{_ } } } ");
    // RebuildFromCache gets no records and works from the parser, so LoadTree must have filled
    // that same parser first. The owner branches carry other images than above: 0 under Tables and
    // 3 under Views, the reverse of the server's tree.
    EXPECT_EQ(shape(sqlschema::RebuildFromCache(parser, hierarchy, true)),
              "Tables[3,0]{A[1,-1]{_ } SALES[0,0]{B[1,-2]{_ } C[1,-3]{_ } } HR[0,0]{D[1,-4]{_ } } } "
              "Views[0,0]{HR[3,0]{V[4,-5]{_ } } } ");
    // Without the hierarchy the owner moves into the text, as in "SALES.B", while A stays bare.
    EXPECT_EQ(shape(sqlschema::RebuildFromCache(parser, {}, true)),
              "Tables[3,0]{A[1,-1]{_ } SALES.B[1,-2]{_ } SALES.C[1,-3]{_ } HR.D[1,-4]{_ } } Views[0,0]{HR.V[4,-5]{_ } } ");
    EXPECT_FALSE(sqlschema::RebuildFromCache(parser, {}, true).front().expanded);
    // With the last argument false the tree is empty, although the parser still holds five
    // entities.
    EXPECT_TRUE(sqlschema::RebuildFromCache(parser, {}, false).empty());
}

TEST(SQLSchemaLoad, TheCacheExpandsTablesWhenThereAreNoViews) {
    SQLParser parser;
    kestrel::Array<kestrel::Ptr<kestrel::iPropertyCollection>> records;
    records.add(entities(u"Table", {u"A"}, {u""}));
    records.add(entities(u"Procedure", {u"P"}, {u"dbo"}));
    sqlschema::LoadFacts facts;
    // Called for its effect on the parser; the returned tree is not needed here.
    sqlschema::LoadTree(records, parser, {}, facts);
    const std::vector<sqlschema::Item> tree = sqlschema::RebuildFromCache(parser, {}, true);
    EXPECT_EQ(shape(tree), "Tables[3,0]{A[1,-1]{_ } } Procedures[0,0]{P[1,-2]{_ } } ");
    // There is a Procedures branch but no Views, so Tables opens expanded; in the test above, with
    // views present, it does not.
    EXPECT_TRUE(tree.front().expanded);
}
