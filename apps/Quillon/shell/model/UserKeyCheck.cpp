// The start-up check of the per-user settings key and its registry services.
#include "shell/model/UserKeyCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/model/RegistryKeys.h"
#include "core/model/ShellText.h"
#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/NumberText.h"
#include "zqcore/Registry.h"
#include "zqcore/Settings.h"

// Plain file names, which takeHandOff joins to the settings folder and a "/" for both the read and
// the delete.
const char* const kServerNameHandOffFile = "veltrane8servername.txt";
const char* const kClientSetupHandOffFile = "clientsetup.exe";

namespace {

const char16_t* const kClass = u"CWyvNetApp";
// Size in bytes of the stack buffer in readHandOff, and so the longest hand-off text that is read;
// anything after it is ignored.
const std::size_t kHandOffLimit = 1024;

// The parts are in lower case because isLayoutKey folds the key name but not these; a part with a
// capital would match nothing. The spelling must be that of the stored key names, so changing
// "rebar postion" would leave keys of that name in place.
const char16_t* const kLayoutKeyParts[] = {u"rebar postion", u"commandbars", u"_exppane",
                                           u"dockingpanelayouts", u"_reportcontrol", u"explorer position",
                                           u"settings", u"workspacetabs"};

// A part may stand anywhere in the name, so a key called "MySettings2" counts as a layout key
// through "settings".
bool isLayoutKey(const kestrel::WideString& name) {
    const std::u16string key = foldedAscii(name.c_str());
    return std::any_of(std::begin(kLayoutKeyParts), std::end(kLayoutKeyParts),
                       [&](const char16_t* part) { return key.find(part) != std::u16string::npos; });
}

// "Software\Veltrane\Quillon_9_5_0" ... under the root, every subkey whose name holds "Quillon"
// (case counts), in version order.
std::vector<kestrel::WideString> productKeys(const CQNRegistryKeys& keys) {
    std::vector<kestrel::WideString> found;
    zqRegistry root;
    if (!root.Connect(zqRegistry::keyCurrentUser) || !root.Open(keys.GetRoot().c_str(), zqRegistry::AccessRead)) {
        // An unreadable root gives an empty list, which migrate takes as no older version to copy
        // from.
        return found;
    }
    kestrel::WideString name;
    for (std::uint32_t index = 0; root.EnumerateKeys(index, name); ++index) {
        if (std::u16string(name.c_str()).find(u"Quillon") != std::u16string::npos) {
            // The full path below HKEY_CURRENT_USER is kept, since migrate opens it from there and
            // CopyRegistry cuts its last part off again.
            kestrel::WideString path(keys.GetRoot());
            path += u"\\";
            path += name;
            found.push_back(path);
        }
    }
    // Ascending by number, so Quillon_9_5_0 stands before Quillon_18_1_0, where a sort by text
    // would put 18 first. migrate relies on this order when it searches from the back.
    std::stable_sort(found.begin(), found.end(), CompareVersionStrings);
    return found;
}

// No key for this version yet: the newest older version's settings are copied, then its layouts go.
bool migrate(const CQNRegistryKeys& keys) {
    // "_20_1_0": the running short version in the form of the key names.
    kestrel::WideString current(u"_");
    // The "_" in front is needed: CompareVersionStrings drops everything up to the first "_", so
    // "20_1_0" without it would lose its 20 and be compared as 1, 0.
    for (const char16_t* unit = keys.GetShortVersion().c_str(); unit != nullptr && *unit != 0; ++unit) {
        current += *unit == u'.' ? u'_' : *unit;
    }
    const std::vector<kestrel::WideString> older = productKeys(keys);
    // Searching from the highest version down, the first one below the running version is the
    // newest older one. With 9_5_0, 18_1_0 and 21_0_0 stored and 20_1_0 running, 21_0_0 is passed
    // over and 18_1_0 is taken.
    const auto newest = std::find_if(older.rbegin(), older.rend(), [&](const kestrel::WideString& path) {
        return CompareVersionStrings(path, current);
    });
    if (newest == older.rend()) {
        return false;
    }
    zqRegistry source;
    zqRegistry mainKey;
    // The old key is opened first, so that one which cannot be read ends the migration before a
    // main key is created for this version.
    if (!source.Connect(zqRegistry::keyCurrentUser) || !source.Open(newest->c_str(), zqRegistry::AccessRead) ||
        !mainKey.Connect(zqRegistry::keyCurrentUser) ||
        !mainKey.Create(keys.GetMainKey().c_str(), 0, zqRegistry::AccessAll)) {
        return false;
    }
    if (!CopyRegistry(keys, source, *newest, mainKey)) {
        return false;
    }
    // The tree was copied whole, layouts included; they are removed from the copy, and the older
    // version's own key keeps them.
    DeleteWindowPosKeys(mainKey);
    return true;
}

// The installer's server name: at most 1024 bytes of a regular file in the user's own folder, one
// byte to one character, white space trimmed. The file is opened without following a link and
// without waiting on a pipe. False when there is no such file.
bool readHandOff(const std::string& path, kestrel::WideString& endpoint) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat status {};
    std::string bytes;
    // The check is made on the open descriptor, not on the path, so it speaks of the very file
    // that is read. Anything but a regular file leaves the text empty, yet the answer is still
    // true and takeHandOff goes on to delete it.
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        char buffer[kHandOffLimit];
        std::size_t total = 0;
        // A read may give fewer bytes than asked for, so the loop goes on until the buffer is
        // full, the file ends or a read fails; what came before a failure is kept.
        while (total < kHandOffLimit) {
            const ssize_t got = ::read(fd, buffer + total, kHandOffLimit - total);
            if (got <= 0) {
                break;
            }
            total += static_cast<std::size_t>(got);
        }
        bytes.assign(buffer, total);
    }
    ::close(fd);
    std::u16string text;
    for (const char byte : bytes) {
        // The step through unsigned char keeps bytes from 0x80 up in the range 0x80 to 0xFF. Where
        // char is signed, 0xE9 would otherwise become 0xFFE9 instead of 0x00E9.
        text += static_cast<char16_t>(static_cast<unsigned char>(byte));
    }
    const char16_t* const space = u" \t\r\n\f\v";
    const std::size_t first = text.find_first_not_of(space);
    // For "  host\r\n" the first kept character is at 2 and the last at 5, so 5 - 2 + 1 = 4
    // characters, "host", remain. Text of white space alone has no first character and becomes
    // empty.
    text = first == std::u16string::npos ? std::u16string()
                                         : text.substr(first, text.find_last_not_of(space) - first + 1);
    endpoint = text.c_str();
    return true;
}

void takeHandOff(const CQNRegistryKeys& keys, bool& migrated) {
    const std::string folder = zqSettings::GetFolder() + "/";
    kestrel::WideString endpoint;
    if (!readHandOff(folder + kServerNameHandOffFile, endpoint)) {
        return;
    }
    // An empty text leaves the stored endpoint as it is, but the hand-off still counts as taken:
    // the flag is cleared and the files go. The files are deleted after the caching, so an
    // exception there leaves them for the next start.
    if (!endpoint.isEmpty()) {
        CacheLocatorEndPoint(keys, endpoint.c_str());
    }
    migrated = false;
    ::unlink((folder + kServerNameHandOffFile).c_str());
    ::unlink((folder + kClientSetupHandOffFile).c_str());
}

}  // namespace

void CheckVeltraneUserKey(const CQNRegistryKeys& keys, bool& migrated) {
    // Set before anything can throw, so the caller has a defined value even when the connection to
    // the registry fails.
    migrated = false;
    kestrel::guarded(kClass, u"CheckVeltraneUserKey", [&] {
        zqRegistry registry;
        if (!registry.Connect(zqRegistry::keyCurrentUser)) {
            throw kestrel::Exception(u"Unable to Connect to HKEY_CURRENT_USER");
        }
        kestrel::WideString stored;
        // A missing key, a missing value and a different version all count as not current, so the
        // first start of a user takes the same road as an upgrade.
        const bool current = registry.Open(keys.GetVersionKey().c_str(), zqRegistry::AccessRead) &&
                             registry.GetValue(u"UserVersion", stored) &&
                             stored.equalsNoCase(keys.GetShortVersion());
        if (!current) {
            // That the main key can be opened is the sign that this version already has settings;
            // they stay and just the layouts go. Migration is for the other case and so does not
            // copy over existing settings.
            if (registry.Open(keys.GetMainKey().c_str(), zqRegistry::AccessAll)) {
                DeleteWindowPosKeys(registry);
            } else {
                migrated = migrate(keys);
            }
            zqRegistry version;
            if (version.Connect(zqRegistry::keyCurrentUser) &&
                version.Create(keys.GetVersionKey().c_str(), 0, zqRegistry::AccessAll)) {
                // Written last, whether or not there was anything to migrate: the next start finds
                // the version current and skips this block, while an exception before this point
                // lets it run again.
                version.SetValue(u"UserVersion", keys.GetShortVersion().c_str());
            }
        }
        // The key's existence is the switch; no value in it is read.
        if (registry.Open(keys.GetMirrorErrorLogKey().c_str(), zqRegistry::AccessRead)) {
            kestrel::Exception::SetMirrorErrorLog(true);
        }
        // Comes after the migration on purpose: the installer's endpoint then replaces one copied
        // from the older version, and the migrated flag can be taken back.
        takeHandOff(keys, migrated);
    });
}

void DeleteWindowPosKeys(zqRegistry& mainKey) {
    kestrel::guardedCatch(kClass, u"DeleteWindowPosKeys", [&] {
        std::vector<kestrel::WideString> layouts;
        kestrel::WideString name;
        for (std::uint32_t index = 0; mainKey.EnumerateKeys(index, name); ++index) {
            if (isLayoutKey(name)) {
                layouts.push_back(name);
            }
        }
        // Deleting inside the loop above could shift the numbering: with the key at index 2 gone,
        // the one at 3 may move to 2 and be missed when the index goes on to 3.
        for (const kestrel::WideString& layout : layouts) {
            mainKey.DeleteKey(layout.c_str());
        }
    });
}

bool CompareVersionStrings(const kestrel::WideString& a, const kestrel::WideString& b) {
    // The rest after the first "_", then after each number the rest after its "_".
    const auto after = [](const std::u16string& text) {
        const std::size_t underscore = text.find(u'_');
        return underscore == std::u16string::npos ? std::u16string() : text.substr(underscore + 1);
    };
    // A text without any "_" is taken whole here, while the helper above would make it empty.
    const auto start = [&](const kestrel::WideString& text) {
        const std::u16string whole(text.c_str() != nullptr ? text.c_str() : u"");
        return whole.find(u'_') == std::u16string::npos ? whole : after(whole);
    };
    std::u16string left = start(a);
    std::u16string right = start(b);
    for (int part = 0; part < 4; ++part) {
        const int x = kestrel::util::stringToInteger(left.c_str(), nullptr, false);
        const int y = kestrel::util::stringToInteger(right.c_str(), nullptr, false);
        // The first part that differs decides: for 9_5_0 and 18_1_0 that is 9 < 18, and the 5 and
        // 1 are not looked at. Equal versions answer false both ways round, which the sort in
        // productKeys needs of its ordering.
        if (x != y) {
            return x < y;
        }
        left = after(left);
        right = after(right);
    }
    return false;
}

bool CopyRegistry(const CQNRegistryKeys& keys, zqRegistry& /*source*/, const kestrel::WideString& keyPath,
                  zqRegistry& destination) {
    return kestrel::guarded(kClass, u"CopyRegistry", [&] {
        const std::u16string path(keyPath.c_str() != nullptr ? keyPath.c_str() : u"");
        const std::size_t slash = path.rfind(u'\\');
        if (slash == std::u16string::npos || slash + 1 == path.size()) {
            return false;
        }
        // The copy goes through its own handle on the root and names the old key relative to it:
        // "Software\Veltrane\Quillon_9_5_0" is copied as "Quillon_9_5_0".
        zqRegistry root;
        return root.Connect(zqRegistry::keyCurrentUser) && root.Open(keys.GetRoot().c_str(), zqRegistry::AccessRead) &&
               root.CopyRegTree(path.substr(slash + 1).c_str(), destination);
    });
}

bool IsDeveloperRole(const CQNRegistryKeys& keys) {
    bool developer = false;
    kestrel::guardedCatch(kClass, u"IsDeveloperRole", [&] {
        zqRegistry registry;
        kestrel::WideString role;
        // The result is assigned after the whole chain has been evaluated, so an exception on the
        // way leaves the false from above.
        developer = registry.Connect(zqRegistry::keyCurrentUser) &&
                    registry.Open(keys.GetMainKey().c_str(), zqRegistry::AccessRead) &&
                    registry.GetValue(u"UserRole", role) && role.equalsNoCase(u"dev");
    });
    return developer;
}

bool CacheLocatorEndPoint(const CQNRegistryKeys& keys, const char16_t* endpoint) {
    return kestrel::guarded(kClass, u"CacheLocatorEndPoint", [&] {
        zqRegistry registry;
        return registry.Connect(zqRegistry::keyCurrentUser) &&
               registry.Create(keys.GetMainKey().c_str(), 0, zqRegistry::AccessAll) &&
               registry.SetValue(VLT_SERVERENDPOINT, endpoint);
    });
}
