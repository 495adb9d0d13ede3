// The rules of the F4 name list.
#include "grids/model/GridCompletion.h"

#include <string>

#include "kestrel/CText.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kCompletionClass = u"CPropertyGridInplaceList";

bool completionWordUnit(char16_t unit) {
    return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9') ||
           unit == u'_';
}

std::u16string completionText(const char16_t* text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

}  // namespace

std::int32_t CPropertyGridCompletion::GetReplacePos(const char16_t* text, std::int32_t caret) {
    return kestrel::guarded(kCompletionClass, u"GetReplacePos", [&]() -> std::int32_t {
        const std::u16string value = completionText(text);
        if (caret < 0 || static_cast<std::size_t>(caret) > value.size()) {
            return -1;
        }
        for (std::int32_t i = caret - 1; i >= 0; --i) {
            if (!completionWordUnit(value[static_cast<std::size_t>(i)])) {
                return i + 1;
            }
        }
        return 0;
    });
}

std::int32_t CPropertyGridCompletion::GetNewString(const char16_t* text, const char16_t* name, std::int32_t caret,
                                                   kestrel::WideString& newText) {
    return kestrel::guarded(kCompletionClass, u"GetNewString", [&]() -> std::int32_t {
        const std::u16string value = completionText(text);
        const std::u16string chosen = completionText(name);
        const std::int32_t start = GetReplacePos(text, caret);
        if (start < 0) {
            newText = chosen.c_str();
            return static_cast<std::int32_t>(chosen.size());
        }
        std::u16string out = value.substr(0, static_cast<std::size_t>(start)) + chosen;
        const auto at = static_cast<std::int32_t>(out.size());
        out += value.substr(static_cast<std::size_t>(caret));
        newText = out.c_str();
        return at;
    });
}

std::int32_t CPropertyGridCompletion::AcceptEntry(const char16_t* value, const char16_t* entry, std::int32_t start,
                                                  std::int32_t end, kestrel::WideString& newText) {
    const std::u16string text = completionText(value);
    const std::u16string chosen = completionText(entry);
    const auto length = static_cast<std::int32_t>(text.size());
    const auto chosenLength = static_cast<std::int32_t>(chosen.size());
    if (end - start == length) {
        newText = chosen.c_str();
        return chosenLength;
    }
    if (end == start && start > 0) {
        return GetNewString(value, entry, end, newText);
    }
    if (end == start) {
        newText = (chosen + text).c_str();
        return chosenLength;
    }
    if (end - start > 0 && start >= 0 && end <= length) {
        newText = (text.substr(0, static_cast<std::size_t>(start)) + chosen + text.substr(static_cast<std::size_t>(end)))
                      .c_str();
        return start + chosenLength;
    }
    // A selection that does not lie inside the value (the edit changed under the list) is left as
    // it is: the value stays and the caret goes to its end.
    newText = text.c_str();
    return length;
}

std::int32_t CPropertyGridCompletion::FindPreselected(const Texts& entries, const char16_t* value, std::int32_t caret) {
    std::int32_t start = GetReplacePos(value, caret);
    if (start < 0) {
        start = 0;
    }
    const std::u16string text = completionText(value);
    if (caret < 0 || static_cast<std::size_t>(caret) > text.size()) {
        return -1;
    }
    const std::u16string word = text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(caret - start));
    if (word.empty()) {
        return -1;
    }
    for (std::uint32_t i = 0; i < entries.getSize(); ++i) {
        const std::u16string each = completionText(entries[i].c_str());
        const std::size_t n = each.size() < word.size() ? each.size() : word.size();
        if (n > 0 && kestrel::compareNoCase(each.c_str(), word.c_str(), static_cast<std::uint32_t>(n))) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}
