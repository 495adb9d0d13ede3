// The SQL records: built empty, never copied.
#include "DataClassSupport.h"

using Farwire2::detail::refuse;

// Defines the constructors, destructor and assignment of five SQL records through one macro, so
// they all behave alike. Default construction sets the listed members to null or false. The copy
// constructor first delegates to that constructor, so the members hold defined values before
// refuse is called with the record's text. Assignment has no return statement and therefore relies
// on refuse not coming back.
#define FARWIRE2_UNCOPYABLE(Record, members, copyText, assignText)               \
    Record::Record() : members {}                                                 \
    Record::Record(const Record&) : Record() { refuse(copyText); }                \
    Record::~Record() = default;                                                  \
    Record& Record::operator=(const Record&) { refuse(assignText); }

// Hands a comma-separated initialiser list over as one macro argument; without the wrapper each
// comma would start a new argument and the texts would land in the wrong parameters.
#define FARWIRE2_MEMBERS(...) __VA_ARGS__

// Here members becomes four initialisers, dsn to soap, followed by the empty body.
FARWIRE2_UNCOPYABLE(vlt__SQLInfo, FARWIRE2_MEMBERS(dsn(nullptr), userName(nullptr), password(nullptr), soap(nullptr)),
                    "Called vlt__SQLInfo::vlt__SQLInfo(const vlt__SQLInfo& sQLInfo)",
                    "Called vlt__SQLInfo &vlt__SQLInfo::operator=(const vlt__SQLInfo &sQLInfo)")
// The context of a login result is the one that creates it.
FARWIRE2_UNCOPYABLE(vlt__SQLLoginResult, FARWIRE2_MEMBERS(loginResult(false), errorMessage(nullptr), soap(nullptr)),
                    "Can't copy a vlt__SQLLoginResult", "Can't assign a vlt__SQLLoginResult")
FARWIRE2_UNCOPYABLE(vlt__SQLDSNS, FARWIRE2_MEMBERS(dsns(nullptr), drivers(nullptr), soap(nullptr)),
                    "Called vlt__SQLDSNS::vlt__SQLDSNS(const vlt__SQLDSNS& sQLDSNS)",
                    "Called vlt__SQLDSNS &vlt__SQLDSNS::operator=(const vlt__SQLDSNS &sQLDSNS)")
FARWIRE2_UNCOPYABLE(vlt__SQLTables, FARWIRE2_MEMBERS(tables(nullptr), owners(nullptr), types(nullptr), soap(nullptr)),
                    "Called vlt__SQLTables::vlt__SQLTables(const vlt__SQLTables& sQLTables)",
                    "Called vlt__SQLTables &vlt__SQLTables::operator=(const vlt__SQLTables &sQLTables)")
FARWIRE2_UNCOPYABLE(vlt__SQLTableColumns,
                    FARWIRE2_MEMBERS(columns(nullptr), types(nullptr), colSizes(nullptr), colIsPrimary(nullptr),
                                     foreignKeys(nullptr), soap(nullptr)),
                    "vlt__SQLTableColumns::vlt__SQLTableColumns(const vlt__SQLTableColumns& sQLTableColumns)",
                    "Called vlt__SQLTableColumns &vlt__SQLTableColumns::operator=(const vlt__SQLTableColumns &sQLTableColumns)")
#undef FARWIRE2_UNCOPYABLE
#undef FARWIRE2_MEMBERS
