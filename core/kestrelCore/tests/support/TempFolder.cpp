// Temporary folders and scoped environment variables of the tests.
#include "kestrelCoreTestSupport/TempFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <cstdlib>

#include "kestrelCoreTestSupport/TestSupport.h"

namespace kestrel::test {

TempFolder::TempFolder() {
    // The folder is made beside the error log, whose path main sets before the tests run, so a
    // TempFolder must not be built earlier, as by a static object. mkdtemp writes the unique name
    // over the X's in place, hence the modifiable string.
    std::string pattern = (std::filesystem::path(errorLogPath()).parent_path() / "folder-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a temporary folder from " << pattern;
        return;
    }
    // Set only on success: an empty path tells the destructor that there is nothing to remove.
    m_path = pattern;
}

TempFolder::~TempFolder() {
    if (!m_path.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) {
        // Copied because setenv may invalidate the pointer from getenv. A variable that was not
        // set leaves m_old without a value, which differs from one set to empty text.
        m_old = old;
    }
    set(value);
}

ScopedEnv::~ScopedEnv() { set(m_old ? m_old->c_str() : nullptr); }

void ScopedEnv::set(const char* value) {
    if (value != nullptr) {
        ::setenv(m_name.c_str(), value, 1);
    } else {
        ::unsetenv(m_name.c_str());
    }
    ::tzset();
}

bool OnPrivateSessionBus() {
    if (std::getenv("VLT_PRIVATE_SECRET_STORE") != nullptr) {
        return true;
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vlt-no-session-bus", 1);
    return false;
}

}  // namespace kestrel::test
