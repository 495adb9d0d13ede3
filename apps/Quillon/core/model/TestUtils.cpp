// CQNTestUtils: the test settings, the profile log and the table of named timers.
#include "core/model/TestUtils.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "core/model/RegistryKeys.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqcore/Registry.h"

namespace {

const char16_t* const kClass = u"CQNTestUtils";
// "<designer's main key>\QNTestSettings", built on first use.
const kestrel::WideString& testSettingsKey() {
    static const kestrel::WideString key = [] {
        kestrel::WideString path;
        path.format(u"%ls\\%ls", CQNRegistryKeys::GetInstance().GetMainKey().c_str(), u"QNTestSettings");
        return path;
    }();
    return key;
}

// The timers by name (case-sensitive), behind their lock: the UI thread and workers share them.
struct TimerTable {
    std::mutex lock;
    std::map<std::u16string, std::shared_ptr<ProfilingTimer>> timers;
};
TimerTable& timerTable() {
    static TimerTable table;
    return table;
}

// The folder of the error log: the one the settings gave it, else "$XDG_STATE_HOME/Veltrane"
// (~/.local/state without XDG_STATE_HOME), made when missing, the last folder private to the user.
std::string errorLogFolder() {
    const std::string configured = kestrel::Exception::ErrorLogLocation;
    if (!configured.empty()) {
        const std::string::size_type slash = configured.find_last_of('/');
        return slash == std::string::npos ? "." : slash == 0 ? "/" : configured.substr(0, slash);
    }
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    std::string folder = state != nullptr && state[0] == '/' ? state
                         : home != nullptr && home[0] == '/' ? std::string(home) + "/.local/state"
                                                             : std::string();
    if (folder.empty()) {
        throw kestrel::Exception("The folder of the profile log is unknown");
    }
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
        ::mkdir(folder.substr(0, slash).c_str(), 0755);
    }
    ::mkdir(folder.c_str(), 0755);
    folder += "/Veltrane";
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        throw kestrel::Exception("Unable to make the folder %hs: %hs", folder.c_str(), std::strerror(errno));
    }
    return folder;
}

}  // namespace

int CQNTestUtils::GetIntTestSetting(const char16_t* name, int defaultValue) {
    std::int32_t value = defaultValue;
    const bool read = kestrel::guardedCatch(kClass, u"GetIntTestSetting", [&] {
        zqRegistry settings;
        if (!settings.Connect(zqRegistry::keyCurrentUser) ||
            !settings.Open(testSettingsKey().c_str(), zqRegistry::AccessAll) || !settings.GetValue(name, value)) {
            value = defaultValue;
        }
    });
    return read ? value : defaultValue;
}

bool CQNTestUtils::DoProfiling() {
    static const bool profiling = GetIntTestSetting(u"ProfileQNClient", 0) != 0;
    return profiling;
}

int CQNTestUtils::GetExplorerMouseHoveringTimeInMSec() {
    static const int delay = GetIntTestSetting(u"ExploreMouseHoverTimeMSec", 500);
    return delay;
}

const std::string& CQNTestUtils::GetProfilingDataFile() {
    return kestrel::guarded(kClass, u"GetProfilingDataFile", [&]() -> const std::string& {
        static const std::string path = errorLogFolder() + "/QNProfile_client.log";
        return path;
    });
}

std::shared_ptr<ProfilingTimer> CQNTestUtils::GetTestTimer(const char16_t* name, bool create) {
    return kestrel::guarded(kClass, u"GetTestTimer", [&] {
        if (name == nullptr || name[0] == 0) {
            return std::shared_ptr<ProfilingTimer>();
        }
        TimerTable& table = timerTable();
        const std::lock_guard<std::mutex> hold(table.lock);
        std::shared_ptr<ProfilingTimer>& timer = table.timers[name];
        if (timer == nullptr && create) {
            timer = std::make_shared<ProfilingTimer>(GetProfilingDataFile(), std::string(), name, 0, false);
        }
        if (timer == nullptr) {
            table.timers.erase(name);
            return std::shared_ptr<ProfilingTimer>();
        }
        return timer;
    });
}

void CQNTestUtils::Start(const char16_t* name) {
    kestrel::guarded(kClass, u"Start", [&] {
        if (DoProfiling()) {
            if (const std::shared_ptr<ProfilingTimer> timer = GetTestTimer(name, true)) {
                timer->Start();
            }
        }
    });
}

void CQNTestUtils::EndAndLog(const char16_t* name, const char16_t* text, bool restart) {
    kestrel::guarded(kClass, u"EndAndLog", [&] {
        if (!DoProfiling()) {
            return;
        }
        const std::shared_ptr<ProfilingTimer> timer = GetTestTimer(name, false);
        if (timer == nullptr) {
            return;
        }
        const double interval = timer->Stop();
        timer->logMessage(u"[%ls] %ls: %0.4f seconds\n", name, text != nullptr ? text : u"", interval);
        if (restart) {
            timer->Start();
        }
    });
}

void CQNTestUtils::ReportTotalElapsedTime(const char16_t* name, const char16_t* text) {
    kestrel::guarded(kClass, u"ReportTotalElapsedTime", [&] {
        if (!DoProfiling() || name == nullptr) {
            return;
        }
        std::shared_ptr<ProfilingTimer> timer;
        {
            TimerTable& table = timerTable();
            const std::lock_guard<std::mutex> hold(table.lock);
            const auto found = table.timers.find(name);
            if (found == table.timers.end()) {
                return;
            }
            timer = found->second;
            table.timers.erase(found);
        }
        timer->Stop();
        timer->logMessage(u"[%ls] %ls: %0.4f seconds\n", name, text != nullptr ? text : u"", timer->GetTotal());
    });
}
