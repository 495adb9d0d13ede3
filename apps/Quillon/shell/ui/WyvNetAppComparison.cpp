// CWyvNetApp: the comparison of two protocols named on the command line.
#include "compare/ui/ProtocolDiffHelper.h"
#include "shell/ui/WyvNetAppPrivate.h"
#include "connection/model/ServerConnection.h"
#include "document/ui/OpenRequestText.h"
#include "connection/model/WyvNetUtils.h"
#include "Xylem/XMLReaderFunctions.h"
#include "appframe/OpenRequest.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

// The reader resolves every kind of reference through the provider, as a protocol window does.
constexpr int kComparisonResolveReferences = 254;

kestrel::Ptr<kestrel::iComponentInfo> readProtocol(kestrel::CXMLReaderFunctions& reader, CQNServerConnection* provider,
                                                   const kestrel::WideString& path) {
    kestrel::Ptr<kestrel::iFileContext> context;
    CWyvNetUtils::CreateFileContext(provider, context);
    // The session goes with an address of the connection's own server only.
    if (OpenRequestFromText(path.c_str()).kind() == appframe::OpenRequest::Kind::Url) {
        CWyvNetUtils::SetSendSessionToOwnServer(context.get(), provider, path.c_str());
    }
    reader.SetContext(context.get());
    kestrel::Ptr<kestrel::CountedObject> object;
    reader.ReadXMLFromFile(path.c_str(), object, false);
    if (object.get() == nullptr) {
        throw kestrel::Exception(u"Unable to read '%ls'", path.c_str());
    }
    if (object->findAs(kestrel::iProtocolInfo::Tag()) == nullptr) {
        throw kestrel::Exception(u"'%ls' is not a protocol or subprotocol", path.c_str());
    }
    kestrel::Ptr<kestrel::iComponentInfo> protocol(
        static_cast<kestrel::iComponentInfo*>(object->findAs(kestrel::iComponentInfo::Tag())));
    protocol->ConvertErrorHandlingParamsForUIDisplay();
    return protocol;
}

}  // namespace

int CWyvNetApp::ShowComparison(const kestrel::WideString& first, const kestrel::WideString& second,
                               CQNServerConnection* provider) {
    return kestrel::guarded(u"CWyvNetApp", u"ShowComparison", [&] {
        if (provider == nullptr) {
            kestrel::throwNullDereference();
        }
        kestrel::ObjPtr<kestrel::CXMLReaderFunctions> reader(kestrel::CXMLReaderFunctions::newInstance());
        reader->SetReferenceResolutionHandling(kComparisonResolveReferences, provider);
        const kestrel::Ptr<kestrel::iComponentInfo> secondProtocol = readProtocol(*reader, provider, second);
        const kestrel::Ptr<kestrel::iComponentInfo> firstProtocol = readProtocol(*reader, provider, first);
        kestrel::WideString reason;
        if (!CProtocolDiffHelper::CompareProtocols(secondProtocol.get(), second.c_str(), firstProtocol.get(),
                                                   first.c_str(), provider, 0, &reason)) {
            if (reason.isEmpty()) {
                throw kestrel::Exception(u"Unable to compare protocols '%ls' with '%ls'", first.c_str(), second.c_str());
            }
            throw kestrel::Exception(u"Unable to compare protocols '%ls' with '%ls'\n%ls", first.c_str(), second.c_str(),
                                     reason.c_str());
        }
        return 1;
    });
}
