// CWyvNetUtils: the file context through which the designer reads server files.
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerOrigin.h"
#include "connection/model/WyvNetUtils.h"
#include "kestrel/Class.h"
#include "kestrel/Throw.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqcore/ProcessContextAdapter.h"

void CWyvNetUtils::CreateFileContext(CQNServerConnection* connection, kestrel::Ptr<kestrel::iFileContext>& context) {
    kestrel::guarded(u"CWyvNetUtils", u"CreateFileContext", [&] {
        kestrel::Ptr<ProcessContextAdapter> adapter(ProcessContextAdapter::newInstance());
        if (adapter.get() == nullptr) {
            kestrel::throwNullDereference();
        }
        // Without a connection the context is still created, only with no session ID set on it.
        if (connection != nullptr) {
            kestrel::WideString session;
            connection->GetSessionID(session);
            adapter->SetSessionID(session.c_str());
        }
        // The caller's pointer is assigned last, so an exception in the steps before leaves it as
        // it was.
        context = kestrel::Ptr<kestrel::iFileContext>(adapter.get());
    });
}

void CWyvNetUtils::SetSendSessionToOwnServer(kestrel::iFileContext* context, CQNServerConnection* connection,
                                             const char16_t* address) {
    kestrel::guarded(u"CWyvNetUtils", u"SetSendSessionToOwnServer", [&] {
        // The cast gives null for a null context and for one of another class; either is left as
        // it is, without an error.
        auto* adapter = dynamic_cast<ProcessContextAdapter*>(context);
        if (adapter == nullptr || connection == nullptr) {
            return;
        }
        // A match with either the root address or the web root address is enough. The outcome is
        // set in both directions, so a call with a foreign address also switches off what an
        // earlier call had switched on.
        const bool own = CServerOrigin(connection->GetRootAddress().c_str()).IsOriginOf(address) ||
                         CServerOrigin(connection->GetWebRootAddress().c_str()).IsOriginOf(address);
        adapter->SetSendSessionKey(own);
    });
}
