// CWyvNetUtils: version texts, package versions, help availability and expiry delays.
#include "connection/model/WyvNetUtils.h"

#include <atomic>
#include <ctime>

#include "connection/model/Collections.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "kestrel/Array.h"
#include "kestrel/DateTimeValue.h"
#include "kestrel/Ptr.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/NumberText.h"
#include "kestrelCore/TextLists.h"
#include "kestrelCore/UrlCoding.h"
#include "zqcore/File.h"
#include "zqcore/ProcessContextAdapter.h"

namespace {

constexpr const char16_t* kClass = u"CWyvNetUtils";

std::atomic<CWyvNetUtils::MessageUi*> g_messageUi{nullptr};

// Where a version text goes on after the number that ended at end: past one ".", if one stands there.
const char16_t* afterNumber(const char16_t* end) {
    if (end != nullptr && *end == u'.') {
        return end + 1;
    }
    return end;
}

bool exhausted(const char16_t* text) { return text == nullptr || *text == 0; }

// The address of a package check page of the server root for the package path and query.
kestrel::WideString checkPageAddress(const char16_t* pattern, const kestrel::WideString& root,
                                     const kestrel::WideString& packagePath, const char16_t* query) {
    kestrel::WideString address(pattern);
    address.replace(u"%SERVERROOT%", root.c_str());
    // The path comes from the server's collections: percent-encoded, it can only be the query value.
    const kestrel::WideString encoded = kestrel::util::urlEncodeComponent(packagePath.c_str(), kestrel::util::UrlComponentQueryValue);
    address.replace(u"%PKGPATHNAME%", encoded.c_str());
    address.replace(u"%QUERY%", query);
    return address;
}

void showInformation(const kestrel::WideString& text) {
    CWyvNetUtils::MessageUi* ui = g_messageUi.load();
    if (ui != nullptr) {
        ui->ShowInformation(text);
    } else {
        kestrel::Exception::warn(u"%ls", text.c_str());
    }
}

}  // namespace

void CWyvNetUtils::SetMessageUi(MessageUi* ui) { g_messageUi.store(ui); }

void CWyvNetUtils::PromptBlockedActionOnLoadBalancer(CQNServerConnection* connection, const char16_t* action) {
    if (connection == nullptr) {
        return;
    }
    kestrel::WideString hostAndPort;
    connection->GetServerHostAndPort(hostAndPort);
    showInformation(BlockedActionOnLoadBalancerText(action, hostAndPort.c_str()));
}

int CWyvNetUtils::CompareVersions(const char16_t* left, const char16_t* right, int depth) {
    return kestrel::guarded(kClass, u"CompareVersions", [&] {
        const char16_t* l = left;
        const char16_t* r = right;
        for (;;) {
            const char16_t* lEnd = nullptr;
            const char16_t* rEnd = nullptr;
            const int a = kestrel::util::stringToInteger(l, &lEnd, true);
            const int b = kestrel::util::stringToInteger(r, &rEnd, true);
            if (a != b) {
                return a < b ? -1 : 1;
            }
            // Both texts read to their ends: every further number of either is a missing 0.
            if (depth <= 1 || (exhausted(afterNumber(lEnd)) && exhausted(afterNumber(rEnd)))) {
                return 0;
            }
            l = afterNumber(lEnd);
            r = afterNumber(rEnd);
            --depth;
        }
    });
}

bool CWyvNetUtils::GetPackageVersion(const char16_t* packagePath, kestrel::WideString& version) {
    return kestrel::guarded(kClass, u"GetPackageVersion", [&] {
        version = u"";
        const kestrel::WideString path(packagePath != nullptr ? packagePath : u"");
        if (path.isEmpty()) {
            return false;
        }
        const kestrel::Ptr<CQNServerConnection> primary = CQNServerList::GetInstance().GetServerConnection(0);
        const kestrel::WideString& root = primary->GetRootAddress();

        kestrel::Ptr<ProcessContextAdapter> context(ProcessContextAdapter::newInstance());
        kestrel::WideString session;
        context->SetSessionID(primary->GetSessionID(session));
        context->SetSendSessionKey(true);
        zqFile page;
        page.SetContext(context.get());

        const kestrel::WideString current = checkPageAddress(
            u"%SERVERROOT%/veltrane/checkpackage?packages=%PKGPATHNAME%&%QUERY%", root, path, u"getver=1");
        if (!page.Open(current.c_str(), zqFile::ModeRead, zqFile::EncodingUTF8, false)) {
            const kestrel::WideString older = checkPageAddress(
                u"%SERVERROOT%/bin/lang/perl/checkPkg.pl?pkg=%PKGPATHNAME%&%QUERY%", root, path, u"version=1");
            if (!page.Open(older.c_str(), zqFile::ModeRead, zqFile::EncodingUTF8, false)) {
                return false;
            }
        }
        char16_t line[4096];
        int length = 0;
        if (page.ReadString(line, static_cast<int>(sizeof(line) / sizeof(line[0])), length) != nullptr) {
            version = line;
        }
        page.Close();
        version.trimLeft();
        version.trimRight();
        return true;
    });
}

bool CWyvNetUtils::MeetHelpVersionRequirement(const char16_t* requiredVersion) {
    return kestrel::guarded(kClass, u"MeetHelpVersionRequirement", [&] {
        const kestrel::WideString required(requiredVersion != nullptr ? requiredVersion : u"");
        if (required.isEmpty()) {
            return true;
        }
        kestrel::Array<kestrel::WideString> parts;
        kestrel::util::singleStringToMultipleStrings(required.c_str(), u".", parts, false);
        const int depth = static_cast<int>(parts.getSize());
        kestrel::WideString helpVersion;
        if (!GetPackageVersion(u"veltrane/docs", helpVersion) || helpVersion.isEmpty()) {
            return true;
        }
        const int rc = CompareVersions(helpVersion.c_str(), required.c_str(), depth);
        if (rc < 0) {
            const kestrel::Ptr<CQNServerConnection> primary = CQNServerList::GetInstance().GetServerConnection(0);
            kestrel::WideString hostAndPort;
            primary->GetServerHostAndPort(hostAndPort);
            kestrel::WideString message;
            message.format(u"Online help for this feature is not available on the server %ls (Version: %ls).\n \n"
                           u"To get more assistance for using this feature, connect or upgrade to a Quillon %ls "
                           u"(or later) server.\n",
                           hostAndPort.c_str(), primary->GetServerVersion().c_str(), required.c_str());
            showInformation(message);
        }
        return rc >= 0;
    });
}

std::int64_t CWyvNetUtils::GetExpirationSecondsFromDelay(const char16_t* amount, const char16_t* unit) {
    return kestrel::guarded(kClass, u"GetExpirationSecondsFromDelay", [&] {
        const std::int64_t n = kestrel::util::stringToInt64(amount);
        kestrel::DateTimeValue when;
        when.setToLocalDateTime();
        // The delay is measured from the same instant it is added to: a clock read again here
        // could have passed a second and made a day 86,399 seconds.
        const double start = when.getSecondsSince1970();
        const auto is = [&](const char16_t* name) { return unit != nullptr && kestrel::compareNoCase(unit, name) == 0; };
        const double count = static_cast<double>(n);
        if (is(u"Seconds")) {
            when.addSeconds(count);
        } else if (is(u"Minutes")) {
            when.addMinutes(count);
        } else if (is(u"Hours")) {
            when.addHours(count);
        } else if (is(u"Days")) {
            when.addDays(count);
        } else if (is(u"Weeks")) {
            when.addDays(7 * count);
        } else if (is(u"Months")) {
            when.addMonths(static_cast<int>(n));
        } else if (is(u"Years")) {
            when.addYears(static_cast<int>(n));
        }
        return static_cast<std::int64_t>(when.getSecondsSince1970() - start);
    });
}

void CWyvNetUtils::GetDisplayAuthor(const char16_t* author, kestrel::WideString& display) {
    kestrel::guarded(kClass, u"GetDisplayAuthor", [&] {
        display = u"";
        if (author == nullptr || author[0] == 0) {
            return;
        }
        display = author;
        CQNCollections& collections = CQNCollections::GetInstance();
        const int index = collections.FindCollectionByID(author);
        if (index >= 0) {
            display = collections.GetCollection(index).displayName;
        }
    });
}
