/*
 * Routes file operations by their local flag, either to the fu helpers on this machine or, through
 * a holder made from the connection, to the server's file service. The constructor records whether
 * the server uses Windows paths, and that one value then decides separators, case folding and
 * slash conversion. Tree copies recurse over GetFileType, GetItems and Join, using the separator
 * of each side. Optional service methods are looked up by index and the answers kept for the
 * adapter's life. Failures leave as kestrel::Exception, except in exist and sanitize, which log
 * them and return a fallback.
 */
#include "serverfiles/model/SFDAdapter.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "Farwire2/LocatorSoap.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerConnection.h"
#include "core/model/RegistryKeys.h"
#include "kestrel/Constants.h"
#include "kestrelCore/Exception.h"
#include "serverfiles/model/SFDText.h"
#include "zqcore/Registry.h"
#include "zqcore/URIPath.h"

namespace {

using sfd::Text;
using sfd::folded;
using sfd::textOf;

constexpr const char16_t* kAdapterClass = u"CSFDAdapter";
// The order is fixed by the numbers that the Can...() methods and requireCapability pass: 0
// create, 1 move, 2 copy. The size must match m_capabilities.
constexpr const char16_t* kCapabilities[6] = {u"CreateFile",   u"MoveFile",
                                              u"CopyFile",     u"GetShortcuts",
                                              u"FindRelativeDataPath", u"FindAbsoluteDataPath"};

bool isSfdUri(const Text& path) { return zqURIPath::IsURIPathFormat(path.c_str()); }

[[noreturn]] void throwNullConnection() { throw kestrel::Exception(u"Cannot dereference a NULL pointer"); }

// A name a server folder listing may give a local file: one step, never "." or "..", no "/" and
// no NUL, so that joining it to the target stays inside the target.
bool isSafeEntryName(const Text& name) {
    // NUL is refused because the joined path is later passed on as c_str(), which would end there
    // and name something else than was checked. A backslash passes, being an ordinary character in
    // a local POSIX name.
    return !name.empty() && name != u"." && name != u".." && name.find(u'/') == Text::npos &&
           name.find(u'\0') == Text::npos;
}

// The decimal size text of a listing entry; what is not a number counts as 0.
std::int64_t sizeOf(const Text& text) {
    std::int64_t size = 0;
    for (const char16_t c : text) {
        // Stops at the first character that is not a digit, so "12 KB" gives 12 and "" gives 0.
        // The limit leaves room for one more digit, so the multiplication below cannot overflow; a
        // longer number keeps the digits read so far.
        if (c < u'0' || c > u'9' || size > (INT64_MAX - 9) / 10) {
            break;
        }
        size = size * 10 + (c - u'0');
    }
    return size;
}

// The host of an endpoint address ("http://host:port/..."), empty when it has none.
Text hostOf(const Text& endpoint) {
    const std::size_t scheme = endpoint.find(u"://");
    if (scheme == Text::npos) {
        return Text();
    }
    Text rest = endpoint.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of(u"/?#"));
    const std::size_t at = rest.rfind(u'@');
    if (at != Text::npos) {
        rest = rest.substr(at + 1);
    }
    if (!rest.empty() && rest[0] == u'[') {
        // A bracketed IPv6 address holds colons of its own, so it is cut after "]": "[::1]:80"
        // gives "[::1]". Without a "]", npos + 1 wraps to 0 and the host is empty.
        return rest.substr(0, rest.find(u']') + 1);
    }
    return rest.substr(0, rest.find(u':'));
}

}  // namespace

Text CSFDAdapter::ShortcutsKey() { return textOf(CQNRegistryKeys::GetInstance().GetMainKey()) + u"\\SFD\\Shortcuts"; }

CSFDAdapter::CSFDAdapter(CQNServerConnection* connection) : m_connection(connection) {
    LoadShortcuts();
    // If this throws, the destructor does not run, so no shortcuts are written.
    if (connection == nullptr) {
        throwNullConnection();
    }
    m_windowsServer = connection->IsServerWindows() ? 1 : 0;
}

CSFDAdapter::~CSFDAdapter() {
    if (m_shortcutsChanged) {
        SaveShortcuts();
    }
}

// ToServerPath is not applied here, so the caller must already hold the path in the server's form.
void CSFDAdapter::DownloadToFile(const Text& serverPath, zqFile& file) {
    const RemoteFileHolder holder(m_connection.get());
    holder->DownloadFile(serverPath.c_str(), file, nullptr);
}

void CSFDAdapter::DownloadToBytes(const Text& serverPath, kestrel::Array<unsigned char>& bytes) {
    const RemoteFileHolder file(m_connection.get());
    file->DownloadFile(serverPath.c_str(), bytes, nullptr);
}

// ---- File operations

bool CSFDAdapter::exist(const Text& path, bool local) {
    try {
        if (local) {
            return fu::doesFileExist(path.c_str());
        }
        // A path that fu::isNetNei accepts is replaced by the fixed server name; other paths are
        // converted to the server's form. GetFileType and GetItems use the same choice, so the
        // three must stay in step.
        const Text sent = fu::isNetNei(path.c_str()) ? Text(ServerNetworkNeighborhood) : ToServerPath(path);
        const RemoteFileHolder file(m_connection.get());
        return file->DoesFileExist(sent.c_str());
    } catch (kestrel::Exception& e) {
        e.catchClass(kAdapterClass, u"exist");
        return false;
    }
}

Text CSFDAdapter::sanitize(const Text& path) {
    try {
        const RemoteFileHolder file(m_connection.get());
        // Starts as the caller's path, so the result is still that path if the service leaves it
        // alone.
        kestrel::WideString out(path.c_str());
        file->SanitizePath(ToServerPath(path).c_str(), out);
        return textOf(out);
    } catch (kestrel::Exception& e) {
        e.catchClass(kAdapterClass, u"sanitize");
        return path;
    }
}

int CSFDAdapter::GetFileType(const Text& path, bool local) {
    if (local) {
        return fu::getFileType(path.c_str());
    }
    const Text sent = fu::isNetNei(path.c_str()) ? Text(ServerNetworkNeighborhood) : ToServerPath(path);
    const RemoteFileHolder file(m_connection.get());
    // Starts as "nothing there", which is the answer if the call leaves it unset. Unlike in exist,
    // an exception passes to the caller.
    int type = -1;
    file->GetFileInfo(sent.c_str(), type);
    return type;
}

bool CSFDAdapter::IsFolder(const Text& path, bool& isFolder, bool local) {
    const int type = GetFileType(path, local);
    if (type == fu::kTypeMissing) {
        return false;
    }
    // A server that cannot tell (-2) counts as present but not a folder: the result is true and
    // isFolder false.
    isFolder = type == fu::kTypeFolder;
    return true;
}

void CSFDAdapter::GetItems(const Text& folder, Items& items, bool local) {
    if (local) {
        if (!fu::getFolderContents(folder.c_str(), items)) {
            throw kestrel::Exception(u"Directory does not exist.");
        }
        return;
    }
    const Text sent = fu::isNetNei(folder.c_str()) ? Text(ServerNetworkNeighborhood) : ToServerPath(folder);
    kestrel::Array<CFileSoap::CRemoteFile> remote;
    {
        // The holder lives only for this call and is gone before the entries are converted. If the
        // call throws, items is unchanged.
        const RemoteFileHolder file(m_connection.get());
        file->GetItems(sent.c_str(), remote);
    }
    for (std::uint32_t i = 0; i < remote.getSize(); ++i) {
        const CFileSoap::CRemoteFile& entry = remote[i];
        fu::DirectoryItem item;
        Text name = textOf(entry.name);
        Text target;
        const std::int64_t size = sizeOf(textOf(entry.size));
        // Three listing names carry a target. A drive such as "C:" is its own target, the network
        // entry gets the local name and path, and "docs<D:\Data>" splits into the name "docs" and
        // the target "D:\Data". Other names keep an empty target.
        if (name.size() == 2 && name[1] == u':') {
            target = name;
        } else if (name == u"Network Neighborhood") {
            name = fu::kNetworkNeighborhoodName;
            target = fu::kNetworkNeighborhoodPath;
        } else if (name.find(u'<') != Text::npos && name.find(u'>') != Text::npos) {
            const std::size_t open = name.find(u'<');
            const Text after = name.substr(open + 1);
            target = after.substr(0, after.find(u'>'));
            name = name.substr(0, open);
        }
        item.set(name.c_str(), entry.lastModified.c_str(), entry.isFolder, size, false, target.c_str());
        items.push_back(std::move(item));
    }
}

void CSFDAdapter::CreateItem(const Text& path, bool folder, bool local) {
    if (local) {
        const bool made = folder ? fu::createDirectory(path.c_str()) : fu::createFile(path.c_str());
        if (!made) {
            throw kestrel::Exception(u"Unable to create '%ls'", path.c_str());
        }
        return;
    }
    // Only creating a file needs the optional method; a folder request is sent without asking.
    if (!folder) {
        requireCapability(0);
    }
    const RemoteFileHolder file(m_connection.get());
    if (folder) {
        file->CreateDirectory(ToServerPath(path).c_str());
    } else {
        file->CreateFile(ToServerPath(path).c_str());
    }
}

bool CSFDAdapter::CopyItem(const Text& source, const Text& target, bool local) {
    if (local) {
        return fu::copy(source.c_str(), target.c_str());
    }
    requireCapability(2);
    const RemoteFileHolder file(m_connection.get());
    file->CopyFile(ToServerPath(source).c_str(), ToServerPath(target).c_str());
    // On the server side a failure shows only as an exception, so reaching this line means
    // success.
    return true;
}

void CSFDAdapter::MoveItem(const Text& source, const Text& target, bool local) {
    if (local) {
        fu::rename(source.c_str(), target.c_str());
        return;
    }
    requireCapability(1);
    const RemoteFileHolder file(m_connection.get());
    file->MoveFile(ToServerPath(source).c_str(), ToServerPath(target).c_str());
}

void CSFDAdapter::DeletePath(const Text& path, bool recycle, bool local) {
    if (local) {
        if (!(recycle ? fu::recycle(path.c_str()) : fu::deletePath(path.c_str()))) {
            throw kestrel::Exception(u"Unable to delete '%ls'", path.c_str());
        }
        return;
    }
    // The recycle flag has no effect on the server side.
    const RemoteFileHolder file(m_connection.get());
    file->DeleteFile(ToServerPath(path).c_str());
}

bool CSFDAdapter::MakeCopyName(const Text& folder, Text& name, bool local) {
    Text base = folder;
    const char16_t sep = Separator(local);
    // The separator is dropped so that the candidate gets exactly one, which the substr at the end
    // relies on when it skips base.size() + 1 characters.
    if (!base.empty() && base.back() == sep) {
        base.pop_back();
    }
    if (name.empty() || GetFileType(base, local) != fu::kTypeFolder) {
        return false;
    }
    Text candidate = base + sep + name;
    // With "a.txt" and "a.txt.copy" both taken, the name becomes "a.txt.copy.copy"; the suffix
    // goes after the extension.
    while (exist(candidate, local)) {
        candidate += u".copy";
    }
    name = candidate.substr(base.size() + 1);
    return true;
}

void CSFDAdapter::CopyPath(const Text& localSource, const Text& serverTarget) {
    const int type = fu::getFileType(localSource.c_str());
    if (type == fu::kTypeMissing) {
        return;
    }
    if (type == fu::kTypeFolder) {
        const int targetType = GetFileType(serverTarget, false);
        // An existing folder is merged into, a missing one is created before its entries are sent,
        // and a target that is no folder ends this branch without an error.
        if (targetType == fu::kTypeMissing) {
            CreateItem(serverTarget, true, false);
        } else if (targetType != fu::kTypeFolder) {
            return;
        }
        Items entries;
        GetItems(localSource, entries, true);
        for (const fu::DirectoryItem& entry : entries) {
            const Text name = textOf(entry.name);
            const Text from = Join(localSource, name, true);
            // A link inside the tree may lead anywhere on this machine: it is not uploaded.
            if (fu::getFileType(from.c_str()) != fu::kTypeMissing && !fu::isLink(from.c_str())) {
                CopyPath(from, Join(serverTarget, name, false));
            }
        }
        return;
    }
    const RemoteFileHolder file(m_connection.get());
    file->Upload(localSource.c_str(), ToServerPath(serverTarget).c_str(), nullptr);
}

void CSFDAdapter::DownloadPath(const Text& serverSource, const Text& localTarget, iFileData::iStatus* status) {
    const int type = GetFileType(serverSource, false);
    if (type == fu::kTypeMissing) {
        return;
    }
    if (type == fu::kTypeFolder) {
        const int targetType = fu::getFileType(localTarget.c_str());
        if (targetType == fu::kTypeMissing) {
            fu::createDirectory(localTarget.c_str());
        } else if (targetType != fu::kTypeFolder) {
            return;
        }
        Items entries;
        GetItems(serverSource, entries, false);
        for (const fu::DirectoryItem& entry : entries) {
            const Text name = textOf(entry.name);
            // Checked before the name is joined to a local path: "../x" holds a "/" and throws.
            // The exception ends the whole recursion, and what was already downloaded stays on
            // disk.
            if (!isSafeEntryName(name)) {
                throw kestrel::Exception(u"Unsafe file name from the server: %ls", name.c_str());
            }
            DownloadPath(Join(serverSource, name, false), Join(localTarget, name, true), status);
        }
        return;
    }
    const RemoteFileHolder file(m_connection.get());
    file->DownloadFile(ToServerPath(serverSource).c_str(), localTarget.c_str(), status);
}

bool CSFDAdapter::FindRelativeDataPath(const Text& path, Text& out) {
    if (!CanFindRelativeDataPath()) {
        return false;
    }
    const RemoteFileHolder file(m_connection.get());
    kestrel::WideString found;
    // The path is sent as given, without ToServerPath. Here out is overwritten even when the
    // answer is false, while an unsupported method leaves it untouched.
    const bool ok = file->FindRelativeDataPath(path.c_str(), found);
    out = textOf(found);
    return ok;
}

bool CSFDAdapter::FindAbsoluteDataPath(const Text& path, Text& out) {
    if (!CanFindAbsoluteDataPath()) {
        return false;
    }
    const RemoteFileHolder file(m_connection.get());
    kestrel::WideString found;
    const bool ok = file->FindAbsoluteDataPath(path.c_str(), found);
    out = textOf(found);
    return ok;
}

// ---- Capabilities

bool CSFDAdapter::can(int capability) {
    // -1 means not asked yet, 0 no and 1 yes. If the query throws, the entry stays -1 and the next
    // call asks again.
    if (m_capabilities[capability] < 0) {
        const RemoteFileHolder file(m_connection.get());
        m_capabilities[capability] = file->IsMethodSupported(kCapabilities[capability], file->GetSoapEndpoint()) ? 1 : 0;
    }
    return m_capabilities[capability] == 1;
}

void CSFDAdapter::requireCapability(int capability) {
    // Called before the request is sent, so an unsupported operation changes nothing on the
    // server.
    if (!can(capability)) {
        throw kestrel::Exception(u"Unsupported method");
    }
}

// ---- Server paths and places

Text CSFDAdapter::Join(const Text& folder, const Text& name, bool local) const {
    const char16_t sep = Separator(local);
    // An empty folder gives the bare name, with no leading separator that would turn it into an
    // absolute path.
    return folder.empty() || folder.back() == sep ? folder + name : folder + sep + name;
}

bool CSFDAdapter::PathsEqual(const Text& a, const Text& b) const {
    return IsWindowsServer() ? folded(a) == folded(b) : a == b;
}

int CSFDAdapter::FindInPath(const Text& text, const Text& part) const {
    // Folding A-Z keeps every character's place, so the position also holds in the original text.
    // "data" in "C:\Data" gives 3 on a Windows server and -1 elsewhere.
    const std::size_t at = IsWindowsServer() ? folded(text).find(folded(part)) : text.find(part);
    return at == Text::npos ? -1 : static_cast<int>(at);
}

Text CSFDAdapter::ToServerPath(const Text& path) const {
    // URI paths get "/" on either kind of server. Other paths are converted only for a server
    // without Windows paths, where "a\b" becomes "a/b", and network neighborhood paths there keep
    // their backslashes.
    if (isSfdUri(path) || (!IsWindowsServer() && !fu::startsWithNetNei(path.c_str()))) {
        Text out = path;
        std::replace(out.begin(), out.end(), u'\\', u'/');
        return out;
    }
    return path;
}

// The server's "/" is the local separator too, so a path from a server that does not use Windows
// paths needs no change on this machine.
Text CSFDAdapter::ToClientPath(const Text& path) const { return path; }

Text CSFDAdapter::GetUserDataFolder() const {
    if (m_connection.get() == nullptr) {
        throwNullConnection();
    }
    const Text prefix = textOf(m_connection->GetUserDataPrefix());
    // An empty prefix from the connection falls back to "userdata:".
    return prefix.empty() ? Text(UserDataRoot) : prefix;
}

Text CSFDAdapter::GetPublicFolder() const {
    if (m_connection.get() == nullptr) {
        throwNullConnection();
    }
    return textOf(m_connection->GetSharedPublicDir());
}

Text CSFDAdapter::GetUserName() const { return textOf(m_connection->GetUserName()); }

Text CSFDAdapter::GetSetting(const char16_t* name) {
    const RemoteLocatorHolder locator(m_connection.get());
    return textOf(locator->GetSettings().GetSetting(name));
}

Text CSFDAdapter::LabelWithHost(const char16_t* fixed) {
    const Text host = hostOf(GetSetting(VLT_FILEENDPOINT));
    return host.empty() ? Text(fixed) : Text(fixed) + u" on " + host;
}

Text CSFDAdapter::GetServerRootName() { return LabelWithHost(u"Quillon Server"); }

Text CSFDAdapter::GetRootFolderName() { return LabelWithHost(u"Root Folder"); }
