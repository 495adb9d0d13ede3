// CAppCatalogHelper: the app catalog of the primary server and its "Search" page.
#include "browser/model/AppCatalogHelper.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>

#include "browser/model/HtmlUtil.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "connection/model/ShellOpenHelper.h"
#include "connection/model/WyvNetUtils.h"
#include "core/model/RegistryKeys.h"
#include "kestrel/Array.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqcore/Http.h"
#include "zqcore/Settings.h"

namespace {

// Asks the first listed server whether it has the catalog, keeps the search address while the
// answer is yes, and drives the "Search" page through an installed interface. An ask clears the
// address, remembers the connection and sends the status request; the answer may set the address
// again. With a poster, a worker thread does the request and just the posted task changes the
// helper, so its state has no lock and its methods belong on the UI thread. Pages and poster are
// shared by the process; install the poster before the first GetInstance, which may already ask
// and would otherwise wait for the network.
constexpr const char16_t* kClass = u"CAppCatalogHelper";

// The answer's bytes equal "available", ASCII letters folded.
bool SaysAvailable(const kestrel::Array<unsigned char>& body) {
    const std::u16string expected(CAppCatalogHelper::kAvailable);
    // The whole body has to match, not just its start: "Available" passes, while "available"
    // followed by a newline is a byte too long and counts as no.
    if (body.getSize() != expected.size()) {
        return false;
    }
    for (std::uint32_t i = 0; i < body.getSize(); ++i) {
        unsigned char c = body[i];
        // Just the body is folded, since the expected word is already in lower case.
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<unsigned char>(c - 'A' + 'a');
        }
        if (c != expected[i]) {
            return false;
        }
    }
    return true;
}

// Returns a reference to the pointer, so that the setter can assign through it.
iAppCatalogPages*& pages() {
    static iAppCatalogPages* installed = nullptr;
    return installed;
}

CAppCatalogHelper::UiPoster& poster() {
    static CAppCatalogHelper::UiPoster installed;
    return installed;
}

}  // namespace

void CAppCatalogHelper::SetPages(iAppCatalogPages* installed) { pages() = installed; }

void CAppCatalogHelper::SetUiPoster(UiPoster installed) { poster() = std::move(installed); }

int CAppCatalogHelper::TimeLimitSetting() {
    // An hour at most keeps the milliseconds within an int.
    constexpr std::int64_t kLongestSeconds = 3600;
    zqSettingValue value;
    const kestrel::WideString options = CQNRegistryKeys::GetInstance().GetSectionKey(u"Options");
    // An unset value, one of another type and one below 1 all lead to the default of 5000 ms.
    if (!zqSettings::GetValue(options.c_str(), kTimeLimitSetting, value) ||
        (value.type != zqSettingValue::Type::Int32 && value.type != zqSettingValue::Type::Int64) || value.number < 1) {
        return kDefaultTimeLimitMs;
    }
    // The cap comes before the multiplication: 10 gives 10000, while 7200 is cut to 3600 and gives
    // 3600000, which fits an int.
    return static_cast<int>(std::min(value.number, kLongestSeconds) * 1000);
}

CAppCatalogHelper& CAppCatalogHelper::GetInstance() {
    static CAppCatalogHelper helper;
    // Until a primary server is listed nobody is asked; the first use that finds one asks it.
    CQNServerList& list = CQNServerList::GetInstance();
    // The pointer stays null until a connection has been asked, so each call tries again until
    // then; afterwards this branch is not taken.
    if (helper.m_lastAsked == nullptr && list.GetCount() > 0) {
        helper.CheckAppCatalogReadiness(list.GetServerConnection(0).get());
    }
    return helper;
}

CAppCatalogHelper::~CAppCatalogHelper() = default;

bool CAppCatalogHelper::IsLastAsked(CQNServerConnection* connection) const {
    // The null test comes first because the root address is read from the argument. The remembered
    // pointer is compared but not followed.
    return connection != nullptr && connection == m_lastAsked && connection->GetRootAddress() == m_lastAskedRoot;
}

// Goes through the listed connections for the one that matches, so the caller gets a pointer taken
// from the list and not the remembered one, which may dangle.
CQNServerConnection* CAppCatalogHelper::FindLastAsked() const {
    CQNServerList& list = CQNServerList::GetInstance();
    const int count = static_cast<int>(list.GetCount());
    for (int i = 0; i < count; ++i) {
        CQNServerConnection* connection = list.GetServerConnection(i).get();
        if (IsLastAsked(connection)) {
            return connection;
        }
    }
    return nullptr;
}

CAppCatalogHelper::Answer CAppCatalogHelper::AskStatus(const std::shared_ptr<CHttp>& request,
                                                       const kestrel::WideString& root, int limitMs,
                                                       std::stop_token stop) {
    Answer answer;
    kestrel::WideString status;
    status.format(kStatusAddress, root.c_str());
    // Covers the connecting alone; the thread below limits the request as a whole.
    request->SetConnectTimeout(static_cast<std::uint32_t>(limitMs));
    // The header and the body have no limit of their own: the request is stopped when the limit
    // has passed or the helper stops the worker. A stop meets only a request that is open, so it is
    // repeated until the work has ended.
    std::jthread stopper([request, limitMs, stop](std::stop_token done) {
        constexpr std::chrono::milliseconds kStep(20);
        std::mutex lock;
        // Guards no data: the condition variable needs a lock to wait with, and this one is local
        // to the thread.
        std::condition_variable_any wake;
        std::unique_lock<std::mutex> held(lock);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (!done.stop_requested() && !stop.stop_requested() && std::chrono::steady_clock::now() < end) {
            // The predicate is always false, so the wait ends after 20 ms or as soon as the
            // request is done. The worker's own stop token is merely polled, so a stop is noticed
            // within about one step.
            wake.wait_for(held, done, kStep, [] { return false; });
        }
        // Skipped when the request ended in time, because done is then already set.
        while (!done.stop_requested()) {
            request->requestStop();
            wake.wait_for(held, done, kStep, [] { return false; });
        }
    });
    // Returning here is enough to end the watching thread: the destructor of a jthread requests
    // its stop and joins it.
    if (stop.stop_requested()) {
        return answer;
    }
    try {
        // When Open returns false, the answer stays "not available" with no failure text, so
        // nothing is traced.
        if (request->Open(status.c_str())) {
            kestrel::Array<unsigned char> body;
            request->ReadAll(body);
            answer.available = SaysAvailable(body);
        }
        request->Close();
    } catch (kestrel::Exception& failure) {
        answer.failure = kestrel::WideString(failure.getErrorMessage(0));
    } catch (...) {
        answer.unknownFailure = true;
    }
    // Wakes the watching thread at once. It is joined before this function returns, so no
    // requestStop can follow later.
    stopper.request_stop();
    return answer;
}

void CAppCatalogHelper::ApplyAnswer(const kestrel::WideString& root, const Answer& answer) {
    // A negative or failed answer leaves the address as the ask left it, which is empty.
    if (answer.available) {
        m_searchEndpoint.format(kSearchAddress, root.c_str());
    }
    if (!answer.failure.isEmpty()) {
        kestrel::Exception::trace(u"Failed to get Omnicor Catalog information on server %ls bacause: \n\t%ls",
                                  root.c_str(), answer.failure.c_str());
    } else if (answer.unknownFailure) {
        kestrel::Exception::trace(u"Failed to get Omnicor Catalog information on server %ls for unknown reason.",
                                  root.c_str());
    }
}

void CAppCatalogHelper::CheckAppCatalogReadiness(CQNServerConnection* connection) {
    kestrel::guarded(kClass, u"CheckAppCatalogReadiness", [&] {
        // The same connection with the same root is not asked again, even if the earlier request
        // failed.
        if (connection == nullptr || IsLastAsked(connection)) {
            return;
        }
        // Cleared before the request goes out, so the address of the former server is not offered
        // while the new answer is pending.
        m_searchEndpoint = u"";
        const kestrel::WideString root = connection->GetRootAddress();
        m_lastAsked = connection;
        m_lastAskedRoot = root;
        // If ask 2 starts while the answer to ask 1 is still posted, that answer finds 1 != 2 and
        // is dropped.
        const std::uint64_t ask = ++m_askCount;
        // The session is read here: the worker never touches the connection, which may go.
        auto request = std::make_shared<CHttp>();
        // The status address lies on the connection's own server, the only host given the session.
        CHtmlUtil::SetSessionIDInHeader(*request, connection);
        const int limit = m_timeLimitMs > 0 ? m_timeLimitMs : TimeLimitSetting();
        if (!poster()) {
            // The default token can never be stopped, so the time limit alone ends this request.
            // The page is not reloaded on this path.
            ApplyAnswer(root, AskStatus(request, root, limit, std::stop_token()));
            return;
        }
        const std::weak_ptr<bool> alive = m_alive;
        const UiPoster post = poster();
        // Assigning over a running worker requests its stop and joins it, so a second ask waits
        // here until the earlier request has given up.
        m_worker = std::jthread([this, request, root, limit, ask, alive, post](std::stop_token stop) {
            const Answer answer = AskStatus(request, root, limit, stop);
            if (stop.stop_requested()) {
                return;
            }
            post([this, alive, ask, root, answer] {
                // The order matters: the weak pointer is tested first, because reading m_askCount
                // goes through this, which may be gone by the time the task runs.
                if (alive.expired() || ask != m_askCount) {
                    return;
                }
                ApplyAnswer(root, answer);
                if (pages() != nullptr && pages()->HasSearchPage()) {
                    pages()->ReloadSearchPage();
                }
            });
        });
    });
}

void CAppCatalogHelper::UpdatePane(int change) {
    kestrel::guarded(kClass, u"UpdatePane", [&] {
        CQNServerList& list = CQNServerList::GetInstance();
        if (change != kSessionChanged || list.GetCount() == 0) {
            return;
        }
        // Does nothing for a connection already asked, but the page below reloads either way. For
        // a new one with a worker, the page reloads now and again when the answer arrives.
        CheckAppCatalogReadiness(list.GetServerConnection(0).get());
        if (pages() != nullptr && pages()->HasSearchPage()) {
            pages()->ReloadSearchPage();
        }
    });
}

void CAppCatalogHelper::GetRecookiedCatalogEndpoint(kestrel::WideString& endpoint) {
    kestrel::guarded(kClass, u"GetRecookiedCatalogEndpoint", [&] {
        endpoint = u"";
        // Without a search address the list is not searched. If the connection asked has left the
        // list, the endpoint stays empty as well.
        CQNServerConnection* connection = m_searchEndpoint.isEmpty() ? nullptr : FindLastAsked();
        if (connection == nullptr) {
            return;
        }
        kestrel::WideString session;
        // The session is read on each call instead of being kept from the time of the ask, so the
        // address carries the one the connection holds now.
        connection->GetSessionID(session);
        CShellOpenHelper::GetRecookiedTargetEndpoint(session.c_str(), m_searchEndpoint.c_str(), endpoint);
    });
}

bool CAppCatalogHelper::ShowAppCatalog() {
    return kestrel::guarded(kClass, u"ShowAppCatalog", [&] {
        if (pages() == nullptr) {
            return true;
        }
        // The page is made just when there is none; a later call moves and activates the existing
        // one. It has to exist before it can be placed.
        if (!pages()->HasSearchPage()) {
            pages()->CreateSearchPage();
        }
        pages()->PlaceSearchPageAfterWelcome();
        return true;
    });
}

void CAppCatalogHelper::RunAppCatalogSearch(const kestrel::WideString& text) {
    kestrel::guarded(kClass, u"RunAppCatalogSearch", [&] {
        // Comes first so that there is a page to take the text. The check after it still matters,
        // as no pages may be installed.
        ShowAppCatalog();
        if (pages() != nullptr && pages()->HasSearchPage()) {
            pages()->PostSearch(text);
        }
    });
}

void CAppCatalogHelper::DoProtocolSearchHelp() {
    kestrel::guarded(kClass, u"DoProtocolSearchHelp", [&] {
        // The help opens just when the version requirement is met and pages are installed;
        // otherwise the call does nothing.
        if (CWyvNetUtils::MeetHelpVersionRequirement(kHelpVersion) && pages() != nullptr) {
            pages()->OpenHelp(kHelpKind, kHelpTopic);
        }
    });
}
