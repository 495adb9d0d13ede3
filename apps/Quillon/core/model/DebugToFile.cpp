// debugToFile: one append per message.
#include "core/model/DebugToFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Unicode.h"

// Follows the same precedence as write: a path alone is enough and the target is then not asked;
// with both empty the result is false.
bool debugToFile::IsActive() const {
    return !m_path.empty() || (!m_target.empty() && kestrel::Exception::isDebugTargetActive(m_target.c_str()));
}

void debugToFile::write(const char* utf8) {
    kestrel::guarded(u"debugToFile::logMessage (char*)", [&] {
        if (m_path.empty()) {
            if (!m_target.empty()) {
                // The message is already formatted, so it goes in as an argument: a "50%" in it is
                // not read as a format again.
                kestrel::Exception::debug(m_target.c_str(), "%hs", utf8);
            }
            return;
        }
        // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link; the
        // mode 0600 counts only when the file is created.
        const int fd = ::open(m_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            throw kestrel::Exception("Unable to open the log %hs: %hs", m_path.c_str(), std::strerror(errno));
        }
        // One write per message: O_APPEND keeps lines of several threads apart.
        const std::size_t length = std::strlen(utf8);
        const ssize_t written = ::write(fd, utf8, length);
        ::close(fd);
        // Checked after the close, so that the throw leaves no descriptor open; -1 and a short
        // write both count as failure.
        if (written != static_cast<ssize_t>(length)) {
            throw kestrel::Exception("Unable to write the log %hs", m_path.c_str());
        }
    });
}

void debugToFile::writeWide(const char16_t* text) {
    kestrel::guarded(u"debugToFile::logMessage (wchar_t*)", [&] {
        kestrel::NarrowString utf8;
        kestrel::util::ConvertStringtoUTF8(text, utf8, -1, false);
        // write runs strlen on its argument, so a null buffer has to become an empty text.
        write(utf8.c_str() != nullptr ? utf8.c_str() : "");
    });
}
