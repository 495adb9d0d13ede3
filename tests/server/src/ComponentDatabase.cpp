// The component database over the scenario's state: folders, components and protocols by version
// with their version information, named data objects, the users' folders, packages, calculable
// properties and icons. A folder path is "a/b"; a component lives under "folder/name", its name
// read from its XML when it is registered. Every change counts the last-modified stamp up. An
// operation that has a canned reply in the scenario answers that instead. Each first records the
// request it read.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <set>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ComponentXml.h"
#include "OperationRecords.h"
#include "PairsOf.h"
#include "Payload.h"
#include "SoapExchange.h"
#include "SoapText.h"
#include "StoredComponents.h"
#include "VersionsInfo.h"
#include "XmlText.h"

namespace {

using standin::Component;
using standin::Database;
using standin::exchangeOf;

using standin::textOf;

// The reference leads into the scenario that the serving threads share, so a caller holds the
// exchange's state lock for as long as it uses the reference or anything found through it.
Database& databaseOf(soap* soap) { return exchangeOf(soap).scenario->database; }

// A folder as the stand-in keys it: the server's own form separates folders with backslashes, as
// the designer names them ("Protocols\Turn5"); the keys use "/".
std::string folderKey(const char* folder) {
    // Only the separators change: "Protocols\Turn5" becomes "Protocols/Turn5", while an empty name
    // stays empty and stands for the root.
    std::string key = textOf(folder);
    std::replace(key.begin(), key.end(), '\\', '/');
    return key;
}

// The closing slash keeps neighbours apart: with "a/" as the prefix, "a/b" lies in folder "a" and
// "ab/c" does not. The root has an empty prefix, which each path begins with.
std::string prefixOf(const std::string& folder) { return folder.empty() ? std::string() : folder + "/"; }

// Now, as the server writes registration dates: "Thu Dec 31 18:22:18 2026" (UTC).
std::string registrationDateNow() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    // gmtime_r fills the caller's own struct, where gmtime would share one static buffer between
    // the serving threads. %e pads a one-digit day with a space, so the text keeps its width.
    gmtime_r(&now, &parts);
    char text[32] = {};
    std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y", &parts);
    return text;
}

// A text shorter than the prefix compares unequal, so no length check is needed first.
bool startsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// A folder exists when it is the root, when it was made by name, or when some folder or component
// lies below it. A scenario that holds just the component "a/b/c" therefore has the folders "a"
// and "a/b" without naming them.
bool folderExists(const Database& database, const std::string& folder) {
    if (folder.empty() || database.folders.count(folder) != 0) {
        return true;
    }
    const std::string prefix = prefixOf(folder);
    for (const std::string& other : database.folders) {
        if (startsWith(other, prefix)) {
            return true;
        }
    }
    for (const auto& [path, component] : database.components) {
        if (startsWith(path, prefix)) {
            return true;
        }
    }
    return false;
}

// What lies directly in a folder: its subfolders and its components, each by name.
struct Listing {
    // Only the keys matter here; the map serves to sort the names and drop duplicates.
    std::map<std::string, bool> folders;
    // The pointers lead into the database's own map, so a listing is good only while the state
    // lock is held and no component is removed.
    std::map<std::string, const Component*> components;
};

// Finds the direct children by cutting each matching path after the prefix and keeping its first
// element. For folder "a", the component "a/x" is listed as "x", while "a/b/y" only shows that
// there is a subfolder "b". An empty folder name lists the root.
Listing listingOf(const Database& database, const std::string& folder) {
    const std::string prefix = prefixOf(folder);
    Listing listing;
    for (const std::string& other : database.folders) {
        if (startsWith(other, prefix) && other.size() > prefix.size()) {
            const std::string rest = other.substr(prefix.size());
            // For the prefix "a/", the folder "a/b/c" leaves "b/c" and is listed as "b". Without a
            // slash find gives npos and substr keeps the whole rest. A name that is already listed
            // is left as it is.
            listing.folders.emplace(rest.substr(0, rest.find('/')), true);
        }
    }
    for (const auto& [path, component] : database.components) {
        if (!startsWith(path, prefix)) {
            continue;
        }
        const std::string rest = path.substr(prefix.size());
        const std::size_t slash = rest.find('/');
        if (slash == std::string::npos) {
            listing.components.emplace(rest, &component);
        } else {
            listing.folders.emplace(rest.substr(0, slash), true);
        }
    }
    return listing;
}

// GUIDs compare without regard to the case of their letters.
bool sameGuid(const std::string& a, const std::string& b) {
    // The sizes are compared first because this form of std::equal reads as many characters of b
    // as a has. The casts matter too, since tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A component by its full path (the server's own form separates folders with a backslash, the stand-in
// keys them with "/": either is found), by its GUID (as a subprotocol reference names it), or by its
// bare name when exactly one component has it.
const std::pair<const std::string, Component>* findComponent(const Database& database, const std::string& name) {
    // The tries run from the most exact to the loosest, so a component whose full path equals the
    // name wins over another one with that bare name. The changed copy serves the path lookup
    // alone; the GUID and bare name tries use the name as it came.
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    const auto exact = database.components.find(path);
    if (exact != database.components.end()) {
        return &*exact;
    }
    for (const auto& entry : database.components) {
        // Components without a GUID are passed over, or an empty name would match the first of
        // them.
        if (!entry.second.guid.empty() && sameGuid(entry.second.guid, name)) {
            return &entry;
        }
    }
    const std::pair<const std::string, Component>* found = nullptr;
    for (const auto& entry : database.components) {
        const std::size_t slash = entry.first.rfind('/');
        // For a component at the root rfind gives npos, and npos + 1 wraps to 0, so the whole key
        // is compared. "a/b/x" is compared as "x".
        if (entry.first.substr(slash + 1) == name) {
            if (found != nullptr) {
                // A second component with the same bare name makes the name ambiguous, which
                // counts as not found rather than picking one by map order.
                return nullptr;
            }
            found = &entry;
        }
    }
    return found;
}

// The changeable form of the same search. The key was just found, so the index operator cannot add
// an entry here.
Component* findComponent(Database& database, const std::string& name) {
    const auto* found = findComponent(static_cast<const Database&>(database), name);
    return found == nullptr ? nullptr : &database.components[found->first];
}

}  // namespace

// Opens the search to the other sources. It takes no lock, so the caller holds the state lock
// while it uses the result, which points into the database's map. The path is written only when a
// component is found and the caller passed somewhere to put it.
const Component* standin::storedComponent(const Database& database, const std::string& name, std::string* path) {
    const auto* found = findComponent(database, name);
    if (found != nullptr && path != nullptr) {
        *path = found->first;
    }
    return found == nullptr ? nullptr : &found->second;
}

namespace {

using standin::strings;

// gSOAP hands an operation its response array ready made, so only the size and the pointer are
// set. The strings themselves stay in memory that the soap context manages, which must outlive the
// sending of the answer.
void fillStrings(soap* soap, const std::vector<std::string>& items, StringArray& out) {
    const StringArray* made = strings(soap, items);
    out.__size = made->__size;
    out.__ptr = made->__ptr;
}

xsd__base64Binary* bytesOf(soap* soap, const std::string& content) {
    xsd__base64Binary* out = soap_new_xsd__base64Binary(soap);
    out->__size = static_cast<int>(content.size());
    // The memory belongs to the soap context, so nobody frees it by hand. The extra byte keeps the
    // request above zero for empty content; it is not counted in the size and is not sent.
    out->__ptr = static_cast<unsigned char*>(soap_malloc(soap, content.size() + 1));
    std::memcpy(out->__ptr, content.data(), content.size());
    return out;
}

void fillBytes(soap* soap, const std::string& content, xsd__base64Binary& out) {
    const xsd__base64Binary* made = bytesOf(soap, content);
    out.__size = made->__size;
    out.__ptr = made->__ptr;
}

// A missing element, a null pointer and a size of zero or less all read as empty content, so
// callers cannot tell an absent block from an empty one. The length is explicit, so zero bytes
// inside the data survive.
std::string contentOf(const xsd__base64Binary* data) {
    return data == nullptr || data->__ptr == nullptr || data->__size <= 0
               ? std::string()
               : std::string(reinterpret_cast<const char*>(data->__ptr), static_cast<std::size_t>(data->__size));
}

// Makes GUIDs that a test can foresee: number 7 gives "{00000000-0000-0000-0000-000000000007}".
// The number is padded to twelve digits, which an int cannot exceed, so the text has 38 characters
// and fits the buffer.
std::string guidOf(int number) {
    char text[48];
    std::snprintf(text, sizeof text, "{00000000-0000-0000-0000-%012d}", number);
    return text;
}

// Stores a registered document in its folder: a new component at version 1 with a new GUID, or the
// next version of the component already there. Its path, or a fault on the context.
struct Registered {
    std::string guid;
    int version = 0;
};

// Takes the state lock itself, so a caller must not hold it: std::mutex cannot be locked twice by
// one thread. A null document means that decompression failed, and it is turned into a fault here
// so that the compressed calls share one answer. On any fault the database stays as it was.
std::optional<Registered> registerDocument(soap* soap, char* folder, const std::optional<std::string>& xml) {
    if (!xml) {
        standin::senderFault(soap, "The compressed data is damaged", folder);
        return std::nullopt;
    }
    // The document is parsed before the lock is taken, so unreadable input is refused without
    // holding up other requests.
    const std::optional<standin::ComponentHead> head = standin::componentHead(*xml);
    if (!head) {
        standin::senderFault(soap, "The component cannot be read", folder);
        return std::nullopt;
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    Database& database = databaseOf(soap);
    // The designer names folders as the server does, with backslashes; the stand-in's own keys
    // use "/" (a scenario may use either).
    std::string target = textOf(folder);
    // The name as given is tried first, since a scenario may key its folders with backslashes.
    // Only when that folder is unknown is the form with "/" tried.
    if (!target.empty() && !folderExists(database, target)) {
        std::replace(target.begin(), target.end(), '\\', '/');
    }
    // The root is refused too, so a document registered this way always lands in a folder.
    if (target.empty() || !folderExists(database, target)) {
        standin::senderFault(soap, "Folder not found", folder);
        return std::nullopt;
    }
    // The index operator adds the component when the path is new; folder "Protocols" and the name
    // "Run" give the key "Protocols/Run". This comes after all the checks because it already
    // changes the state.
    Component& component = database.components[prefixOf(target) + head->name];
    // An empty GUID marks an entry just added, or one the scenario gave no GUID. A component that
    // has one keeps it through all its versions.
    if (component.guid.empty()) {
        component.guid = guidOf(++database.registered);
    }
    component.protocol = head->protocol;
    // Counts on from the highest version present, not from how many there are: versions 1, 2 and 5
    // are followed by 6. Once the highest version is removed, its number is given out again.
    const int version = component.versions.empty() ? 1 : component.versions.rbegin()->first + 1;
    component.versions[version] = *xml;
    component.registered[version] = registrationDateNow();
    ++database.lastModified;
    return Registered{component.guid, version};
}

// An absent block gives an empty document, not null; null is left to mean that the data could not
// be decompressed. A negative size from the request is taken as 0.
std::optional<std::string> unzippedOf(const xsd__base64Binary* data) {
    return data == nullptr ? std::string() : standin::unzipped(data->__ptr, data->__size < 0 ? 0 : data->__size);
}

// The version asked (-1 or 0: the latest) of a component, into the response; a fault otherwise.
int componentVersion(soap* soap, char* componentName, int componentVersion, bool zip,
                     vlt__GetComponentVersionResponse& result) {
    // The lock is taken in this helper, so the two operations that call it must not hold it
    // already.
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    const auto* found = findComponent(static_cast<const Database&>(databaseOf(soap)), textOf(componentName));
    // A component without versions is refused here also because std::prev on the end of an empty
    // map would be undefined.
    if (found == nullptr || found->second.versions.empty()) {
        return standin::senderFault(soap, "Component not found", componentName);
    }
    const auto& versions = found->second.versions;
    // The map is ordered by number, so its last entry is the latest version. With versions 1 and
    // 3, asking for 0 or -1 gives 3, asking for 1 gives 1, and asking for 2 ends in a fault.
    const auto version = componentVersion <= 0 ? std::prev(versions.end()) : versions.find(componentVersion);
    if (version == versions.end()) {
        return standin::senderFault(soap, "Version not found", componentName);
    }
    // The answer states the number actually found, so a client that asked for the latest learns
    // which one it got. It also gives the full path, even when the request named the component by
    // GUID or bare name.
    result._return.componentVersion = version->first;
    result._return.fullName = soap_strdup(soap, found->first.c_str());
    result._return.componentXML = bytesOf(soap, zip ? standin::zipped(version->second) : version->second);
    return SOAP_OK;
}

}  // namespace

int vlt__CreateFolder(soap* soap, char* sessionID, char* folder, vlt__EmptyResponse&) {
    // The other operations open the same way. The request is recorded first, then a canned reply
    // is looked for, and either one ends the call with the result on the context. The order keeps
    // a request in the record even when its answer is canned.
    if (standinRecord_CreateFolder(soap, sessionID, folder) != SOAP_OK || standin::answerCanned(soap, "CreateFolder")) {
        return soap->error;
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    Database& database = databaseOf(soap);
    const std::string path = folderKey(folder);
    // The root cannot be made, and a folder cannot take the path of a component. Making a folder
    // that is already there succeeds and still counts the stamp up.
    if (path.empty() || database.components.count(path) != 0) {
        return standin::senderFault(soap, "Invalid folder name", folder);
    }
    database.folders.insert(path);
    ++database.lastModified;
    return SOAP_OK;
}

// A folder of the package, made as CreateFolder makes one (either separator), and remembered as
// the package's.
int vlt__CreatePackageFolder(soap* soap, char* sessionID, char* folder, char* pkgName, int flags, vlt__EmptyResponse&) {
    if (standinRecord_CreatePackageFolder(soap, sessionID, folder, pkgName, flags) != SOAP_OK ||
        standin::answerCanned(soap, "CreatePackageFolder")) {
        return soap->error;
    }
    const std::string path = folderKey(folder);
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    Database& database = databaseOf(soap);
    // Only an empty package name is refused. The package need not be known yet, so a folder may be
    // made before the package's first component.
    if (textOf(pkgName).empty()) {
        return standin::senderFault(soap, "Package not found", pkgName);
    }
    if (path.empty() || database.components.count(path) != 0) {
        return standin::senderFault(soap, "Invalid folder name", folder);
    }
    database.folders.insert(path);
    // A folder belongs to one package at a time: making it again for another package replaces the
    // name kept here.
    database.packageFolders[path] = textOf(pkgName);
    ++database.lastModified;
    return SOAP_OK;
}

int vlt__DeleteFolder(soap* soap, char* sessionID, char* folder, bool checkCanDeleteAll, vlt__EmptyResponse&) {
    if (standinRecord_DeleteFolder(soap, sessionID, folder, checkCanDeleteAll) != SOAP_OK ||
        standin::answerCanned(soap, "DeleteFolder")) {
        return soap->error;
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    Database& database = databaseOf(soap);
    const std::string path = folderKey(folder);
    // The root is refused, so one call cannot empty the whole database.
    if (path.empty() || !folderExists(database, path)) {
        return standin::senderFault(soap, "Folder not found", folder);
    }
    const std::string prefix = prefixOf(path);
    // The folder itself is compared by its full name because the prefix with its slash matches
    // only what lies below it. Deleting "a" takes "a" and "a/b" and leaves "ab".
    std::erase_if(database.folders, [&](const std::string& other) { return other == path || startsWith(other, prefix); });
    // A component's key always lies below its folder, so the prefix alone finds those to remove.
    std::erase_if(database.components, [&](const auto& entry) { return startsWith(entry.first, prefix); });
    ++database.lastModified;
    return SOAP_OK;
}

int vlt__MoveFolder(soap* soap, char* sessionID, char* oldFolderLocation, char* newFolderLocation,
                    vlt__EmptyResponse&) {
    if (standinRecord_MoveFolder(soap, sessionID, oldFolderLocation, newFolderLocation) != SOAP_OK ||
        standin::answerCanned(soap, "MoveFolder")) {
        return soap->error;
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    Database& database = databaseOf(soap);
    const std::string from = folderKey(oldFolderLocation);
    const std::string to = folderKey(newFolderLocation);
    // The source may be a folder that exists only through the components below it; the rewriting
    // further down moves those as well.
    if (from.empty() || !folderExists(database, from)) {
        return standin::senderFault(soap, "Folder not found", oldFolderLocation);
    }
    // Nothing is overwritten, and a folder never moves into itself.
    if (to.empty() || folderExists(database, to) || database.components.count(to) != 0 ||
        startsWith(to, prefixOf(from))) {
        return standin::senderFault(soap, "The folder cannot be moved there", newFolderLocation);
    }
    const std::string prefix = prefixOf(from);
    std::set<std::string> folders;
    for (const std::string& other : database.folders) {
        // Only the leading part changes: moving "a" to "x/y" turns "a" into "x/y" and "a/b" into
        // "x/y/b". Folders outside the moved one are copied unchanged.
        folders.insert(other == from ? to : startsWith(other, prefix) ? to + other.substr(from.size()) : other);
    }
    database.folders = folders;
    // The keys of a map cannot be changed in place, so a second map is filled with the new paths
    // and takes the old one's place. Component pointers found before this point are no longer good
    // afterwards.
    std::map<std::string, Component> components;
    for (auto& [path, component] : database.components) {
        // Moving the value carries the GUID, the versions and the rest along, so a component stays
        // the same one under its new path.
        components[startsWith(path, prefix) ? to + path.substr(from.size()) : path] = std::move(component);
    }
    database.components = std::move(components);
    ++database.lastModified;
    return SOAP_OK;
}

int vlt__MoveComponent(soap* soap, char* sessionID, char* oldComponentLocation, char* newComponentLocation,
                       vlt__EmptyResponse&) {
    if (standinRecord_MoveComponent(soap, sessionID, oldComponentLocation, newComponentLocation) != SOAP_OK ||
        standin::answerCanned(soap, "MoveComponent")) {
        return soap->error;
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    Database& database = databaseOf(soap);
    // The designer names components in the server's form, with backslashes; the stand-in keys them
    // with "/".
    auto source = database.components.find(textOf(oldComponentLocation));
    // The path exactly as given wins, which serves scenarios that use backslashes in their keys.
    // Bare names and GUIDs get no special lookup here.
    if (source == database.components.end()) {
        std::string keyed = textOf(oldComponentLocation);
        std::replace(keyed.begin(), keyed.end(), '\\', '/');
        source = database.components.find(keyed);
    }
    if (source == database.components.end()) {
        return standin::senderFault(soap, "Component not found", oldComponentLocation);
    }
    // The designer's explorer names its folders with backslashes: the target takes the stand-in's
    // own form with "/" where that folder exists, else it stays as the scenario keys its folders.
    std::string to = textOf(newComponentLocation);
    std::string keyed = to;
    std::replace(keyed.begin(), keyed.end(), '\\', '/');
    const std::size_t keyedSlash = keyed.find_last_of('/');
    // Only the folder part is checked: for "Protocols\New\Run" it is "Protocols/New". A target
    // without any separator names no folder and stays as it is, to be refused below.
    if (keyedSlash != std::string::npos && folderExists(database, keyed.substr(0, keyedSlash))) {
        to = keyed;
    }
    const std::size_t slash = to.find_last_of("/\\");
    // The target needs a folder that exists and a name after the last separator, and it must be
    // free. A component moved onto its own path is refused as well, since that path is taken.
    if (slash == std::string::npos || slash + 1 == to.size() || !folderExists(database, to.substr(0, slash)) ||
        database.components.count(to) != 0 || database.folders.count(to) != 0) {
        return standin::senderFault(soap, "The component cannot be moved there", newComponentLocation);
    }
    // The value is taken out before the erase, because erasing destroys the entry that the
    // iterator points to.
    Component moved = std::move(source->second);
    database.components.erase(source);
    database.components[to] = std::move(moved);
    ++database.lastModified;
    return SOAP_OK;
}

int vlt__GetFolderNames(soap* soap, char* sessionID, char* folder, StringArray* folderNames) {
    if (standinRecord_GetFolderNames(soap, sessionID, folder) != SOAP_OK || standin::answerCanned(soap, "GetFolderNames")) {
        return soap->error;
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    // An empty folder name passes this check and lists the top level. An existing folder without
    // subfolders gives an empty array, not a fault.
    if (!folderExists(databaseOf(soap), folderKey(folder))) {
        return standin::senderFault(soap, "Folder not found", folder);
    }
    std::vector<std::string> names;
    for (const auto& [name, unused] : listingOf(databaseOf(soap), folderKey(folder)).folders) {
        names.push_back(name);
    }
    fillStrings(soap, names, *folderNames);
    return SOAP_OK;
}

namespace {

// The names of the components (or protocols) directly in a folder.
int namesIn(soap* soap, char* folder, bool protocols, StringArray& out) {
    // Locks for both name operations, which therefore call it without the lock. The protocol flag
    // splits one listing in two, so each stored item shows up in exactly one of the two answers.
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    if (!folderExists(databaseOf(soap), folderKey(folder))) {
        return standin::senderFault(soap, "Folder not found", folder);
    }
    std::vector<std::string> names;
    for (const auto& [name, component] : listingOf(databaseOf(soap), folderKey(folder)).components) {
        if (component->protocol == protocols) {
            names.push_back(name);
        }
    }
    fillStrings(soap, names, out);
    return SOAP_OK;
}

}  // namespace

// Protocols are left out here, since namesIn is asked for entries whose protocol flag is false.
int vlt__GetComponentNames(soap* soap, char* sessionID, char* folder, StringArray* componentNames) {
    if (standinRecord_GetComponentNames(soap, sessionID, folder) != SOAP_OK ||
        standin::answerCanned(soap, "GetComponentNames")) {
        return soap->error;
    }
    return namesIn(soap, folder, false, *componentNames);
}

int vlt__GetProtocolNames(soap* soap, char* sessionID, char* folder, int flags, StringArray* protocolNames) {
    if (standinRecord_GetProtocolNames(soap, sessionID, folder, flags) != SOAP_OK ||
        standin::answerCanned(soap, "GetProtocolNames")) {
        return soap->error;
    }
    return namesIn(soap, folder, true, *protocolNames);
}

// The listing is one line per entry, "folder\t<name>", "component\t<name>" or "protocol\t<name>", in
// UTF-8; flag value 2 asks for it compressed. It travels as Base64 text.
int vlt__GetXMLDBFolderContents(soap* soap, char* sessionID, char* folder, int flags, char*& folderContents) {
    if (standinRecord_GetXMLDBFolderContents(soap, sessionID, folder, flags) != SOAP_OK ||
        standin::answerCanned(soap, "GetXMLDBFolderContents")) {
        return soap->error;
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    if (!folderExists(databaseOf(soap), folderKey(folder))) {
        return standin::senderFault(soap, "Folder not found", folder);
    }
    const Listing listing = listingOf(databaseOf(soap), folderKey(folder));
    std::string text;
    for (const auto& [name, unused] : listing.folders) {
        // Folders come before components, and within each group the map gives the names in byte
        // order, so the same state always yields the same text.
        text += "folder\t" + name + "\n";
    }
    for (const auto& [name, component] : listing.components) {
        text += (component->protocol ? "protocol\t" : "component\t") + name + "\n";
    }
    // The flags are tested as bits, so 3 asks for compression just as 2 does. The compression is
    // applied to the text before the Base64 encoding.
    const std::string bytes = (flags & 2) != 0 ? standin::zipped(text) : text;
    // With no target buffer given, soap_s2base64 allocates the text in the context's memory. A
    // null result means that this failed, and the context then holds the error to return.
    folderContents = soap_s2base64(soap, reinterpret_cast<const unsigned char*>(bytes.data()), nullptr,
                                   static_cast<int>(bytes.size()));
    return folderContents == nullptr ? soap->error : SOAP_OK;
}

int vlt__FindComponentPath(soap* soap, char* sessionID, char* componentName, char*& fullPath) {
    if (standinRecord_FindComponentPath(soap, sessionID, componentName) != SOAP_OK ||
        standin::answerCanned(soap, "FindComponentPath")) {
        return soap->error;
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    // An ambiguous bare name comes back from the search as null too, so it is answered like an
    // unknown one.
    const auto* found = findComponent(static_cast<const Database&>(databaseOf(soap)), textOf(componentName));
    // An unknown name is an empty path: the client counts it as not found.
    fullPath = soap_strdup(soap, found == nullptr ? "" : found->first.c_str());
    return SOAP_OK;
}

int vlt__GetComponentOwner(soap* soap, char* sessionID, char* componentName, char*& owner) {
    if (standinRecord_GetComponentOwner(soap, sessionID, componentName) != SOAP_OK ||
        standin::answerCanned(soap, "GetComponentOwner")) {
        return soap->error;
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    const auto* found = findComponent(static_cast<const Database&>(databaseOf(soap)), textOf(componentName));
    if (found == nullptr) {
        return standin::senderFault(soap, "Component not found", componentName);
    }
    owner = soap_strdup(soap, found->second.owner.c_str());
    return SOAP_OK;
}

int vlt__GetComponentVersions(soap* soap, char* sessionID, char* componentName, IntArray* versions) {
    if (standinRecord_GetComponentVersions(soap, sessionID, componentName) != SOAP_OK ||
        standin::answerCanned(soap, "GetComponentVersions")) {
        return soap->error;
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    const auto* found = findComponent(static_cast<const Database&>(databaseOf(soap)), textOf(componentName));
    if (found == nullptr) {
        return standin::senderFault(soap, "Component not found", componentName);
    }
    versions->__size = static_cast<int>(found->second.versions.size());
    // One element more than needed, so that a component without versions still asks for some
    // memory. The array's size counts only the real versions.
    versions->__ptr = static_cast<int*>(soap_malloc(soap, sizeof(int) * (found->second.versions.size() + 1)));
    int i = 0;
    // The map's order makes the numbers ascend, with the latest version last. Gaps stay visible:
    // after version 2 of three is removed the answer is 1 and 3.
    for (const auto& [version, unused] : found->second.versions) {
        versions->__ptr[i++] = version;
    }
    return SOAP_OK;
}

int vlt__GetComponentVersion(soap* soap, char* sessionID, char* componentName, int componentVersion,
                             vlt__GetComponentVersionResponse& result) {
    if (standinRecord_GetComponentVersion(soap, sessionID, componentName, componentVersion) != SOAP_OK ||
        standin::answerCanned(soap, "GetComponentVersion")) {
        return soap->error;
    }
    // The leading "::" is needed because the parameter componentVersion hides the helper function
    // of the same name.
    return ::componentVersion(soap, componentName, componentVersion, false, result);
}

int vlt__GetComponentVersionZipped(soap* soap, char* sessionID, char* componentName, int componentVersion,
                                   vlt__GetComponentVersionResponse& result) {
    if (standinRecord_GetComponentVersionZipped(soap, sessionID, componentName, componentVersion) != SOAP_OK ||
        standin::answerCanned(soap, "GetComponentVersionZipped")) {
        return soap->error;
    }
    return ::componentVersion(soap, componentName, componentVersion, true, result);
}

int vlt__RegisterComponent(soap* soap, char* sessionID, char* folder, xsd__base64Binary* componentXML,
                           char*& newComponentGUID) {
    if (standinRecord_RegisterComponent(soap, sessionID, folder, componentXML) != SOAP_OK ||
        standin::answerCanned(soap, "RegisterComponent")) {
        return soap->error;
    }
    // Plain content is always a value, even when it is empty, so the fault for damaged compression
    // cannot arise on this way in. An empty document is left to componentHead to judge.
    const std::optional<Registered> stored = registerDocument(soap, folder, contentOf(componentXML));
    if (!stored) {
        return soap->error;
    }
    newComponentGUID = soap_strdup(soap, stored->guid.c_str());
    return SOAP_OK;
}

int vlt__RegisterComponentZipped(soap* soap, char* sessionID, char* folder, xsd__base64Binary* componentXML,
                                 char*& newComponentGUID) {
    if (standinRecord_RegisterComponentZipped(soap, sessionID, folder, componentXML) != SOAP_OK ||
        standin::answerCanned(soap, "RegisterComponentZipped")) {
        return soap->error;
    }
    const std::optional<std::string> xml = unzippedOf(componentXML);
    if (xml) {
        // The decompressed document is kept with the exchange as soon as it can be read, before
        // the registration, so it is there even when the registration then ends in a fault.
        exchangeOf(soap).payloads.push_back(*xml);
    }
    const std::optional<Registered> stored = registerDocument(soap, folder, xml);
    if (!stored) {
        return soap->error;
    }
    newComponentGUID = soap_strdup(soap, stored->guid.c_str());
    return SOAP_OK;
}

int vlt__RegisterComponentZipped2(soap* soap, char* sessionID, char* folder, xsd__base64Binary* componentXML,
                                  NameValuePairArray* serverReturns) {
    if (standinRecord_RegisterComponentZipped2(soap, sessionID, folder, componentXML) != SOAP_OK ||
        standin::answerCanned(soap, "RegisterComponentZipped2")) {
        return soap->error;
    }
    const std::optional<std::string> xml = unzippedOf(componentXML);
    if (xml) {
        exchangeOf(soap).payloads.push_back(*xml);
    }
    const std::optional<Registered> stored = registerDocument(soap, folder, xml);
    if (!stored) {
        return soap->error;
    }
    // Does the same work as the plain compressed form but answers with named values, each a list
    // of one string. A first registration gives the new GUID and "1", and the next one of the same
    // component gives the same GUID and "2".
    serverReturns->__size = 2;
    serverReturns->__ptr = soap_new_vlt__NameValuePair(soap, 2);
    serverReturns->__ptr[0].name = soap_strdup(soap, "ComponentGUID");
    serverReturns->__ptr[0].values = strings(soap, {stored->guid});
    serverReturns->__ptr[1].name = soap_strdup(soap, "ProtocolVersion");
    serverReturns->__ptr[1].values = strings(soap, {std::to_string(stored->version)});
    return SOAP_OK;
}

int vlt__UnRegisterComponent(soap* soap, char* sessionID, char* fullComponentPath, vlt__EmptyResponse&) {
    if (standinRecord_UnRegisterComponent(soap, sessionID, fullComponentPath) != SOAP_OK ||
        standin::answerCanned(soap, "UnRegisterComponent")) {
        return soap->error;
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    // "<path>;<n>" removes version n alone; the component goes with its last version.
    std::string text = textOf(fullComponentPath);
    // The last semicolon splits the text, so a path may hold semicolons of its own: "a/b;c;3"
    // means version 3 of "a/b;c".
    const std::size_t semicolon = text.rfind(';');
    if (semicolon != std::string::npos) {
        const std::string path = text.substr(0, semicolon);
        const auto* found = findComponent(static_cast<const Database&>(databaseOf(soap)), path);
        const std::string number = text.substr(semicolon + 1);
        // The number must be plain digits, which shuts out signs and spaces. At most nine digits
        // are taken because 999999999 still fits an int, so std::stoi below cannot throw for a
        // number out of range.
        if (found == nullptr || number.empty() || number.size() > 9 ||
            number.find_first_not_of("0123456789") != std::string::npos) {
            return standin::senderFault(soap, "Component not found", fullComponentPath);
        }
        Component& component = databaseOf(soap).components[found->first];
        if (component.versions.erase(std::stoi(number)) == 0) {
            return standin::senderFault(soap, "Version not found", fullComponentPath);
        }
        // The version's information goes with it. A number can be given out again after the latest
        // version is removed, and the new version would otherwise start with the old one's
        // information.
        component.info.erase(std::stoi(number));
        if (component.versions.empty()) {
            databaseOf(soap).components.erase(found->first);
        }
        ++databaseOf(soap).lastModified;
        return SOAP_OK;
    }
    // The path as given, else in the stand-in's own form with "/" between folders.
    if (databaseOf(soap).components.count(text) == 0) {
        std::replace(text.begin(), text.end(), '\\', '/');
    }
    // Without a version number the whole component goes, and the text must be its full path:
    // unlike the form with a number, this one does not search by GUID or bare name. The count
    // erased tells whether there was such a component.
    if (databaseOf(soap).components.erase(text) == 0) {
        return standin::senderFault(soap, "Component not found", fullComponentPath);
    }
    ++databaseOf(soap).lastModified;
    return SOAP_OK;
}

int vlt__CanReadComponent(soap* soap, char* sessionID, char* componentName, int flags, bool& canRead) {
    if (standinRecord_CanReadComponent(soap, sessionID, componentName, flags) != SOAP_OK ||
        standin::answerCanned(soap, "CanReadComponent")) {
        return soap->error;
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    const Component* component = findComponent(databaseOf(soap), textOf(componentName));
    // An unknown component is a fault and not a plain "no", so a client can tell a missing
    // component from one it may not read.
    if (component == nullptr) {
        return standin::senderFault(soap, "Component not found", componentName);
    }
    canRead = component->readable;
    return SOAP_OK;
}

// A data object that is not stored is an empty block: the client reads that as a missing object.
int vlt__GetDataObject(soap* soap, char* sessionID, char* name, xsd__base64Binary* objectXML) {
    if (standinRecord_GetDataObject(soap, sessionID, name) != SOAP_OK || standin::answerCanned(soap, "GetDataObject")) {
        return soap->error;
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    const auto& objects = databaseOf(soap).dataObjects;
    const auto object = objects.find(textOf(name));
    // Stored content passes through the resolving step with the current exchange, so what is sent
    // is that step's result and not necessarily the stored bytes.
    fillBytes(soap, object == objects.end() ? std::string() : standin::resolved(exchangeOf(soap), object->second), *objectXML);
    return SOAP_OK;
}

int vlt__SaveDataObject(soap* soap, char* sessionID, char* name, xsd__base64Binary* objectXML, vlt__EmptyResponse&) {
    if (standinRecord_SaveDataObject(soap, sessionID, name, objectXML) != SOAP_OK ||
        standin::answerCanned(soap, "SaveDataObject")) {
        return soap->error;
    }
    // This needs nothing from the shared state, so it comes before the lock. Without it an object
    // could be stored under the empty name.
    if (textOf(name).empty()) {
        return standin::senderFault(soap, "A data object needs a name", nullptr);
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    // Saving under a name in use replaces the content, as no versions are kept for data objects.
    // An absent block is stored as empty content.
    databaseOf(soap).dataObjects[textOf(name)] = contentOf(objectXML);
    ++databaseOf(soap).lastModified;
    return SOAP_OK;
}

int vlt__DoesDataObjectExist(soap* soap, char* sessionID, char* name, int& exists) {
    if (standinRecord_DoesDataObjectExist(soap, sessionID, name) != SOAP_OK ||
        standin::answerCanned(soap, "DoesDataObjectExist")) {
        return soap->error;
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    // Goes by the name alone, so an object saved with empty content still counts as existing.
    exists = databaseOf(soap).dataObjects.count(textOf(name)) != 0 ? 1 : 0;
    return SOAP_OK;
}

// ---- Version information, the stamp and the users' folders

namespace {

// Version -1 of the information calls: every version's information at once, with the item's own.
constexpr int kAllVersions = -1;

// The information of the version asked (0: the latest), or null after a fault on the context.
std::string* versionInfo(soap* soap, char* componentName, int componentVersion) {
    // The caller holds the state lock, and must keep it while it uses the pointer returned, which
    // leads into the component itself.
    Component* component = findComponent(databaseOf(soap), textOf(componentName));
    if (component == nullptr || component->versions.empty()) {
        standin::senderFault(soap, "Component not found", componentName);
        return nullptr;
    }
    const int version = componentVersion <= 0 ? component->versions.rbegin()->first : componentVersion;
    // The version must be a registered one. The index operator below adds an empty entry for a
    // version without information, and this check keeps such entries from appearing for versions
    // that do not exist.
    if (component->versions.count(version) == 0) {
        standin::senderFault(soap, "Version not found", componentName);
        return nullptr;
    }
    return &component->info[version];
}

// The user whose session this is; empty where sessions are not checked and the session is no user's.
std::string userOfSession(soap* soap, const char* sessionID) {
    for (const standin::User& user : exchangeOf(soap).scenario->users) {
        // Users without a session are passed over; otherwise a request with an empty session ID
        // would be taken for the first user who is not logged in. The caller holds the state lock,
        // since the users are part of the scenario.
        if (!user.session.empty() && user.session == textOf(sessionID)) {
            return user.name;
        }
    }
    return std::string();
}

}  // namespace

// Flag value 1 asks for the document compressed; a version without information answers an empty block.
int vlt__GetComponentVersionsInfo(soap* soap, char* sessionID, char* componentName, int componentVersion, int flags,
                                  xsd__base64Binary* compVersionInfo) {
    if (standinRecord_GetComponentVersionsInfo(soap, sessionID, componentName, componentVersion, flags) != SOAP_OK ||
        standin::answerCanned(soap, "GetComponentVersionsInfo")) {
        return soap->error;
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    if (componentVersion == kAllVersions) {
        const Component* component = findComponent(databaseOf(soap), textOf(componentName));
        if (component == nullptr || component->versions.empty()) {
            return standin::senderFault(soap, "Component not found", componentName);
        }
        const std::optional<std::string> all = standin::allVersionsInfo(*component);
        if (!all) {
            return standin::senderFault(soap, "The version information cannot be made", componentName);
        }
        // The compression flag is bit 1 here, where the folder listing uses bit 2.
        fillBytes(soap, (flags & 1) != 0 ? standin::zipped(*all) : *all, *compVersionInfo);
        return SOAP_OK;
    }
    const std::string* info = versionInfo(soap, componentName, componentVersion);
    if (info == nullptr) {
        return soap->error;
    }
    // Empty information is sent as it is even when compression was asked for, because compressing
    // nothing would still give some bytes and the block would no longer be empty.
    fillBytes(soap, (flags & 1) != 0 && !info->empty() ? standin::zipped(*info) : *info, *compVersionInfo);
    return SOAP_OK;
}

// Flag value 1 says the document comes compressed.
int vlt__SetComponentVersionsInfo(soap* soap, char* sessionID, char* componentName, int componentVersion, int flags,
                                  xsd__base64Binary* compVersionInfo, vlt__EmptyResponse&) {
    if (standinRecord_SetComponentVersionsInfo(soap, sessionID, componentName, componentVersion, flags,
                                               compVersionInfo) != SOAP_OK ||
        standin::answerCanned(soap, "SetComponentVersionsInfo")) {
        return soap->error;
    }
    // Decompression works on the request alone, so it is done before the lock. Uncompressed
    // content always gives a value, so only the compressed form can end in the damage fault below.
    const std::optional<std::string> document =
        (flags & 1) != 0 ? unzippedOf(compVersionInfo) : std::optional<std::string>(contentOf(compVersionInfo));
    if (!document) {
        return standin::senderFault(soap, "The compressed data is damaged", componentName);
    }
    if ((flags & 1) != 0) {
        exchangeOf(soap).payloads.push_back(*document);
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    if (componentVersion == kAllVersions) {
        Component* component = findComponent(databaseOf(soap), textOf(componentName));
        if (component == nullptr || component->versions.empty()) {
            return standin::senderFault(soap, "Component not found", componentName);
        }
        // The document covers the item and its versions together, so a separate routine spreads it
        // over the component. When that routine reports failure the stamp does not move.
        if (!standin::applyAllVersionsInfo(*component, *document)) {
            return standin::senderFault(soap, "The version information cannot be read", componentName);
        }
        ++databaseOf(soap).lastModified;
        return SOAP_OK;
    }
    std::string* info = versionInfo(soap, componentName, componentVersion);
    if (info == nullptr) {
        return soap->error;
    }
    *info = *document;
    ++databaseOf(soap).lastModified;
    return SOAP_OK;
}

int vlt__GetLastModifiedStamp(soap* soap, char* sessionID, char* category, int& lastModified) {
    if (standinRecord_GetLastModifiedStamp(soap, sessionID, category) != SOAP_OK ||
        standin::answerCanned(soap, "GetLastModifiedStamp")) {
        return soap->error;
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    // The category is recorded but does not choose between stamps, as the database keeps a single
    // one. A test can compare two answers to see whether a change was made in between.
    lastModified = databaseOf(soap).lastModified;
    return SOAP_OK;
}

// The folder of the session's user, whatever the flags; a user without one has an empty block.
int vlt__GetUserFolder(soap* soap, char* sessionID, int flags, xsd__base64Binary* userDB) {
    if (standinRecord_GetUserFolder(soap, sessionID, flags) != SOAP_OK || standin::answerCanned(soap, "GetUserFolder")) {
        return soap->error;
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    const auto& folders = databaseOf(soap).userFolders;
    // The folder is looked up by user name and not by session, so it is still found after the user
    // logs in again under a new session.
    const auto folder = folders.find(userOfSession(soap, sessionID));
    fillBytes(soap, folder == folders.end() ? std::string() : folder->second, *userDB);
    return SOAP_OK;
}

int vlt__SetUserFolder(soap* soap, char* sessionID, int flags, xsd__base64Binary* userDB, vlt__EmptyResponse&) {
    if (standinRecord_SetUserFolder(soap, sessionID, flags, userDB) != SOAP_OK ||
        standin::answerCanned(soap, "SetUserFolder")) {
        return soap->error;
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    // The block is stored as it came and replaces the one before. Sessions that belong to no user
    // all share the entry under the empty name.
    databaseOf(soap).userFolders[userOfSession(soap, sessionID)] = contentOf(userDB);
    return SOAP_OK;
}

// ---- Calculable properties, icons, users and packages

int vlt__GetCalculableProperties(soap* soap, char* sessionID, StringArray* calcProperties) {
    if (standinRecord_GetCalculableProperties(soap, sessionID) != SOAP_OK ||
        standin::answerCanned(soap, "GetCalculableProperties")) {
        return soap->error;
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    std::vector<std::string> names;
    for (const auto& [category, properties] : databaseOf(soap).calculableCategories) {
        // The categories are flattened in the order of their map. A property listed in two
        // categories appears twice.
        names.insert(names.end(), properties.begin(), properties.end());
    }
    fillStrings(soap, names, *calcProperties);
    return SOAP_OK;
}

// An unknown property has no components.
int vlt__FindComponentsForCalculableProperty(soap* soap, char* sessionID, char* propertyName,
                                             StringArray* componentNames) {
    if (standinRecord_FindComponentsForCalculableProperty(soap, sessionID, propertyName) != SOAP_OK ||
        standin::answerCanned(soap, "FindComponentsForCalculableProperty")) {
        return soap->error;
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    const auto& components = databaseOf(soap).calculableComponents;
    const auto found = components.find(textOf(propertyName));
    // The answer is whatever list the scenario holds for the property; the stored components are
    // not searched or checked against it.
    fillStrings(soap, found == components.end() ? std::vector<std::string>() : found->second, *componentNames);
    return SOAP_OK;
}

int vlt__GetCalculablePropertiesByCategory(soap* soap, char* sessionID, NameValuePairArray* calculabesByCategory) {
    if (standinRecord_GetCalculablePropertiesByCategory(soap, sessionID) != SOAP_OK ||
        standin::answerCanned(soap, "GetCalculablePropertiesByCategory")) {
        return soap->error;
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    // Unlike the flat list above, this answer keeps each category's name beside its properties.
    standin::fillPairs(soap, databaseOf(soap).calculableCategories, *calculabesByCategory);
    return SOAP_OK;
}

int vlt__GetIcons(soap* soap, char* sessionID, int flags, StringArray* icons) {
    if (standinRecord_GetIcons(soap, sessionID, flags) != SOAP_OK || standin::answerCanned(soap, "GetIcons")) {
        return soap->error;
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    fillStrings(soap, databaseOf(soap).icons, *icons);
    return SOAP_OK;
}

int vlt__GetUserNames(soap* soap, char* sessionID, StringArray* userNames) {
    if (standinRecord_GetUserNames(soap, sessionID) != SOAP_OK || standin::answerCanned(soap, "GetUserNames")) {
        return soap->error;
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    std::vector<std::string> names;
    for (const standin::User& user : exchangeOf(soap).scenario->users) {
        // All users of the scenario are listed in its own order, whether or not they have a
        // session.
        names.push_back(user.name);
    }
    fillStrings(soap, names, *userNames);
    return SOAP_OK;
}

// Registers the document at the path (the client appends ".qnxml" to the item's database path) as
// the next version of the package's component there, or a new one, and lists it with the package.
// The folder must exist; the name is the path's last element.
int vlt__RegisterPackageComponent(soap* soap, char* sessionID, char* folder, char* pkgName,
                                  xsd__base64Binary* componentXML, int flags, char*& componentGUID) {
    if (standinRecord_RegisterPackageComponent(soap, sessionID, folder, pkgName, componentXML, flags) != SOAP_OK ||
        standin::answerCanned(soap, "RegisterPackageComponent")) {
        return soap->error;
    }
    std::string path = textOf(folder);
    std::replace(path.begin(), path.end(), '\\', '/');
    const std::string extension = ".qnxml";
    // The path must be longer than the extension, so a path of ".qnxml" alone is not cut down to
    // nothing. "Protocols/Turn5/Run.qnxml" is stored under "Protocols/Turn5/Run".
    if (path.size() > extension.size() && path.compare(path.size() - extension.size(), extension.size(), extension) == 0) {
        path.resize(path.size() - extension.size());
    }
    const std::size_t slash = path.rfind('/');
    const std::string xml = contentOf(componentXML);
    // Only the kind of the component is taken from its head, as the path already gives the name.
    // Parsing it also refuses a document that cannot be read before anything is stored.
    const std::optional<standin::ComponentHead> head = standin::componentHead(xml);
    if (!head) {
        return standin::senderFault(soap, "The component cannot be read", folder);
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    Database& database = databaseOf(soap);
    if (textOf(pkgName).empty()) {
        return standin::senderFault(soap, "Package not found", pkgName);
    }
    // A path without a folder, one whose only separator comes first and one that ends in a
    // separator are all refused, so there is always a folder and a name to store under.
    if (slash == std::string::npos || slash == 0 || slash + 1 == path.size() ||
        !folderExists(database, path.substr(0, slash))) {
        return standin::senderFault(soap, "Folder not found", folder);
    }
    Component& component = database.components[path];
    if (component.guid.empty()) {
        component.guid = guidOf(++database.registered);
    }
    component.protocol = head->protocol;
    // Numbers go on as in registerDocument, and the component may have been registered there
    // before: both use the same map, so the versions form one series.
    const int version = component.versions.empty() ? 1 : component.versions.rbegin()->first + 1;
    component.versions[version] = xml;
    component.registered[version] = registrationDateNow();
    // The first component registered for a package creates the package's entry. The paths form a
    // set, so a further version does not list the component twice.
    database.packages[textOf(pkgName)].insert(path);
    ++database.lastModified;
    componentGUID = soap_strdup(soap, component.guid.c_str());
    return SOAP_OK;
}

// Removes the component at the path from the package, and from the database.
int vlt__UnregisterPackageComponent(soap* soap, char* sessionID, char* folder, char* pkgName, int flags,
                                    vlt__EmptyResponse&) {
    if (standinRecord_UnregisterPackageComponent(soap, sessionID, folder, pkgName, flags) != SOAP_OK ||
        standin::answerCanned(soap, "UnregisterPackageComponent")) {
        return soap->error;
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    Database& database = databaseOf(soap);
    const auto package = database.packages.find(textOf(pkgName));
    if (package == database.packages.end()) {
        return standin::senderFault(soap, "Package not found", pkgName);
    }
    // The package's own list decides, and it is checked before the database is touched: a
    // component that exists but belongs to no package, or to another one, is left alone.
    if (package->second.erase(textOf(folder)) == 0) {
        return standin::senderFault(soap, "The package holds no such component", folder);
    }
    database.components.erase(textOf(folder));
    ++database.lastModified;
    return SOAP_OK;
}

namespace {

// What one folder holds, folders first, each by name, in the designer's folder-state form: a
// "Folder" per folder with everything below it, a "Component" per component or protocol with its
// kind, GUID, owner and latest version.
void appendFolderState(const Database& database, const std::string& folder, std::string& out) {
    // Works through the tree from the top, writing a folder's whole content between its opening
    // and closing tags. The caller holds the state lock for the entire walk, since the listing
    // points into the database.
    const Listing listing = listingOf(database, folder);
    for (const auto& [child, unused] : listing.folders) {
        out += "<Folder name=\"" + standin::xmlEscaped(child) + "\">";
        // Each step down adds a name to the path, so the recursion is only as deep as the longest
        // stored path.
        appendFolderState(database, prefixOf(folder) + child, out);
        out += "</Folder>";
    }
    for (const auto& [child, component] : listing.components) {
        // A component without versions is shown as version 0, and it gets a registration date only
        // if one is kept under that number.
        const int latest = component->versions.empty() ? 0 : component->versions.rbegin()->first;
        // "latest;working;holder;public" while the registration tags record a lock.
        std::string summary = std::to_string(latest);
        // An unlocked component at version 3 gives "3". Locked by user1 with public version 2, it
        // gives "3;3;user1;2", the latest version standing in the place of the working one as
        // well.
        if (const std::optional<standin::LockTags> lock = standin::lockOf(*component)) {
            summary += ";" + std::to_string(latest) + ";" + lock->lockedBy + ";" + std::to_string(lock->publicVersion);
        }
        // Versions that come from the scenario may have no date, and then the element is left out
        // instead of being written empty.
        const auto date = component->registered.find(latest);
        out += "<Component name=\"" + standin::xmlEscaped(child) + "\"><isproto>" +
               (component->protocol ? "true" : "false") + "</isproto>" +
               (component->protocol ? "<icon>ProtocolNode.wmf</icon>" : "") + "<guid>" +
               standin::xmlEscaped(component->guid) + "</guid><registeredowner>" +
               standin::xmlEscaped(component->owner) + "</registeredowner><versionsummary>" +
               standin::xmlEscaped(summary) + "</versionsummary>" +
               (component->ownerAccessOnly ? "<owneraccessonly>1</owneraccessonly>" : "") +
               (date != component->registered.end()
                    ? "<registrationdate>" + standin::xmlEscaped(date->second) + "</registrationdate>"
                    : "") +
               "</Component>";
    }
}

}  // namespace

// The state tree of a folder: the folder and everything below it as one XML document. The folder
// is named as the server names it ("Protocols", "/Protocols" or with backslashes).
int vlt__GetFolderStateTree(soap* soap, char* sessionID, char* folder, xsd__base64Binary* folderXML) {
    if (standinRecord_GetFolderStateTree(soap, sessionID, folder) != SOAP_OK ||
        standin::answerCanned(soap, "GetFolderStateTree")) {
        return soap->error;
    }
    std::string path = textOf(folder);
    std::replace(path.begin(), path.end(), '\\', '/');
    // Keys have no leading slash, so "/Protocols" and "\Protocols" both become "Protocols". A name
    // of slashes alone ends up empty and is refused below as the root.
    while (!path.empty() && path.front() == '/') {
        path.erase(0, 1);
    }
    std::lock_guard<std::mutex> guard(*exchangeOf(soap).stateLock);
    const Database& database = databaseOf(soap);
    // The two areas and the user's own folder exist even while they are empty.
    const bool area = path == "Protocols" || path == "Components" || (!path.empty() && path == userOfSession(soap, sessionID));
    // An existing area without content passes this check and gives a document with just the outer
    // element. Any other folder must be found in the database.
    if (path.empty() || (!area && !folderExists(database, path))) {
        return standin::senderFault(soap, "Folder not found", folder);
    }
    // The outer element carries the last part of the path only: "Protocols/Turn5" gives "Turn5".
    // For a path without a slash npos + 1 wraps to 0 and the whole name is used.
    std::string tree = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Tab name=\"" +
                       standin::xmlEscaped(path.substr(path.rfind('/') + 1)) + "\">";
    appendFolderState(database, path, tree);
    tree += "</Tab>";
    // The tree goes out uncompressed, and since it is copied into the context's memory the answer
    // no longer depends on the lock.
    fillBytes(soap, tree, *folderXML);
    return SOAP_OK;
}
