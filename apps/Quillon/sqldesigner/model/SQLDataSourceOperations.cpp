/*
 * Sends data-source operations and a log-in test through a CSQLProtocol and blocks until the run
 * ends. A record travels as XML text: RunDataSourceOperation converts it first, starts the
 * protocol, waits, and then reads either the result records or the error text. The two entry
 * points report a failed run differently: RunDataSourceOperation throws, while TestLogIn returns
 * false and fills errorText.
 */
#include "sqldesigner/model/SQLDataSourceOperations.h"

#include "Xylem/XMLWriterFunctions.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/Unicode.h"
#include "sqldesigner/model/SQLProtocol.h"

namespace sqldatasource {

const char16_t* const kList = u"List";
const char16_t* const kModify = u"Modify";
const char16_t* const kHasWriteAccess = u"HasWriteAccess";
const char16_t* const kDsns = u"Dsns";
const char16_t* const kJdbcDrivers = u"JdbcDrivers";
const char16_t* const kTestLogin = u"TestLogin";

kestrel::WideString PropertyCollectionToXmlText(const kestrel::iPropertyCollection& collection) {
    kestrel::ObjPtr<kestrel::CXMLWriterFunctions> writer(kestrel::CXMLWriterFunctions::newInstance());
    kestrel::Array<unsigned char> bytes;
    writer->WriteToBuffer(bytes, &collection, false, nullptr);
    kestrel::WideString text;
    // An empty buffer has no element 0 to take the address of, so the text then simply stays
    // empty.
    if (bytes.getSize() > 0) {
        kestrel::util::ConvertUTF8toString(text, &bytes[0], static_cast<int>(bytes.getSize()), true, false);
    }
    return text;
}

Records RunDataSourceOperation(const char16_t* operation, bool redoList, const kestrel::iPropertyCollection* record) {
    return kestrel::guarded(u"RunDataSourceOperation", [&] {
        CSQLProtocol protocol;
        const kestrel::WideString text = record != nullptr ? PropertyCollectionToXmlText(*record) : kestrel::WideString();
        protocol.ExecuteDataSources(operation, redoList, text.c_str());
        // The outcome is known only after the wait, so the records and the error text are read
        // after it.
        if (protocol.WaitForCompletion() != CSQLProtocol::StateCompleted) {
            throw kestrel::Exception(u"Error from SQLProtocol: %ls", protocol.GetErrorText().c_str());
        }
        Records records = protocol.GetResultRecords();
        return records;
    });
}

bool TestLogIn(const char16_t* dataSourceName, const char16_t* userName, const char16_t* password,
               kestrel::WideString& errorText) {
    kestrel::WideString dataSource(u"DataSource=");
    // A null name adds nothing, which leaves "DataSource=" alone.
    dataSource += dataSourceName != nullptr ? dataSourceName : u"";
    CSQLProtocol protocol;
    protocol.ExecuteSQLQuery(dataSource.c_str(), u"", userName, password, u"", u"", 1);
    if (protocol.WaitForCompletion() == CSQLProtocol::StateCompleted) {
        // Clears what an earlier failed attempt may have left in the caller's string.
        errorText = u"";
        return true;
    }
    errorText = protocol.GetErrorText();
    return false;
}

}  // namespace sqldatasource
