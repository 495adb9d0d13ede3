// The start-up check of the designer's per-user settings key, and the small registry services the
// application object calls: layout reset, version order, tree copy, developer role, server cache.
#pragma once

#include "kestrel/BaseString.h"

class CQNRegistryKeys;
class zqRegistry;

// The installer's hand-off files, in the user's own settings folder (zqSettings::GetFolder): the
// first holds a server endpoint as 8-bit text; both are deleted once the check has run.
extern const char* const kServerNameHandOffFile;    // "veltrane8servername.txt"
extern const char* const kClientSetupHandOffFile;   // "clientsetup.exe"

// Run once at start-up, before anything reads the key. When the stored "UserVersion" (Version key)
// differs from the running short version (A-Z folded), the saved layouts are reset; when the
// running version has no main key yet, the newest older "Quillon..." key under the root is copied
// into it and its layouts reset (migrated := true). Then "UserVersion" is written, an existing
// MirrorErrorLog key switches the mirroring of the error log on, and a server endpoint left by the
// installer (at most 1024 bytes, trimmed) is cached as "SERVERENDPOINT" (migrated := false). The
// hand-off file is read only from the user's own folder and never through a link; both hand-off
// files are deleted whenever the first one exists. Failures throw with
// "CWyvNetApp::CheckVeltraneUserKey" added; the caller shows them and starts anyway.
void CheckVeltraneUserKey(const CQNRegistryKeys& keys, bool& migrated);

// Deletes the direct subkeys of the open key whose names hold (A-Z folded) "Rebar Postion",
// "CommandBars", "_ExpPane", "DockingPaneLayouts", "_ReportControl", "Explorer Position", "Settings"
// or "WorkSpaceTabs", with everything below them. The names are gathered before any is deleted. A
// failure is logged and ends the reset.
void DeleteWindowPosKeys(zqRegistry& mainKey);

// True when a's version is lower than b's. Everything up to the first "_" is dropped, then up to
// four numbers separated by "_" are compared in turn ("Quillon_9_5_0" < "Quillon_18_1_0").
bool CompareVersionStrings(const kestrel::WideString& a, const kestrel::WideString& b);

// Copies the tree of the key keyPath names (its last part, below the root "Software\Veltrane") into
// the key destination has open; false when the path has no "\" or ends in one, or the key is
// missing. The source argument stands for the open old key and is not read.
bool CopyRegistry(const CQNRegistryKeys& keys, zqRegistry& source, const kestrel::WideString& keyPath,
                  zqRegistry& destination);

// True when the main key's text "UserRole" is "dev" (A-Z folded). Set outside the designer; a
// failure is logged and answers false.
bool IsDeveloperRole(const CQNRegistryKeys& keys);

// Stores the endpoint as the primary server's "SERVERENDPOINT" in the main key, read at the next
// start; true when written.
bool CacheLocatorEndPoint(const CQNRegistryKeys& keys, const char16_t* endpoint);
