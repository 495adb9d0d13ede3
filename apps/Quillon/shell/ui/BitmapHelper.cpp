// CBitmapHelper: loading images, and the session header for the connection's own server only.
#include "shell/ui/BitmapHelper.h"

#include <vector>

#include "connection/model/ServerConnection.h"
#include "appframe/Text.h"
#include "kestrel/Constants.h"
#include "kestrelCore/ByteCodecs.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

// Turns a path, Base64 text or a server's answer into a QImage, with a null image as the common
// sign of failure. Downloads and decoded text both end in BytesToBitmap, while local files are
// read by QImage directly. The constructor stores the session and the server's two origins, and
// each download compares its address with them to decide whether the session header goes along.
constexpr const char16_t* kHelperClass = u"CBitmapHelper";

}  // namespace

// With a null connection the session stays empty, and DownloadBitmap then adds no header for any
// address.
CBitmapHelper::CBitmapHelper(CQNServerConnection* connection) {
    if (connection == nullptr) {
        return;
    }
    kestrel::WideString session;
    connection->GetSessionID(session);
    m_session = appframe::toQString(session).toUtf8().constData();
    m_root = CServerOrigin(connection->GetRootAddress().c_str());
    m_secureRoot = CServerOrigin(connection->GetWebRootAddress().c_str());
}

bool CBitmapHelper::IsOwnServer(const kestrel::WideString& address) const {
    return m_root.IsOriginOf(address.c_str()) || m_secureRoot.IsOriginOf(address.c_str());
}

bool CBitmapHelper::IsNetworkAddress(const kestrel::WideString& path) {
    const QString text = appframe::toQString(path);
    return text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// An http address with download unset is not fetched; it is tried as a file name, which normally
// gives a null image.
QImage CBitmapHelper::CreateBitmapFromPath(const kestrel::WideString& path, bool download) {
    return kestrel::guarded(kHelperClass, u"CreateBitmapFromPath", [&] {
        if (download && IsNetworkAddress(path)) {
            return DownloadBitmap(path);
        }
        return QImage(appframe::toQString(path));
    });
}

QImage CBitmapHelper::CreateBitmapFromBase64String(const kestrel::WideString& text) {
    return kestrel::guarded(kHelperClass, u"CreateBitmapFromBase64String", [&] {
        kestrel::Array<unsigned char> bytes;
        // A null text is decoded as an empty one. Any result other than 0 means the text could not
        // be decoded.
        if (kestrel::util::Base64::Decode(text.c_str() == nullptr ? u"" : text.c_str(), bytes) != 0) {
            return QImage();
        }
        // An empty array has no element 0 to take the address of, so null and length 0 are passed,
        // which ends as a null image.
        return BytesToBitmap(QByteArray(reinterpret_cast<const char*>(bytes.getSize() == 0 ? nullptr : &bytes[0]),
                                        static_cast<qsizetype>(bytes.getSize())));
    });
}

QImage CBitmapHelper::DownloadBitmap(const kestrel::WideString& address) {
    QByteArray data;
    try {
        // m_http is reused between downloads. Without this, a session header added for the own
        // server would still be set when the next address belongs to another host.
        m_http.ClearExtraHeader();
        if (!m_session.isEmpty() && IsOwnServer(address)) {
            m_http.AddExtraHeader(VLT_SessionHeader, m_session.c_str());
        }
        if (!m_http.Open(address.c_str())) {
            m_http.Close();
            return QImage();
        }
        std::vector<char> buffer(kReadBuffer);
        for (;;) {
            // The length need not be known beforehand: a body of 20000 bytes takes at least three
            // reads of up to 8192, then one that returns 0 and ends the loop.
            const int read = m_http.Read(buffer.data(), kReadBuffer);
            if (read <= 0) {
                break;
            }
            data.append(buffer.data(), read);
        }
        m_http.Close();
    } catch (kestrel::Exception& e) {
        // The message is copied first because appendMessage changes the same exception the text
        // comes from.
        const kestrel::WideString reason(e.getErrorMessage(0));
        e.appendMessage(u"Failed to download file %ls:\n\t%ls", address.c_str(), reason.c_str());
        e.catchClass(kHelperClass, u"DownloadBitmap");
        m_http.Close();
        return QImage();
    }
    return BytesToBitmap(data);
}

QImage CBitmapHelper::BytesToBitmap(const QByteArray& bytes) {
    return kestrel::guarded(kHelperClass, u"BytesToBitmap", [&] {
        return bytes.isEmpty() ? QImage() : QImage::fromData(bytes);
    });
}
