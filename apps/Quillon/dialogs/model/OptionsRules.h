// OptionsRules: the options dialog's list contents, the checks of its OK and the report of a change of
// the user identification over the servers.
#pragma once

#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

// What the options dialog holds besides the preferences' record: the comparison tool.
struct DiffToolSettings {
    bool useDefaultTool = true;
    kestrel::WideString toolPath;
    // The tool's arguments, "%1" and "%2" standing for the two files.
    kestrel::WideString toolArgs;
};

// The entries of the dialog as the user left them.
struct OptionsEntries {
    int scale = 100;
    kestrel::WideString cacheText;
    kestrel::WideString pageSizeText;
    kestrel::WideString layoutText;
    int jobs = 10;
    int autosaveMinutes = 5;
    DiffToolSettings diff;
};

// Whether a path names an existing file; the dialog's form asks the file system.
class iOptionsFileCheck {
public:
    virtual ~iOptionsFileCheck() = default;
    virtual bool Exists(const kestrel::WideString& path) = 0;
};

namespace OptionsRules {

// What OK accepts of the numbers: the default scale, the display name's lines, the jobs kept (up to
// the server's maximum).
constexpr int MinScale = 1;
constexpr int MaxScale = 150;
constexpr int MinLines = 1;
constexpr int MaxLines = 100;
constexpr int MinJobs = 5;

// The cache list: "1", "10", "50", "100", "200", "All", the current size inserted first when absent;
// selected answers the current size's index.
std::vector<kestrel::WideString> CacheComboItems(int cacheSize, int& selected);
// 0 for "Legacy Layout", 1 for "New Layout" and the older method names it replaced, else 0.
int LayoutComboIndex(const kestrel::WideString& method);
// The index of the page size among 10, 20, 50, 100; the first when absent.
int PageSizeComboIndex(int pageSize);
// Empty when valid; the messages of a tool that is not specified or does not exist.
kestrel::WideString ValidateDiffTool(const DiffToolSettings& diff, iOptionsFileCheck& files);

// The result of OK's checks.
struct OptionsVerdict {
    kestrel::WideString message;  // empty: the dialog closes
    bool cacheValid = false;
    int cacheSize = 0;
    bool pageSizeGiven = false;
    int pageSize = 0;
    bool autosaveValid = false;  // stored at once, whatever the other checks say
};
OptionsVerdict CheckOptions(const OptionsEntries& entries, int serverMaxJobs, iOptionsFileCheck& files);

// The report after the user identification changed on the primary server: the databases that are
// configured without authentication and those that refused the new user; empty when none.
// networkPaneClosed adds where the list of databases is seen.
kestrel::WideString ChangeLoginReport(const kestrel::Array<kestrel::WideString>& noAuthentication,
                                      const kestrel::Array<kestrel::WideString>& failed,
                                      const kestrel::WideString& user, bool networkPaneClosed);

}  // namespace OptionsRules
