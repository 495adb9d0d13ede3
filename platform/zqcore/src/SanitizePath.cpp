// zqSanitizePath: replacing a folder's path in a text.
#include "zqcore/SanitizePath.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

// The folder's path counts only as a whole folder: "/home/ann" is no part of "/home/annex".
bool endsAFolder(std::u16string_view text, std::size_t end) {
    return end == text.size() || text[end] == u'/' || text[end] == u'\\';
}

}  // namespace

int zqSanitizePath::CleanTextString(kestrel::WideString& text, const char16_t* sanitization,
                                    const char16_t* replacement) {
    if (sanitization == nullptr || sanitization[0] == 0 || text.isEmpty()) {
        return 0;
    }
    const std::u16string_view whole(text.c_str(), text.getLength());
    const std::u16string_view path(sanitization);
    const std::u16string_view with(replacement != nullptr ? replacement : u"");
    std::u16string cleaned;
    int count = 0;
    std::size_t from = 0;
    for (std::size_t at = whole.find(path); at != std::u16string_view::npos; at = whole.find(path, at + 1)) {
        if (at < from || !endsAFolder(whole, at + path.size())) {
            continue;
        }
        cleaned.append(whole.substr(from, at - from));
        cleaned.append(with);
        from = at + path.size();
        ++count;
    }
    if (count > 0) {
        cleaned.append(whole.substr(from));
        text.assign(cleaned.data(), static_cast<std::uint32_t>(cleaned.size()));
    }
    return count;
}
