// The export file of a database item, kept below the chosen folder.
#include "dialogs/model/ExportPaths.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "core/model/ShellText.h"
#include "kestrel/RunnerUtils.h"
#include "zqcore/File.h"

namespace ExportPaths {

namespace {

// The path with every link followed, as far as it exists; empty when it cannot be resolved.
std::filesystem::path resolvedPath(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    return error ? std::filesystem::path() : resolved;
}

bool liesBelow(const std::filesystem::path& file, const std::filesystem::path& folder) {
    const std::filesystem::path resolvedFolder = resolvedPath(folder);
    const std::filesystem::path resolvedFile = resolvedPath(file);
    if (resolvedFolder.empty() || resolvedFile.empty()) {
        return false;
    }
    const std::filesystem::path relative = resolvedFile.lexically_relative(resolvedFolder);
    return !relative.empty() && *relative.begin() != std::filesystem::path("..") && relative != ".";
}

}  // namespace

kestrel::WideString ItemFile(const kestrel::WideString& targetFolder, const kestrel::WideString& basePath,
                             const kestrel::WideString& databasePath) {
    std::u16string below = unitsOf(databasePath);
    // Cut before the conversion: a base path whose names are escaped would otherwise be cut at
    // the wrong place.
    const int cut = basePath.isEmpty() ? -1 : zqFile::FindLastPathDelimiter(basePath.c_str());
    if (cut >= 0) {
        below = static_cast<std::size_t>(cut) + 1 < below.size() ? below.substr(static_cast<std::size_t>(cut) + 1)
                                                                 : std::u16string();
    }
    kestrel::WideString converted(below.c_str());
    kestrel::util::ConvertComponentNameToFileName(converted, nullptr);
    std::u16string relative = unitsOf(converted);
    for (char16_t& unit : relative) {
        if (unit == u'\\') {
            unit = u'/';
        }
    }
    std::u16string folder = unitsOf(targetFolder);
    while (folder.size() > 1 && folder.back() == u'/') {
        folder.pop_back();
    }
    const std::u16string file = folder + u"/" + relative + u".qnxml";
    if (relative.empty() || !liesBelow(std::filesystem::path(file), std::filesystem::path(folder))) {
        return kestrel::WideString();
    }
    return kestrel::WideString(file.c_str());
}

}  // namespace ExportPaths
