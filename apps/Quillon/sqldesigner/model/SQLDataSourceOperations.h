// The data-source operations of the server's "SB Data Sources" protocol and the log-in test of a
// data source, each run to its end on the caller's thread.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

namespace kestrel {
struct iPropertyCollection;
}

namespace sqldatasource {

using Records = kestrel::Array<kestrel::Ptr<kestrel::iPropertyCollection>>;

// The names of the operations the dialogs ask for.
extern const char16_t* const kList;
extern const char16_t* const kModify;
extern const char16_t* const kHasWriteAccess;
extern const char16_t* const kDsns;
extern const char16_t* const kJdbcDrivers;
extern const char16_t* const kTestLogin;

// The collection as property-list XML text (uncompressed, unencrypted).
kestrel::WideString PropertyCollectionToXmlText(const kestrel::iPropertyCollection& collection);

// Runs one operation with the record (none: null) and waits for its end; the result records. A run
// that does not complete fails with "Error from SQLProtocol: <its error text>".
Records RunDataSourceOperation(const char16_t* operation, bool redoList, const kestrel::iPropertyCollection* record);

// Logs in to the named data source with the user's name and password through an empty query of at
// most one row; true when it completed, else false with the run's error text.
bool TestLogIn(const char16_t* dataSourceName, const char16_t* userName, const char16_t* password,
               kestrel::WideString& errorText);

}  // namespace sqldatasource
