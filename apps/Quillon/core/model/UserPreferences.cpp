// CQNUserPreferences: the options, loaded once from the settings store and written on each change.
#include "core/model/UserPreferences.h"

#include <string>
#include <utility>

#include "core/model/ShellText.h"
#include "core/model/RegistryKeys.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqcore/Registry.h"
#include "zqcore/Settings.h"

namespace {

// Reads the options from the settings store into public members and writes them back, either as a
// full set or one value at a time when a setter changes it. A load takes one snapshot of the store
// and picks typed values from it through a small reader, which gives a default where a value is
// missing or has another type. The dialog path copies members out, compares what comes back, takes
// it over and saves the full set. The names read and the names written are separate lists, so a
// renamed option must change in both.
const char16_t* const kClass = u"CQNUserPreferences";
// The first entry is also the default size. GetWatchWindowPageSizeCount answers a literal 4, so
// adding or removing a size means changing that number too, or GetWatchWindowPageSize checks
// against the wrong bound.
const int kWatchWindowPageSizes[] = {10, 20, 50, 100};
const char16_t* const kDefaultLayoutAlgorithm = u"New Layout";

// The profile's reads: a 32-bit number or a text of the section, else the default.
class ProfileSection {
public:
    // The snapshot is held by reference and must outlive the section; the key is kept as the
    // section's own string.
    ProfileSection(const zqSettingsData& data, const kestrel::WideString& key) : m_data(data), m_key(unitsOf(key)) {}

    // The stored type counts as well as the name: a text "20" gives the fallback, not 20.
    int number(const char16_t* name, int fallback) const {
        const zqSettingValue* value = m_data.find(m_key, name);
        return value != nullptr && value->type == zqSettingValue::Type::Int32 ? static_cast<int>(value->number)
                                                                               : fallback;
    }
    // The default applies only when no 32-bit number is stored. A stored 2 reads as off even for
    // an option whose default is on.
    bool flag(const char16_t* name, bool fallback) const { return number(name, fallback ? 1 : 0) == 1; }
    // A stored empty text is a value and comes back empty; the fallback covers only a missing
    // entry or one that is not a text.
    kestrel::WideString text(const char16_t* name, const char16_t* fallback) const {
        const zqSettingValue* value = m_data.find(m_key, name);
        return kestrel::WideString(value != nullptr && value->type == zqSettingValue::Type::Text ? value->text.c_str()
                                                                                                  : fallback);
    }

private:
    const zqSettingsData& m_data;
    std::u16string m_key;
};

}  // namespace

// The initialiser of a local static runs once even when several threads make the first call; the
// others wait until the load has finished. The object is never deleted, so references to it stay
// valid until the process ends.
CQNUserPreferences& CQNUserPreferences::GetInstance() {
    static CQNUserPreferences* instance = [] {
        auto* made = new CQNUserPreferences(CQNRegistryKeys::GetInstance());
        made->Initialize();
        return made;
    }();
    return *instance;
}

// The layout name gets its default here, so that an instance which has not been loaded still has
// one. The keys are kept by reference and must outlive the instance.
CQNUserPreferences::CQNUserPreferences(const CQNRegistryKeys& keys)
    : layoutAlgorithm(kDefaultLayoutAlgorithm), m_keys(keys) {}

// Each load has its own guard, so a failure in the first does not keep the second from running.
void CQNUserPreferences::Initialize() {
    LoadUserPreferences();
    LoadNonConfigurablePreferences();
}

void CQNUserPreferences::LoadUserPreferences() {
    // Once loaded, a further call must not read again: it would replace the members with what is
    // stored.
    if (m_loaded) {
        return;
    }
    kestrel::guardedCatch(kClass, u"LoadUserPreferences", [&] {
        // Both sections are read from this one snapshot, so the options and the tab states belong
        // to the same moment.
        const zqSettingsData data = zqSettings::Load();
        const ProfileSection options(data, m_keys.GetSectionKey(u"Options"));
        savePassword = options.flag(u"SaveUserPassword", false);
        displayAllLinkText = options.flag(u"DisplayAllLinkText", false);
        numLinesOfLinkText = options.number(u"DisplayNumLinesOfLinkText", 3);
        hasSlowNetwork = options.flag(u"HasSlowNetwork", false);
        // The fallbacks in this list apply when a value is missing from the store, and some differ
        // from the member initialisers: the job limit is 0 before the load and 10 after a load
        // that finds nothing.
        userMaxJobs = options.number(u"UserMaxJobs", 10);
        autoLayoutNewProtocols = options.flag(u"AutoLayoutNewProtocols", true);
        layoutAlgorithm = options.text(u"LayoutAlgorithm", kDefaultLayoutAlgorithm);
        layoutConsiderStickyNotes = options.flag(u"LayoutConsiderStickyNotes", false);
        defaultScaleNewProtocol = options.number(u"DefaultScaleNewProtocol", 100);
        showHelpInIE = options.flag(u"ShowHelpInIE", false);
        defaultToDesignMode = options.flag(u"DefaultToDesignMode", false);
        designModeAutoRun = options.flag(u"DesignModeAutoRun", false);
        designModeCacheLimit = options.number(u"DesignModeCacheLimit", 100);
        watchWindowPageSize = options.number(u"WatchWindowPageSize", GetDefaultWatchWindowPageSize());
        // A number of the right type can still be a size that is not offered: a stored 30 becomes
        // 10 here.
        if (!IsValidWatchWindowPageSize(watchWindowPageSize)) {
            watchWindowPageSize = GetDefaultWatchWindowPageSize();
        }
        // Kept apart from the options because the current lasso flag comes from the caller on each
        // save; saving does not update this copy.
        m_storedLassoMode = options.flag(u"LassoMode", false);
        drawBezierPipes = options.flag(u"DrawBezierPipes", false);
        warnOnDataParameter = options.flag(u"WarnOnDataParameter", true);
        hideClearCheckpointMsg = options.flag(u"HideClearCheckpointMsg", false);
        hidePromoteParamMsg = options.flag(u"HidePromoteParamMsg", false);
        trackOpenDocs = options.flag(u"TrackOpenDocs", false);
        recycleProtocols = options.flag(u"RecycleProtocols", true);
        autoSaveMinutes = options.number(u"AutoSaveMinutes", 5);
        useOldStylePromote = options.flag(u"UseOldStylePromote", false);
        const ProfileSection tabs(data, m_keys.GetSectionKey(u"WorkSpaceTabs"));
        const char16_t* const tabNames[] = {u"TabState0", u"TabState1", u"TabState2", u"TabState3"};
        for (int i = 0; i < 4; ++i) {
            tabState[i] = tabs.text(tabNames[i], u"");
        }
        // Set last, so that an exception on the way leaves it false and a later call tries the
        // load again.
        m_loaded = true;
    });
}

// Unlike the options, these values have no loaded flag: each call reads the store afresh.
void CQNUserPreferences::LoadNonConfigurablePreferences() {
    kestrel::guardedCatch(kClass, u"LoadNonConfigurablePreferences", [&] {
        const zqSettingsData data = zqSettings::Load();
        const std::u16string mainKey = unitsOf(m_keys.GetMainKey());
        const zqSettingValue* show = data.find(mainKey, u"ShowStartUpPage");
        // Any nonzero number turns the page on here, so a stored 2 means on, where flag() would
        // say off. A missing value leaves the member as it is, which is true on a new instance.
        if (show != nullptr && show->type == zqSettingValue::Type::Int32) {
            showStartUpPage = show->number != 0;
        }
        m_lastWorkedPackage = ProfileSection(data, m_keys.GetMainKey()).text(u"LastWorkedPackage", u"");
    });
}

void CQNUserPreferences::SaveUserPreferences(bool lassoMode) {
    kestrel::guardedCatch(kClass, u"SaveUserPreferences", [&] {
        const std::u16string key = unitsOf(m_keys.GetSectionKey(u"Options"));
        // Flags are written as exactly 1 or 0 because flag() takes only 1 as on, and all entries
        // are 32-bit because number() ignores other types. The layout name is a text and is
        // therefore written separately below.
        const std::pair<const char16_t*, int> numbers[] = {
            {u"LassoMode", lassoMode ? 1 : 0},
            {u"SaveUserPassword", savePassword ? 1 : 0},
            {u"DisplayAllLinkText", displayAllLinkText ? 1 : 0},
            {u"DisplayNumLinesOfLinkText", numLinesOfLinkText},
            {u"HasSlowNetwork", hasSlowNetwork ? 1 : 0},
            {u"UserMaxJobs", userMaxJobs},
            {u"AutoLayoutNewProtocols", autoLayoutNewProtocols ? 1 : 0},
            {u"LayoutConsiderStickyNotes", layoutConsiderStickyNotes ? 1 : 0},
            {u"DefaultScaleNewProtocol", defaultScaleNewProtocol},
            {u"ShowHelpInIE", showHelpInIE ? 1 : 0},
            {u"DefaultToDesignMode", defaultToDesignMode ? 1 : 0},
            {u"DesignModeAutoRun", designModeAutoRun ? 1 : 0},
            {u"DesignModeCacheLimit", designModeCacheLimit},
            {u"DrawBezierPipes", drawBezierPipes ? 1 : 0},
            {u"WatchWindowPageSize", watchWindowPageSize},
            {u"HideClearCheckpointMsg", hideClearCheckpointMsg ? 1 : 0},
            {u"HidePromoteParamMsg", hidePromoteParamMsg ? 1 : 0},
            {u"WarnOnDataParameter", warnOnDataParameter ? 1 : 0},
            {u"TrackOpenDocs", trackOpenDocs ? 1 : 0},
            {u"RecycleProtocols", recycleProtocols ? 1 : 0},
            {u"AutoSaveMinutes", autoSaveMinutes},
            {u"UseOldStylePromote", useOldStylePromote ? 1 : 0},
        };
        // One change of the store: a reader never sees half the options written.
        zqSettings::Update([&](zqSettingsData& data) {
            bool changed = false;
            for (const auto& [name, value] : numbers) {
                // The call to set stands before the "||" on purpose: with changed first,
                // short-circuiting would skip every remaining option after the first change.
                changed = data.set(key, name, zqSettingValue::ofInt32(value)) || changed;
            }
            return data.set(key, u"LayoutAlgorithm", zqSettingValue::ofText(unitsOf(layoutAlgorithm))) || changed;
        });
    });
}

// The dialog works on a copy, so cancelling leaves the members untouched. A result of 0 means
// either cancelled or accepted with no reported change; the caller cannot tell these apart.
std::uint32_t CQNUserPreferences::OnChangeUserPreferences(iOptionsDialog& dialog, bool lassoMode) {
    COptionsValues values;
    values.displayAllLinkText = displayAllLinkText;
    values.numLinesOfLinkText = numLinesOfLinkText;
    values.watchWindowPageSize = watchWindowPageSize;
    values.hasSlowNetwork = hasSlowNetwork;
    values.userMaxJobs = userMaxJobs;
    values.defaultToDesignMode = defaultToDesignMode;
    values.designModeCacheLimit = designModeCacheLimit;
    values.autoLayoutNewProtocols = autoLayoutNewProtocols;
    values.layoutAlgorithm = layoutAlgorithm;
    values.layoutConsiderStickyNotes = layoutConsiderStickyNotes;
    values.defaultScaleNewProtocol = defaultScaleNewProtocol;
    if (!dialog.DoModal(values)) {
        return 0;
    }
    // The bits add up: page size 10 to 20 together with job limit 10 to 5 gives 2 | 16 = 18.
    // Changes to design mode, its cache limit, automatic layout or default scale are saved but set
    // no bit.
    std::uint32_t changes = 0;
    if (values.displayAllLinkText != displayAllLinkText || values.numLinesOfLinkText != numLinesOfLinkText ||
        !(values.layoutAlgorithm == layoutAlgorithm) || values.layoutConsiderStickyNotes != layoutConsiderStickyNotes) {
        changes |= ChangedLinkText;
    }
    if (values.watchWindowPageSize != watchWindowPageSize) {
        changes |= ChangedWatchPageSize;
    }
    if (values.hasSlowNetwork != hasSlowNetwork) {
        changes |= ChangedSlowNetwork;
    }
    if (values.userMaxJobs != userMaxJobs) {
        changes |= ChangedMaxJobs;
    }
    // The members may be overwritten only after the comparisons above, which need the old values.
    displayAllLinkText = values.displayAllLinkText;
    numLinesOfLinkText = values.numLinesOfLinkText;
    watchWindowPageSize = values.watchWindowPageSize;
    hasSlowNetwork = values.hasSlowNetwork;
    userMaxJobs = values.userMaxJobs;
    defaultToDesignMode = values.defaultToDesignMode;
    designModeCacheLimit = values.designModeCacheLimit;
    autoLayoutNewProtocols = values.autoLayoutNewProtocols;
    layoutAlgorithm = values.layoutAlgorithm;
    layoutConsiderStickyNotes = values.layoutConsiderStickyNotes;
    defaultScaleNewProtocol = values.defaultScaleNewProtocol;
    SaveUserPreferences(lassoMode);
    return changes;
}

// Catches nothing itself, so a failed write reaches the guard of the setter that called it.
void CQNUserPreferences::writeOption(const char16_t* name, int value) {
    zqSettings::SetValue(m_keys.GetSectionKey(u"Options").c_str(), name, zqSettingValue::ofInt32(value));
}

// Compares with the member, not with the store, so setting the current value again costs no write.
// The name must be the one LoadUserPreferences reads; the method name only labels the guard.
void CQNUserPreferences::setFlag(bool& member, bool on, const char16_t* name, const char16_t* method) {
    kestrel::guarded(kClass, method, [&] {
        if (member != on) {
            member = on;
            writeOption(name, on ? 1 : 0);
        }
    });
}

void CQNUserPreferences::SetSavePassword(bool on) { setFlag(savePassword, on, u"SaveUserPassword", u"SetSavePassword"); }

void CQNUserPreferences::SetHideClearCheckpointMsg(bool on) {
    setFlag(hideClearCheckpointMsg, on, u"HideClearCheckpointMsg", u"SetHideClearCheckpointMsg");
}

void CQNUserPreferences::SetHidePromoteParamMsg(bool on) {
    setFlag(hidePromoteParamMsg, on, u"HidePromoteParamMsg", u"SetHidePromoteParamMsg");
}

void CQNUserPreferences::SetDrawBezierPipes(bool on) { setFlag(drawBezierPipes, on, u"DrawBezierPipes", u"SetDrawBezierPipes"); }

void CQNUserPreferences::SetTrackOpenDocs(bool on) { setFlag(trackOpenDocs, on, u"TrackOpenDocs", u"SetTrackOpenDocs"); }

void CQNUserPreferences::SetRecycleProtocols(bool on) {
    setFlag(recycleProtocols, on, u"RecycleProtocols", u"SetRecycleProtocols");
}

void CQNUserPreferences::SetAutoSaveMinutes(int minutes) {
    kestrel::guarded(kClass, u"SetAutoSaveMinutes", [&] {
        if (autoSaveMinutes != minutes) {
            autoSaveMinutes = minutes;
            writeOption(u"AutoSaveMinutes", minutes);
        }
    });
}

// There is no member with the current lasso flag to compare with, so each call writes.
void CQNUserPreferences::SaveLassoSelection(bool lassoMode) {
    kestrel::guarded(kClass, u"SaveLassoSelection", [&] { writeOption(u"LassoMode", lassoMode ? 1 : 0); });
}

void CQNUserPreferences::SetShowStartUpPage(bool on) {
    kestrel::guardedCatch(kClass, u"SetShowStartUpPage", [&] {
        if (showStartUpPage == on) {
            return;
        }
        // The member changes before the registry is tried, so the choice holds for this session
        // even if the key cannot be opened.
        showStartUpPage = on;
        zqRegistry registry;
        if (registry.Connect(zqRegistry::keyCurrentUser) &&
            registry.Open(m_keys.GetMainKey().c_str(), zqRegistry::AccessAll)) {
            registry.SetValue(u"ShowStartUpPage", std::int32_t{on ? 1 : 0});
        }
    });
}

void CQNUserPreferences::SetLastWorkedPackage(const char16_t* package) {
    kestrel::guardedCatch(kClass, u"SetLastWorkedPackage", [&] {
        // The null test must come before the dereference. Because letter case is ignored, "Assay"
        // followed by "assay" writes nothing and the first spelling stays.
        if (package == nullptr || *package == 0 || m_lastWorkedPackage.equalsNoCase(package)) {
            return;
        }
        m_lastWorkedPackage = package;
        zqSettings::SetValue(m_keys.GetMainKey().c_str(), u"LastWorkedPackage", zqSettingValue::ofText(package));
    });
}

bool CQNUserPreferences::IsValidWatchWindowPageSize(int size) {
    for (const int valid : kWatchWindowPageSizes) {
        if (size == valid) {
            return true;
        }
    }
    return false;
}

int CQNUserPreferences::GetWatchWindowPageSizeCount() { return 4; }

int CQNUserPreferences::GetWatchWindowPageSize(int index) {
    // The bounds are tested before the array is read; 0 can mark a bad index because no offered
    // size is 0.
    return index >= 0 && index < GetWatchWindowPageSizeCount() ? kWatchWindowPageSizes[index] : 0;
}

int CQNUserPreferences::GetDefaultWatchWindowPageSize() { return kWatchWindowPageSizes[0]; }
