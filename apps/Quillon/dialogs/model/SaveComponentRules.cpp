// CSaveComponentRules: the save dialog's refusals and its database path.
#include "dialogs/model/SaveComponentRules.h"

#include "connection/model/WyvNetUtils.h"
#include "zqcore/File.h"

const char16_t* const CSaveComponentRules::kNoFileName = u"No file name found";
const char16_t* const CSaveComponentRules::kInvalidCharacter =
    u"Invalid character(s) found in file name.  A \"\\\" or a \"/\" was found.";
const char16_t* const CSaveComponentRules::kRootLevel = u"Unable to save component at the Root level";

namespace {

kestrel::WideString trimmedText(const kestrel::WideString& text) {
    kestrel::WideString result(text);
    result.trimLeft();
    result.trimRight();
    return result;
}

bool isDelimiter(char16_t unit) { return unit == u'/' || unit == u'\\'; }

}  // namespace

kestrel::WideString CSaveComponentRules::CheckOK(kestrel::WideString& name, const kestrel::WideString& folder,
                                                 unsigned int flags) {
    name = trimmedText(name);
    if (name.isEmpty()) {
        return kestrel::WideString(kNoFileName);
    }
    // A delimiter in the name would save the item into a folder below the one chosen.
    if ((flags & FlagChooseFolder) == 0 && !CWyvNetUtils::IsComponentNameValid(name, false)) {
        return kestrel::WideString(kInvalidCharacter);
    }
    if (PathOnly(folder).isEmpty()) {
        return kestrel::WideString(kRootLevel);
    }
    return kestrel::WideString(u"");
}

kestrel::WideString CSaveComponentRules::PathOnly(const kestrel::WideString& folder) {
    const kestrel::WideString text = trimmedText(folder);
    std::uint32_t first = 0;
    while (first < text.getLength() && isDelimiter(text.c_str()[first])) {
        ++first;
    }
    kestrel::WideString rest(u"");
    text.mid(first, text.getLength() - first, rest);
    return rest;
}

kestrel::WideString CSaveComponentRules::PathName(const kestrel::WideString& folder, const kestrel::WideString& name,
                                                  unsigned int flags) {
    const kestrel::WideString bare = trimmedText(name);
    if ((flags & FlagChooseFolder) != 0) {
        return bare;
    }
    kestrel::WideString path = PathOnly(folder);
    if (!path.isEmpty()) {
        // A browsed folder is the explorer's, parts joined with "\"; the name joins it the same way,
        // also below a top-level folder, so that the explorer finds the item the path names (and
        // the save applies its overwrite rules). Only a folder typed with "/" keeps it.
        const int last = zqFile::FindLastPathDelimiter(path.c_str());
        path += last >= 0 && path.c_str()[last] == u'/' ? u"/" : u"\\";
    }
    path += bare;
    return path;
}
