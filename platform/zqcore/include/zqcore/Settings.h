// zqSettings: the one per-user settings store, a file of typed values in the user's configuration folder.
#pragma once

#include <functional>
#include <string>

#include "zqcore/SettingsData.h"

// Every setting that the system would keep in the Windows registry goes through this store (the
// registry view zqRegistry and the server configuration zqServerConfig are views of it). It is the
// file "settings.txt" in the folder "$XDG_CONFIG_HOME/Veltrane" (XDG_CONFIG_HOME when it holds an
// absolute path, otherwise "$HOME/.config", the home folder of the password database when HOME does
// not hold one), in the text form of zqSettingsData. The folders are made with mode 0700 and the
// file with mode 0600 when the first setting is written. Tests point XDG_CONFIG_HOME at a folder of
// their own; the folder is found again at every call.
//
// Reading takes no lock: the file is only ever replaced whole, by rename, so a reader sees either
// the old file or the new one. Every change is a read-modify-write under two locks: a mutex of the
// process (threads), then an exclusive flock on "settings.lock" beside the file (processes). Under
// them the file is read again as it is now, changed, written to a temporary file of the same folder
// ("settings.txt.tmp-XXXXXX"), flushed to the disk (fsync), renamed over the file, and the folder is
// flushed too. So two writers never lose each other's changes, and a writer killed at any moment
// leaves the old file or the new one, never a part of one; a temporary file that such a writer
// leaves behind is removed by the next change.
//
// A file that cannot be read is never emptied or overwritten: under the lock it is moved aside to
// "settings.txt.corrupt-<UTC time as 20261217T164910Z>" (with "-2", "-3", ... when that name is
// taken), and the call throws "The settings file %hs cannot be read (%hs); it was moved to %hs",
// which also reaches the error log. The store then starts empty, and the damaged file stays for the
// user to mend or remove.
//
// Failures throw kestrel::Exception and pass on with the catch protocol under "zqSettings". A null
// key path or value name counts as empty.
class zqSettings {
public:
    // The folder and the file of the store (UTF-8 paths); nothing is made.
    static std::string GetFolder();
    static std::string GetFilePath();

    // The whole store as it is now; empty when there is no file yet.
    static zqSettingsData Load();
    static bool KeyExists(const char16_t* path);
    // False when the key or the value is missing.
    static bool GetValue(const char16_t* path, const char16_t* name, zqSettingValue& value);

    // Creates the key when missing.
    static void CreateKey(const char16_t* path);
    // Creates the key when missing and sets the value, whatever type it had.
    static void SetValue(const char16_t* path, const char16_t* name, const zqSettingValue& value);
    // The one read-modify-write of the store: runs change on the store as it is now, under both locks,
    // and writes the result when change answers true (nothing changed: no write).
    static void Update(const std::function<bool(zqSettingsData&)>& change);
};
