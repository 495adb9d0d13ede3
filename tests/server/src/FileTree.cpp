// The file tree operations over the scenario's files ("path" -> content) and folders; a folder is
// also there while a file or folder lies under it. Each first records the request it read; those
// that look for one answer the scenario's canned reply instead of the tree when it has one.
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "OperationRecords.h"
#include "SoapExchange.h"
#include "SoapText.h"

namespace {

using standin::exchangeOf;

using standin::textOf;

std::map<std::string, std::string>& filesOf(soap* soap) { return exchangeOf(soap).scenario->files; }

std::set<std::string>& directoriesOf(soap* soap) { return exchangeOf(soap).scenario->directories; }

bool fileUnder(const std::map<std::string, std::string>& files, const std::string& prefix) {
    const auto next = files.lower_bound(prefix);
    return next != files.end() && next->first.rfind(prefix, 0) == 0;
}

bool directoryUnder(const std::set<std::string>& directories, const std::string& prefix) {
    const auto next = directories.lower_bound(prefix);
    return next != directories.end() && next->rfind(prefix, 0) == 0;
}

// Where the first entry name of a path below a folder ends: at the first "/", but a name holding
// "<" runs to the next ">" first, as a server names a place elsewhere ("Reports<public:/reports>").
std::size_t entryEnd(const std::string& rest) {
    const std::size_t slash = rest.find('/');
    const std::size_t open = rest.find('<');
    if (open == std::string::npos || open > slash) {
        return slash;
    }
    const std::size_t close = rest.find('>', open);
    return close == std::string::npos ? slash : rest.find('/', close);
}

bool isFolder(soap* soap, const std::string& path) {
    return directoriesOf(soap).count(path) != 0 || fileUnder(filesOf(soap), path + "/") ||
           directoryUnder(directoriesOf(soap), path + "/");
}

// Copies or moves a file; the target must not exist, so that nothing is overwritten.
int transfer(soap* soap, char* curFilePath, char* newFilePath, bool move) {
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    auto& files = filesOf(soap);
    const auto source = files.find(textOf(curFilePath));
    if (source == files.end()) {
        return standin::senderFault(soap, "File not found", curFilePath);
    }
    if (files.count(textOf(newFilePath)) != 0) {
        return standin::senderFault(soap, "The file already exists", newFilePath);
    }
    files[textOf(newFilePath)] = source->second;
    if (move) {
        files.erase(textOf(curFilePath));
    }
    return SOAP_OK;
}

}  // namespace

int vlt__GetFolderContents(soap* soap, char* sessionID, char* folderPath, FileDataArray* folderContents) {
    if (standinRecord_GetFolderContents(soap, sessionID, folderPath) != SOAP_OK) {
        return soap->error;
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    const auto& files = filesOf(soap);
    const std::string prefix = textOf(folderPath) + "/";
    // Name -> the file's content, or nothing for a folder.
    std::map<std::string, const std::string*> entries;
    for (auto file = files.lower_bound(prefix); file != files.end() && file->first.rfind(prefix, 0) == 0; ++file) {
        const std::string rest = file->first.substr(prefix.size());
        const std::size_t slash = entryEnd(rest);
        entries.emplace(rest.substr(0, slash), slash == std::string::npos ? &file->second : nullptr);
    }
    const auto& directories = directoriesOf(soap);
    for (auto folder = directories.lower_bound(prefix); folder != directories.end() && folder->rfind(prefix, 0) == 0;
         ++folder) {
        const std::string rest = folder->substr(prefix.size());
        entries.emplace(rest.substr(0, entryEnd(rest)), nullptr);
    }
    if (entries.empty() && directories.count(textOf(folderPath)) == 0) {
        return standin::senderFault(soap, "Folder not found", folderPath);
    }
    folderContents->__size = static_cast<int>(entries.size());
    folderContents->__ptr = soap_new_vlt__FileData(soap, folderContents->__size);
    int i = 0;
    for (const auto& [name, content] : entries) {
        vlt__FileData& entry = folderContents->__ptr[i++];
        entry.name = soap_strdup(soap, name.c_str());
        entry.isFolder = content == nullptr;
        entry.size = soap_strdup(soap, std::to_string(content == nullptr ? 0 : content->size()).c_str());
        entry.lastModified = soap_strdup(soap, "");
    }
    return SOAP_OK;
}

int vlt__DoesFileExist(soap* soap, char* sessionID, char* folderPath, bool& result) {
    if (standinRecord_DoesFileExist(soap, sessionID, folderPath) != SOAP_OK) {
        return soap->error;
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    result = filesOf(soap).count(textOf(folderPath)) != 0 || isFolder(soap, textOf(folderPath));
    return SOAP_OK;
}

int vlt__CreateDirectory(soap* soap, char* sessionID, char* directoryPath, vlt__EmptyResponse&) {
    if (standinRecord_CreateDirectory(soap, sessionID, directoryPath) != SOAP_OK ||
        standin::answerCanned(soap, "CreateDirectory")) {
        return soap->error;
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    const std::string path = textOf(directoryPath);
    if (path.empty() || filesOf(soap).count(path) != 0) {
        return standin::senderFault(soap, "The file already exists", directoryPath);
    }
    directoriesOf(soap).insert(path);  // an existing folder stays as it is
    return SOAP_OK;
}

int vlt__CreateFile(soap* soap, char* sessionID, char* filePath, vlt__EmptyResponse&) {
    if (standinRecord_CreateFile(soap, sessionID, filePath) != SOAP_OK) {
        return soap->error;
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    filesOf(soap).emplace(textOf(filePath), std::string());  // an existing file keeps its content
    return SOAP_OK;
}

int vlt__DeleteFile(soap* soap, char* sessionID, char* filePath, vlt__EmptyResponse&) {
    if (standinRecord_DeleteFile(soap, sessionID, filePath) != SOAP_OK) {
        return soap->error;
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    if (filesOf(soap).erase(textOf(filePath)) == 0) {
        return standin::senderFault(soap, "File not found", filePath);
    }
    return SOAP_OK;
}

int vlt__MoveFile(soap* soap, char* sessionID, char* curFilePath, char* newFilePath, vlt__EmptyResponse&) {
    if (standinRecord_MoveFile(soap, sessionID, curFilePath, newFilePath) != SOAP_OK) {
        return soap->error;
    }
    return transfer(soap, curFilePath, newFilePath, true);
}

int vlt__CopyFile(soap* soap, char* sessionID, char* curFilePath, char* newFilePath, vlt__EmptyResponse&) {
    if (standinRecord_CopyFile(soap, sessionID, curFilePath, newFilePath) != SOAP_OK) {
        return soap->error;
    }
    return transfer(soap, curFilePath, newFilePath, false);
}

// 1 for a folder, 0 for a file, -1 for nothing, -3 for a folder the server may not read.
int vlt__GetFileInfo(soap* soap, char* sessionID, char* filePath, int& type) {
    if (standinRecord_GetFileInfo(soap, sessionID, filePath) != SOAP_OK || standin::answerCanned(soap, "GetFileInfo")) {
        return soap->error;
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    const std::string path = textOf(filePath);
    if (exchangeOf(soap).scenario->deniedFolders.count(path) != 0) {
        type = -3;
        return SOAP_OK;
    }
    type = filesOf(soap).count(path) != 0 ? 0 : isFolder(soap, path) ? 1 : -1;
    return SOAP_OK;
}

// Doubled separators collapse and "." steps go; ".." is refused, as the server refuses to leave the
// places it serves.
int vlt__SanitizePath(soap* soap, char* sessionID, char* unsanitizedPath, int flags, char*& sanitizedPath) {
    if (standinRecord_SanitizePath(soap, sessionID, unsanitizedPath, flags) != SOAP_OK || standin::answerCanned(soap, "SanitizePath")) {
        return soap->error;
    }
    const std::string path = textOf(unsanitizedPath);
    std::string out = !path.empty() && path[0] == '/' ? "/" : "";
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) {
            slash = path.size();
        }
        const std::string step = path.substr(start, slash - start);
        if (step == "..") {
            return standin::senderFault(soap, "The path leaves the server's folders", unsanitizedPath);
        }
        if (!step.empty() && step != ".") {
            out += (out.empty() || out.back() == '/' ? "" : "/") + step;
        }
        start = slash + 1;
    }
    sanitizedPath = soap_strdup(soap, out.c_str());
    return SOAP_OK;
}

int vlt__GetShortcuts(soap* soap, char* sessionID, StringArray* shortcuts) {
    if (standinRecord_GetShortcuts(soap, sessionID) != SOAP_OK || standin::answerCanned(soap, "GetShortcuts")) {
        return soap->error;
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    const StringArray* made = standin::strings(soap, exchangeOf(soap).scenario->shortcuts);
    shortcuts->__size = made->__size;
    shortcuts->__ptr = made->__ptr;
    return SOAP_OK;
}

int vlt__FindRelativeDataPath(soap* soap, char* sessionID, char* relPath, char*& absPath) {
    if (standinRecord_FindRelativeDataPath(soap, sessionID, relPath) != SOAP_OK || standin::answerCanned(soap, "FindRelativeDataPath")) {
        return soap->error;
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    std::string found;
    for (const std::string& folder : exchangeOf(soap).scenario->dataFolders) {
        const std::string candidate = folder + "/" + textOf(relPath);
        if (filesOf(soap).count(candidate) != 0 || isFolder(soap, candidate)) {
            found = candidate;
            break;
        }
    }
    absPath = soap_strdup(soap, found.c_str());
    return SOAP_OK;
}

int vlt__FindAbsoluteDataPath(soap* soap, char* sessionID, char* absPath, char*& relPath) {
    if (standinRecord_FindAbsoluteDataPath(soap, sessionID, absPath) != SOAP_OK || standin::answerCanned(soap, "FindAbsoluteDataPath")) {
        return soap->error;
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    std::string found;
    const std::string path = textOf(absPath);
    for (const std::string& folder : exchangeOf(soap).scenario->dataFolders) {
        if (path.size() > folder.size() + 1 && path.rfind(folder + "/", 0) == 0) {
            found = path.substr(folder.size() + 1);
            break;
        }
    }
    relPath = soap_strdup(soap, found.c_str());
    return SOAP_OK;
}
