// zqVltDir: the per-user temporary folder and the job folders inside it.
#pragma once

#include "kestrel/BaseString.h"

namespace kestrel {
struct iContext;
}

// Temporary files never go directly into the shared /tmp, where another user could foresee a name
// and place a file or link there first. Each user has one folder of their own,
// "$TMPDIR/Veltrane-<uid>" (TMPDIR when it is an absolute path, else /tmp), made with mode 0700 and
// used only while it is a real folder (not a link) owned by the user and closed to everyone else;
// otherwise the calls throw "The temporary folder %hs is not safe to use". Job folders inside it
// are made with mode 0700 too.
class zqVltDir {
public:
    // folder receives the user's temporary folder (UTF-16), made when missing.
    static void GetUserTempDirectory(kestrel::WideString& folder);
    // folder receives the job's local temporary folder, made when missing:
    // "<user folder>/jobs/<context identifier>", where every character of the identifier other than
    // A-Z, a-z, 0-9, "-", "_" and "." becomes "_" and an identifier of dots only gets a leading "_",
    // so that it always names one folder inside "jobs". Without a context or an identifier the
    // process has one folder, "process-<pid>".
    static void GetLocalJobTempDirectory(const kestrel::iContext* context, kestrel::WideString& folder);

    // Kind 0, the installation root: the setting "InstallationRoot" of "Software\Veltrane" in the
    // settings store (an installation has no fixed place on Linux), empty when it is not set. Other
    // kinds throw "Unknown directory kind %d".
    // Kind 3, the program folder: the folder of the running program file.
    // Kind 12, the root temporary folder of the process: what SetRootTempDirectory set last, empty
    // before; it is not made here, its users make the folders they need.
    static const int InstallationRoot = 0;
    static const int ProgramFolder = 3;
    static const int RootTempDirectory = 12;
    static void GetDirectory(int kind, kestrel::WideString& folder);
    static void SetRootTempDirectory(const char16_t* folder);
};
