// InstallFolders: the public folder from the program path.
#include "shell/model/InstallFolders.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "kestrel/CText.h"

namespace installfolders {

namespace {

constexpr std::u16string_view kProgramPart = u"/bin/quillon";
constexpr std::u16string_view kPublicPart = u"/share/veltrane/public";

bool isSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

}  // namespace

kestrel::WideString PublicFolderOf(const char16_t* programPath) {
    const std::u16string_view path(programPath != nullptr ? programPath : u"");
    std::u16string folder;
    std::size_t i = 0;
    while (i < path.size()) {
        const std::size_t end = i + kProgramPart.size();
        if (end <= path.size() &&
            kestrel::compareNoCase(path.data() + i, kProgramPart.data(), static_cast<std::uint32_t>(kProgramPart.size())) &&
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
