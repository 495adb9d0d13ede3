// ResultFileCopy: a job's result file copied to a local file.
#include "jobs/model/ResultFileCopy.h"

#include <string>
#include <utility>
#include <vector>

#include "connection/model/WyvNetUtils.h"
#include "jobs/model/JobResultRows.h"
#include "kestrel/iAuthentication.h"
#include "kestrelCore/Exception.h"
#include "zqcore/File.h"

namespace jobresults {

// Names and fetches the local copy of a job's result. LocalCopyName works on the link text alone,
// so "reports/sum.html" gives "sum.html" and "reports/" gives "result"; CopyResultFile takes a
// full destination path and does not call it.
kestrel::WideString LocalCopyName(const kestrel::WideString& linkText) {
    const std::u16string text = linkText.c_str() != nullptr ? linkText.c_str() : u"";
    const std::size_t delimiter = text.find_last_of(u"/\\");
    const std::u16string name = delimiter == std::u16string::npos ? text : text.substr(delimiter + 1);
    if (name.empty() || name == u"." || name == u"..") {
        return kestrel::WideString(u"result");
    }
    return kestrel::WideString(name.c_str());
}

void CopyResultFile(CQNServerConnection* connection, const kestrel::WideString& address,
                    const kestrel::WideString& destination, bool ownerOnly) {
    // The resolved target is what gets checked, what the session is matched against and what is
    // fetched. Using the raw address in one of these places could let them differ.
    const kestrel::WideString target = LinkTarget(address.c_str());
    if (!IsOpenableLink(target)) {
        // A result's address comes from the server: only a web address is fetched, never a path.
        throw kestrel::Exception(kestrel::PlainText(RefusedLinkMessage(address).c_str()));
    }
    kestrel::Ptr<kestrel::iFileContext> context;
    // Without a connection the context stays null, and the copy goes ahead with no session.
    if (connection != nullptr) {
        CWyvNetUtils::CreateFileContext(connection, context);
        CWyvNetUtils::SetSendSessionToOwnServer(context.get(), connection, target.c_str());
    }
    zqFile::CopyFileExW(target.c_str(), destination.c_str(), {}, context.get(), ownerOnly);
}

}  // namespace jobresults
