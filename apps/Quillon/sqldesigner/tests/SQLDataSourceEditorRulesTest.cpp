// The data-source editor's rules: a record of each type loaded and saved again, the checks before a
// save in their order, the drivers' ports and labels, the DSN and JDBC selections, the test's
// placeholder credentials and answers, and the clone's record.
#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <utility>
#include <vector>

#include "kestrel/BooleanValue.h"
#include "kestrel/Constants.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "sqldesigner/model/SQLDataSourceEditorRules.h"
#include "zqbaseclient/PropertyCollection.h"

namespace sqldatasourceeditortest {

using kestrel::test::narrow;
using Rules = CSQLDataSourceEditorRules;

using Texts = std::vector<std::pair<const char16_t*, const char16_t*>>;

// Properties are defined in the order given, all as text with the flag 0. That order matters
// because describe() prints a collection by index, so MakeClone's expected text depends on it.
kestrel::Ptr<kestrel::iPropertyCollection> recordOf(const Texts& texts) {
    kestrel::Ptr<kestrel::iPropertyCollection> record(CPropertyCollection::newInstance());
    for (const auto& [name, value] : texts) {
        record->define(name, value, 0);
    }
    return record;
}

// The record's properties in order as "name=value", arrays joined by "|".
std::string describe(const kestrel::iPropertyCollection& record) {
    std::string out;
    for (std::uint32_t i = 0; i < record.getSize(); ++i) {
        const kestrel::iProperty* property = record.get(i);
        kestrel::Array<kestrel::WideString> values;
        // Reading every value as an array gives scalars and arrays one path: a plain text arrives
        // as one element and prints without a "|".
        property->getValue().getArray(values);
        out += narrow(property->getName()) + "=";
        for (std::uint32_t v = 0; v < values.getSize(); ++v) {
            out += (v > 0 ? "|" : "") + narrow(values[v].c_str());
        }
        // A value may hold line breaks itself. InitialSQL "set a\nset b" therefore prints over two
        // lines, and the expected texts are written that way.
        out += "\n";
    }
    return out;
}

// The order of the records is kept, because selections are positions in these lists.
Rules::Records recordsOf(const std::vector<Texts>& all) {
    Rules::Records records;
    for (const Texts& texts : all) {
        records.add(recordOf(texts));
    }
    return records;
}

// DSN selections count from 0 here, so Orders is 0 and Books is 1. Orders has a driver but no
// description and Books the reverse, which lets the tests tell the line text from the tooltip
// text.
const Rules::Records kDsns = recordsOf({{{u"Name", u"Orders"}, {u"Driver", u"PostgreSQL Unicode"}},
                                        {{u"Name", u"Books"}, {u"Description", u"Library"}}});
const Rules::Records kDrivers = recordsOf({{{u"Class", u"org.h2.Driver"}, {u"ConnectionString", u"jdbc:h2:mem"}},
                                           {{u"Class", u"com.acme.Jdbc"}}});

// Each record goes through Load, the two list lookups and Save, and the whole result is compared
// as text. This pins the order of the properties and also which ones are left out, such as a
// Username that was never given.
TEST(SQLDataSourceEditorRules, EachTypeLoadsAndSavesItsProperties) {
    struct Case {
        const char* what;
        Texts record;
        std::string saved;
    };
    // None of these records carries security properties, so each save ends with the default pair
    // everybody and Write. The type may be missing as well: the third record comes out as ODBC,
    // while the fourth, with an empty Type beside a JDBCDriver, comes out as JDBC.
    const Case cases[] = {
        {"an OS-defined DSN",
         {{u"Name", u"Sales"}, {u"Type", u"DSN"}, {u"DSNName", u"orders"}, {u"Username", u"db"}, {u"Password", u"pw"}},
         "Name=Sales\nOriginalName=Sales\nUsername=db\nPassword=pw\nType=DSN\nDSNName=Orders\n"
         "DSNDriver=PostgreSQL Unicode\nSecurityRole=everybody\nSecurityPrivilege=Write\n"},
        {"a provided driver of the latest version",
         {{u"Name", u"Stock"}, {u"Type", u"ODBC"}, {u"DataDirectDriver", u"DB2"}, {u"Server", u"db2.host"},
          {u"Port", u"50000"}, {u"ServiceID", u"STOCK"}, {u"Package", u"PKG"}, {u"ExtraConnectionSettings", u"x=1"},
          {u"AdminPrivilege", u"Write"}},
         "Name=Stock\nOriginalName=Stock\nType=ODBC\nDataDirectDriver=DB2\nServer=db2.host\nPort=50000\n"
         "ServiceID=STOCK\nPackage=PKG\nExtraConnectionSettings=x=1\nAdminPrivilege=Write\n"
         "SecurityRole=everybody\nSecurityPrivilege=Write\n"},
        {"a pinned driver version, an unknown driver read as Oracle",
         {{u"Name", u"Old"}, {u"DataDirectDriver", u"Informix"}, {u"DataDirectVersion", u"5.3"}},
         "Name=Old\nOriginalName=Old\nType=ODBC\nDataDirectDriver=Oracle\nDataDirectVersion=5.3\n"
         "SecurityRole=everybody\nSecurityPrivilege=Write\n"},
        {"a JDBC driver with proxy authentication",
         {{u"Name", u"J"}, {u"Type", u""}, {u"JDBCDriver", u"ORG.H2.DRIVER"}, {u"ConnectionString", u"jdbc:h2:x"},
          {u"ProxyAuthentication", u"True"}, {u"Description", u"d"}, {u"InitialSQL", u"set a\nset b"}},
         "Name=J\nOriginalName=J\nDescription=d\nInitialSQL=set a\nset b\nType=JDBC\nJDBCDriver=org.h2.Driver\n"
         "ConnectionString=jdbc:h2:x\nProxyAuthentication=True\nSecurityRole=everybody\nSecurityPrivilege=Write\n"},
    };
    for (const Case& c : cases) {
        const auto record = recordOf(c.record);
        SQLDataSourceFields fields;
        CSQLDataSourcePermissions permissions;
        Rules::Load(*record, fields, permissions);
        // Load supplies the stored names, and the positions in the current lists are looked up
        // from them, so these two calls belong between Load and Save. Case is ignored: "orders"
        // finds record 0, and the saved record then has the list's spelling "Orders" and its
        // driver "PostgreSQL Unicode". In the same way "ORG.H2.DRIVER" is saved as
        // "org.h2.Driver".
        fields.dsn = Rules::FindDsn(kDsns, fields.dsnName);
        fields.jdbcItem = Rules::FindJdbcItem(kDrivers, fields.jdbcClass);
        const auto saved = Rules::Save(fields, kDsns, kDrivers, record.get(), permissions);
        EXPECT_EQ(describe(*saved), c.saved) << c.what;
    }
}

TEST(SQLDataSourceEditorRules, PermissionsTravelAsTwoArraysAndAnOptionCountsOnlyWithItsValue) {
    // Neither option holds the value that turns it on, which is "True" for the proxy and "Write"
    // for the admin privilege. Both load as false, and the save drops both properties instead of
    // copying the old text.
    auto record = recordOf({{u"Name", u"S"}, {u"ProxyAuthentication", u"yes"}, {u"AdminPrivilege", u"Read"}});
    // recordOf() defines texts alone, so the arrays are built here and defined before Load reads
    // the record. They have equal length, with the role and its privilege at the same position.
    kestrel::StringArrayValue roles;
    roles.add(u"ann;User");
    roles.add(u"everybody");
    kestrel::StringArrayValue privileges;
    privileges.add(u"Write");
    privileges.add(u"Write");
    record->define(VLT_SecurityRole, roles, 0);
    record->define(VLT_SecurityPrivilege, privileges, 0);
    SQLDataSourceFields fields;
    CSQLDataSourcePermissions permissions;
    Rules::Load(*record, fields, permissions);
    EXPECT_FALSE(fields.proxyAuthentication);
    EXPECT_FALSE(fields.adminPortal);
    EXPECT_EQ(fields.type, SQLDataSourceFields::TypeODBC) << "no type is a provided driver";
    // No driver was named in the record, and none is written. That differs from an unknown name
    // such as "Informix", which is saved as Oracle.
    const auto saved = Rules::Save(fields, kDsns, kDrivers, record.get(), permissions);
    EXPECT_EQ(describe(*saved), "Name=S\nOriginalName=S\nType=ODBC\nSecurityRole=ann;User|everybody\n"
                                "SecurityPrivilege=Write|Read\n");
}

TEST(SQLDataSourceEditorRules, TheChecksBeforeASaveComeInOrder) {
    // This baseline passes every check, so a case can spoil one thing and see its message. Driver
    // 3 is DB2, which also demands a package, so a single starting point serves the server,
    // database and package checks.
    SQLDataSourceFields odbc;
    odbc.name = u"S";
    odbc.type = SQLDataSourceFields::TypeODBC;
    odbc.driver = 3;
    odbc.server = u"h";
    odbc.serviceId = u"db";
    odbc.package = u"p";
    odbc.port = u"1";
    struct Case {
        const char* what;
        std::function<void(SQLDataSourceFields&)> change;
        // An empty message means that the fields may be saved.
        const char* message;
    };
    const Case cases[] = {
        {"all given", [](SQLDataSourceFields&) {}, ""},
        {"no name", [](SQLDataSourceFields& f) { f.name = u""; }, "Name of Data Source must be provided"},
        {"no DSN", [](SQLDataSourceFields& f) { f.type = SQLDataSourceFields::TypeDSN; },
         "For DSN type Data Sources, a DSN must be selected"},
        {"no driver", [](SQLDataSourceFields& f) { f.driver = -1; }, "For ODBC type Data Sources, a Driver must be selected"},
        {"no server", [](SQLDataSourceFields& f) { f.server = u""; }, "For ODBC type Data Sources, a Server must be specified"},
        {"no database", [](SQLDataSourceFields& f) { f.serviceId = u""; }, "For the DB2 driver a Database must be specified"},
        {"no service id", [](SQLDataSourceFields& f) { f.serviceId = u""; f.driver = 0; },
         "For the Oracle driver a ServiceID must be specified"},
        {"no package", [](SQLDataSourceFields& f) { f.package = u""; },
         "For the DB2 driver a Package Collection must be specified"},
        {"no port", [](SQLDataSourceFields& f) { f.port = u""; f.driver = 1; }, "For the MySQL driver the port must be specified"},
        {"no port needed", [](SQLDataSourceFields& f) { f.port = u""; f.driver = 2; }, ""},
        {"the prompt item", [](SQLDataSourceFields& f) { f.type = SQLDataSourceFields::TypeJDBC; f.jdbcItem = 0; },
         "For JDBC type Data Sources, the driver must be specified"},
        {"no connection string", [](SQLDataSourceFields& f) { f.type = SQLDataSourceFields::TypeJDBC; f.jdbcItem = 1; },
         "For JDBC type Data Sources, the connection string must be specified"},
        {"proxy without user",
         [](SQLDataSourceFields& f) {
             // The proxy check is reached once the earlier JDBC checks pass, so a driver item and
             // a connection string are filled in first. The "prompt item" case shows the order: it
             // lacks both, and the message about the driver wins.
             f.type = SQLDataSourceFields::TypeJDBC;
             f.jdbcItem = 1;
             f.connectionString = u"c";
             f.proxyAuthentication = true;
         },
         "When Proxy Authentication is selected, the username must be specified"},
    };
    for (const Case& c : cases) {
        // Each case changes its own copy, so no change carries over into the next one.
        SQLDataSourceFields fields = odbc;
        c.change(fields);
        EXPECT_EQ(narrow(Rules::Validate(fields).c_str()), c.message) << c.what;
    }
    // Ports are texts, and an empty one means the driver has no usual port; driver 2 is also the
    // one that validates without a port above. With no driver selected, -1, the label is the same
    // as Oracle's and the package stays hidden.
    const struct {
        int driver;
        const char* port;
        const char* label;
        bool package;
    } drivers[] = {{0, "1521", "ServiceID:", false}, {1, "3306", "Database:", false}, {2, "", "Database:", false},
                   {3, "50000", "Database:", true}, {-1, "", "ServiceID:", false}};
    for (const auto& d : drivers) {
        EXPECT_EQ(narrow(Rules::UsualPort(d.driver).c_str()), d.port) << d.driver;
        EXPECT_EQ(narrow(Rules::ServiceLabel(d.driver).c_str()), d.label) << d.driver;
        EXPECT_EQ(Rules::ShowsPackage(d.driver), d.package) << d.driver;
    }
}

TEST(SQLDataSourceEditorRules, SelectionsTipsTestsAndTheClone) {
    // A name that is not in the list gives -1, as 0 would be a real DSN.
    EXPECT_EQ(Rules::FindDsn(kDsns, kestrel::WideString(u"gone")), -1);
    // The match ignores case and lands on the second record, index 1, which becomes item 2 behind
    // the prompt.
    EXPECT_EQ(Rules::FindJdbcItem(kDrivers, kestrel::WideString(u"com.acme.jdbc")), 2);
    EXPECT_EQ(narrow(Rules::DsnLine(*kDsns[1]).c_str()), "Books (Library)");
    EXPECT_EQ(narrow(Rules::DsnTooltip(kDsns, 0).c_str()), "Orders: PostgreSQL Unicode");
    // A position beyond the two records yields an empty tooltip.
    EXPECT_EQ(narrow(Rules::DsnTooltip(kDsns, 5).c_str()), "");

    // The test of a provided driver without user logs in with the placeholder; a later save writes none.
    SQLDataSourceFields fields;
    fields.name = u"S";
    fields.type = SQLDataSourceFields::TypeODBC;
    CSQLDataSourcePermissions permissions;
    // No record is loaded in this test, so the permissions are set up directly before Save uses
    // them.
    permissions.LoadSecurity();
    const auto tested = Rules::Save(fields, kDsns, kDrivers, nullptr, permissions);
    // The credentials are added to the tested record in place, while the fields keep their empty
    // user name. The temporary word lives until the end of this statement, so its c_str() is valid
    // for the call.
    Rules::UsePlaceholderCredentials(*tested, fields, Rules::PlaceholderWord(u"").c_str());
    EXPECT_NE(describe(*tested).find("Username=guest\nPassword=guest\n"), std::string::npos) << describe(*tested);
    // The tested record, now holding the placeholder, is passed as the previous one. The user name
    // and password must still be absent afterwards, so a test cannot leave them in the stored data
    // source.
    const auto later = Rules::Save(fields, kDsns, kDrivers, tested.get(), permissions);
    EXPECT_EQ(describe(*later).find("Username"), std::string::npos);
    EXPECT_EQ(describe(*later).find("Password"), std::string::npos);
    // This comparison is exact, unlike the DSN and driver lookups: "tests" is returned as it is,
    // while "Tests" and an empty word both give "guest".
    EXPECT_EQ(narrow(Rules::PlaceholderWord(u"tests").c_str()), "tests");
    EXPECT_EQ(narrow(Rules::PlaceholderWord(u"Tests").c_str()), "guest");

    // The text is cut where "HandleODBCError" begins, which leaves the space before it in the
    // result.
    EXPECT_EQ(narrow(Rules::TestFailureText(kestrel::WideString(u"refused HandleODBCError x")).c_str()), "refused ");
    EXPECT_EQ(narrow(Rules::TestAnswerText(recordsOf({{{u"Status", u"Failed"}, {u"ErrorText", u"no host"}}})).c_str()),
              "Failed: no host");
    // Without a Status the error text stands alone, with no leading ": ".
    EXPECT_EQ(narrow(Rules::TestAnswerText(recordsOf({{{u"ErrorText", u"no host"}}})).c_str()), "no host");
    kestrel::Ptr<kestrel::iPropertyCollection> denied(CPropertyCollection::newInstance());
    // The flag is defined as a real boolean, which recordOf() cannot do as it stores texts.
    denied->define(u"WriteAccess", kestrel::BooleanValue(false), 0);
    Rules::Records answer;
    answer.add(denied);
    EXPECT_TRUE(Rules::LosesWriteAccess(answer));
    // An empty answer does not count as losing write access; the record above says so with an
    // explicit false.
    EXPECT_FALSE(Rules::LosesWriteAccess(Rules::Records()));

    EXPECT_EQ(narrow(Rules::CloneNameRefusal(kestrel::WideString(u"")).c_str()), "Name of Data Source must be provided");
    // An empty refusal means that the name is accepted.
    EXPECT_TRUE(Rules::CloneNameRefusal(kestrel::WideString(u"Copy")).isEmpty());
    auto clone = recordOf({{u"Name", u"Sales"}, {u"OriginalName", u"Sales"}});
    // The record is renamed in place: Name becomes "Copy" and keeps its position, while
    // OriginalName still says "Sales".
    Rules::MakeClone(*clone, kestrel::WideString(u"Copy"));
    EXPECT_EQ(describe(*clone), "Name=Copy\nOriginalName=Sales\n");
}

}  // namespace sqldatasourceeditortest
