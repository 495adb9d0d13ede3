// CHtmlUtil: the session header of an HTTP request.
#include "browser/model/HtmlUtil.h"

#include "connection/model/ServerConnection.h"
#include "kestrel/Constants.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Unicode.h"
#include "zqcore/Http.h"

CQNServerConnection* CHtmlUtil::SetSessionIDInHeader(CHttp& request, CQNServerConnection* connection) {
    return kestrel::guarded(u"CHtmlUtil", u"SetSessionIDInHeader", [&]() -> CQNServerConnection* {
        if (connection == nullptr) {
            return nullptr;
        }
        kestrel::WideString session;
        connection->GetSessionID(session);
        kestrel::NarrowString utf8;
        kestrel::util::ConvertStringtoUTF8(session, utf8);
        request.RemoveExtraHeader(VLT_SessionHeader);
        request.AddExtraHeader(VLT_SessionHeader, utf8.c_str());
        return connection;
    });
}
