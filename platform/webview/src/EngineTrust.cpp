// webview::EngineTrust: authorities lent to the engine's own certificate verification.
#include "EngineTrust.h"

#include <sys/stat.h>

#include <cert.h>
#include <certdb.h>
#include <nss.h>

#include <QtCore/QDir>
#include <QtCore/QFile>

namespace webview {

namespace {

// The engine's certificate database, open: the engine opens the one in the user's home ("~/.pki/
// nssdb", made owner-only when missing) or, failing that, none; opened here the same way before it
// does, it finds it open.
bool databaseOpen() {
    if (NSS_IsInitialized() == PR_TRUE) {
        return true;
    }
    const QString pki = QDir::homePath() + QStringLiteral("/.pki");
    const QString folder = pki + QStringLiteral("/nssdb");
    for (const QString& part : {pki, folder}) {
        ::mkdir(QFile::encodeName(part).constData(), 0700);
    }
    const QByteArray database = "sql:" + QFile::encodeName(folder);
    return NSS_InitReadWrite(database.constData()) == SECSuccess || NSS_NoDB_Init(nullptr) == SECSuccess;
}

}  // namespace

EngineTrust::EngineTrust(const QList<QByteArray>& authorities) {
    if (authorities.isEmpty() || !databaseOpen()) {
        return;
    }
    CERTCertDBHandle* database = CERT_GetDefaultCertDB();
    CERTCertTrust issuerOfServers;
    if (database == nullptr || CERT_DecodeTrustString(&issuerOfServers, "C,,") != SECSuccess) {
        return;
    }
    for (const QByteArray& der : authorities) {
        SECItem item{siBuffer, reinterpret_cast<unsigned char*>(const_cast<char*>(der.constData())),
                     static_cast<unsigned int>(der.size())};
        CERTCertificate* certificate = CERT_NewTempCertificate(database, &item, nullptr, PR_FALSE, PR_TRUE);
        if (certificate == nullptr) {
            continue;
        }
        if (certificate->isperm == PR_TRUE || CERT_ChangeCertTrust(database, certificate, &issuerOfServers) != SECSuccess) {
            CERT_DestroyCertificate(certificate);
            continue;
        }
        m_lent.push_back(certificate);
    }
}

// The engine may still hold a lent certificate: its trust goes first.
EngineTrust::~EngineTrust() {
    CERTCertTrust none{};
    for (CERTCertificate* certificate : m_lent) {
        CERT_ChangeCertTrust(CERT_GetDefaultCertDB(), certificate, &none);
        CERT_DestroyCertificate(certificate);
    }
}

}  // namespace webview
