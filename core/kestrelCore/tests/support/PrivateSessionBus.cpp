// Linked into every test program that saves passwords (vlt_add_gtest SECRET_STORE): before main,
// outside the private bus of scripts/with-secret-store.sh, the session bus is pointed at nowhere,
// so that a run by hand never reaches the user's own keyring. The same rule as
// kestrel::test::OnPrivateSessionBus, without the support library, whose main some programs
// replace.
#include <stdlib.h>

namespace {

bool pointAtNoBusOutsideThePrivateOne() {
    if (::getenv("VLT_PRIVATE_SECRET_STORE") == nullptr) {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vlt-no-session-bus", 1);
    }
    return true;
}

[[maybe_unused]] const bool pointed = pointAtNoBusOutsideThePrivateOne();

}  // namespace
