// CProtocolMailer: a protocol handed to the user's mail program through xdg-email.
#include "document/model/ProtocolMailer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "document/model/DocumentCommandRules.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Unicode.h"
#include "zqcore/Process.h"

namespace {

// Writes a protocol's bytes to a file in a fresh temporary folder and starts xdg-email with that
// file attached. MailBytes runs the sequence: validation, the check for a program, the attachment,
// then the command and its exit status. The program path is searched for in PATH on first use and
// shared by the whole process, and SetMailProgram replaces it. File system calls use UTF-8 and the
// command line UTF-16, so the two small converters stand between them; both give an empty string
// where there is no text.
std::string mailUtf8(const char16_t* text) {
    kestrel::NarrowString narrow;
    kestrel::util::ConvertStringtoUTF8(kestrel::WideString(text != nullptr ? text : u""), narrow);
    return std::string(narrow.c_str() != nullptr ? narrow.c_str() : "");
}

std::u16string mailUtf16(const std::string& text) {
    kestrel::WideString wide;
    kestrel::util::ConvertUTF8toString(wide, text.c_str(), static_cast<int>(text.size()), false, false);
    return std::u16string(wide.c_str() != nullptr ? wide.c_str() : u"");
}

// A name that stays one entry of its folder.
std::string mailFileNameOf(const char16_t* name) {
    std::string file = mailUtf8(name);
    // "a/b" becomes "a_b", an empty name "_" and ".." becomes "_..". Slashes are replaced first,
    // so "../x" ends as ".._x" and needs no prefix.
    for (char& c : file) {
        if (c == '/') {
            c = '_';
        }
    }
    if (file.empty() || file == "." || file == "..") {
        file = "_" + file;
    }
    return file;
}

// Loops because write may take only part of the bytes. On failure it closes the descriptor before
// throwing; on success the descriptor stays open and the caller must close it.
void writeMailBytes(int fd, const std::string& bytes, const std::string& path) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A signal that interrupts the call before any byte was written is no failure, so the same
        // bytes are tried again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // Kept before close, which can change errno.
            const int error = errno;
            ::close(fd);
            throw kestrel::Exception(u"Unable to write %hs: %hs", path.c_str(), std::strerror(error));
        }
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

std::string CProtocolMailer::FindMailProgram(const char* pathVariable) {
    const std::string folders = pathVariable != nullptr ? pathVariable : "";
    std::size_t start = 0;
    // For "/usr/bin:bin:/opt", 17 characters long, start takes the values 0, 9 and 13, then 18
    // ends the loop; "bin" is skipped as relative. An empty list gives one empty entry and then an
    // empty result.
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) {
            end = folders.size();
        }
        const std::string folder = folders.substr(start, end - start);
        // Only absolute folders: an empty or relative entry would name the current folder.
        if (!folder.empty() && folder[0] == '/') {
            const std::string candidate = folder + "/xdg-email";
            struct stat info {};
            // The regular-file test is needed because a folder can pass the X_OK check as well.
            if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
                return candidate;
            }
        }
        start = end + 1;
    }
    return std::string();
}

namespace {
std::string& mailProgram() {
    // The search runs once, at the first call; later changes to PATH have no effect. A first call
    // through SetMailProgram also searches before the result is overwritten.
    static std::string program = CProtocolMailer::FindMailProgram(std::getenv("PATH"));
    return program;
}
}  // namespace

const std::string& CProtocolMailer::GetMailProgram() { return mailProgram(); }

void CProtocolMailer::SetMailProgram(const std::string& program) { mailProgram() = program; }

std::string CProtocolMailer::WriteAttachment(const char16_t* folder, const char16_t* name, const std::string& bytes) {
    return kestrel::guarded(u"CProtocolMailer", u"WriteAttachment", [&] {
        const std::string root = mailUtf8(folder);
        if (root.empty() || root[0] != '/') {
            throw kestrel::Exception(u"The temporary folder \"%ls\" is not an absolute path", folder != nullptr ? folder : u"");
        }
        std::string pattern = root + "/mail-XXXXXX";
        // mkdtemp replaces the six X characters in place, hence the writable buffer, and creates a
        // folder only the owner can enter. A new folder for each mail lets the attachment keep its
        // name without clashing with an earlier one.
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw kestrel::Exception(u"Unable to create a folder in %ls: %hs", folder, std::strerror(errno));
        }
        const std::string path = pattern + "/" + mailFileNameOf(name);
        // O_EXCL makes this fail if the name already exists, and mode 0600 limits the file to its
        // owner.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            throw kestrel::Exception(u"Unable to create %hs: %hs", path.c_str(), std::strerror(errno));
        }
        writeMailBytes(fd, bytes, path);
        // Some file systems report a failed write only at close, so this result counts as well.
        if (::close(fd) != 0) {
            throw kestrel::Exception(u"Unable to write %hs: %hs", path.c_str(), std::strerror(errno));
        }
        return path;
    });
}

// Each option and its value is an element of its own, so spaces in the subject or path do not
// split it. A null subject becomes an empty one.
std::vector<std::u16string> CProtocolMailer::BuildMailCommand(const std::string& program, const char16_t* subject,
                                                              const std::string& attachment) {
    return {mailUtf16(program), u"--subject", std::u16string(subject != nullptr ? subject : u""), u"--body",
            std::u16string(doccmd::kMailNote), u"--attach", mailUtf16(attachment)};
}

bool CProtocolMailer::MailBytes(const std::string& program, const char16_t* folder, const std::string& bytes, const char16_t* name,
                                const std::function<std::int32_t()>& validate) {
    return kestrel::guarded(u"CProtocolMailer", u"MailBytes", [&] {
        // Runs before anything is written: a refusal returns false and leaves no file behind. An
        // empty function means no validation.
        if (validate && !doccmd::ValidationAllowsMail(validate())) {
            return false;
        }
        if (program.empty()) {
            throw kestrel::Exception(u"No mail program (xdg-email) was found");
        }
        // One name serves as file name and subject; a slash in it is replaced only in the file
        // name.
        const kestrel::WideString attachmentName = doccmd::MailAttachmentName(name);
        const std::string attachment = WriteAttachment(folder, attachmentName.c_str(), bytes);
        kestrel::WideString output;
        kestrel::WideString error;
        const int status = zqProcess::SimpleExec(BuildMailCommand(program, attachmentName.c_str(), attachment), output, error);
        // A non-zero exit status becomes an exception, so false means only that validation refused
        // the mail.
        if (status != 0) {
            throw kestrel::Exception(u"Sending the mail failed with return code: %d", status);
        }
        return true;
    });
}
