// zqReplacingFile: a temporary file beside the target, renamed over it once complete.
#include "zqcore/ReplacingFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/SystemErrorMessages.h"
#include "kestrelCore/Unicode.h"
#include "zqcore/Random.h"

namespace {

const char16_t* const kClass = u"zqReplacingFile";

// The message with the path and the system's text for errno.
[[noreturn]] void throwSystemError(const char16_t* format, const kestrel::NarrowString& path) {
    const int code = errno;
    kestrel::WideString reason;
    kestrel::util::FormatErrorMsg(code, reason);
    throw kestrel::Exception(format, path.c_str(), reason.isNull() ? u"unknown error" : reason.c_str());
}

}  // namespace

zqReplacingFile::~zqReplacingFile() {
    kestrel::guardedDestructor(kClass, [&] { Discard(); });
}

void zqReplacingFile::Open(const char16_t* target, bool ownerOnly) {
    kestrel::guarded(kClass, u"Open", [&] {
        Discard();
        kestrel::util::ConvertStringtoUTF8(target, m_target, -1, false);
        // A new file has the permissions any new file gets (the umask applies, so they are not set
        // again); a replaced one keeps those of the file it replaces, which the umask must not
        // narrow; a private one is 0600 whatever the umask and whatever it replaces.
        mode_t mode = ownerOnly ? 0600 : 0666;
        bool setMode = ownerOnly;
        struct stat existing {};
        if (!ownerOnly && ::stat(m_target.c_str(), &existing) == 0) {
            mode = existing.st_mode & 07777;
            setMode = true;
        }
        zqRandom random;
        for (int attempt = 0;; ++attempt) {
            char suffix[32];
            std::snprintf(suffix, sizeof suffix, ".tmp-%08x", random.next32());
            kestrel::NarrowString temporary = m_target;
            temporary += suffix;
            const int descriptor =
                ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            if (descriptor >= 0) {
                if (setMode && ::fchmod(descriptor, mode) != 0) {
                    // The file's owner may set its bits: a file system that cannot keeps the
                    // umask's, which are never wider.
                }
                ::close(descriptor);
                m_temporary = temporary;
                break;
            }
            if (errno != EEXIST || attempt >= 16) {
                throwSystemError(u"Unable to open file %hs: %ls", m_target);
            }
        }
        kestrel::WideString widePath;
        kestrel::util::ConvertUTF8toString(widePath, m_temporary);
        zqFile::Open(widePath.c_str(), ModeWrite | ModeBinary, EncodingUTF8, true);
    });
}

void zqReplacingFile::Commit() {
    kestrel::guarded(kClass, u"Commit", [&] {
        if (m_temporary.getLength() == 0) {
            throw kestrel::Exception(u"%ls", u"No file is being written");
        }
        Close();
        if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
            throwSystemError(u"Unable to replace file %hs: %ls", m_target);
        }
        m_temporary = "";
    });
}

void zqReplacingFile::Discard() {
    kestrel::guarded(kClass, u"Discard", [&] {
        if (m_temporary.getLength() == 0) {
            return;
        }
        const kestrel::NarrowString temporary = m_temporary;
        m_temporary = "";
        try {
            Close();
        } catch (kestrel::Exception& e) {
            // The file goes anyway; a failed flush of a file being thrown away changes nothing.
            e.clear();
        }
        ::unlink(temporary.c_str());
    });
}
