// InstallFolders: the public folder from the program path.
#include "InstallFolders.h"

#include <string>

namespace installfolders {

namespace {

constexpr std::u16string_view kProgramPart = u"/bin/quillon";
constexpr std::u16string_view kPublicPart = u"/public";

bool sameFolded(std::u16string_view text, std::u16string_view lower) {
    if (text.size() != lower.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i] >= u'A' && text[i] <= u'Z' ? static_cast<char16_t>(text[i] - u'A' + u'a') : text[i];
        if (c != lower[i]) {
            return false;
        }
    }
    return true;
}

bool isSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

}  // namespace

kestrel::WideString PublicFolderOf(const char16_t* programPath) {
    const std::u16string_view path(programPath != nullptr ? programPath : u"");
    std::u16string folder;
    std::size_t i = 0;
    while (i < path.size()) {
        const std::size_t end = i + kProgramPart.size();
        if (end <= path.size() && sameFolded(path.substr(i, kProgramPart.size()), kProgramPart) &&
            (end == path.size() || isSeparator(path[end]))) {
            folder += kPublicPart;
            i = end;
        } else {
            folder += path[i];
            ++i;
        }
    }
    if (!folder.empty() && isSeparator(folder.back())) {
        folder.pop_back();
    }
    return kestrel::WideString(folder.c_str());
}

}  // namespace installfolders
