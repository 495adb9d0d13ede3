// Data objects read through the lent database client of a server connection.
#include "connection/model/ConnectionDataSource.h"

#include "connection/model/PrimaryServerData.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerList.h"

namespace {

// The loan lives as long as the reader.
class ConnectionReader : public iServerDataReader {
public:
    // The reader is built on the client that the holder lends, so the holder has to be initialised
    // first.
    explicit ConnectionReader(CQNServerConnection* connection) : m_holder(connection), m_reader(m_holder.get()) {}
    void LoadData(const char16_t* name, kestrel::Ptr<kestrel::iPropertyCollection>& collection) override {
        m_reader.LoadData(name, collection);
    }
    void GetDataObject(const char16_t* name, kestrel::Array<unsigned char>& xml) override {
        m_reader.GetDataObject(name, xml);
    }

private:
    // Keep this order: members are made in order of declaration and destroyed in reverse, so the
    // loan begins before the reader and ends after it.
    RemoteXmldbHolder m_holder;
    CXmldbDataReader m_reader;
};

}  // namespace

ServerDataSource ConnectionDataSource(CQNServerConnection* connection) {
    // The lambda captures this counted pointer, so the connection lives as long as any copy of the
    // source. No client is borrowed until the source is called.
    kestrel::Ptr<CQNServerConnection> held(connection);
    return [held]() -> std::unique_ptr<iServerDataReader> { return std::make_unique<ConnectionReader>(held.get()); };
}

ServerDataSource PrimaryServerDataSource() {
    return []() -> std::unique_ptr<iServerDataReader> {
        // Looked up at each opening, not when the source is made, so a change of primary server
        // takes effect with the next reader.
        const kestrel::Ptr<CQNServerConnection> primary = CQNServerList::GetInstance().GetServerConnection(0);
        return std::make_unique<ConnectionReader>(primary.get());
    };
}

void InstallPrimaryServerData(iShellUI* ui) {
    CPrimaryServerData::Install(
        [] {
            // One lookup feeds both parts, so the object and the source belong to the same
            // connection even if the list changes meanwhile.
            const kestrel::Ptr<CQNServerConnection> primary = CQNServerList::GetInstance().GetServerConnection(0);
            return CPrimaryServerData::Primary{kestrel::Ptr<kestrel::CountedObject>(primary.get()),
                                               ConnectionDataSource(primary.get())};
        },
        ui);
}
