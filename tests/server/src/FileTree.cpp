// The file tree operations over the scenario's files ("path" -> content); a folder is there while a
// file lies under it. Each first records the request it read.
#include <map>
#include <mutex>
#include <string>

#include "OperationRecords.h"
#include "SoapExchange.h"

namespace {

using standin::exchangeOf;

std::string textOf(const char* text) { return text == nullptr ? std::string() : std::string(text); }

std::map<std::string, std::string>& filesOf(soap* soap) { return exchangeOf(soap).scenario->files; }

bool isFolder(const std::map<std::string, std::string>& files, const std::string& path) {
    const std::string prefix = path + "/";
    const auto next = files.lower_bound(prefix);
    return next != files.end() && next->first.rfind(prefix, 0) == 0;
}

// Copies or moves a file; the target must not exist, so that nothing is overwritten.
int transfer(soap* soap, char* curFilePath, char* newFilePath, bool move) {
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    auto& files = filesOf(soap);
    const auto source = files.find(textOf(curFilePath));
    if (source == files.end()) {
        return soap_sender_fault(soap, "File not found", curFilePath);
    }
    if (files.count(textOf(newFilePath)) != 0) {
        return soap_sender_fault(soap, "The file already exists", newFilePath);
    }
    files[textOf(newFilePath)] = source->second;
    if (move) {
        files.erase(textOf(curFilePath));
    }
    return SOAP_OK;
}

}  // namespace

int vlt__GetFolderContents(soap* soap, char* sessionID, char* folderPath, FileDataArray& folderContents) {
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
        const std::size_t slash = rest.find('/');
        entries.emplace(rest.substr(0, slash), slash == std::string::npos ? &file->second : nullptr);
    }
    if (entries.empty()) {
        return soap_sender_fault(soap, "Folder not found", folderPath);
    }
    folderContents.__size = static_cast<int>(entries.size());
    folderContents.__ptr = soap_new_vlt__FileData(soap, folderContents.__size);
    int i = 0;
    for (const auto& [name, content] : entries) {
        vlt__FileData& entry = folderContents.__ptr[i++];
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
    result = filesOf(soap).count(textOf(folderPath)) != 0 || isFolder(filesOf(soap), textOf(folderPath));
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
        return soap_sender_fault(soap, "File not found", filePath);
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
