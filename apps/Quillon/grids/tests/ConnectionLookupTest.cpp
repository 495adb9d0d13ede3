// FindConnectionInfo: which connection component of the protocols around a node answers a name,
// and what it fills in.
#include <gtest/gtest.h>

#include <string>

#include "grids/model/ConnectionLookup.h"
#include "grids/tests/ParameterFixtures.h"
#include "Xylem/ComponentInfo.h"
#include "kestrel/Constants.h"

namespace {

// Sets up scripted nodes in nested protocols and asks for a connection by name, starting from a
// grid's node. The search has to leave the node's own document, where a decoy carries the name,
// and find the component in the document around the subprotocol. The flag after the name picks
// which set of parameter names is read, and the filled ConnectionInfo shows what becomes of a
// missing value.
std::u16string lookupText(const kestrel::WideString& value) { return value.c_str() != nullptr ? value.c_str() : u""; }

// A grid's node inside a subprotocol whose document holds another component with the name, and
// the enclosing protocol's document with the connection components.
class ConnectionLookup : public ::testing::Test {
protected:
    void SetUp() override {
        connectionClass->setClassName("Veltrane.OpenODBCConnection.1");
        otherClass->setClassName("Veltrane.OpenODBCConnection.2");
        decoy.component = otherClass.get();
        // The wanted name under another class name, first in the nearest document: a match by name
        // alone would stop here and miss "dsn1".
        decoy.parameters.add(u"Connection Name", VLT_StringType, 2, u"sales");
        node.enclosing = &subprotocol;
        node.documentComponents = {&decoy, &node};
        sales.component = connectionClass.get();
        sales.enclosing = &top;
        // Resolved through the enclosing protocol: "$(Db)" reads Db on top, which holds "sales",
        // so a lookup of "sales" matches.
        sales.parameters.add(u"Connection Name", VLT_StringType, 2, u"$(Db)");
        sales.parameters.add(u"Data Source", VLT_StringType, 2, u"dsn1");
        sales.parameters.add(u"Secret", VLT_PasswordType, 2, u"pw");
        top.parameters.add(u"Db", VLT_StringType, 2, u"sales");
        top.parameters.add(u"Data Source Username", VLT_StringType, 2, u"not the component's");
        older.component = connectionClass.get();
        older.parameters.add(u"ODBC Connection Name", VLT_StringType, 2, u"");
        older.parameters.add(u"ODBC DSN", VLT_StringType, 2, u"old");
        older.parameters.add(u"ODBC Username", VLT_StringType, 2, u"bob");
        older.parameters.add(u"Authentication Method", VLT_StringType, 2, u"Windows");
        older.parameters.add(u"Initial SQL", VLT_StringType, 2, u"SET x");
        // With "older" in front, a search for "sales" has to pass over a connection of the same
        // class.
        subprotocol.documentComponents = {&older, &sales};
    }

    // The class objects are declared before the nodes and so are destroyed after the nodes that
    // refer to them.
    kestrel::Ptr<kestrel::CComponentInfo> connectionClass{kestrel::CComponentInfo::newInstance()};
    kestrel::Ptr<kestrel::CComponentInfo> otherClass{kestrel::CComponentInfo::newInstance()};
    gridtest::ScriptedNode top;
    gridtest::ScriptedNode subprotocol;
    gridtest::ScriptedNode node;
    gridtest::ScriptedNode decoy;
    gridtest::ScriptedNode sales;
    gridtest::ScriptedNode older;
};

TEST_F(ConnectionLookup, AConnectionOfTheEnclosingProtocolIsFoundByItsResolvedName) {
    scripteditors::ConnectionInfo info;
    info.initialSql = u"kept";
    ASSERT_TRUE(connectionlookup::FindConnectionInfo(&node, u"sales", false, info));
    EXPECT_EQ(lookupText(info.dataSource), u"dsn1");
    EXPECT_EQ(lookupText(info.password), u"pw") << "found by its type";
    // Missing on the component: never taken from the protocol around it.
    EXPECT_EQ(lookupText(info.userName), u"-Unresolved-");
    // A missing authentication method reads as empty, without the mark a missing user name gets,
    // and missing initial SQL leaves the caller's text alone.
    EXPECT_EQ(lookupText(info.authentication), u"");
    EXPECT_EQ(lookupText(info.initialSql), u"kept");
}

TEST_F(ConnectionLookup, TheOlderNamesMatchAnEmptyNameAndOtherNamesMatchNothing) {
    scripteditors::ConnectionInfo info;
    ASSERT_TRUE(connectionlookup::FindConnectionInfo(&node, u"", true, info));
    EXPECT_EQ(lookupText(info.dataSource), u"old");
    EXPECT_EQ(lookupText(info.userName), u"bob");
    // "older" has no parameter of the password type, so the mark stands in for it.
    EXPECT_EQ(lookupText(info.password), u"-Unresolved-");
    EXPECT_EQ(lookupText(info.authentication), u"Windows");
    EXPECT_EQ(lookupText(info.initialSql), u"SET x");
    struct Row {
        const char16_t* name;
        bool odbcNames;
        const char* why;
    };
    // For the last row, "older" has no "Connection Name" at all, and a missing name must not count
    // as an empty one.
    const Row rows[] = {{u"Sales", false, "names compare exactly"},
                        {u"sales", true, "the older form reads only \"ODBC Connection Name\""},
                        {u"", false, "no connection has an empty \"Connection Name\""}};
    for (const Row& row : rows) {
        scripteditors::ConnectionInfo none;
        EXPECT_FALSE(connectionlookup::FindConnectionInfo(&node, row.name, row.odbcNames, none)) << row.why;
    }
    EXPECT_FALSE(connectionlookup::FindConnectionInfo(nullptr, u"sales", false, info));
}

}  // namespace
