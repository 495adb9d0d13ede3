// CClassRegistryFile: path rules, reading over expat and writing of a class's registration file.
#include "kestrel/ClassRegistryFile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kestrel/RegistryFolders.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/NumberText.h"

namespace kestrel {

namespace {

const char16_t* const kClass = u"CClassRegistryFile";

// The elements the reader knows and their bits in the state. The ProgID, server and description
// are taken only where they sit directly inside vlt:class, which the state tells exactly.
struct KnownElement {
    const char* name;
    int bit;
};
constexpr KnownElement kKnownElements[] = {
    {"vlt:class", 1}, {"vlt:progid", 2}, {"vlt:guid", 4}, {"vlt:server", 8}, {"vlt:description", 16},
};
constexpr int kProgIDState = 1 | 2;
constexpr int kServerState = 1 | 8;
constexpr int kDescriptionState = 1 | 16;

// The bit of a known element name (compared exactly, prefix included), or 0.
int elementBit(const char* name) {
    for (const KnownElement& element : kKnownElements) {
        if (compare(name, element.name)) {
            return element.bit;
        }
    }
    return 0;
}

bool isRegularFile(const char* path) {
    struct stat status {};
    return ::stat(path, &status) == 0 && S_ISREG(status.st_mode);
}

// Text for the content of an element. Line ends inside a text are written as character
// references so that the reader gets them back unchanged; other control characters have no
// form in XML and are refused.
void appendEscaped(NarrowString& out, const NarrowString& text) {
    for (const char* unit = text.c_str(); unit != nullptr && *unit != 0; ++unit) {
        switch (*unit) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '\r': out += "&#13;"; break;
            case '\n': out += "&#10;"; break;
            default:
                if (static_cast<unsigned char>(*unit) < 0x20 && *unit != '\t') {
                    throw Exception("Unable to write character 0x%x to a registration file",
                                    static_cast<unsigned int>(static_cast<unsigned char>(*unit)));
                }
                out += *unit;
        }
    }
}

// Writes all bytes, retrying after interruptions and short writes.
bool writeAll(int fd, const char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t written = ::write(fd, bytes, count);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

// Reads up to `size` bytes; -1 on an error other than an interruption.
ssize_t readSome(int fd, void* buffer, std::size_t size) {
    for (;;) {
        const ssize_t count = ::read(fd, buffer, size);
        if (count >= 0 || errno != EINTR) {
            return count;
        }
    }
}

NarrowString versionedFileName(const NarrowString& folder, const char* className, int version) {
    NarrowString path = folder;
    path += "/";
    path += className;
    if (version > 0) {
        char digits[24];
        util::Int64ToStr(version, digits, sizeof digits);
        path += ".";
        path += digits;
    }
    path += ".xml";
    return path;
}

}  // namespace

CClassRegistryFile::CClassRegistryFile(const char* progID, const char* serverPath, const char* description,
                                       bool proxy)
    : m_progID(progID), m_description(description), m_serverPath(serverPath), m_proxy(proxy) {}

// ---- Paths

int CClassRegistryFile::GetClassVersionID(const NarrowString& folder, const char* className) {
    int version = 0;
    while (isRegularFile(versionedFileName(folder, className, version + 1).c_str())) {
        ++version;
    }
    return version;
}

NarrowString CClassRegistryFile::ConstructFilePath(const char* className) {
    return guarded(kClass, u"ConstructFilePath", [&] {
        if (!isPlainClassName(className)) {
            throw Exception("Class name \"%hs\" is not a plain class name", className);
        }
        const NarrowString folder = getClassesFolder();
        // One level only, and a failure shows later as a missing file or a failed write.
        ::mkdir(folder.c_str(), 0755);
        return versionedFileName(folder, className, GetClassVersionID(folder, className));
    });
}

bool CClassRegistryFile::ValidateClassName(const char* className) {
    return guarded(kClass, u"ValidateClassName", [&] {
        return isPlainClassName(className) && isRegularFile(ConstructFilePath(className).c_str());
    });
}

bool CClassRegistryFile::RemoveDataFile(const char* className) {
    return guarded(kClass, u"RemoveDataFile",
                   [&] { return ::unlink(ConstructFilePath(className).c_str()) == 0; });
}

// ---- Reading

bool CClassRegistryFile::ImportDataFile(const char* className) {
    return guarded(kClass, u"ImportDataFile", [&] {
        if (!isPlainClassName(className)) {
            return false;
        }
        // A reused object must not keep what an earlier file said.
        m_progID = "";
        m_description = "";
        m_serverPath = "";
        m_proxy = false;
        m_state = 0;
        m_buffer = "";
        Create();
        const NarrowString path = ConstructFilePath(className);
        if (!isRegularFile(path.c_str())) {
            Destroy();
            Exception::warn("Component %hs is not registered.\nFile does not exist: %hs.", className, path.c_str());
            return false;
        }
        return ReadFile(path);
    });
}

// Feeds the file to the parser in pieces. The last piece is not marked final, so a file that
// stops early still yields the texts whose elements were closed.
bool CClassRegistryFile::ReadFile(const NarrowString& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Destroy();
        Exception::warn("Error opening file %hs.", path.c_str());
        return false;
    }
    bool parsed = true;
    ExpatBlocks blocks;
    for (;;) {
        const int size = blocks.next();
        void* buffer = GetBuffer(size);
        if (buffer == nullptr) {
            parsed = false;
            break;
        }
        const ssize_t count = readSome(fd, buffer, static_cast<std::size_t>(size));
        if (count < 0) {
            ::close(fd);
            Destroy();
            Exception::warn("Error reading file %hs.", path.c_str());
            return false;
        }
        if (count == 0) {
            break;
        }
        if (!ParseBlock(blocks, static_cast<int>(count), false)) {
            parsed = false;
            break;
        }
    }
    ::close(fd);
    Destroy();
    m_loaded = true;
    return parsed;
}

void CClassRegistryFile::OnStartElement(const char* name, const char** attributes) {
    const int bit = elementBit(name);
    if (bit != 0) {
        m_state |= bit;
        // Only the attribute's name counts: proxy="false" is a proxy registration too.
        if (attributes != nullptr && attributes[0] != nullptr && compare(attributes[0], "proxy")) {
            m_proxy = true;
        }
    }
    m_buffer = "";
}

void CClassRegistryFile::OnEndElement(const char* name) {
    if (m_state == kProgIDState) {
        m_progID = m_buffer;
    } else if (m_state == kServerState) {
        m_serverPath = m_buffer;
    } else if (m_state == kDescriptionState) {
        m_description = m_buffer;
    }
    m_state &= ~elementBit(name);
    m_buffer = "";
}

void CClassRegistryFile::OnCharacterData(const char* data, int length) {
    if (length > 0) {
        m_buffer.append(data, static_cast<std::uint32_t>(length));
    }
}

// ---- Writing

NarrowString CClassRegistryFile::FileContent() const {
    NarrowString content("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<vlt:class>\r\n");
    content += "\t<vlt:progid>";
    appendEscaped(content, m_progID);
    content += "</vlt:progid>\r\n\t<vlt:server";
    if (m_proxy) {
        content += " proxy=\"true\"";
    }
    content += ">";
    appendEscaped(content, m_serverPath);
    content += "</vlt:server>\r\n\t<vlt:description>";
    appendEscaped(content, m_description);
    content += "</vlt:description>\r\n</vlt:class>\r\n";
    return content;
}

void CClassRegistryFile::ExportDataFile(const char* className) {
    guarded(kClass, u"ExportDataFile", [&] {
        const NarrowString path = ConstructFilePath(className);
        const NarrowString content = FileContent();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            throw Exception("Failed to open file %hs for writing.", path.c_str());
        }
        const bool written = writeAll(fd, content.c_str(), content.getLength());
        const bool closed = ::close(fd) == 0;
        if (!written || !closed) {
            throw Exception("Failed to write file %hs.", path.c_str());
        }
    });
}

}  // namespace kestrel
