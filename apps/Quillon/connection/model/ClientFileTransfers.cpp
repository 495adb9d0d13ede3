// CClientComponentDispatcher: files copied from the server to the client and from the client into
// the job's run directory.
//
// Linux stand-ins: the file search of a path is stat; a source that "opens for reading" is a
// readable regular file; the remote names are http and https addresses. Wildcards ("*", "?") match
// names ignoring the case of A-Z, as the file systems the server's patterns are written for do.
#include <sys/stat.h>
#include "kestrel/CText.h"

#include <string>
#include <utility>
#include <vector>

#include "connection/model/ClientComponentDispatcher.h"
#include "connection/model/ClientComponentProperties.h"
#include "Farwire2/FileSoap.h"
#include "Farwire2/RunnerSoap.h"
#include "kestrel/Constants.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/Unicode.h"
#include "zqcore/DirectoryIterator.h"
#include "zqcore/File.h"
#include "zqcore/FileName.h"
#include "zqcore/URIPath.h"

namespace {

const char16_t* const kClass = u"CClientComponentDispatcher";
const char16_t* const kExistingFileDestination =
    u"Chosen destination is an existing file. Specifying multiple sources requires specifying multiple destinations "
    u"or a single destination directory.";

using Texts = kestrel::Array<kestrel::WideString>;

std::u16string text(const kestrel::WideString& value) {
    return std::u16string(value.c_str() != nullptr ? value.c_str() : u"");
}


bool sameNoCase(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (kestrel::foldAscii(a[i]) != kestrel::foldAscii(b[i])) {
            return false;
        }
    }
    return true;
}

bool startsWithNoCase(const std::u16string& text, const std::u16string& start) {
    return text.size() >= start.size() && sameNoCase(text.substr(0, start.size()), start);
}

bool hasWildcard(const std::u16string& path) { return path.find_first_of(u"*?") != std::u16string::npos; }

bool endsWithSeparator(const std::u16string& path) {
    return !path.empty() && (path.back() == u'/' || path.back() == u'\\');
}

std::u16string canonical(const std::u16string& path) { return text(zqFileName(path.c_str()).GetCanonicalName()); }

std::u16string leafOf(const std::u16string& path) { return text(zqFileName::ExtractFilename(path.c_str())); }

std::u16string withoutTrailingSeparators(std::u16string path) {
    while (path.size() > 1 && endsWithSeparator(path)) {
        path.pop_back();
    }
    return path;
}

// A server path compared as written: runs of separators as one, no trailing separator, and the
// letter case of A-Z aside. The client's file system knows nothing of the server's folders.
std::u16string serverPathKey(const std::u16string& path) {
    std::u16string key;
    for (const char16_t c : path) {
        const char16_t unit = c == u'\\' ? u'/' : kestrel::foldAscii(c);
        if (unit != u'/' || key.empty() || key.back() != u'/') {
            key += unit;
        }
    }
    return withoutTrailingSeparators(key);
}

// A required property of the component, else the request is refused naming it.
const kestrel::iProperty& required(const kestrel::iPropertyCollection& component, const char16_t* name,
                                   const char16_t* missing) {
    const kestrel::iProperty* property = component.find(name);
    if (property == nullptr) {
        ThrowClientIncompatible(missing);
    }
    return *property;
}

}  // namespace

bool CClientComponentDispatcher::isDir(const char16_t* path, bool& exists) {
    const kestrel::WideString name = zqFileName(path).GetCanonicalName();
    kestrel::NarrowString narrow;
    kestrel::util::ConvertStringtoUTF8(name.c_str() != nullptr ? name.c_str() : u"", narrow, -1, false);
    struct stat status {};
    exists = narrow.c_str() != nullptr && *narrow.c_str() != 0 && ::stat(narrow.c_str(), &status) == 0;
    return exists && S_ISDIR(status.st_mode);
}

void CClientComponentDispatcher::DownloadToClient(const kestrel::iPropertyCollection& component) {
    kestrel::guarded(kClass, u"DownloadToClient", [&] {
        required(component, VLT_Source, u"Could not find VLT_Source parameter");
        required(component, VLT_Destination, u"Could not find VLT_Destination parameter");
        required(component, u"Expanded", u"Could not find VLT_Expanded parameter");
        const Texts sources = clientcomponent::textsOf(component, VLT_Source);
        Texts destinations = clientcomponent::textsOf(component, VLT_Destination);
        const kestrel::Array<int> expanded = clientcomponent::integersOf(component, u"Expanded");
        if (sources.getSize() == 0) {
            throw kestrel::Exception(u"No Sources defined");
        }
        // Checked before anything is made: a relative destination would make folders in whatever
        // folder the program runs in.
        for (std::uint32_t k = 0; k < destinations.getSize(); ++k) {
            const std::u16string destination = text(destinations[k]);
            if (hasWildcard(destination)) {
                throw kestrel::Exception(u"Destination '%ls' cannot contain wildcards (* or ?)", destination.c_str());
            }
            if (destination.empty() || destination[0] != u'/') {
                throw kestrel::Exception(u"Client download path '%ls' must be absolute", destination.c_str());
            }
        }
        ExpandDestinations(sources, destinations, expanded);
        // A source left without a destination by the expansion is a mismatch too, found before
        // anything is copied.
        bool everySourcePlaced = sources.getSize() == destinations.getSize();
        for (std::uint32_t i = 0; everySourcePlaced && i < destinations.getSize(); ++i) {
            everySourcePlaced = !destinations[i].isEmpty();
        }
        if (!everySourcePlaced) {
            throw kestrel::Exception(u"Number of sources must equal number of destinations or else destination must "
                                     u"specify a directory on the client");
        }
        for (std::uint32_t i = 0; i < sources.getSize(); ++i) {
            const kestrel::WideString& source = sources[i];
            const kestrel::WideString& destination = destinations[i];
            const bool remote = zqFile::IsServerAddress(source.c_str());
            if (!remote && !zqFile::CanOpen(source.c_str(), zqFile::ModeRead)) {
                throw kestrel::Exception(u"Unable to open source file '%ls'", source.c_str());
            }
            if (destination.isEmpty() || destination.c_str()[0] != u'/') {
                throw kestrel::Exception(u"Client download path '%ls' must be absolute", destination.c_str());
            }
            if (remote && !m_sessionId.isEmpty() && m_serverOrigin.IsOriginOf(source.c_str())) {
                kestrel::WideString header;
                header = VLT_SessionHeader;
                zqFile::CopyFileExW(source.c_str(), destination.c_str(), {{header, m_sessionId}});
            } else {
                zqFile::CopyFileW(source.c_str(), destination.c_str());
            }
        }
    });
}

void CClientComponentDispatcher::ExpandDestinations(const Texts& sources, Texts& destinations,
                                                    const kestrel::Array<int>& expanded) {
    kestrel::guarded(kClass, u"ExpandDestinations", [&] {
        Texts result;
        result.resize(sources.getSize());
        if (destinations.getSize() == 1) {
            const kestrel::WideString first = destinations[0];
            while (destinations.getSize() < expanded.getSize()) {
                bool exists = false;
                if (!isDir(first.c_str(), exists) && exists) {
                    throw kestrel::Exception(kExistingFileDestination);
                }
                if (!zqFile::MakeDirectory(first.c_str())) {
                    throw kestrel::Exception(u"Unable to create destination directory '%ls'", first.c_str());
                }
                destinations.add(first);
            }
        }
        std::uint32_t next = 0;
        for (std::uint32_t k = 0; k < destinations.getSize() && next < sources.getSize(); ++k) {
            const std::u16string destination = text(destinations[k]);
            if (hasWildcard(destination)) {
                throw kestrel::Exception(u"Destination '%ls' cannot contain wildcards (* or ?)", destination.c_str());
            }
            if (k >= expanded.getSize()) {
                throw kestrel::Exception(u"Destination '%ls' has no entry in the expanded list", destination.c_str());
            }
            const int count = expanded[k];
            bool exists = false;
            const bool folder = isDir(destination.c_str(), exists) || (!exists && (count >= 0 || endsWithSeparator(destination)));
            if (folder) {
                const std::u16string path = withoutTrailingSeparators(destination);
                if (!zqFile::MakeDirectory(path.c_str())) {
                    throw kestrel::Exception(u"Unable to create destination directory '%ls'", destination.c_str());
                }
                for (int n = count < 0 ? 1 : count; n > 0 && next < sources.getSize(); --n, ++next) {
                    result[next] = (path + u"/" + leafOf(text(sources[next]))).c_str();
                }
                continue;
            }
            if (count >= 0) {
                throw kestrel::Exception(kExistingFileDestination);
            }
            const kestrel::WideString parent = zqFileName(destination.c_str()).GetParentPath();
            if (!zqFile::MakeDirectory(parent.c_str())) {
                throw kestrel::Exception(u"Unable to create destination directory '%ls'", parent.c_str());
            }
            result[next++] = canonical(destination).c_str();
        }
        destinations = result;
    });
}

bool CClientComponentDispatcher::ExpandWildcards(const Texts& sources, Texts& expanded, kestrel::Array<int>& flags) {
    return kestrel::guarded(kClass, u"ExpandWildcards", [&] {
        expanded.resize(0);
        flags.resize(0);
        bool anyPattern = false;
        for (std::uint32_t i = 0; i < sources.getSize(); ++i) {
            const std::u16string path = canonical(text(sources[i]));
            if (!hasWildcard(path)) {
                expanded.add(kestrel::WideString(path.c_str()));
                flags.add(0);
                continue;
            }
            anyPattern = true;
            const std::size_t slash = path.find_last_of(u'/');
            const std::u16string folder = slash == std::u16string::npos ? std::u16string() : path.substr(0, slash);
            const std::u16string pattern = path.substr(slash == std::u16string::npos ? 0 : slash + 1);
            const std::size_t dot = pattern.find_last_of(u'.');
            const std::u16string extension = dot == std::u16string::npos ? std::u16string() : pattern.substr(dot);
            const bool filtered = !extension.empty() && extension != u".*";
            zqDirectoryIterator iterator;
            if (!iterator.Open((folder + u"/*").c_str())) {
                continue;
            }
            zqDirectoryItem item;
            while (iterator.Next(item)) {
                const std::u16string name = text(item.name);
                if (item.isDirectory || !clientcomponent::MatchesWildcard(name.c_str(), pattern.c_str())) {
                    continue;
                }
                const std::size_t nameDot = name.find_last_of(u'.');
                if (filtered && (nameDot == std::u16string::npos || !sameNoCase(name.substr(nameDot), extension))) {
                    continue;
                }
                expanded.add(kestrel::WideString((folder + u"/" + name).c_str()));
                flags.add(1);
            }
        }
        return anyPattern;
    });
}

void CClientComponentDispatcher::UploadToServer(const kestrel::iPropertyCollection& component, iJobDataChannel& /*job*/,
                                                iFileData& files) {
    kestrel::guarded(kClass, u"UploadToServer", [&] {
        required(component, u"RunId", u"Could not find RunId parameter");
        required(component, VLT_Source, u"Could not find Source parameter");
        required(component, VLT_Destination, u"Could not find Destination parameter");
        const kestrel::WideString runId = clientcomponent::textOf(component, u"RunId");
        const Texts given = clientcomponent::textsOf(component, VLT_Source);
        if (given.getSize() == 0) {
            throw kestrel::Exception(u"No sources to copy");
        }
        const Texts destinationTexts = clientcomponent::textsOf(component, VLT_Destination);
        const kestrel::WideString ifMissing = clientcomponent::textOf(component, u"IfFileMissing");
        const bool missingIsError =
            component.find(u"IfFileMissing") == nullptr || sameNoCase(text(ifMissing), u"Throw Error");
        std::vector<std::u16string> destinations;
        for (std::uint32_t k = 0; k < destinationTexts.getSize(); ++k) {
            std::u16string destination = [](std::u16string d) {
                const std::size_t begin = d.find_first_not_of(u" \t\r\n");
                const std::size_t end = d.find_last_not_of(u" \t\r\n");
                return begin == std::u16string::npos ? std::u16string() : d.substr(begin, end - begin + 1);
            }(text(destinationTexts[k]));
            if (endsWithSeparator(destination)) {
                destination.pop_back();
            }
            destinations.push_back(destination);
        }
        required(component, VLT_RunDirectory, u"Could not find RunDirectory parameter");
        const std::u16string runDirectory = text(clientcomponent::textOf(component, VLT_RunDirectory));
        const std::u16string runDirectoryKey = serverPathKey(runDirectory);
        // The job root as a URI, or the run directory by its path.
        auto isRunDirectory = [&](const std::u16string& destination) {
            if (zqURIPath::IsURIPathFormat(destination.c_str())) {
                return sameNoCase(destination, VLT_URI_JobRoot);
            }
            return !destination.empty() && serverPathKey(destination) == runDirectoryKey;
        };

        const bool oneDestination = destinations.size() == 1;
        const bool manySources = given.getSize() > 1;
        Texts sources;
        kestrel::Array<int> flags;
        ExpandWildcards(given, sources, flags);
        if (given.getSize() == 1 && sources.getSize() == 0) {
            throw kestrel::Exception(u"Could not find source '%ls'", given[0].c_str());
        }
        if ((manySources || (given.getSize() == 1 && flags.getSize() > 0 && flags[0] == 1)) && oneDestination) {
            if (!isRunDirectory(destinations[0])) {
                throw kestrel::Exception(
                    u"Destination '%ls' for a list of sources may only be a list of filenames or the RunDirectory.",
                    destinations[0].c_str());
            }
            const std::u16string only = destinations[0];
            destinations.assign(sources.getSize(), only);
        } else if (destinations.size() != sources.getSize()) {
            throw kestrel::Exception(u"Invalid source and destination specifications.  Sources and destinations must "
                                     u"be equal or destination must be the RunDirectory");
        }
        // The run id goes with every file meant for the job's own folder, so that the server finds it.
        std::vector<bool> forJob(sources.getSize(), false);
        for (std::uint32_t i = 0; i < sources.getSize(); ++i) {
            const bool toRunDirectory = isRunDirectory(destinations[i]);
            if (toRunDirectory) {
                flags[i] = 1;
            }
            if (flags[i] == 1 || (manySources && oneDestination)) {
                if (!toRunDirectory) {
                    throw kestrel::Exception(u"Destination '%ls' linked to a wildcard source '%ls' may only be the "
                                             u"RunDirectory.",
                                             destinations[i].c_str(), sources[i].c_str());
                }
                forJob[i] = startsWithNoCase(destinations[i], VLT_URI_JobRoot);
                destinations[i] = withoutTrailingSeparators(runDirectory) + u"/" + leafOf(text(sources[i]));
            }
            forJob[i] = forJob[i] || startsWithNoCase(destinations[i], VLT_URI_JobRoot);
        }
        for (std::uint32_t i = 0; i < sources.getSize(); ++i) {
            if (zqFile::CanOpen(sources[i].c_str(), zqFile::ModeRead | zqFile::ModeBinary)) {
                files.Upload(sources[i].c_str(), destinations[i].c_str(), forJob[i] ? runId.c_str() : nullptr);
            } else if (missingIsError) {
                throw kestrel::Exception(u"Could not find source '%ls'", sources[i].c_str());
            }
        }
    });
}
