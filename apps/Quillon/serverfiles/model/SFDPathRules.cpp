/*
 * Turns path text into paths that exist, and chosen paths into their stored forms, asking the
 * adapter for every fact about folders and files. ResolvePath expands globals, then builds up to
 * three candidates in a fixed order; each goes through tryCandidate, and the first that exists
 * wins. SetFilesToSelect uses the same expansion before it compares folders, while
 * MakeResultsRelativeToVltRoot works the other way, from full path to short form. The methods
 * change no member; they share just the local-only flag and the adapter, which is held by
 * reference and must outlive this object.
 */
#include "serverfiles/model/SFDPathRules.h"

#include <vector>

#include "kestrel/Constants.h"
#include "kestrelCore/Exception.h"
#include "serverfiles/model/SFDAdapter.h"
#include "serverfiles/model/SFDText.h"
#include "zqcore/URIPath.h"

namespace {

using sfd::Text;

const char16_t* flagText(bool value) { return value ? VLT_True : VLT_False; }

// The search goes on after the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty: an empty one matches at every position
// and the loop would not end.
void replaceAll(Text& text, const Text& from, const Text& to) {
    for (std::size_t at = text.find(from); at != Text::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

Text global(const char16_t* name) { return Text(VLT_GlobalStartToken) + name + VLT_GlobalEndToken; }

// Whether a server path still holds a ".." step between its separators.
bool hasParentStep(const Text& path) {
    // Steps are compared whole, with both "/" and "\" as separators: "a/../b" and "..\x" count,
    // "a..b" and "..." do not. The loop bound keeps start within the length, as compare throws
    // beyond it.
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of(u"/\\", start);
        if (end == Text::npos) {
            end = path.size();
        }
        if (path.compare(start, end - start, u"..") == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

}  // namespace

void CSFDPathRules::ResolveGlobalsInPath(Text& path) const {
    if (path.find(VLT_GlobalStartToken) == Text::npos) {
        return;
    }
    // The passes run one after another over the whole text, so text put in by an earlier one is
    // scanned by the later ones. The last two names both stand for the public folder.
    replaceAll(path, global(VLT_UserName), m_adapter.GetUserName());
    replaceAll(path, global(VLT_UserDirectory), m_adapter.GetUserDataFolder());
    replaceAll(path, global(VLT_VeltraneRoot), m_adapter.GetPublicFolder());
    replaceAll(path, global(VLT_SharedPublicDir), m_adapter.GetPublicFolder());
}

// Works on the text alone and never looks at the disk, so a ".." after a symbolic link removes the
// link's name and does not go to the parent of its target. Only "/" separates steps; a "\" is an
// ordinary character here.
Text CSFDPathRules::NormalLocalPath(const Text& path) {
    const bool rooted = !path.empty() && path[0] == u'/';
    std::vector<Text> steps;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(u'/', start);
        if (end == Text::npos) {
            end = path.size();
        }
        const Text step = path.substr(start, end - start);
        if (step == u"..") {
            // A ".." removes the step before it. With none left to remove, a rooted path drops it
            // and a relative one keeps it: "/../x" becomes "/x", and "a/../../b" becomes "../b".
            if (!steps.empty() && steps.back() != u"..") {
                steps.pop_back();
            } else if (!rooted) {
                steps.push_back(step);
            }
        } else if (!step.empty() && step != u".") {
            steps.push_back(step);
        }
        start = end + 1;
    }
    // A rooted path whose steps all cancel out is still "/", whereas a relative one such as "a/.."
    // comes out empty, which tryCandidate refuses.
    Text out = rooted ? Text(u"/") : Text();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        out += (i == 0 ? Text() : Text(u"/")) + steps[i];
    }
    return out;
}

// The common last test of all three attempts in ResolvePath. The output is written on success
// only, so a failed attempt leaves the caller's value as it was. The check for ".." steps applies
// to server candidates alone and comes before the adapter is asked.
bool CSFDPathRules::tryCandidate(const Text& candidate, bool local, Text& resolved) const {
    if (candidate.empty() || (!local && hasParentStep(candidate))) {
        return false;
    }
    if (!m_adapter.exist(candidate, local)) {
        return false;
    }
    resolved = candidate;
    return true;
}

bool CSFDPathRules::ResolvePath(const Text& path, const Text& currentFolder, bool local, Text& resolved) const {
    try {
        kestrel::Exception::debug(DebugTarget, u"CSFDDialog::ResolvePath: pwzPath = %ls, pwzCurPath = %ls", path.c_str(),
                                  currentFolder.c_str());
        Text copy = path;
        ResolveGlobalsInPath(copy);
        // Asked of the path with its globals replaced: "$(UserDir)/a" is a user-data path too.
        const bool uri = zqURIPath::IsURIPathFormat(copy.c_str());
        const bool leadingSep = !copy.empty() && (copy[0] == u'/' || copy[0] == u'\\');
        // Locally only a path from the root is absolute: anything else would be taken relative to
        // the program's own working folder, which the user never chose.
        const bool absolute = local ? !copy.empty() && copy[0] == u'/' : uri || m_adapter.IsWindowsServer() || leadingSep;
        // On a Windows server every typed path is tried as absolute first, even "a\b"; if that
        // fails, it still gets the relative attempt below, unless it is a URI form.
        bool skipRelative = false;
        if (absolute) {
            const Text candidate = local ? NormalLocalPath(copy) : m_adapter.sanitize(copy);
            const bool exists = tryCandidate(candidate, local, resolved);
            kestrel::Exception::debug(DebugTarget,
                                      u"CSFDDialog::ResolvePath: trying windows absolute, bExists = %ls, path = %ls, "
                                      u"sanitizedPath = %ls",
                                      flagText(exists), copy.c_str(), candidate.c_str());
            if (exists) {
                kestrel::Exception::debug(DebugTarget, u"CSFDDialog::ResolvePath: resolved 1, sResolved = %ls",
                                          resolved.c_str());
                return true;
            }
            // A URI form names its own root, so joining it to the current folder after a failed
            // attempt would make no sense.
            skipRelative = uri;
        }
        if (!skipRelative && !currentFolder.empty()) {
            // One leading "\" is cut so that "\data" is joined as "data"; a leading "/" is passed
            // on to Join as it is.
            const Text rest = !copy.empty() && copy[0] == u'\\' ? copy.substr(1) : copy;
            const Text relative = m_adapter.Join(currentFolder, rest, local);
            const Text candidate = local ? NormalLocalPath(relative) : m_adapter.sanitize(relative);
            const bool exists = tryCandidate(candidate, local, resolved);
            kestrel::Exception::debug(DebugTarget,
                                      u"CSFDDialog::ResolvePath: trying relative, bExists = %ls, sRelPath = %ls, "
                                      u"sanitizedPath = %ls",
                                      flagText(exists), relative.c_str(), candidate.c_str());
            if (exists) {
                kestrel::Exception::debug(DebugTarget, u"CSFDDialog::ResolvePath: resolved 2, sResolved = %ls",
                                          resolved.c_str());
                return true;
            }
        }
        // The last attempt lets the server look the name up as a data path. It is left out for a
        // dialog limited to local files and for names with a ".." step. What the lookup returns
        // must still pass the existence test on the requested side.
        if (!m_localOnly && !hasParentStep(copy)) {
            kestrel::Exception::debug(DebugTarget, u"CSFDDialog::ResolvePath: calling findRelativeDataPath, path = %ls",
                                      copy.c_str());
            Text absolutePath;
            if (m_adapter.FindRelativeDataPath(copy, absolutePath)) {
                const bool exists = tryCandidate(absolutePath, local, resolved);
                kestrel::Exception::debug(DebugTarget, u"CSFDDialog::ResolvePath: path = %ls, absPath = %ls, exists = %ls",
                                          copy.c_str(), absolutePath.c_str(), flagText(exists));
                if (exists) {
                    kestrel::Exception::debug(DebugTarget, u"CSFDDialog::ResolvePath: resolved 3, sResolved = %ls",
                                              resolved.c_str());
                    return true;
                }
            }
        }
    } catch (kestrel::Exception& e) {
        // A kestrel::Exception from one attempt also ends the ones after it, since a single try
        // block covers all three.
        e.catchClass(u"CSFDDialog", u"ResolvePath");
    }
    kestrel::Exception::debug(DebugTarget, u"CSFDDialog::ResolvePath: not resolved, sResolved = %ls", resolved.c_str());
    return false;
}

bool CSFDPathRules::SetFilesToSelect(const Text& defaultPath, const std::vector<Text>& files, Text& filter,
                                     std::vector<Text>& names) const {
    // Cleared first and filled only at the very end, so that each false return leaves no names
    // behind. The filter, too, is untouched until every file has passed.
    names.clear();
    if (defaultPath.empty()) {
        return false;
    }
    const std::size_t last = defaultPath.find_last_of(u"\\/");
    // The prefix keeps its separator: "/a/b.txt" gives "/a/". The default path is compared as
    // passed in, because globals are expanded just in the files.
    const Text prefix = last == Text::npos ? Text() : defaultPath.substr(0, last + 1);
    std::vector<Text> collected;
    Text wildCard;
    for (const Text& file : files) {
        Text copy = file;
        ResolveGlobalsInPath(copy);
        const std::size_t fileLast = copy.find_last_of(u"\\/");
        const std::size_t folderEnd = fileLast == Text::npos ? 0 : fileLast + 1;
        // The length test demands the same folder, not one further down: for the prefix "/a/" (3
        // units), "/a/sub/x" has its folder end at 7 and fails. The comparison is exact, so case
        // and the kind of separator matter.
        if (folderEnd != prefix.size() || copy.compare(0, prefix.size(), prefix) != 0) {
            return false;
        }
        const Text name = copy.substr(prefix.size());
        if (name.find(u'*') != Text::npos) {
            // A wild card is accepted only as the single file and with no filter set. The call
            // then returns true with an empty name list and the pattern in filter.
            if (files.size() != 1 || !filter.empty()) {
                return false;
            }
            wildCard = name;
        } else {
            collected.push_back(name);
        }
    }
    if (!wildCard.empty()) {
        filter = wildCard;
    }
    names = std::move(collected);
    return true;
}

void CSFDPathRules::MakeResultsRelativeToVltRoot(std::vector<Text>& results, const Text& publicFolder) const {
    const char16_t sep = m_adapter.IsWindowsServer() ? u'\\' : u'/';
    const Text user = m_adapter.ToServerPath(m_adapter.GetUserDataFolder());
    const Text pub = m_adapter.ToServerPath(publicFolder);
    for (Text& result : results) {
        if (result.empty() || zqURIPath::IsURIPathFormat(result.c_str())) {
            continue;
        }
        Text relative;
        // The forms are tried in order: data path, user folder, public folder. The first match
        // wins, and a result that fits none stays as it is.
        if (m_adapter.FindAbsoluteDataPath(result, relative) && !relative.empty()) {
            result = relative[0] == sep ? relative.substr(1) : relative;
            continue;
        }
        // The unit after the folder must be a separator or the end, so with the user folder
        // "/u/ann" the path "/u/annex/x" does not match. "/u/ann/img/a.png" becomes
        // "userdata:/img/a.png", and the folder itself "userdata:/".
        if (m_adapter.FindInPath(result, user) == 0 && (result.size() == user.size() || result[user.size()] == sep)) {
            const std::size_t rest = result.find_first_not_of(u"\\/", user.size());
            result = Text(u"userdata:/") + (rest == Text::npos ? Text() : result.substr(rest));
            continue;
        }
        // At least one unit must follow the separator, so the public folder itself is not changed.
        // With "/srv/pub", a file directly inside becomes "public:/a.txt", while
        // "/srv/pub/x/a.txt" becomes the plain relative "x/a.txt".
        if (!pub.empty() && result.size() > pub.size() + 1 && result[pub.size()] == sep &&
            m_adapter.FindInPath(result, pub) == 0) {
            const Text rest = result.substr(pub.size() + 1);
            result = rest.find_first_of(u"\\/") == Text::npos ? Text(u"public:/") + rest : rest;
        }
    }
}
