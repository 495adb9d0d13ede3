// debugToFile: a small log sink that appends each message to a file, or sends it to a debug target
// when it has no file.
#pragma once

#include <string>

#include "kestrel/BaseString.h"
#include "kestrelCore/Exception.h"

class debugToFile {
public:
    // path: the log file (UTF-8), empty for none; target: the debug target used without a file.
    debugToFile(std::string path, std::string target) : m_path(std::move(path)), m_target(std::move(target)) {}
    virtual ~debugToFile() = default;

    const std::string& GetPath() const { return m_path; }
    // Whether a message goes anywhere: a file is set, or the debug target is switched on.
    bool IsActive() const;

    // Formats the message (printf style, as kestrel's texts format) and appends it. The file is
    // opened for appending (made private to the user when new) and closed again for every message,
    // so that the log keeps the lines of every run and of every thread whole.
    template <class... A>
    void logMessage(const char* format, const A&... args) {
        kestrel::NarrowString text;
        text.format(format, args...);
        write(text.c_str() != nullptr ? text.c_str() : "");
    }
    template <class... A>
    void logMessage(const char16_t* format, const A&... args) {
        kestrel::WideString text;
        text.format(format, args...);
        writeWide(text.c_str() != nullptr ? text.c_str() : u"");
    }

private:
    // The text as UTF-8 to the file, else to the debug target.
    void write(const char* utf8);
    void writeWide(const char16_t* text);

    std::string m_path;
    std::string m_target;
};
