// CWyvNetDocRules: the protocol document's rules over plain values.
#include "document/model/DocumentRules.h"
#include "kestrel/CText.h"

#include <algorithm>
#include <string>

#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/NumberText.h"
#include "kestrelCore/TextLists.h"
#include "zqcore/File.h"
#include "zqcore/FileName.h"

namespace {

constexpr const char16_t* kClass = u"CWyvNetDocRules";
// The extension kinds that count as the standard XML endings of protocol files.
constexpr int kXmlExtensionKinds = 23;

// Null becomes empty text here, so the rules below needn't check their title arguments for null.
std::u16string titleText(const char16_t* text) { return text != nullptr ? std::u16string(text) : std::u16string(); }


// An empty prefix matches any text, so a caller for whom that is wrong must test for it first, as
// ClassifyOpenText does with its folder.
bool startsWithNoCase(const std::u16string& text, const std::u16string& prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (kestrel::foldAscii(text[i]) != kestrel::foldAscii(prefix[i])) {
            return false;
        }
    }
    return true;
}

// The search resumes after the inserted text. webAddress replaces ":/" by "://", which contains
// ":/" again; searching from the same place would not end.
void replaceAllIn(std::u16string& text, const std::u16string& from, const std::u16string& to) {
    for (std::size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

bool isPathDelimiter(char16_t c) { return c == u'\\' || c == u'/'; }

kestrel::WideString wide(const std::u16string& text) { return kestrel::WideString(text.c_str()); }

// "http:" and the rest with "/" separators, one between each part, then the scheme's "//".
std::u16string webAddress(std::u16string rest) {
    replaceAllIn(rest, u"\\", u"/");
    std::u16string single;
    for (char16_t c : rest) {
        if (!(c == u'/' && !single.empty() && single.back() == u'/')) {
            single.push_back(c);
        }
    }
    replaceAllIn(single, u":/", u"://");
    return single;
}

}  // namespace

// A strict order: for two nodes at the same place both directions give false, as a sort comparison
// requires.
bool CWyvNetDocRules::ReadsBefore(int x, int y, int otherX, int otherY) {
    if (y != otherY) {
        return y > otherY;
    }
    return x < otherX;
}

bool CWyvNetDocRules::NodeMapKey(bool hasComponent, int localId, int& key) {
    // The key is written on failure too: a component with id -3 gives key -3 and false.
    key = hasComponent ? localId : -1;
    return hasComponent && localId >= 0;
}

kestrel::WideString CWyvNetDocRules::NewProtocolTitle(int number) {
    kestrel::WideString title;
    title.format(u"%ls%d", NewProtocolPrefix, number);
    return title;
}

bool CWyvNetDocRules::IsNewProtocolTitle(const char16_t* title) {
    return startsWithNoCase(titleText(title), NewProtocolPrefix);
}

kestrel::WideString CWyvNetDocRules::PlainTitle(const char16_t* title, const char16_t* componentPath) {
    std::u16string plain = titleText(title);
    // Just the pair "\r\n" is replaced; a lone "\n" stays. A component path put in below doesn't
    // go through this step.
    replaceAllIn(plain, u"\r\n", u" ");
    if (!plain.empty() && plain.front() == u'{' && componentPath != nullptr && componentPath[0] != 0) {
        plain = componentPath;
    }
    return wide(plain);
}

CWyvNetDocRules::TabLabel CWyvNetDocRules::WindowTabLabel(const char16_t* plainTitle, const char16_t* shownTitle,
                                                          const char16_t* localFile, bool subprotocol, int version) {
    return kestrel::guarded(kClass, u"WindowTabLabel", [&] {
        TabLabel label;
        // The default answer, the shown title without a tooltip; the two cases below change it for
        // a local file and a database path.
        label.text = wide(titleText(shownTitle));
        const std::u16string plain = titleText(plainTitle);
        const std::u16string file = titleText(localFile);
        if (subprotocol || plain.empty()) {
            return label;
        }
        // The file name counts only if the path without its ending is exactly the plain title,
        // case included; otherwise, as after a save under another name, the window is treated by
        // its title.
        if (!file.empty() &&
            titleText(zqFileName::RemoveStandardXmlExtension(file.c_str(), zqFileName::ProtocolFileExtensions).c_str()) == plain) {
            const int last = zqFile::FindLastPathDelimiter(file.c_str());
            std::u16string name = last < 0 ? file : file.substr(static_cast<std::size_t>(last) + 1);
            const std::u16string shown = titleText(shownTitle);
            // The modified state isn't passed in; the "*" at the end of the shown title is its
            // sign here.
            if (!shown.empty() && shown.back() == u'*') {
                name.push_back(u'*');
            }
            label.text = wide(name);
            label.toolTip = wide(file);
            return label;
        }
        // A plain title with a delimiter is a database path: "/Lab/Assay" at version 3 gives the
        // tooltip "/Lab/Assay, version 3", and at version 0 the path alone.
        if (zqFile::FindLastPathDelimiter(plain.c_str()) >= 0) {
            label.toolTip = wide(plain);
            if (version > 0) {
                label.toolTip += u", version ";
                kestrel::util::appendInteger(label.toolTip, version);
            }
        }
        return label;
    });
}

CWyvNetDocRules::TabLabel CWyvNetDocRules::ComparisonTabLabel(const char16_t* leftTitle, const char16_t* rightTitle) {
    return kestrel::guarded(kClass, u"ComparisonTabLabel", [&] {
        TabLabel label;
        // Both sides are passed as unmodified and without a parent, so no "*" is added to either
        // name.
        label.text = ShownTitle(leftTitle, false, nullptr, false);
        label.text += u" \u2194 ";
        label.text += ShownTitle(rightTitle, false, nullptr, false);
        label.toolTip = wide(titleText(leftTitle));
        label.toolTip += u"\n";
        label.toolTip += wide(titleText(rightTitle));
        return label;
    });
}

kestrel::WideString CWyvNetDocRules::ShownTitle(const char16_t* plainTitle, bool hasParent, const char16_t* parentShown,
                                                bool modified) {
    return kestrel::guarded(kClass, u"ShownTitle", [&] {
        const std::u16string plain = titleText(plainTitle);
        const int last = zqFile::FindLastPathDelimiter(plain.c_str());
        std::u16string shown = last < 0 ? plain : plain.substr(static_cast<std::size_t>(last) + 1);
        // With a parent, the mark comes from the parent's title and the modified argument isn't
        // read: "Main*" and "Wash" give "Main\Wash*".
        if (hasParent) {
            std::u16string parent = titleText(parentShown);
            if (parent.empty() || parent.back() != u'*') {
                shown = parent + u"\\" + shown;
            } else {
                parent.pop_back();
                shown = parent + u"\\" + shown;
                // Keeps the mark single when the window's own title already ends in "*".
                if (shown.back() != u'*') {
                    shown.push_back(u'*');
                }
            }
        } else if (modified && (shown.empty() || shown.back() != u'*')) {
            shown.push_back(u'*');
        }
        // Only the first part is dropped, so a deeply nested title can still exceed the limit; one
        // without a delimiter stays at full length. The mark survives because it stands at the
        // end.
        if (shown.size() > TitleLimit) {
            const int first = zqFile::FindFirstPathDelimiter(shown.c_str());
            if (first >= 0) {
                shown = u"..." + shown.substr(static_cast<std::size_t>(first));
            }
        }
        return wide(shown);
    });
}

// Takes back what ShownTitle put around a subprotocol's name: "Main\Wash*" gives "Wash". The title
// argument is untouched when false is returned.
bool CWyvNetDocRules::RetitleText(const char16_t* shown, kestrel::WideString& title) {
    const std::u16string text = titleText(shown);
    const int last = zqFile::FindLastPathDelimiter(text.c_str());
    if (last < 0) {
        return false;
    }
    std::u16string name = text.substr(static_cast<std::size_t>(last) + 1);
    if (!name.empty() && name.back() == u'*') {
        name.pop_back();
    }
    title = wide(name);
    return true;
}

CWyvNetDocRules::OpenText CWyvNetDocRules::ClassifyOpenText(const char16_t* currentFolder, const char16_t* text) {
    return kestrel::guarded(kClass, u"ClassifyOpenText", [&] {
        std::u16string folder = titleText(currentFolder);
        // The closing delimiter makes the comparison stop at a folder boundary: "/home/ann/"
        // doesn't match "/home/anna/x". An empty folder stays empty, or it would turn into the
        // root.
        if (!folder.empty() && !isPathDelimiter(folder.back())) {
            folder.push_back(u'/');
        }
        std::u16string path = titleText(text);
        // Any text without a leading "/" gets the folder in front, web addresses too: "http:/h/p"
        // under "/home/u" becomes "/home/u/http:/h/p", and taking the folder off again below
        // uncovers the scheme.
        if (!path.empty() && path.front() != u'/') {
            path = folder + path;
        }
        OpenText out;
        // With an empty folder a non-empty path isn't under it and ends as a local file; an empty
        // path counts as under an empty folder alone.
        const bool under = path.empty() ? folder.empty() : (!folder.empty() && startsWithNoCase(path, folder));
        const bool xml = zqFileName::HasStandardXmlExtension(path.c_str(), kXmlExtensionKinds);
        const std::u16string rest = under ? path.substr(std::min(folder.size(), path.size())) : std::u16string();
        // Asked before the XML ending is considered, so an address that ends in ".xml" remains a
        // web address.
        if (under && (startsWithNoCase(rest, u"http:") || startsWithNoCase(rest, u"https:"))) {
            out.kind = OpenKind::Url;
            out.text = wide(webAddress(rest));
        } else if (under && !xml) {
            out.kind = OpenKind::DatabasePath;
            out.text = wide(rest);
        } else {
            out.kind = OpenKind::LocalFile;
            out.text = wide(path);
        }
        return out;
    });
}

bool CWyvNetDocRules::GetParentRunID(kestrel::WideString& runId) {
    const std::u16string text = titleText(runId.c_str());
    if (text.empty()) {
        return false;
    }
    const std::size_t last = text.rfind(u':');
    // "4:17:2" gives "4:17"; "4", and ":2" with its colon in first place, give "top".
    runId = last != std::u16string::npos && last > 0 ? wide(text.substr(0, last)) : kestrel::WideString(u"top");
    return true;
}

bool CWyvNetDocRules::SplitNodePath(const char16_t* path, kestrel::Array<int>& ids) {
    return kestrel::guarded(kClass, u"SplitNodePath", [&] {
        // Emptied before the path is checked, so ids from an earlier call don't remain when false
        // is returned.
        ids.resize(0);
        if (path == nullptr || path[0] == 0) {
            return false;
        }
        kestrel::Array<kestrel::WideString> parts;
        kestrel::util::singleStringToMultipleStrings(path, u":", parts, false);
        for (std::uint32_t i = 0; i < parts.getSize(); ++i) {
            ids.add(kestrel::util::stringToInteger(parts[i].c_str() != nullptr ? parts[i].c_str() : u"", nullptr, true));
        }
        return true;
    });
}

void CWyvNetDocRules::OrderLinks(kestrel::Array<LinkPlace>& links) {
    // An empty array has no element 0 to take the address of; null with a count of 0 is a valid
    // empty range for std::sort.
    LinkPlace* first = links.getSize() == 0 ? nullptr : &links[0];
    // std::sort isn't stable: links equal in group and position may come out in either order. The
    // link field moves with its entry, so the caller can still find the original link.
    std::sort(first, first + links.getSize(), [](const LinkPlace& a, const LinkPlace& b) {
        return a.group != b.group ? a.group < b.group : a.position < b.position;
    });
}
