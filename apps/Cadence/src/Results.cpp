// The runner's output of a finished job.
#include "Results.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>

#include "CadenceText.h"
#include "kestrel/Array.h"
#include "kestrel/TextEscaping.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Exception.h"
#include "zqcore/File.h"

namespace cadence {
namespace {

std::string escaped(const char16_t* text) {
    kestrel::WideString copy(text != nullptr ? text : u"");
    kestrel::util::XMLEncode(copy);
    return utf8(copy);
}

}  // namespace

std::string ResultsXml(const char16_t* protocolName, const char16_t* jobId,
                       const kestrel::iPropertyCollection& results) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    xml += "<results protocol=\"" + escaped(protocolName) + "\" jobid=\"" + escaped(jobId) + "\">\n";
    for (std::uint32_t i = 0; i < results.getSize(); ++i) {
        const kestrel::iProperty* property = results.get(i);
        xml += "\t<property name=\"" + escaped(property->getName()) + "\">\n";
        const kestrel::Value& value = property->getValue();
        if (value.getSize() >= 1) {
            kestrel::Array<kestrel::WideString> texts;
            value.getArray(texts);
            for (std::uint32_t t = 0; t < texts.getSize(); ++t) {
                xml += "\t\t<value>" + escaped(texts[t].c_str()) + "</value>\n";
            }
        }
        xml += "\t</property>\n";
    }
    xml += "</results>\n";
    return xml;
}

void WriteResultsFile(const char16_t* path, const char16_t* protocolName, const char16_t* jobId,
                      const kestrel::iPropertyCollection& results, std::ostream& notices) {
    const std::string xml = ResultsXml(protocolName, jobId, results);
    struct stat info {};
    if (::stat(utf8(kestrel::WideString(path)).c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        notices << "Replacing the existing results file " << utf8(kestrel::WideString(path)) << "\n";
        notices.flush();
    }
    zqFile file;
    file.Open(path, zqFile::ModeWrite, zqFile::EncodingUTF8, true);
    const auto written = file.Write(xml.data(), static_cast<std::uint32_t>(xml.size()));
    file.Close();
    if (written != xml.size()) {
        throw kestrel::Exception(u"Unable to write the results to %ls", path);
    }
}

void CheckResultsPath(const char16_t* path) {
    const std::string file = utf8(kestrel::WideString(path != nullptr ? path : u""));
    struct stat info {};
    int error = 0;
    if (::stat(file.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            error = EISDIR;
        } else if (::access(file.c_str(), W_OK) != 0) {
            error = errno;
        }
    } else if (errno != ENOENT) {
        error = errno;  // a path under a file, among others
    } else {
        const std::size_t slash = file.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
        if (::stat(folder.c_str(), &info) != 0) {
            error = errno;
        } else if (!S_ISDIR(info.st_mode)) {
            error = ENOTDIR;
        } else if (::access(folder.c_str(), W_OK | X_OK) != 0) {
            error = errno;
        }
    }
    if (error != 0) {
        throw kestrel::Exception(u"Unable to write the results to %ls: %hs", path, std::strerror(error));
    }
}

void PrintResults(std::ostream& out, const kestrel::iPropertyCollection& results) {
    out << "\n----- Results -----\n";
    for (std::uint32_t i = 0; i < results.getSize(); ++i) {
        const kestrel::iProperty* property = results.get(i);
        out << utf8(property->getName());
        const kestrel::Value& value = property->getValue();
        if (value.getSize() >= 1) {
            kestrel::WideString text;
            out << "\t" << (value.dump(text, 0) ? utf8(text) : std::string("undefined"));
        }
        out << "\n";
    }
    out << "-------------------\n";
}

std::string RunningTimeLine(std::uint64_t milliseconds) {
    if (milliseconds <= 999) {
        return "Total Time Running: <1 second";
    }
    // The general number format: up to six significant digits.
    kestrel::WideString number;
    number.format(u"%g", static_cast<double>(milliseconds) / 1000.0);
    return "Total Time Running: " + utf8(number) + " seconds";
}

}  // namespace cadence
