// CProtocolMailer: hands a protocol to the user's mail program as an attachment, through xdg-email.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kestrel/BaseString.h"

// The mail program is "xdg-email", looked for once per process on PATH; without it the mail
// command stays disabled. The attachment is written new (mode 0600, in a folder of its own, mode
// 0700) below the client temporary root and left there: the mail program reads it after xdg-email
// has returned, and the next start-up's clean-up removes it.
class CProtocolMailer {
public:
    // The first executable "xdg-email" in the colon-separated list of folders; empty when none.
    static std::string FindMailProgram(const char* pathVariable);
    // FindMailProgram over this process's PATH, asked once per process.
    static const std::string& GetMailProgram();
    // Puts another program in its place for the rest of the process (empty: none); for tests.
    static void SetMailProgram(const std::string& program);

    // Writes bytes as "<folder>/<new folder>/<name>", the name with every "/" made "_"; returns the
    // file's path. Throws when the file cannot be made or written.
    static std::string WriteAttachment(const char16_t* folder, const char16_t* name, const std::string& bytes);

    // The argument vector of one mail: program, subject, note and attachment.
    static std::vector<std::u16string> BuildMailCommand(const std::string& program, const char16_t* subject,
                                                        const std::string& attachment);

    // Mails a node's bytes under its name: validate, when given, is asked first and the mail goes only
    // when it answers 0 or 3. program: GetMailProgram, or a test's own. The attachment and the subject are doccmd::MailAttachmentName (name).
    // Returns false when nothing was sent (refused by validation); throws when the mail program is
    // missing, cannot be started or reports a failure.
    static bool MailBytes(const std::string& program, const char16_t* folder, const std::string& bytes, const char16_t* name,
                          const std::function<std::int32_t()>& validate);
};
