// CExchangeUpload: one copy of a protocol of the server's database to the exchange server, made by
// the contribution dialog's worker; and the exchange's addresses and credential.
#pragma once

#include <cstdint>
#include <mutex>

#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

class CQNServerConnection;

namespace exchangeupload {

// Every "\" of the database path a "/".
kestrel::WideString ProtocolPath(const kestrel::WideString& path);
// "uploads/<number>/<the path's last part>.qnxml" (the whole path when it has no "/" or "\").
kestrel::WideString UploadLocation(const kestrel::WideString& protocolPath, std::uint32_t number);
// "https://<host>/exchange/browse#action:share&filename:" and the location, URL-encoded.
kestrel::WideString ContributionAddress(const kestrel::WideString& host, const kestrel::WideString& location);
// The value of the "Authorization" header sent with every upload: the setting
// "ExchangeUploadAuthorization" under the designer's "Options" key; empty when it is not set.
kestrel::WideString UploadCredential();

}  // namespace exchangeupload

// Made on the UI thread, run on the worker. The dialog that started it lets go of it (Detach) when it
// closes; the worker then drops its result. Whoever reports the result holds Lock() and asks
// IsAttached() first, so that a dialog that detached under the same lock is never told.
class CExchangeUpload {
public:
    CExchangeUpload(CQNServerConnection* connection, kestrel::WideString host, kestrel::WideString protocolPath,
                    kestrel::WideString credential);

    // The copy, through a database client of the connection: true when it was made. The location is
    // where the file went on the exchange; the error the failure's messages, one a line. Never
    // throws; the credential appears in neither.
    bool DoUpload(kestrel::WideString& location, kestrel::WideString& error);
    // As above with the location's number given.
    bool DoUpload(std::uint32_t number, kestrel::WideString& location, kestrel::WideString& error);

    std::mutex& Lock() { return m_lock; }
    // Under Lock().
    bool IsAttached() const { return m_attached; }
    void Detach();

private:
    kestrel::Ptr<CQNServerConnection> m_connection;
    kestrel::WideString m_host;
    kestrel::WideString m_path;
    kestrel::WideString m_credential;
    std::mutex m_lock;
    bool m_attached = true;
};
