// The data-source editor's rules over one record: what it loads into its fields, what a save
// writes, the checks before a save, the driver's usual port and labels, and the answers of a test.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"
#include "sqldesigner/model/SQLDataSourcePermissions.h"

namespace kestrel {
struct iPropertyCollection;
}

// The editor's fields. Indexes of -1 mean nothing selected.
struct SQLDataSourceFields {
    enum Type : int { TypeDSN = 0, TypeODBC = 1, TypeJDBC = 2 };

    kestrel::WideString name;
    kestrel::WideString description;
    kestrel::WideString initialSQL;
    kestrel::WideString userName;
    kestrel::WideString password;  // travels only inside the saved record
    int type = TypeODBC;
    int dsn = -1;         // the DSN record selected
    int driver = -1;      // index into CSQLDataSourceEditorRules::Drivers()
    int version = 0;      // index into CSQLDataSourceEditorRules::Versions(); 0 is "Latest"
    kestrel::WideString server;
    kestrel::WideString port;
    kestrel::WideString serviceId;
    kestrel::WideString package;
    kestrel::WideString customSettings;
    int jdbcItem = -1;    // 0 the prompt item, i + 1 the JDBC driver record i
    kestrel::WideString connectionString;
    bool proxyAuthentication = false;
    bool adminPortal = false;
    // The DSN and JDBC driver class the record names, kept to select them once their lists arrive.
    kestrel::WideString dsnName;
    kestrel::WideString jdbcClass;
};

class CSQLDataSourceEditorRules {
public:
    using Records = kestrel::Array<kestrel::Ptr<kestrel::iPropertyCollection>>;
    using Texts = kestrel::Array<kestrel::WideString>;

    static constexpr const char16_t* kJdbcPrompt = u"Select a JDBC Driver";

    // "Oracle", "MySQL", "SQL Server", "DB2"; "Latest", "6.0", "5.3".
    static const Texts& Drivers();
    static const Texts& Versions();

    // The record's values into the fields and its permission entries into the list (rebuilt).
    static void Load(const kestrel::iPropertyCollection& record, SQLDataSourceFields& fields,
                     CSQLDataSourcePermissions& permissions);
    // The DSN record (last match, A-Z folded) and JDBC driver item named by the fields; -1 for none.
    static int FindDsn(const Records& dsns, const kestrel::WideString& name);
    static int FindJdbcItem(const Records& drivers, const kestrel::WideString& driverClass);

    // A DSN line and its tip: "Name (Description)", the tip also ": Driver" when it has one.
    static kestrel::WideString DsnLine(const kestrel::iPropertyCollection& dsn);
    static kestrel::WideString DsnTooltip(const Records& dsns, int index);

    // The label of the service identifier ("ServiceID:" for Oracle or no driver, else "Database:"),
    // whether the package collection shows, and the driver's usual port.
    static kestrel::WideString ServiceLabel(int driver);
    static bool ShowsPackage(int driver) { return driver == 3; }
    static kestrel::WideString UsualPort(int driver);

    // The first check that fails, empty when all pass.
    static kestrel::WideString Validate(const SQLDataSourceFields& fields);
    // A new record of the fields; the original name is the current record's name. The remembered
    // DSN name and JDBC class follow what is saved.
    static kestrel::Ptr<kestrel::iPropertyCollection> Save(SQLDataSourceFields& fields, const Records& dsns,
                                                           const Records& drivers,
                                                           const kestrel::iPropertyCollection* current,
                                                           const CSQLDataSourcePermissions& permissions);

    // The record a test sends: a provided-driver data source without a user logs in with the
    // placeholder word as user and password.
    static void UsePlaceholderCredentials(kestrel::iPropertyCollection& record, const SQLDataSourceFields& fields,
                                          const char16_t* placeholder);
    // The placeholder word of a test: the designer setting when it is five lower-case letters,
    // else "guest".
    static kestrel::WideString PlaceholderWord(const char16_t* setting);
    // What a test shows: for a run that did not complete, its error text up to its details; for
    // one answer, its status and error text.
    static kestrel::WideString TestFailureText(const kestrel::WideString& errorText);
    static kestrel::WideString TestAnswerText(const Records& answer);
    // Whether a "HasWriteAccess" answer says the save takes the user's write access away.
    static bool LosesWriteAccess(const Records& answer);

    // The copy's record: the saved record under the new name, the current name as its original.
    // An empty name is refused with the empty-name message.
    static kestrel::WideString CloneNameRefusal(const kestrel::WideString& newName);
    static void MakeClone(kestrel::iPropertyCollection& record, const kestrel::WideString& newName);
};
