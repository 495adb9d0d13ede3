// The SQL designer's table catalogue against the stand-in: an entry's columns read once from the
// server's "Entity Content" answer, what each load sends, its failures, and the column lists, types
// and tool tips built from what was read.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "connection/model/ServerList.h"
#include "connection/tests/StandInConnection.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "sqldesigner/model/SQLConditionRows.h"
#include "sqldesigner/model/SQLParser.h"
#include "sqldesigner/model/SQLParserConditionTarget.h"
#include "sqldesigner/model/SQLProtocol.h"
#include "sqldesigner/tests/SQLGestureScript.h"

namespace sqlcataloguetest {

using QuillonConnectionTest::StandInConnection;
using kestrel::WideString;

// First part of the key under which answerOperation() and fail() file a job; the operation follows
// after a bar, as in "...SB Read Schema Tables|Entity Content|Orders". A job filed under another
// spelling belongs to another request, so both helpers build the key from this one constant.
const std::string kReadSchema =
    "Components/Database and Application Integration/Utilities/Internals/SQLBuilder/SB Read Schema Tables";

// The text as UTF-8 (the names here are all in the basic plane).
std::string plain(const WideString& text) {
    std::string out;
    // A null buffer is read as the empty text, so an unset WideString compares as "" instead of
    // crashing the test. The loop ends at the first zero unit.
    for (const char16_t* unit = text.c_str() != nullptr ? text.c_str() : u""; *unit != 0; ++unit) {
        const unsigned c = *unit;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // Two bytes carry 5 and 6 bits. The "ö" of "Größe" is 0xF6: 0xF6 >> 6 is 3, giving
            // 0xC3, and 0xF6 & 0x3F is 0x36, giving 0xB6.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // Three bytes carry 4, 6 and 6 bits. Each unit is encoded alone, which is right for
            // the basic plane, where one unit is one character.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Wraps ready-made properties as one record. Records can be joined end to end, as kTwoColumns +
// keyRecord(...) does, to give one answer holding several. Names and values go in unescaped, so a
// test must not pass one with "<" or "&".
std::string record(const std::string& properties) {
    return "<vlt:data object=\"Veltrane.PropertyList.1\"><vlt:proplist>" + properties + "</vlt:proplist></vlt:data>";
}
// A property with a single value. The load tells it from the array form of texts(): a key answer
// whose FKOwner is written with this helper is refused.
std::string text(const char* name, const char* value) {
    return std::string("<vlt:propval name=\"") + name + "\">" + value + "</vlt:propval>";
}
// A property holding an array, where the position of a value is its row: the third Name, Type and
// Width describe the same column. An empty vector still writes the property, with no values, which
// is how a procedure without parameters and a key answer without keys are given.
std::string texts(const char* name, const std::vector<const char*>& values) {
    std::string out = std::string("<vlt:mpropval name=\"") + name + "\" type=\"StringType\">";
    for (const char* value : values) {
        out += std::string("<vlt:value>") + value + "</vlt:value>";
    }
    return out + "</vlt:mpropval>";
}

// The Orders table: an identity key, a text key of a width, a defaulted column with remarks.
const std::string kOrdersColumns = record(
    text("Content", "Columns") + texts("Name", {"Id", "Code", "Total", "Ship Date"}) +
    texts("Type", {" int identity", "varchar", "int", "datetime"}) + texts("Width", {"4", "30", "4", "8"}) +
    texts("IsPrimary", {"True", "True", "False", "False"}) + texts("IsNullable", {"False", "False", "False", "True"}) +
    texts("ColumnDefault", {"", "", "0", ""}) + texts("Remarks", {"", "", "", "when it left"}));

// One row of a foreign-key answer: a column pair of one key, the key's sequence number last.
struct KeyRow {
    const char* key;
    // The pk names are the referenced table, the fk names the table that holds the key.
    // {"FK_Cust", "dbo", "Customers", "Id", "dbo", "Orders", "CustId", "1"} says that
    // dbo.Orders.CustId refers to dbo.Customers.Id.
    const char* pkOwner;
    const char* pkTable;
    const char* pkColumn;
    const char* fkOwner;
    const char* fkTable;
    const char* fkColumn;
    // Kept as text because the answer carries strings. A "1" begins a new key, so the order of the
    // rows matters as much as their values.
    const char* seq;
};

// The eight parallel arrays of the rows, leaving out the property named by `without`.
std::string keyProperties(const std::vector<KeyRow>& rows, const char* without = "") {
    std::vector<std::vector<const char*>> columns(8);
    for (const KeyRow& row : rows) {
        // The order of these values must match `names` below, since only the index joins a value
        // to its property name.
        const char* values[] = {row.key, row.pkOwner, row.pkTable, row.pkColumn,
                                row.fkOwner, row.fkTable, row.fkColumn, row.seq};
        for (std::size_t i = 0; i < 8; ++i) {
            columns[i].push_back(values[i]);
        }
    }
    const char* const names[] = {"FkName", "PKOwner", "PKTableName", "PKColumnName",
                                 "FKOwner", "FKTableName", "FKColumnName", "KeySeq"};
    std::string properties;
    for (std::size_t i = 0; i < 8; ++i) {
        // The array is filled whether or not it is written; it is only skipped here. A `without`
        // that equals none of the eight names leaves the full set in.
        if (std::string(names[i]) != without) {
            properties += texts(names[i], columns[i]);
        }
    }
    return properties;
}
// The rows as one answer record, under that "Content" (none when null).
std::string keyRecord(const char* content, const std::vector<KeyRow>& rows) {
    // The data source's key answer is built with a null content, a table's own read with
    // "ForeignKeysFrom" or "ForeignKeysTo", so one list of rows can serve both routes.
    return record((content != nullptr ? text("Content", content) : std::string()) + keyProperties(rows));
}

// The smallest column answer the key tests need. It has no ColumnDefault or Remarks, and tables
// load from it all the same, so those two arrays are optional.
const std::string kTwoColumns = record(text("Content", "Columns") + texts("Name", {"Id", "CustId"}) +
                                       texts("Type", {"int", "int"}) + texts("Width", {"4", "4"}) +
                                       texts("IsPrimary", {"True", "False"}) + texts("IsNullable", {"False", "True"}));

// The dialog as the parser sees it: the connection, the SQL text, aliases, and the messages shown.
class CatalogueOwner : public iSQLBuilderOwner {
public:
    WideString GetSQLText() const override { return sql; }
    void SetSQLText(const WideString& text) override { sql = text; }
    int GetMode() const override { return 1; }
    void SetSQLReadOnly(bool) override {}
    // Aliases match by exact case, and -1 means unknown. Catalogue indexes start at 1 in these
    // tests, so no table's index can be mistaken for it.
    int FindTableIndexForAlias(const WideString& alias) const override {
        const auto found = aliases.find(plain(alias));
        return found == aliases.end() ? -1 : found->second;
    }
    // Searches the map backwards, from index to alias. StoreTableAlias() keeps at most one alias
    // for a table, so the first match is the only one; a table without an alias gives the empty
    // text.
    WideString LookupTableAlias(int tableIndex) const override {
        for (const auto& [alias, index] : aliases) {
            if (index == tableIndex) {
                // Widens the key byte by byte, so the aliases used in these tests have to be
                // ASCII.
                return WideString(std::u16string(alias.begin(), alias.end()).c_str());
            }
        }
        return WideString(u"");
    }
    void ReplaceInColumnNames(const WideString&, const WideString&) override {}
    // Gives the same data source and user that loadGlobalKeys() passes, so the parser's own reads
    // and the key read are made for one source.
    sqlprotocol::ConnectionSettings GetConnectionInfo() const override {
        sqlprotocol::ConnectionSettings settings;
        settings.dataSource = u"Sales";
        settings.userName = u"ann";
        return settings;
    }
    // Messages and questions go into the same list in the order they come, so a test that checks
    // the list also proves that nothing else was shown.
    void ShowMessage(const WideString& text) override { messages.push_back(plain(text)); }
    // Records the question, then gives the prepared answer. That is No unless a test sets
    // answerYes, so a join the parser asks about is refused by default.
    bool AskYesNo(const WideString& text) override {
        messages.push_back(plain(text));
        return answerYes;
    }
    // Takes away the table's old alias before storing the new one, which keeps one alias for each
    // table. With {"o": 1}, storing "x" for table 1 leaves {"x": 1}; storing an empty alias for
    // table 1 leaves the map empty.
    void StoreTableAlias(int tableIndex, const WideString& alias) override {
        for (auto it = aliases.begin(); it != aliases.end();) {
            // erase() invalidates the iterator it is given, so the loop goes on from the one it
            // returns and steps by hand only when nothing was erased.
            it = it->second == tableIndex ? aliases.erase(it) : std::next(it);
        }
        if (!alias.isEmpty()) {
            // An alias that already belongs to another table passes to this one, since the map
            // holds one index for each alias. Refusing a taken alias is left to the parser, which
            // the gesture steps check.
            aliases[plain(alias)] = tableIndex;
        }
    }

    // What the translation drew, one line each.
    void AddTable(int tableIndex) override { drawn.push_back("table " + std::to_string(tableIndex)); }
    // These lines are compared as a whole list with the expected drawing, so the order of the
    // calls is tested along with their arguments.
    void DoCheck(const WideString& table, const WideString& column) override {
        drawn.push_back("check " + plain(table) + " " + plain(column));
    }
    void AddJoinLink(const WideString& firstTable, const WideString& firstColumn, const WideString& secondTable,
                     const WideString& secondColumn) override {
        drawn.push_back("join " + plain(firstTable) + "." + plain(firstColumn) + " " + plain(secondTable) + "." +
                        plain(secondColumn));
    }
    // A condition without a value, such as IS NULL, leaves nothing after the last bar: "row
    // o.Note|varchar|IS NULL|".
    void AddEntry(const WideString& column, const WideString& type, const WideString& op,
                  const WideString& value) override {
        drawn.push_back("row " + plain(column) + "|" + plain(type) + "|" + plain(op) + "|" + plain(value));
    }

    // Tests that set lobAnyOrder to false play a data source that wants its LOB columns last in
    // the SELECT list.
    bool AllowsLobColumnsAnyOrder() const override { return lobAnyOrder; }
    void SetSQLParameterTypes(const WideString& kinds) override { parameterTypes = plain(kinds); }

    // The one copy of the statement. The parser reads it through GetSQLText() and writes it back
    // through SetSQLText(), so a test sets it before a call and compares it afterwards.
    WideString sql{u""};
    std::vector<std::string> drawn;
    bool lobAnyOrder = true;
    // Starts as a word the parser does not send, so a check for "in" or " " can only pass once
    // SetSQLParameterTypes() has been called.
    std::string parameterTypes = "(none)";
    // The key is the alias in UTF-8, the value the table's index in the parser's catalogue. Tests
    // may fill it directly, which sets an alias without rewriting the statement.
    std::map<std::string, int> aliases;
    std::vector<std::string> messages;
    bool answerYes = false;
};

class SQLCatalogueLoads : public StandInConnection {
protected:
    SQLCatalogueLoads() {
        // The endpoint and the extra GetJobResults2 method are set before logOn(), so the
        // connection logs on with both in place.
        setSetting("RUNNERENDPOINT", "{self}/vlt/runner");
        setMethods(QuillonConnectionTest::connectionScenario().methods + ";GetJobResults2");
        logOn(connection.get());
        // The list is one instance shared by the process and is given a bare pointer. The fixture
        // keeps ownership of the connection.
        CQNServerList::GetInstance().Append(connection.get());
        parser.SetOwner(&owner);
    }
    // Runs before the base class destroys the connection, so the shared list does not carry a
    // dangling pointer into the next test.
    ~SQLCatalogueLoads() override { CQNServerList::GetInstance().Clear(); }

    // The entity's content answers with these records.
    void answer(const std::string& entity, const std::string& records) {
        // The key names the entity without its owner or quotes: the answer for SALES."Order
        // Details" is filed under "Order Details". Two tables of the same name under different
        // owners would share one answer.
        answerOperation("Entity Content|" + entity, records);
    }
    void answerOperation(const std::string& operation, const std::string& records) {
        std::lock_guard<std::mutex> guard(server.stateLock());
        // The number of addresses serves as the next file number: with 3 addresses present the
        // file is /results/3.xml, and adding it makes the next one 4. An entity answered twice
        // gets a second file, so the earlier result is not overwritten.
        const std::string file = "/results/" + std::to_string(server.scenario().addresses.size()) + ".xml";
        server.scenario().addresses[file] = "<vlt:datadoc>" + records + "</vlt:datadoc>";
        standin::Job job;
        job.statuses = {6};
        job.results = {{"ResultFiles", {"{self}" + file}}};
        // Assigning replaces the job filed before under this key. The failure test relies on that
        // to give one table a different answer for each attempt.
        server.scenario().protocolJobs[kReadSchema + "|" + operation] = job;
    }
    // The data source's keys read from the server as the dialog reads them, the first record
    // handed to the parser.
    void loadGlobalKeys(const std::string& records) {
        answerOperation("ForeignKey", records);
        CSQLProtocol protocol;
        // Only the operation, the data source and the user are given. The owner, entity and entity
        // type stay empty, so sent() lists this read as "||".
        protocol.ExecuteReadSchemaTables(u"Sales", u"", u"ann", u"", u"ForeignKey", u"", u"", u"");
        // A failed assertion here leaves only this helper; the calling test goes on with the keys
        // as they were.
        ASSERT_EQ(protocol.WaitForCompletion(), CSQLProtocol::StateCompleted);
        const auto& read = protocol.GetResultRecords();
        // An answer without records is handed on as null, which leaves the parser's keys alone.
        // The parser gets a bare pointer, used while `read` still holds the record. An exception
        // for a malformed answer passes through to the caller.
        parser.SetGlobalForeignKeyInfo(read.getSize() > 0 ? read[0].get() : nullptr);
    }
    // Each key of the entry: "name other (own columns = other columns)", " draws" on the side
    // that draws the join.
    std::vector<std::string> keysOf(const char16_t* name) {
        std::vector<std::string> out;
        const int index = parser.FindTable(WideString(name));
        // A name that is not found gives the same empty list as a table without keys, so an empty
        // result does not prove that the table exists. The check also keeps a negative index out
        // of the unsigned cast below.
        if (index <= 0) {
            return out;
        }
        const SQLTableDef& table = parser.GetTables()[static_cast<std::uint32_t>(index)];
        for (std::uint32_t k = 0; k < table.foreignKeys.getSize(); ++k) {
            const SQLForeignKey& key = table.foreignKeys[k];
            std::string line = plain(key.keyName) + " " + plain(key.otherOwner) + "." + plain(key.otherTable) + " (";
            for (std::uint32_t c = 0; c < key.ownColumns.getSize(); ++c) {
                // Own and other columns are listed in the key's order, so position pairs them:
                // "(A,C = X,Z)" means A goes with X and C with Z.
                line += (c > 0 ? "," : "") + plain(key.ownColumns[c]);
            }
            line += " =";
            for (std::uint32_t c = 0; c < key.otherColumns.getSize(); ++c) {
                line += (c > 0 ? "," : " ") + plain(key.otherColumns[c]);
            }
            out.push_back(line + ")" + (key.joinSide ? " draws" : ""));
        }
        return out;
    }
    // Files a failing job under the same key as answer(), so whichever of the two was called last
    // for an entity decides what its next read gets.
    void fail(const std::string& entity, const char* error) {
        std::lock_guard<std::mutex> guard(server.stateLock());
        standin::Job job;
        job.statuses = {7};
        job.errors = {error};
        server.scenario().protocolJobs[kReadSchema + "|Entity Content|" + entity] = job;
    }
    // "Owner|Entity|Entity Type" of each schema read sent.
    std::vector<std::string> sent() {
        std::lock_guard<std::mutex> guard(server.stateLock());
        std::vector<std::string> out;
        // Holds the launches in the order they came and is not cleared between checks, so counts
        // taken from it cover the whole test so far, failed reads included.
        for (const auto& launch : server.scenario().blockingLaunches) {
            std::map<std::string, std::string> values;
            for (const auto& [name, given] : launch.parameters) {
                // Keeps the first value of each parameter. A name that was not sent reads as empty
                // below, because the map's [] creates it.
                values[name] = given.empty() ? "" : given.front();
            }
            out.push_back(values["Owner"] + "|" + values["Entity"] + "|" + values["Entity Type"]);
        }
        return out;
    }
    // Goes through the parser's normal lookup, so the first call for a table makes it read from
    // the server and adds a line to sent(). An unknown name gives an empty list.
    std::vector<std::string> columnsOf(const char16_t* name) {
        kestrel::Array<WideString> names;
        std::vector<std::string> out;
        if (parser.GetTableColumnsByName(WideString(name), names)) {
            for (std::uint32_t i = 0; i < names.getSize(); ++i) {
                out.push_back(plain(names[i]));
            }
        }
        return out;
    }

    // Declared before the parser, which keeps a pointer to it. Members are destroyed in reverse
    // order, so the owner outlives the parser.
    CatalogueOwner owner;
    SQLParser parser;
};

// The first use reads the columns, "*" and "[All]" first and names quoted as the statement needs
// them; later uses ask the server nothing. Types, tool tips and the qualified list come from them.
TEST_F(SQLCatalogueLoads, ATableIsReadOnceAndDescribedFromWhatWasRead) {
    answer("Orders", kOrdersColumns);
    // Defining only enters the name and gives back its index; the read waits for the first use,
    // here columnsOf().
    const int orders = parser.DefineTable(WideString(u"Table"), WideString(u"dbo.Orders"), WideString(u"dbo"), false);
    // Four columns from the server and the two general entries make six. "Ship Date" is stored
    // with its quotes because of the blank.
    EXPECT_EQ(columnsOf(u"dbo.Orders"), (std::vector<std::string>{"*", "[All]", "Id", "Code", "Total", "\"Ship Date\""}));
    EXPECT_EQ(columnsOf(u"dbo.Orders").size(), 6u);
    EXPECT_EQ(sent(), std::vector<std::string>{"dbo|Orders|Table"}) << "one read for both";
    EXPECT_TRUE(columnsOf(u"Orders").empty()) << "a bare name does not find an owned table";

    struct Case {
        const char16_t* column;
        const char* type;
        const char* tip;
    };
    // The type " int identity" is kept as "int ", without the leading blank and the word identity;
    // the blank left at its end is why the tip shows two before PRIMARY KEY. A width shows for
    // varchar but not for int. A key column shows PRIMARY KEY without NOT NULL, a nullable one
    // shows neither, and remarks follow on a new line. "code" and "TOTAL" show that case is
    // ignored.
    const Case cases[] = {
        {u"dbo.Orders.Id", "int ", "int  PRIMARY KEY"},
        {u"dbo.Orders.code", "varchar", "varchar(30) PRIMARY KEY"},
        {u"dbo.Orders.TOTAL", "int", "int NOT NULL DEFAULT 0"},
        {u"dbo.Orders.\"Ship Date\"", "datetime", "datetime\r\nwhen it left"},
    };
    for (const Case& c : cases) {
        WideString type;
        WideString tip;
        EXPECT_TRUE(parser.GetColumnType(WideString(c.column), type)) << plain(WideString(c.column));
        EXPECT_EQ(plain(type), c.type);
        EXPECT_TRUE(parser.GetColumnToolTip(WideString(c.column), tip));
        EXPECT_EQ(plain(tip), c.tip);
    }
    WideString unused;
    EXPECT_FALSE(parser.GetColumnType(WideString(u"dbo.Orders.Missing"), unused));
    // The table has a Total column and is loaded, yet a name without its table part is not matched
    // against it.
    EXPECT_FALSE(parser.GetColumnType(WideString(u"Total"), unused)) << "no table part";
    EXPECT_FALSE(parser.DescribeColumn(orders, WideString(u""), unused)) << "the table has no remarks";

    // Only loaded tables of the FROM list give columns, under their alias where they have one.
    parser.DefineTable(WideString(u"Table"), WideString(u"dbo.Customers"), WideString(u"dbo"), false);
    owner.aliases["o"] = orders;
    // Customers stands in the FROM list but has not been loaded, so it adds no columns here and is
    // not read for the purpose. Orders is listed under "o" because of the alias set above.
    owner.sql = u"SELECT\r\nFROM dbo.Orders o, dbo.Customers";
    kestrel::Array<WideString> qualified;
    ASSERT_TRUE(parser.GetQualifiedColumns(qualified));
    std::vector<std::string> listed;
    for (std::uint32_t i = 0; i < qualified.getSize(); ++i) {
        listed.push_back(plain(qualified[i]));
    }
    // "*" and "[All]" are entries of the table's own list and are left out of the qualified one.
    EXPECT_EQ(listed, (std::vector<std::string>{"o.Id", "o.Code", "o.Total", "o.\"Ship Date\""}));
    owner.sql = u"SELECT a";
    EXPECT_FALSE(parser.GetQualifiedColumns(qualified)) << "no FROM";
    EXPECT_EQ(sent().size(), 1u) << "the queries load nothing";
}

// A quoted owner or table is sent as the server names it; the entity type follows the kind.
TEST_F(SQLCatalogueLoads, EachLoadSendsTheServersOwnNamesAndType) {
    struct Case {
        const char16_t* kind;
        const char16_t* name;
        bool isFunction;
        const char* entity;
        const char* expected;
    };
    // Inside quotes a doubled quote stands for one and a dot does not split: "my""own"."a.b" is
    // owner my"own and table a.b. A Nickname is asked for as a Table, and a Procedure marked as a
    // function as a Function.
    const Case cases[] = {
        {u"Table", u"SALES.\"Order Details\"", false, "Order Details", "SALES|Order Details|Table"},
        {u"View", u"\"my\"\"own\".\"a.b\"", false, "a.b", "my\"own|a.b|View"},
        {u"Nickname", u"Regions", false, "Regions", "|Regions|Table"},
        {u"Procedure", u"dbo.Tax", true, "Tax", "dbo|Tax|Function"},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        // One record carries the arrays of both kinds, IsPrimary and IsNullable for tables,
        // ColumnType and Position for procedures, so the same answer can load each case.
        answer(c.entity, record(text("Content", "Columns") + texts("Name", {"x"}) + texts("Type", {"int"}) +
                                texts("Width", {"4"}) + texts("IsPrimary", {"False"}) + texts("IsNullable", {"True"}) +
                                texts("ColumnType", {"in"}) + texts("Position", {"1"})));
        // The owner argument is empty for each case, so the owner seen in sent() has been taken
        // from the qualified name itself.
        parser.DefineTable(WideString(c.kind), WideString(c.name), WideString(u""), c.isFunction);
        // Asking for the columns is what sends the read. Without this call the comparison with
        // sent() below would find nothing.
        EXPECT_FALSE(columnsOf(c.name).empty()) << c.expected;
        expected.push_back(c.expected);
    }
    EXPECT_EQ(sent(), expected);
}

// A procedure's parameters are its columns, its "return" only for a function; no "*" entries.
TEST_F(SQLCatalogueLoads, AProceduresParametersAreItsColumns) {
    // Both entries get this same answer, so the difference between their column lists comes only
    // from the function flag given to DefineTable().
    const std::string parameters =
        record(text("Content", "Columns") + texts("Name", {"RETURN_VALUE", "from", "Total"}) +
               texts("Type", {"int", " varchar ", "money"}) + texts("Width", {"4", "10", "8"}) +
               texts("ColumnType", {"return", "in", "out"}) + texts("Position", {"0", "1", "2"}));
    answer("GetOrders", parameters);
    answer("Tax", parameters);
    const int procedure =
        parser.DefineTable(WideString(u"Procedure"), WideString(u"dbo.GetOrders"), WideString(u"dbo"), false);
    parser.DefineTable(WideString(u"Procedure"), WideString(u"dbo.Tax"), WideString(u"dbo"), true);
    // The "return" row is dropped because the entry is no function. "from" is quoted because it is
    // a keyword.
    EXPECT_EQ(columnsOf(u"dbo.GetOrders"), (std::vector<std::string>{"\"from\"", "Total"}));
    EXPECT_EQ(columnsOf(u"dbo.Tax"), (std::vector<std::string>{"RETURN_VALUE", "\"from\"", "Total"}));
    WideString tip;
    // A quoted name is also found whatever its case. The tip shows the type without the blanks the
    // server sent around it, then the width and the direction.
    EXPECT_TRUE(parser.DescribeColumn(procedure, WideString(u"\"FROM\""), tip));
    EXPECT_EQ(plain(tip), "varchar(10) in");
    // The index counts the columns kept, the position is the server's number. With the return row
    // dropped, Total is columns[1] but still has position 2.
    EXPECT_EQ(parser.GetTables()[static_cast<std::uint32_t>(procedure)].columns[1].position, 2);
}

// A failed run throws and leaves the entry unloaded, so the next use reads again; an answer
// without "Content" shows its message, one without columns fails silently, and a short parallel
// array is refused before the entry changes.
TEST_F(SQLCatalogueLoads, AFailedLoadLeavesTheEntryToBeReadAgain) {
    const int orders = parser.DefineTable(WideString(u"Table"), WideString(u"dbo.Orders"), WideString(u"dbo"), false);
    fail("Orders", "Error executing query: no such table");
    try {
        parser.EnsureTableDefLoaded(orders);
        ADD_FAILURE() << "a failed run must throw";
    } catch (const kestrel::Exception& e) {
        const std::string message = plain(WideString(e.what()));
        // rfind() with start 0 can only match at the beginning, so this checks the prefix; the
        // server's own text may stand anywhere after it.
        EXPECT_EQ(message.rfind("Error from SQLProtocol: ", 0), 0u) << message;
        EXPECT_NE(message.find("no such table"), std::string::npos) << message;
    }
    EXPECT_FALSE(parser.GetTables()[static_cast<std::uint32_t>(orders)].loaded);

    // From here on the run itself succeeds and only its content is unusable. Without "Content", or
    // without columns, the load returns false; it throws only when the columns it reads do not
    // agree in length.
    answer("Orders", record(text("Note", "x")));
    EXPECT_FALSE(parser.EnsureTableDefLoaded(orders));
    EXPECT_EQ(owner.messages,
              std::vector<std::string>{"Error: did not find 'Content' property in return from ReadSchemaTables protocol"});
    answer("Orders", record(text("Content", "ForeignKeysFrom")));
    EXPECT_FALSE(parser.EnsureTableDefLoaded(orders));
    EXPECT_EQ(owner.messages.size(), 1u) << "no columns: no message";

    // Two names but one type. If the columns were stored row by row, the first would already be in
    // the table when the second is found to lack its type; the checks below show that none was.
    answer("Orders", record(text("Content", "Columns") + texts("Name", {"Id", "Total"}) + texts("Type", {"int"}) +
                            texts("Width", {"4", "4"}) + texts("IsPrimary", {"True", "False"}) +
                            texts("IsNullable", {"False", "True"})));
    EXPECT_THROW(parser.EnsureTableDefLoaded(orders), kestrel::Exception);
    EXPECT_EQ(parser.GetTables()[static_cast<std::uint32_t>(orders)].columns.getSize(), 0u);
    EXPECT_FALSE(parser.GetTables()[static_cast<std::uint32_t>(orders)].loaded);

    answer("Orders", kOrdersColumns);
    EXPECT_TRUE(parser.EnsureTableDefLoaded(orders));
    EXPECT_EQ(parser.GetTables()[static_cast<std::uint32_t>(orders)].columns.getSize(), 6u);
    // The five reads are the failed run, the answer without "Content", the one without columns,
    // the short array and the good one. Each attempt asked the server again because the entry was
    // still unloaded.
    EXPECT_EQ(sent().size(), 5u);
    EXPECT_THROW(parser.EnsureTableDefLoaded(99), kestrel::InvalidIndexException);
}

// The gestures of the diagram and the WHERE grid from an empty statement, each written into the
// text at once: tables, aliases, columns, joins, WHERE rows and deleting a table.
TEST_F(SQLCatalogueLoads, GesturesRewriteTheStatementStepByStep) {
    answer("Orders", record(text("Content", "Columns") + texts("Name", {"Id", "CustId", "Total", "Note"}) +
                            texts("Type", {"int", "int", "int", "varchar"}) + texts("Width", {"4", "4", "4", "20"}) +
                            texts("IsPrimary", {"True", "False", "False", "False"}) +
                            texts("IsNullable", {"False", "False", "True", "True"})));
    answer("Customers", record(text("Content", "Columns") + texts("Name", {"Id", "Name"}) +
                               texts("Type", {"INT", "varchar"}) + texts("Width", {"4", "30"}) +
                               texts("IsPrimary", {"True", "False"}) + texts("IsNullable", {"False", "True"})));
    const int orders = parser.DefineTable(WideString(u"Table"), WideString(u"dbo.Orders"), WideString(u"dbo"), false);
    const int customers =
        parser.DefineTable(WideString(u"Table"), WideString(u"dbo.Customers"), WideString(u"dbo"), false);
    // Both tables are loaded before the first gesture, so the steps work from known columns and
    // types. The last check of the test shows that they need no further read.
    ASSERT_TRUE(parser.EnsureTableDefLoaded(orders));
    ASSERT_TRUE(parser.EnsureTableDefLoaded(customers));
    const WideString none;  // absent old parts: a new condition

    // The gesture is kept as a function so that it runs only when the loop reaches it. Ticks
    // return nothing, so their step reports true, and the text alone decides whether they worked.
    struct Step {
        const char* gesture;
        std::function<bool()> run;
        bool result;
        const char* text;
    };
    // Each text is the starting point of the next step, so a step cannot be moved or removed
    // alone. Setting an alias also renames the table in the WHERE rows. "*" replaces the single
    // ticks, and "[All]" writes the columns out. int and INT count as the same type, while int and
    // varchar bring up the question. A join is found with its two ends swapped, the last condition
    // takes WHERE with it, and deleting a table also removes its columns and joins.
    const Step steps[] = {
        {"drop Orders", [&] { return parser.DoTable(true, orders); }, true, "SELECT\r\nFROM dbo.Orders"},
        {"drop it again", [&] { return parser.DoTable(true, orders); }, false, "SELECT\r\nFROM dbo.Orders"},
        {"a WHERE row", [&] { return parser.AddContional(WideString(u"dbo.Orders.Total"), WideString(u">"),
                                                         WideString(u"1"), none, none); },
         true, "SELECT\r\nFROM dbo.Orders\r\nWHERE dbo.Orders.Total > 1"},
        {"alias o", [&] { return parser.SetTableAlias(orders, WideString(u"o")); }, true,
         "SELECT\r\nFROM dbo.Orders o\r\nWHERE o.Total > 1"},
        {"alias naming a table", [&] { return parser.SetTableAlias(orders, WideString(u"dbo.Customers")); }, false,
         "SELECT\r\nFROM dbo.Orders o\r\nWHERE o.Total > 1"},
        {"tick Id", [&] { parser.DoCheckCol(true, orders, WideString(u"Id")); return true; }, true,
         "SELECT o.Id\r\nFROM dbo.Orders o\r\nWHERE o.Total > 1"},
        {"tick Note", [&] { parser.DoCheckCol(true, orders, WideString(u"Note")); return true; }, true,
         "SELECT o.Id,o.Note\r\nFROM dbo.Orders o\r\nWHERE o.Total > 1"},
        {"tick *", [&] { parser.DoCheckCol(true, orders, WideString(u"*")); return true; }, true,
         "SELECT o.*\r\nFROM dbo.Orders o\r\nWHERE o.Total > 1"},
        {"tick [All]", [&] { parser.DoCheckCol(true, orders, WideString(u"[all]")); return true; }, true,
         "SELECT o.Id,o.CustId,o.Total,o.Note\r\nFROM dbo.Orders o\r\nWHERE o.Total > 1"},
        {"untick [All]", [&] { parser.DoCheckCol(false, orders, WideString(u"[All]")); return true; }, true,
         "SELECT\r\nFROM dbo.Orders o\r\nWHERE o.Total > 1"},
        {"tick Id again", [&] { parser.DoCheckCol(true, orders, WideString(u"Id")); return true; }, true,
         "SELECT o.Id\r\nFROM dbo.Orders o\r\nWHERE o.Total > 1"},
        {"drop Customers", [&] { return parser.DoTable(true, customers); }, true,
         "SELECT o.Id\r\nFROM dbo.Orders o,dbo.Customers\r\nWHERE o.Total > 1"},
        {"alias c", [&] { return parser.SetTableAlias(customers, WideString(u"c")); }, true,
         "SELECT o.Id\r\nFROM dbo.Orders o,dbo.Customers c\r\nWHERE o.Total > 1"},
        {"alias taken", [&] { return parser.SetTableAlias(customers, WideString(u"o")); }, false,
         "SELECT o.Id\r\nFROM dbo.Orders o,dbo.Customers c\r\nWHERE o.Total > 1"},
        {"int-varchar join, No", [&] { return parser.DoJoin(true, WideString(u"o"), WideString(u"Note"),
                                                             WideString(u"c"), WideString(u"Id")); },
         false, "SELECT o.Id\r\nFROM dbo.Orders o,dbo.Customers c\r\nWHERE o.Total > 1"},
        {"int-INT join", [&] { return parser.DoJoin(true, WideString(u"o"), WideString(u"CustId"), WideString(u"c"),
                                                     WideString(u"Id")); },
         true, "SELECT o.Id\r\nFROM dbo.Orders o,dbo.Customers c\r\nWHERE o.Total > 1\r\nAND o.CustId = c.Id"},
        {"row operator >=", [&] { return parser.AddContional(WideString(u"o.Total"), WideString(u">="),
                                                             WideString(u"1"), WideString(u">"), WideString(u"1")); },
         true, "SELECT o.Id\r\nFROM dbo.Orders o,dbo.Customers c\r\nWHERE o.Total >= 1\r\nAND o.CustId = c.Id"},
        {"join deleted", [&] { return parser.DoJoin(false, WideString(u"c"), WideString(u"Id"), WideString(u"o"),
                                                     WideString(u"CustId")); },
         true, "SELECT o.Id\r\nFROM dbo.Orders o,dbo.Customers c\r\nWHERE o.Total >= 1"},
        {"row deleted", [&] { return parser.RemoveConditional(WideString(u"o.Total"), WideString(u">="),
                                                              WideString(u"1")); },
         true, "SELECT o.Id\r\nFROM dbo.Orders o,dbo.Customers c"},
        {"join without WHERE removed", [&] { return parser.DoJoin(false, WideString(u"c"), WideString(u"Id"),
                                                                   WideString(u"o"), WideString(u"CustId")); },
         false, "SELECT o.Id\r\nFROM dbo.Orders o,dbo.Customers c"},
        {"join again", [&] { return parser.DoJoin(true, WideString(u"o"), WideString(u"CustId"), WideString(u"c"),
                                                   WideString(u"Id")); },
         true, "SELECT o.Id\r\nFROM dbo.Orders o,dbo.Customers c\r\nWHERE o.CustId = c.Id"},
        {"tick c.Name", [&] { parser.DoCheckCol(true, customers, WideString(u"Name")); return true; }, true,
         "SELECT o.Id,c.Name\r\nFROM dbo.Orders o,dbo.Customers c\r\nWHERE o.CustId = c.Id"},
        {"Orders deleted", [&] { return parser.DoTable(false, orders); }, true,
         "SELECT c.Name\r\nFROM dbo.Customers c"},
    };
    for (const Step& step : steps) {
        // The gesture runs inside this check, so the text must be compared after it. A failed step
        // does not stop the loop, and the steps after it may then fail as a consequence.
        EXPECT_EQ(step.run(), step.result) << step.gesture;
        EXPECT_EQ(plain(owner.sql), step.text) << step.gesture;
    }
    EXPECT_TRUE(owner.aliases.count("o") == 0) << "the deleted table's alias went with it";
    // The two refused aliases show no message; they are known only by the false result and the
    // unchanged text.
    EXPECT_EQ(owner.messages.size(), 2u) << "one type question, one missing WHERE";
    // The tables are passed by alias, but the question names each column with its type as the
    // server wrote it, here "INT" in capitals.
    EXPECT_NE(owner.messages[0].find("column \"Note\" of type \"varchar\" and column \"Id\" of type \"INT\""),
              std::string::npos);
    EXPECT_EQ(owner.messages[1], "Unable to remove join; unable to find 'where' statement");
    EXPECT_EQ(sent().size(), 2u) << "each table read once";
}

// A typed statement drawn: tables in FROM order with their aliases, check marks, join links and
// WHERE rows; a procedure call escape; and what cannot be drawn, with its message.
TEST_F(SQLCatalogueLoads, ATypedStatementIsDrawnOrRefusedWithItsReason) {
    answer("Orders", record(text("Content", "Columns") + texts("Name", {"Id", "CustId", "Total", "Note"}) +
                            texts("Type", {"int", "int", "money", "varchar"}) + texts("Width", {"4", "4", "8", "20"}) +
                            texts("IsPrimary", {"True", "False", "False", "False"}) +
                            texts("IsNullable", {"False", "False", "True", "True"})));
    answer("Customers", record(text("Content", "Columns") + texts("Name", {"Id"}) + texts("Type", {"int"}) +
                               texts("Width", {"4"}) + texts("IsPrimary", {"True"}) + texts("IsNullable", {"False"})));
    parser.DefineTable(WideString(u"Table"), WideString(u"dbo.Orders"), WideString(u"dbo"), false);
    parser.DefineTable(WideString(u"Table"), WideString(u"dbo.Customers"), WideString(u"dbo"), false);
    // Indexes follow the order of definition, which gives the numbers expected below: Orders 1,
    // Customers 2, GetOrders 3 and CountOrders 4.
    parser.DefineTable(WideString(u"Procedure"), WideString(u"dbo.GetOrders"), WideString(u"dbo"), false);
    parser.DefineTable(WideString(u"Procedure"), WideString(u"dbo.CountOrders"), WideString(u"dbo"), true);
    const char* const paint = "Unable to paint picture from SQL Statement";

    // The drawing, the messages and the text are compared for refused statements too, so a refusal
    // must leave exactly what is listed. An unknown table after a good one still leaves the good
    // one drawn.
    struct Case {
        const char16_t* sql;
        bool result;
        std::vector<std::string> drawn;
        std::vector<std::string> messages;
        const char* textAfter;  // null: unchanged; setting an alias writes the statement again
    };
    // An expression such as COUNT(o.Id) stays in the text but gets no check mark. The call escape
    // needs a blank after its opening brace, and its keyword may have either case. In the long
    // statement the comparison of two columns becomes a join link and the simple conditions become
    // rows, IS NULL with an empty value. The one in parentheses and the one with its constant
    // first stay in the text but are not drawn as rows.
    const Case cases[] = {
        {u"  ", true, {}, {}, nullptr},
        {u"select o.Id, COUNT(o.Id) from dbo.Orders o", true, {"table 1", "check dbo.Orders Id"}, {},
         "select o.Id, COUNT(o.Id)\r\nfrom dbo.Orders o"},
        {u"SELECT dbo.Orders.Id FROM dbo.Orders o", true, {"table 1"}, {}, "SELECT\r\nFROM dbo.Orders o"},
        {u"SELECT a.x FROM t a ORDER BY a.x", false, {}, {paint}, nullptr},
        {u"SELECT a.x", false, {}, {"No FROM clause found"}, nullptr},
        {u"{ call dbo.GetOrders(?) }", true, {"table 3"}, {}, nullptr},
        {u"{ ? = call dbo.CountOrders(?) }", true, {"table 4"}, {}, nullptr},
        {u"{ CALL dbo.GetOrders(?) }", true, {"table 3"}, {}, nullptr},
        {u"{call dbo.GetOrders(?)}", false, {}, {paint}, nullptr},
        {u"{ call dbo.Missing(?) }", false, {}, {"Unknown procedure 'dbo.Missing'"}, nullptr},
        {u"SELECT o.Id\r\nFROM dbo.Orders o,dbo.Nope", false, {"table 1"}, {"Unknown table 'dbo.Nope'"}, nullptr},
        {u"SELECT o.Id\r\nFROM dbo.Orders o,dbo.Customers c\r\nWHERE o.CustId = c.Id AND o.Total > 100 OR "
         u"o.Note IS NULL AND o.Total = 0.5 AND (o.Total > 100) AND 100 < o.Total",
         true,
         {"table 1", "table 2", "check dbo.Orders Id", "join dbo.Orders.CustId dbo.Customers.Id",
          "row o.Total|money|>|100", "row o.Note|varchar|IS NULL|", "row o.Total|money|=|0.5"},
         {},
         "SELECT o.Id\r\nFROM dbo.Orders o,dbo.Customers c\r\nWHERE o.CustId = c.Id\r\nAND o.Total > 100\r\n"
         "OR o.Note IS NULL\r\nAND o.Total = 0.5\r\nAND (o.Total > 100) \r\nAND 100 < o.Total"},
    };
    for (const Case& c : cases) {
        // The owner is emptied for each case, because an alias stored by the one before would
        // change how the next statement is read. The parser's catalogue stays, so tables already
        // loaded are not read again.
        owner.aliases.clear();
        owner.drawn.clear();
        owner.messages.clear();
        owner.sql = c.sql;
        EXPECT_EQ(parser.TranslateToGraphics(), c.result) << plain(WideString(c.sql));
        EXPECT_EQ(owner.drawn, c.drawn) << plain(WideString(c.sql));
        EXPECT_EQ(owner.messages, c.messages) << plain(WideString(c.sql));
        EXPECT_EQ(plain(owner.sql), c.textAfter != nullptr ? c.textAfter : plain(WideString(c.sql)))
            << plain(WideString(c.sql));
    }
}

// Names that need quotes (a blank, a dot, a keyword) and one that does not (non-ASCII letters)
// stand in the statement as the catalogue holds them and are read back as the same names.
TEST_F(SQLCatalogueLoads, QuotedNamesReadBackAsTheSameCatalogueNames) {
    // The server sends the bare names; the quotes are added when the columns are stored. That is
    // why the drawing and the text below show quotes this answer does not have.
    answer("Order Details", record(text("Content", "Columns") + texts("Name", {"Ship.Date", "select", "Größe"}) +
                                   texts("Type", {"datetime", "int", "int"}) + texts("Width", {"8", "4", "4"}) +
                                   texts("IsPrimary", {"False", "False", "False"}) +
                                   texts("IsNullable", {"True", "True", "True"})));
    const int details = parser.DefineTable(WideString(u"Table"), WideString(u"SALES.\"Order Details\""),
                                           WideString(u"SALES"), false);
    // plain() gives UTF-8, so this comparison needs narrow literals that are UTF-8 as well.
    // "Größe" stays unquoted because letters outside ASCII need no quotes.
    EXPECT_EQ(columnsOf(u"SALES.\"Order Details\""),
              (std::vector<std::string>{"*", "[All]", "\"Ship.Date\"", "\"select\"", "Größe"}));
    WideString type;
    // The name has three dots, and only the two outside quotes separate parts. Splitting at the
    // last dot would look for a column Date" in the wrong table.
    EXPECT_TRUE(parser.GetColumnType(WideString(u"SALES.\"Order Details\".\"Ship.Date\""), type));
    EXPECT_EQ(plain(type), "datetime");

    EXPECT_TRUE(parser.DoTable(true, details));
    EXPECT_TRUE(parser.SetTableAlias(details, WideString(u"d")));
    // Passes the names as the catalogue holds them, quotes included, since those are the names the
    // diagram would hand back for a tick.
    for (const char16_t* column : {u"\"Ship.Date\"", u"\"select\"", u"Größe"}) {
        parser.DoCheckCol(true, details, WideString(column));
    }
    EXPECT_EQ(plain(owner.sql), "SELECT d.\"Ship.Date\",d.\"select\",d.Größe\r\nFROM SALES.\"Order Details\" d");
    // Reads back the statement the ticks have just written. The alias d is resolved to the table
    // again, so the check marks carry its full catalogue name.
    EXPECT_TRUE(parser.TranslateToGraphics());
    EXPECT_EQ(owner.drawn, (std::vector<std::string>{"table 1", "check SALES.\"Order Details\" \"Ship.Date\"",
                                                     "check SALES.\"Order Details\" \"select\"",
                                                     "check SALES.\"Order Details\" Größe"}));
    EXPECT_EQ(sent(), std::vector<std::string>{"SALES|Order Details|Table"});
}

// A procedure placed on the diagram replaces the statement by its call escape, in the four forms,
// and hands its parameters' kinds back; removing it leaves no text and "in".
TEST_F(SQLCatalogueLoads, AProcedurePlacedWritesItsCallAndRemovedLeavesNone) {
    // Fills types, widths and positions to the number of names, because parallel arrays of
    // different lengths are refused. `kinds` is passed separately and must have as many entries as
    // `names`. The positions are all "1", so the expected order of the kinds is that of the rows.
    auto parameters = [](std::vector<const char*> names, std::vector<const char*> kinds) {
        std::vector<const char*> types(names.size(), "int");
        std::vector<const char*> widths(names.size(), "4");
        std::vector<const char*> positions(names.size(), "1");
        return record(text("Content", "Columns") + texts("Name", names) + texts("Type", types) +
                      texts("Width", widths) + texts("ColumnType", kinds) + texts("Position", positions));
    };
    answer("P", parameters({"a", "b"}, {"in", "out"}));
    answer("F", parameters({"@RETURN_VALUE", "a", "b"}, {"return", "in", "out"}));
    answer("G", parameters({"RETURN_VALUE", "a", "b"}, {"return", "in", "out"}));
    answer("N", parameters({}, {}));
    struct Case {
        const char16_t* name;
        bool isFunction;
        const char* call;
        const char* kinds;
    };
    // The return value's name chooses the form: with "@RETURN_VALUE" the call is written "? = call
    // dbo.F", with "RETURN_VALUE" it is "call ? := dbo.G". Either way it gets its own mark outside
    // the parentheses and comes first in the kinds as "out", so two parameters give "out,in,out".
    // A procedure without parameters hands back a single blank.
    const Case cases[] = {
        {u"dbo.P", false, "{ call dbo.P(?, ?) }", "in,out"},
        {u"dbo.F", true, "{ ? = call dbo.F(?, ?) }", "out,in,out"},
        {u"dbo.G", true, "{ call ? := dbo.G(?, ?) }", "out,in,out"},
        {u"dbo.N", false, "{ call dbo.N() }", " "},
    };
    for (const Case& c : cases) {
        const int index = parser.DefineTable(WideString(u"Procedure"), WideString(c.name), WideString(u"dbo"), c.isFunction);
        // Starts each case from an ordinary SELECT, so the check below proves that the call
        // replaces the text instead of being added to it.
        owner.sql = u"SELECT a\r\nFROM t";
        EXPECT_TRUE(parser.DoTable(true, index));
        EXPECT_EQ(plain(owner.sql), c.call);
        EXPECT_EQ(owner.parameterTypes, c.kinds);
        // Removal is tested straight after placing, so the "in" checked below replaces the kinds
        // this case has just set.
        EXPECT_TRUE(parser.DoTable(false, index));
        EXPECT_EQ(plain(owner.sql), "");
        EXPECT_EQ(owner.parameterTypes, "in");
    }
}

// Where the data source wants LOB columns last, a tick that leaves one before another column moves
// it to the end and says so; an untick moves nothing.
TEST_F(SQLCatalogueLoads, ATickMovesLobColumnsLastWhereTheSourceWantsThem) {
    // "TEXT" and "clob" are both treated as LOB types, which shows that the case of the type name
    // does not matter.
    answer("Docs", record(text("Content", "Columns") + texts("Name", {"Id", "Body", "Note"}) +
                          texts("Type", {"int", "TEXT", "clob"}) + texts("Width", {"4", "0", "0"}) +
                          texts("IsPrimary", {"True", "False", "False"}) +
                          texts("IsNullable", {"False", "True", "True"})));
    const int docs = parser.DefineTable(WideString(u"Table"), WideString(u"dbo.Docs"), WideString(u"dbo"), false);
    ASSERT_TRUE(parser.EnsureTableDefLoaded(docs));
    owner.lobAnyOrder = false;
    owner.sql = u"SELECT\r\nFROM dbo.Docs";
    const char* const moved =
        "This database connection requires all LOB columns to be placed at the end of the SELECT statement. "
        "This has been done for you.";
    // `messages` is the number shown since the test began, so a step that shows none repeats the
    // number before it.
    struct Step {
        bool check;
        const char16_t* column;
        const char* text;
        std::size_t messages;
    };
    // Body and Note alone leave no other column behind them, so nothing moves. Ticking Id would
    // leave it after both; they go to the end in their own order, giving Id, Body, Note and the
    // one message. Unticking Note then leaves Id, Body and shows nothing new.
    const Step steps[] = {
        {true, u"Body", "SELECT dbo.Docs.Body\r\nFROM dbo.Docs", 0},
        {true, u"Note", "SELECT dbo.Docs.Body,dbo.Docs.Note\r\nFROM dbo.Docs", 0},
        {true, u"Id", "SELECT dbo.Docs.Id,dbo.Docs.Body,dbo.Docs.Note\r\nFROM dbo.Docs", 1},
        {false, u"Note", "SELECT dbo.Docs.Id,dbo.Docs.Body\r\nFROM dbo.Docs", 1},
    };
    for (const Step& step : steps) {
        parser.DoCheckCol(step.check, docs, WideString(step.column));
        EXPECT_EQ(plain(owner.sql), step.text) << plain(WideString(step.column));
        EXPECT_EQ(owner.messages.size(), step.messages) << plain(WideString(step.column));
    }
    EXPECT_EQ(owner.messages.back(), moved);
}

// A table's own read gives it the keys it holds (the side that draws their joins) and the keys
// that point at it; a key's rows run from sequence "1" to the next "1", rows before the first are
// no key, and column names are kept as the catalogue writes them.
TEST_F(SQLCatalogueLoads, ATablesOwnReadGivesItTheKeysItHoldsAndThoseThatPointAtIt) {
    // One answer holds three records: the columns, the keys Orders holds and the keys that point
    // at it. "Stray" has sequence "2" with no "1" before it and is dropped. FK_Three takes its
    // three rows, and the next "1" closes it and opens FK_Cust.
    answer("Orders",
           kTwoColumns +
               keyRecord("ForeignKeysFrom", {{"Stray", "dbo", "X", "a", "dbo", "Orders", "b", "2"},
                                             {"FK_Three", "SALES", "Items", "X", "dbo", "Orders", "A", "1"},
                                             {"FK_Three", "SALES", "Items", "Y", "dbo", "Orders", "Ship Date", "2"},
                                             {"FK_Three", "SALES", "Items", "Z", "dbo", "Orders", "C", "3"},
                                             {"FK_Cust", "dbo", "Customers", "Id", "dbo", "Orders", "CustId", "1"}}) +
               keyRecord("ForeignKeysTo", {{"FK_Line", "dbo", "Orders", "Id", "HR", "Lines", "OrderId", "1"}}));
    const int orders = parser.DefineTable(WideString(u"Table"), WideString(u"Orders"), WideString(u""), false);
    ASSERT_TRUE(parser.EnsureTableDefLoaded(orders));
    // The keys Orders holds come first and draw. FK_Line points at Orders, so the same table is
    // now the referenced side and does not draw. The blank in Ship Date brings quotes, as in the
    // column list.
    EXPECT_EQ(keysOf(u"Orders"), (std::vector<std::string>{"FK_Three SALES.Items (A,\"Ship Date\",C = X,Y,Z) draws",
                                                          "FK_Cust dbo.Customers (CustId = Id) draws",
                                                          "FK_Line HR.Lines (Id = OrderId)"}));
    // Keys from a table's own read do not count as the data source's, so other tables go on
    // reading theirs.
    EXPECT_FALSE(parser.GlobalForeignKeysLoaded());
}

// The data source's keys replace every table's, each key recorded on both of its tables the
// catalogue holds (found under the names the schema load gives them), the referenced one drawing
// the join; from then on a table's own read keeps the keys it has and asks for a "View".
TEST_F(SQLCatalogueLoads, TheDataSourcesKeysGoOnBothTablesAndOutliveTheTablesOwnReads) {
    answer("Orders", kTwoColumns + keyRecord("ForeignKeysFrom", {{"FK_Old", "dbo", "Gone", "Id", "dbo", "Orders",
                                                                  "CustId", "1"}}));
    const int orders = parser.DefineTable(WideString(u"Table"), WideString(u"Orders"), WideString(u""), false);
    const int customers = parser.DefineTable(WideString(u"Table"), WideString(u"Customers"), WideString(u""), false);
    parser.DefineTable(WideString(u"Table"), WideString(u"SALES.\"Order Details\""), WideString(u"SALES"), false);
    // Gives Orders a key of its own first, so that the later lists can show FK_Old being replaced
    // and not merely joined by the new keys.
    ASSERT_TRUE(parser.EnsureTableDefLoaded(orders));
    ASSERT_EQ(keysOf(u"Orders").size(), 1u);

    // Covers the cases for placing a key: two known tables, a key of two columns, a table that
    // refers to itself, and one whose other table, HR.Regions, is not in the catalogue.
    loadGlobalKeys(keyRecord(nullptr, {{"FK_Cust", "dbo", "Customers", "Id", "dbo", "Orders", "CustId", "1"},
                                       {"FK_Det", "dbo", "Orders", "Id", "SALES", "Order Details", "OrderId", "1"},
                                       {"FK_Det", "dbo", "Orders", "No", "SALES", "Order Details", "Order No", "2"},
                                       {"FK_Self", "none", "Customers", "Id", "none", "Customers", "Parent", "1"},
                                       {"FK_Gone", "dbo", "Orders", "Id", "HR", "Regions", "X", "1"}}));
    EXPECT_TRUE(parser.GlobalForeignKeysLoaded());
    // The drawing side is now the referenced table, the reverse of a table's own read. Entries
    // that draw stand first, which puts FK_Cust last though its row came first. FK_Gone is
    // recorded on Orders alone, because there is no entry for Regions to take the other side.
    EXPECT_EQ(keysOf(u"Orders"), (std::vector<std::string>{"FK_Det SALES.Order Details (Id,No = OrderId,\"Order No\") draws",
                                                          "FK_Gone HR.Regions (Id = X) draws",
                                                          "FK_Cust dbo.Customers (CustId = Id)"}));
    // The self reference appears twice on the same table, once from each side with its columns
    // swapped, and only the referenced side draws, so the join is drawn once.
    EXPECT_EQ(keysOf(u"Customers"), (std::vector<std::string>{"FK_Cust dbo.Orders (Id = CustId) draws",
                                                             "FK_Self none.Customers (Id = Parent) draws",
                                                             "FK_Self none.Customers (Parent = Id)"}));
    EXPECT_EQ(keysOf(u"SALES.\"Order Details\""),
              (std::vector<std::string>{"FK_Det dbo.Orders (OrderId,\"Order No\" = Id,No)"}));

    // Customers has not been read yet. Its answer brings a key on purpose, to show that it is
    // ignored once the data source's keys are in.
    answer("Customers", kTwoColumns + keyRecord("ForeignKeysTo", {{"FK_New", "dbo", "Customers", "Id", "dbo", "X",
                                                                   "Y", "1"}}));
    ASSERT_TRUE(parser.EnsureTableDefLoaded(customers));
    EXPECT_EQ(keysOf(u"Customers").size(), 3u) << "the table's own keys are not read any more";
    // The middle entry is the key read, which names no owner, entity or type. Customers is defined
    // as a Table but asked for as a View, because it is read after the keys.
    EXPECT_EQ(sent(), (std::vector<std::string>{"|Orders|Table", "||", "|Customers|View"}));

    parser.SetGlobalForeignKeyInfo(nullptr);
    EXPECT_EQ(keysOf(u"Customers").size(), 3u) << "no answer: the keys stay";
    // An answer whose arrays are present but empty is a valid one saying that there are no keys,
    // so it clears the lists; a null record, as above, says nothing and clears none.
    loadGlobalKeys(keyRecord(nullptr, {}));
    EXPECT_TRUE(keysOf(u"Orders").empty());
    EXPECT_TRUE(keysOf(u"Customers").empty());
}

// An answer that reports keys ("FkName") but lacks an array, holds a plain text for one, or holds
// fewer rows in one is refused with an error naming it, before any key or column changes.
TEST_F(SQLCatalogueLoads, AMalformedKeyAnswerIsRefusedBeforeAnythingChanges) {
    const std::vector<KeyRow> rows = {{"FK_Cust", "dbo", "Customers", "Id", "dbo", "Orders", "CustId", "1"},
                                      {"FK_Cust", "dbo", "Customers", "No", "dbo", "Orders", "CustNo", "2"}};
    // Seven arrays have two rows and KeySeq has one, so the error can name both numbers: 1 value
    // for 2 keys' rows.
    const std::string shortSeq = (texts("FkName", {"K", "K"}) + texts("PKOwner", {"dbo", "dbo"}) +
                                        texts("PKTableName", {"C", "C"}) + texts("PKColumnName", {"a", "b"}) +
                                        texts("FKOwner", {"dbo", "dbo"}) + texts("FKTableName", {"Orders", "Orders"}) +
                                        texts("FKColumnName", {"x", "y"}) + texts("KeySeq", {"1"}));
    // FKOwner is present with the right text, but as a single value instead of an array, so a
    // check for its presence alone would let it through.
    const std::string plainOwner = (texts("FkName", {"K"}) + texts("PKOwner", {"dbo"}) +
                                          texts("PKTableName", {"C"}) + texts("PKColumnName", {"a"}) +
                                          text("FKOwner", "dbo") + texts("FKTableName", {"Orders"}) +
                                          texts("FKColumnName", {"x"}) + texts("KeySeq", {"1"}));
    struct Case {
        std::string keys;  // the answer's properties
        const char* named;
    };
    const Case cases[] = {
        {keyProperties(rows, "PKColumnName"), "'PKColumnName'"},
        {plainOwner, "'FKOwner'"},
        {shortSeq, "'KeySeq' property has 1 values for 2"},
    };
    // Orders gets a well-formed key first. Without it, "every table keeps its keys" would be
    // tested on empty lists and prove nothing.
    answer("Orders", kTwoColumns + keyRecord("ForeignKeysFrom", rows));
    const int orders = parser.DefineTable(WideString(u"Table"), WideString(u"Orders"), WideString(u""), false);
    parser.DefineTable(WideString(u"Table"), WideString(u"Customers"), WideString(u""), false);
    ASSERT_TRUE(parser.EnsureTableDefLoaded(orders));
    const std::vector<std::string> before = keysOf(u"Orders");
    ASSERT_EQ(before, std::vector<std::string>{"FK_Cust dbo.Customers (CustId,CustNo = Id,No) draws"});

    int entity = 0;
    for (const Case& c : cases) {
        // The table's own read: the columns are not taken either, and it stays to be read again.
        const std::string name = "T" + std::to_string(++entity);
        // The columns in this answer are good and only the keys are bad. An empty column list
        // afterwards therefore shows that the keys are checked before the columns are stored.
        answer(name, kTwoColumns + record(text("Content", "ForeignKeysTo") + c.keys));
        const std::u16string wide(name.begin(), name.end());
        const int index = parser.DefineTable(WideString(u"Table"), WideString(wide.c_str()), WideString(u""), false);
        try {
            parser.EnsureTableDefLoaded(index);
            ADD_FAILURE() << c.named << ": the table's read must be refused";
        } catch (const kestrel::Exception& e) {
            // The error must name the property at fault, so that another exception from the same
            // read does not pass for the expected one.
            EXPECT_NE(plain(WideString(e.what())).find(c.named), std::string::npos) << plain(WideString(e.what()));
        }
        EXPECT_EQ(parser.GetTables()[static_cast<std::uint32_t>(index)].columns.getSize(), 0u) << c.named;
        EXPECT_FALSE(parser.GetTables()[static_cast<std::uint32_t>(index)].loaded) << c.named;

        // The data source's keys: every table keeps the keys it had.
        try {
            // The helper's own run completes; the exception comes from handing the record to the
            // parser and passes out through the helper.
            loadGlobalKeys(record(c.keys));
            ADD_FAILURE() << c.named << ": the data source's keys must be refused";
        } catch (const kestrel::Exception& e) {
            EXPECT_NE(plain(WideString(e.what())).find(c.named), std::string::npos) << plain(WideString(e.what()));
        }
        EXPECT_EQ(keysOf(u"Orders"), before) << c.named;
        // The next round depends on this as well: once the flag is set, a table's own read no
        // longer takes keys, so its malformed ones would not be refused.
        EXPECT_FALSE(parser.GlobalForeignKeysLoaded()) << c.named;
    }
    loadGlobalKeys(keyRecord(nullptr, rows));
    // The good answer is still accepted after the refusals. The key is the same, but " draws" is
    // gone, because with the data source's keys the join is drawn from Customers.
    EXPECT_EQ(keysOf(u"Orders"), std::vector<std::string>{"FK_Cust dbo.Customers (CustId,CustNo = Id,No)"});
}

// The gestures of the diagram and the WHERE grid from an empty statement, each written into the
// text at once, give the golden transcript.
TEST_F(SQLCatalogueLoads, TheGestureScriptWritesTheGoldenTexts) {
    answer("Orders", record(text("Content", "Columns") + texts("Name", {"Id", "CustId", "Name", "Total", "Note"}) +
                            texts("Type", {"int", "int", "varchar", "int", "TEXT"}) +
                            texts("Width", {"4", "4", "20", "4", "0"}) +
                            texts("IsPrimary", {"True", "False", "False", "False", "False"}) +
                            texts("IsNullable", {"False", "False", "True", "True", "True"})));
    answer("Customers", record(text("Content", "Columns") + texts("Name", {"Id", "Name"}) +
                               texts("Type", {"INT", "varchar"}) + texts("Width", {"4", "30"}) +
                               texts("IsPrimary", {"True", "False"}) + texts("IsNullable", {"False", "True"})));
    answer("GetOrders", record(text("Content", "Columns") + texts("Name", {"a", "b"}) + texts("Type", {"int", "int"}) +
                               texts("Width", {"4", "4"}) + texts("ColumnType", {"in", "out"}) +
                               texts("Position", {"1", "2"})));
    // Carries the three catalogue indexes to the script, which needs them to name the tables in
    // its gestures. They are valid only for this parser.
    sqlgesturescript::Tables tables;
    tables.orders = parser.DefineTable(WideString(u"Table"), WideString(u"dbo.Orders"), WideString(u"dbo"), false);
    tables.customers = parser.DefineTable(WideString(u"Table"), WideString(u"dbo.Customers"), WideString(u"dbo"), false);
    tables.procedure =
        parser.DefineTable(WideString(u"Procedure"), WideString(u"dbo.GetOrders"), WideString(u"dbo"), false);
    // Set before the script runs, so the TEXT column Note comes under the rule that LOB columns
    // stand last.
    owner.lobAnyOrder = false;
    const std::string transcript = sqlgesturescript::runGestureScript(parser, owner, tables);
    // The expected texts are found through a path that the build passes in as a macro, so this
    // test also needs that directory at run time.
    EXPECT_EQ(transcript, sqlgesturescript::goldenGestureTexts(QUILLON_SQLDESIGNER_TEST_DATA));
    EXPECT_EQ(owner.parameterTypes, "in") << "the procedure's removal";
    // Nothing is loaded before the script starts, so the three reads, for Orders, Customers and
    // GetOrders, are made by the gestures themselves.
    EXPECT_EQ(sent().size(), 3u) << "each entry read once";
}

// The WHERE grid's rows edited cell by cell over the real statement: the column, then the
// operator, then the value, each written in place into the one condition; a second row appends,
// a changed column keeps its operator and value, and an empty condition row's edit replaces its
// bare column.
TEST_F(SQLCatalogueLoads, TheWhereGridsCellEditsRewriteOneConditionInPlace) {
    answer("Orders", kTwoColumns);
    const int orders = parser.DefineTable(WideString(u"Table"), WideString(u"dbo.Orders"), WideString(u"dbo"), false);
    ASSERT_TRUE(parser.EnsureTableDefLoaded(orders));
    owner.sql = u"SELECT\r\nFROM dbo.Orders";
    // The target passes the grid's edits to this parser, so they end up in owner.sql through the
    // same owner as the diagram's gestures.
    SQLParserConditionTarget target(parser);
    SQLConditionRows rows;
    // The grid needs its empty last row before the first edit, since a new condition is begun by
    // typing into that row.
    rows.EnsureAddRow();
    using Column = SQLConditionRows::Column;
    struct Edit {
        std::size_t row;
        Column column;
        const char16_t* text;
        const char* where;
    };
    // The texts show that an unfinished condition is already in the statement: the column alone,
    // then with its operator, then with its value. Each edit must find what the one before wrote,
    // so their order is fixed. Row 1 is the add row that appeared when row 0 was filled. The last
    // edit changes only the column of row 0, and its > and 100 stay.
    const Edit edits[] = {
        {0, Column::ColumnName, u"dbo.Orders.Id", "WHERE dbo.Orders.Id"},
        {0, Column::Operator, u">", "WHERE dbo.Orders.Id >"},
        {0, Column::Value, u"100", "WHERE dbo.Orders.Id > 100"},
        {1, Column::ColumnName, u"dbo.Orders.CustId", "WHERE dbo.Orders.Id > 100\r\nAND dbo.Orders.CustId"},
        {1, Column::Operator, u"IS NULL", "WHERE dbo.Orders.Id > 100\r\nAND dbo.Orders.CustId IS NULL"},
        {0, Column::ColumnName, u"dbo.Orders.CustId",
         "WHERE dbo.Orders.CustId IS NULL\r\nAND dbo.Orders.CustId > 100"},
    };
    for (const Edit& edit : edits) {
        // Adds the expected WHERE text to any failure in this round, which tells the edits apart.
        SCOPED_TRACE(edit.where);
        EXPECT_TRUE(rows.EndEdit(edit.row, edit.column, edit.text, false, target));
        const std::string text = plain(owner.sql);
        // Compares from WHERE to the end. When there is no WHERE the start is text.size(), which
        // gives an empty string; substr() would throw if it were handed npos.
        EXPECT_EQ(text.substr(text.find("WHERE") == std::string::npos ? text.size() : text.find("WHERE")), edit.where);
    }
    // Filling an add row makes a new one below it, while changing a filled row does not, so six
    // edits over two rows leave three.
    EXPECT_EQ(rows.Count(), 3u) << "two conditions and the add row";
}

}  // namespace sqlcataloguetest
