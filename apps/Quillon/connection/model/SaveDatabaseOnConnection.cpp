// CSaveDatabaseOnConnection: registrations and version comments of a save on the database client
// of the primary connection.
#include "connection/model/SaveDatabaseOnConnection.h"

#include "Farwire2/XmldbSoap.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "kestrel/Constants.h"
#include "kestrel/StringValue.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {
constexpr const char16_t* kClass = u"CSaveDatabaseOnConnection";
}

CSaveDatabaseOnConnection::CSaveDatabaseOnConnection(CQNServerConnection* connection) : m_connection(connection) {}

void CSaveDatabaseOnConnection::RegisterComponent(const char16_t* folder, const kestrel::Array<unsigned char>& xml,
                                                  kestrel::WideString& guid, int& version) {
    kestrel::guarded(kClass, u"RegisterComponent", [&] {
        RemoteXmldbHolder database(m_connection);
        database->RegisterComponent(folder, xml, guid, version, false);
    });
}

void CSaveDatabaseOnConnection::RegisterPackageComponent(const char16_t* path, const char16_t* package,
                                                         const kestrel::Array<unsigned char>& xml,
                                                         kestrel::WideString& guid, int& version) {
    kestrel::guarded(kClass, u"RegisterPackageComponent", [&] {
        RemoteXmldbHolder database(m_connection);
        database->RegisterPackageComponent(path, package, xml, guid, version, 0);
    });
}

void CSaveDatabaseOnConnection::SetComponentVersionsInfo(const char16_t* guid, int version, const char16_t* comments) {
    kestrel::guarded(kClass, u"SetComponentVersionsInfo", [&] {
        kestrel::Ptr<kestrel::iPropertyCollection> info(CPropertyCollection::newInstance());
        info->define(VLT_RegistrationComments, kestrel::StringValue(comments != nullptr ? comments : u""), 0);
        RemoteXmldbHolder database(m_connection);
        database->SetComponentVersionsInfo(guid, version, info.get());
    });
}
