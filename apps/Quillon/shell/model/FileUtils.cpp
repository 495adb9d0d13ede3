// CQNFileUtils: the file helpers of the comparison views' temporary text files.
#include "shell/model/FileUtils.h"

#include <sys/stat.h>

#include <cerrno>

#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Unicode.h"

namespace {

// Cleans file names and switches a file between writable and read-only. The mode change reads the
// current permissions first and alters only write bits, so the file's other rights survive. A
// system error is carried as a number to the end, where it becomes one warning and the answer
// false.
constexpr const char16_t* kClass = u"CQNFileUtils";

// Why a change of mode failed, as the warning says it.
kestrel::WideString failureReason(int error) {
    kestrel::WideString reason;
    if (error == ENOENT) {
        reason = u"the specified file could not be found.";
    } else if (error == EINVAL) {
        reason = u"a parameter is invalid";
    } else {
        reason.format(u"error code %d returned.", error);
    }
    return reason;
}

kestrel::WideString modeName(int mode) {
    kestrel::WideString name;
    // Writable is tested first, as in ChangeFilePermission, so a mode with both bits set is named
    // by what was tried.
    if ((mode & CQNFileUtils::ModeWritable) != 0) {
        name = u"writing permitted";
    } else if ((mode & CQNFileUtils::ModeReadOnly) != 0) {
        name = u"read-only";
    } else {
        name.format(u"%d", mode);
    }
    return name;
}

}  // namespace

void CQNFileUtils::SanitizeFileName(kestrel::WideString& name, const char16_t* replacement, bool spacesToo) {
    kestrel::guarded(kClass, u"SanitizeFileName", [&] {
        if (name.isEmpty()) {
            return;
        }
        // A null replacement counts as empty text, which removes the characters: "a:b" becomes
        // "ab".
        const char16_t* with = replacement != nullptr ? replacement : u"";
        for (const char16_t* unsafe : {u"\\", u"/", u":", u"*", u"?", u"\"", u"<", u">", u"|"}) {
            name.replace(unsafe, with);
        }
        if (spacesToo) {
            name.replace(u" ", with);
        }
    });
}

bool CQNFileUtils::ChangeFilePermission(const char16_t* path, int mode) {
    return kestrel::guarded(kClass, u"ChangeFilePermission", [&] {
        if (path == nullptr || path[0] == 0) {
            return false;
        }
        kestrel::NarrowString local;
        kestrel::util::ConvertStringtoUTF8(path, local, -1, false);
        struct stat status {};
        int error = 0;
        if (::stat(local.c_str(), &status) != 0) {
            // Saved at once, because later library calls may overwrite errno.
            error = errno;
        } else {
            const mode_t writeBits = S_IWUSR | S_IWGRP | S_IWOTH;
            // The mask drops the file type bits that stat reports along with the permissions.
            const mode_t permissions = status.st_mode & 07777;
            // From 0664, read-only gives 0444; writable then gives 0644, as only the owner's bit
            // returns.
            const mode_t wanted = (mode & ModeWritable) != 0 ? (permissions | S_IWUSR) : (permissions & ~writeBits);
            if (::chmod(local.c_str(), wanted) != 0) {
                error = errno;
            }
        }
        if (error != 0) {
            kestrel::Exception::warn(u"Changing the file %ls to %ls mode failed: %ls", path, modeName(mode).c_str(),
                                     failureReason(error).c_str());
            return false;
        }
        return true;
    });
}
