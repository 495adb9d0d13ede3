// The data-source list dialog's rules over server records: the selection it opens with and keeps,
// the lines and tips, the note on the credentials, the Edit button, the refused record and the
// question after a failed log-in.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kestrelCoreTestSupport/TestSupport.h"
#include "sqldesigner/model/SQLDataSourceListRules.h"
#include "zqbaseclient/PropertyCollection.h"

namespace sqldatasourcelisttest {

using kestrel::test::narrow;
using Rules = CSQLDataSourceListRules;

// Turns a list of name and value pairs into a newly created property collection. A name left out
// of the list is not defined at all, which differs from a name defined with an empty text: both
// kinds occur in the data below. An empty list gives a record without properties, as the
// credentials test uses it.
kestrel::Ptr<kestrel::iPropertyCollection> recordOf(const std::vector<std::pair<const char16_t*, const char16_t*>>& texts) {
    kestrel::Ptr<kestrel::iPropertyCollection> record(CPropertyCollection::newInstance());
    for (const auto& [name, value] : texts) {
        record->define(name, value, 0);
    }
    return record;
}

// The order matters, because the tests address these records by index. Record 1 has no Name and
// gets no line in the list, so line positions and record indexes part from there on: Stock is the
// second line but record 2. Records 0, 2 and 3 carry the privileges Write, Read and None, which
// the button and refusal checks depend on.
Rules::Records records() {
    Rules::Records out;
    out.add(recordOf({{u"Name", u"Sales"}, {u"Description", u"Orders"}, {u"Type", u"ODBC"}, {u"Privilege", u"Write"}}));
    out.add(recordOf({{u"Description", u"no name"}}));
    out.add(recordOf({{u"Name", u"Stock"}, {u"Type", u"DSN"}, {u"Privilege", u"Read"}}));
    out.add(recordOf({{u"Name", u"Ledger"}, {u"Type", u""}, {u"Privilege", u"None"}}));
    return out;
}

TEST(SQLDataSourceListRules, LinesTipsAndTheSelectionOfAName) {
    const Rules::Records all = records();
    // Starts at -2, which is neither a record index nor the -1 that stands for no selection, so
    // the check for 2 below holds only if Lines sets it.
    int selected = -2;
    const std::vector<Rules::Line> lines = Rules::Lines(all, kestrel::WideString(u"DataSource=stock"), selected);
    std::vector<std::string> texts;
    for (const Rules::Line& line : lines) {
        // Text and record index are joined by "@", so one comparison covers the wording, the order
        // and the gap left by record 1.
        texts.push_back(narrow(line.text.c_str()) + "@" + std::to_string(line.record));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Sales (Orders)@0", "Stock@2", "Ledger@3"}));
    EXPECT_EQ(selected, 2) << "the name matches in another case";
    EXPECT_EQ(narrow(Rules::SelectionOf(all, selected, kestrel::WideString(u"stock")).c_str()), "DataSource=Stock")
        << "the list's spelling";
    // With no line selected, an initial data source is dropped and the answer is empty, even
    // though a record named Stock exists. A connection name, on the next line, is kept as it came.
    EXPECT_EQ(narrow(Rules::SelectionOf(all, -1, kestrel::WideString(u"DataSource=Stock")).c_str()), "");
    EXPECT_EQ(narrow(Rules::SelectionOf(all, -1, kestrel::WideString(u"Name=c")).c_str()), "Name=c");

    const struct {
        int index;
        const char* tip;
    } tips[] = {{0, "Sales (Orders): Quillon Provided ODBC Driver"}, {2, "Stock: OS Defined ODBC DSN"},
                {3, "Ledger: JDBC"}, {4, ""}, {-1, ""}};
    // Index 4 is one past the last record and -1 lies before the first; both must give an empty
    // tip instead of an access outside the list. Record 3 has an empty Type and is expected to
    // read JDBC.
    for (const auto& t : tips) {
        EXPECT_EQ(narrow(Rules::Tooltip(all, t.index).c_str()), t.tip) << t.index;
    }

    // The prefix is matched without regard to case and removed once: "datasource=Name=c" leaves
    // "Name=c", which then counts as a connection name. A bare "Sales" has no prefix and gives an
    // empty selection.
    const struct {
        const char16_t* initial;
        const char* selection;
        bool connection;
    } openings[] = {{u"DataSource=Sales", "Sales", false},
                    {u"datasource=Name=c", "Name=c", true},
                    {u"Sales", "", false},
                    {u"", "", false}};
    for (const auto& o : openings) {
        const kestrel::WideString selection = Rules::InitialSelection(o.initial);
        EXPECT_EQ(narrow(selection.c_str()), o.selection) << narrow(o.initial);
        EXPECT_EQ(Rules::IsConnectionName(selection), o.connection) << narrow(o.initial);
    }
    EXPECT_EQ(narrow(Rules::ConnectionNameOf(kestrel::WideString(u"Name=c")).c_str()), "c");
}

TEST(SQLDataSourceListRules, TheCredentialsNoteAndTheEditButton) {
    const char* admin = "Your system administrator configured your server to use a default username and password.";
    const char* openConnection =
        "The username and password settings for this connection are defined on the SQL Open Connection component";
    const char* access = "Microsoft Access does not require a username or password.";
    const char* noUser = "There is no username parameter on the current Component/Protocol (e.g. DSN has been promoted).";
    // The rows also fix which note wins. A connection name outranks a predefined user, since the
    // first and third rows differ in nothing else. The Access row lacks a Username just as the row
    // after it does, yet the Access note is expected. The last two rows differ in userSupplied
    // alone.
    const struct {
        const char* what;
        std::vector<std::pair<const char16_t*, const char16_t*>> record;
        const char16_t* connection;
        bool userSupplied;
        const char* note;
    } notes[] = {
        {"a predefined user", {{u"Username", u"db"}}, u"", true, admin},
        {"a predefined user with proxy authentication", {{u"Username", u"db"}, {u"ProxyAuthentication", u"True"}}, u"",
         true, ""},
        {"a connection name", {{u"Username", u"db"}}, u"c", true, openConnection},
        {"an Access DSN", {{u"DSNDriver", u"Microsoft Access Driver (*.mdb)"}}, u"", false, access},
        {"no user-name parameter", {}, u"", false, noUser},
        {"the user types them", {}, u"", true, ""},
    };
    for (const auto& n : notes) {
        // The named pointer keeps the record alive while the raw pointer from get() is in use.
        const auto record = recordOf(n.record);
        EXPECT_EQ(narrow(Rules::CredentialsNote(record.get(), kestrel::WideString(n.connection), n.userSupplied).c_str()),
                  n.note)
            << n.what;
    }

    const Rules::Records all = records();
    // With editing enabled, Write gives Edit, Read gives View and None gives Hidden. With editing
    // disabled, even the Write record gets no button.
    const struct {
        bool enabled;
        int record;
        Rules::EditButton button;
    } buttons[] = {{true, 0, Rules::EditButton::Edit},   {true, 2, Rules::EditButton::View},
                   {true, 3, Rules::EditButton::Hidden}, {true, -1, Rules::EditButton::Hidden},
                   {false, 0, Rules::EditButton::Hidden}};
    for (const auto& b : buttons) {
        // A negative index stands for no record and becomes a null pointer. The test comes before
        // the cast because -1 as an unsigned 32-bit index would be 4294967295.
        const kestrel::iPropertyCollection* record = b.record >= 0 ? all[static_cast<std::uint32_t>(b.record)].get() : nullptr;
        EXPECT_EQ(Rules::EditButtonOf(b.enabled, record), b.button) << b.record << " " << b.enabled;
    }
    const auto execute = recordOf({{u"Name", u"X"}, {u"Privilege", u"Execute"}});
    EXPECT_EQ(Rules::EditButtonOf(true, execute.get()), Rules::EditButton::Hidden);
    // Hidden button and refusal are separate answers: a null record hides the button but is not
    // refused, while a record with the privilege None does both.
    EXPECT_TRUE(Rules::IsRefused(all[3].get()));
    EXPECT_FALSE(Rules::IsRefused(all[2].get()));
    EXPECT_FALSE(Rules::IsRefused(nullptr));
}

TEST(SQLDataSourceListRules, TheQuestionAfterAFailedLogIn) {
    // The error text is cut before the HandleODBCError marker or the class name, together with the
    // blanks in front, and the question is appended after a full stop. An empty error is replaced
    // by a default sentence that already ends in one, hence the two dots in the second row.
    const struct {
        const char16_t* error;
        const char* question;
    } rows[] = {
        {u"m HandleODBCError d", "m. Do you wish to continue?"},
        {u"", "Log in failure for this Data Source configuration.. Do you wish to continue?"},
        {u"Error: refused  com.veltrane.sql.Failure at x", "Error: refused. Do you wish to continue?"},
        {u"plain", "plain. Do you wish to continue?"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(narrow(Rules::LogInFailureQuestion(kestrel::WideString(r.error)).c_str()), r.question);
    }
}

}  // namespace sqldatasourcelisttest
