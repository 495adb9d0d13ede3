// The rules of the recent protocols: stored form, matching entry, menu text.
#include "shell/model/RecentProtocolPaths.h"

#include "zqcore/File.h"

namespace RecentProtocolPaths {

kestrel::WideString Stored(const char16_t* path) {
    kestrel::WideString stored(path == nullptr ? u"" : path);
    stored.replace(u"/", u"\\", true);
    return stored;
}

int Find(const kestrel::WideString* entries, std::int32_t count, const char16_t* path) {
    const kestrel::WideString stored = Stored(path);
    for (std::int32_t i = 0; i < count; ++i) {
        if (entries[i].equalsNoCase(stored)) {
            return i;
        }
    }
    return -1;
}

bool DisplayName(const kestrel::WideString& entry, kestrel::WideString& name) {
    if (entry.getLength() == 0) {
        return false;
    }
    const int delimiter = zqFile::FindLastPathDelimiter(entry.c_str());
    if (delimiter < 0) {
        return false;
    }
    name = entry.c_str() + delimiter + 1;
    return true;
}

kestrel::WideString NotFoundMessage(const char16_t* path) {
    kestrel::WideString text(u"Unable to find \"");
    text += path == nullptr ? u"" : path;
    text += u"\" in the Database";
    return text;
}

}  // namespace RecentProtocolPaths
