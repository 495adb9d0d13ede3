// CQNUserPreferences: the user's designer options, kept in the profile section "Options".
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"

class CQNRegistryKeys;

// What the options dialog shows and hands back: the current values go in, the user's come out.
struct COptionsValues {
    bool displayAllLinkText = false;
    int numLinesOfLinkText = 0;
    int watchWindowPageSize = 0;
    bool hasSlowNetwork = false;
    int userMaxJobs = 0;
    bool defaultToDesignMode = false;
    int designModeCacheLimit = 0;
    bool autoLayoutNewProtocols = false;
    kestrel::WideString layoutAlgorithm;
    bool layoutConsiderStickyNotes = false;
    int defaultScaleNewProtocol = 0;
};

// The options dialog as the preferences see it: shown modally; true when it ended with OK.
class iOptionsDialog {
public:
    virtual ~iOptionsDialog() = default;
    virtual bool DoModal(COptionsValues& values) = 0;
};

// The process-wide record of the user's options. It loads from the settings store once (values in
// the main key's subkey "Options", the tab states in "WorkSpaceTabs", "ShowStartUpPage" and
// "LastWorkedPackage" in the main key), and every change is written at once. A flag is on only when
// its stored number is exactly 1; the data-watch page size must be 10, 20, 50 or 100, else 10.
// Load and save failures are logged and leave the values as they were; setters pass theirs on,
// except SetShowStartUpPage and SetLastWorkedPackage, which log them.
class CQNUserPreferences {
public:
    // What OnChangeUserPreferences reports as changed, for the caller to redraw.
    enum ChangeBits : std::uint32_t {
        ChangedLinkText = 1,      // link text shown, or the layout method or its sticky-note rule
        ChangedWatchPageSize = 2,
        ChangedSlowNetwork = 4,
        ChangedMaxJobs = 16,
    };

    // The instance for the product's keys, made and loaded on first use.
    static CQNUserPreferences& GetInstance();
    // An instance for the given keys with the defaults; nothing is read yet.
    explicit CQNUserPreferences(const CQNRegistryKeys& keys);

    // LoadUserPreferences, then LoadNonConfigurablePreferences.
    void Initialize();
    // Reads the "Options" values and the tab states, once.
    void LoadUserPreferences();
    // Reads "ShowStartUpPage" and "LastWorkedPackage".
    void LoadNonConfigurablePreferences();
    // Writes the "Options" values; lassoMode is the diagram kit's lasso flag.
    void SaveUserPreferences(bool lassoMode);
    // Shows the dialog; 0 unless it ends with OK, else the change bits, the values taken and saved.
    std::uint32_t OnChangeUserPreferences(iOptionsDialog& dialog, bool lassoMode);

    // The setters compare first and write only a change.
    void SetSavePassword(bool on);
    void SetHideClearCheckpointMsg(bool on);
    void SetHidePromoteParamMsg(bool on);
    void SetDrawBezierPipes(bool on);
    void SetTrackOpenDocs(bool on);
    void SetRecycleProtocols(bool on);
    void SetAutoSaveMinutes(int minutes);
    void SaveLassoSelection(bool lassoMode);
    void SetShowStartUpPage(bool on);
    const kestrel::WideString& GetLastWorkedPackage() const { return m_lastWorkedPackage; }
    // Ignored when empty or the current name in any letter case.
    void SetLastWorkedPackage(const char16_t* package);

    static bool IsValidWatchWindowPageSize(int size);
    static int GetWatchWindowPageSizeCount();
    // The size at index 0 to 3, else 0.
    static int GetWatchWindowPageSize(int index);
    static int GetDefaultWatchWindowPageSize();

    // The lasso flag stored at the last load, for the caller to hand to the diagram kit.
    bool GetStoredLassoMode() const { return m_storedLassoMode; }

    // The options, read directly by the other subsystems.
    bool savePassword = false;
    bool displayAllLinkText = false;
    int numLinesOfLinkText = 3;
    bool hasSlowNetwork = false;
    int userMaxJobs = 0;
    bool autoLayoutNewProtocols = true;
    kestrel::WideString layoutAlgorithm;
    bool layoutConsiderStickyNotes = false;
    int defaultScaleNewProtocol = 100;
    bool showHelpInIE = false;
    bool defaultToDesignMode = false;
    bool designModeAutoRun = false;
    int designModeCacheLimit = 100;
    int watchWindowPageSize = 10;
    bool drawBezierPipes = false;
    bool warnOnDataParameter = true;
    bool hideClearCheckpointMsg = false;
    bool hidePromoteParamMsg = false;
    bool trackOpenDocs = false;
    bool recycleProtocols = false;
    int autoSaveMinutes = 0;
    bool useOldStylePromote = false;
    kestrel::WideString tabState[4];
    bool showStartUpPage = true;

private:
    void writeOption(const char16_t* name, int value);
    void setFlag(bool& member, bool on, const char16_t* name, const char16_t* method);

    const CQNRegistryKeys& m_keys;
    bool m_loaded = false;
    bool m_storedLassoMode = false;
    kestrel::WideString m_lastWorkedPackage;
};
