// CBitmapHelper: images of component icons and diagram nodes from a file, Base64 text, bytes or a server address.
#pragma once

#include <QtCore/QByteArray>
#include <QtGui/QImage>

#include "connection/model/ServerOrigin.h"
#include "kestrel/BaseString.h"
#include "zqcore/Http.h"

class CQNServerConnection;

// Bound to one server connection: an address of that server (the scheme, host and port of its root
// or secure root address) is fetched with the connection's session header; any other address is
// fetched without it, so that no other host ever learns the session. A failed image is a null
// QImage. Used by one thread at a time.
class CBitmapHelper {
public:
    // The connection's session and root addresses are taken now; null: no server, no session.
    explicit CBitmapHelper(CQNServerConnection* connection);

    // An http:// or https:// path is downloaded when download is set; anything else is read as a
    // local file.
    QImage CreateBitmapFromPath(const kestrel::WideString& path, bool download);
    QImage CreateBitmapFromBase64String(const kestrel::WideString& text);
    // Null when the address cannot be opened (no report) or its body is no image; a failure of the
    // transfer is logged.
    QImage DownloadBitmap(const kestrel::WideString& address);
    static QImage BytesToBitmap(const QByteArray& bytes);

    // Whether the address lies on the connection's own server.
    bool IsOwnServer(const kestrel::WideString& address) const;
    static bool IsNetworkAddress(const kestrel::WideString& path);

private:
    static constexpr std::uint32_t kReadBuffer = 8192;

    CHttp m_http;
    kestrel::NarrowString m_session;
    CServerOrigin m_root;
    CServerOrigin m_secureRoot;
};
