// webview::EngineTrust: authorities lent to the engine's own certificate verification.
#pragma once

#include <vector>

#include <QtCore/QByteArray>
#include <QtCore/QList>

struct CERTCertificateStr;

namespace webview {

// While it lives, the engine's verification trusts the authorities (DER certificates) as issuers
// of servers' certificates, as its own store's: it accepts their servers without refusing them
// first. They are held in memory for the process: the user's certificate database is opened as
// the engine opens it, and neither written nor its stored trust changed (an authority the database
// already holds keeps the trust it has). One at a time per authority. UI thread.
class EngineTrust {
public:
    explicit EngineTrust(const QList<QByteArray>& authorities);
    ~EngineTrust();
    EngineTrust(const EngineTrust&) = delete;
    EngineTrust& operator=(const EngineTrust&) = delete;

    // How many authorities the engine took.
    int count() const { return static_cast<int>(m_lent.size()); }

private:
    std::vector<CERTCertificateStr*> m_lent;
};

}  // namespace webview
