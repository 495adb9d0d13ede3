// CWsdlDefinitions: the per-method connector definitions a successful loading job left in its
// folder, read on first use and kept until the next load.
#pragma once

#include <map>
#include <string>

#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

class CQNServerConnection;
namespace kestrel {
struct iComponentInfo;
}

// UI thread only. Each definition is read once from "<ROOT>/jobs/<user>/<job>/wsc/<service>/<port> -
// <method>.xml" through the connection's file context, its component references resolved on the
// connection's protocol database and its error-handling parameters shown as the designer shows
// them.
class CWsdlDefinitions {
public:
    using Text = kestrel::WideString;

    // The cached definition, or the one read from the job's folder; null when the port or method is
    // empty, there is no job, or the file cannot be opened or is empty. A file that is not a
    // component definition throws the reader's error.
    kestrel::Ptr<kestrel::iComponentInfo> Find(CQNServerConnection* connection, const Text& jobId, const Text& service,
                                               const Text& port, const Text& method);
    void Clear();

private:
    static kestrel::Ptr<kestrel::iComponentInfo> read(CQNServerConnection* connection, const Text& path);

    std::map<std::u16string, kestrel::Ptr<kestrel::iComponentInfo>> m_cache;
};
