// The search box's text rules.
#include "explorer/model/ExplorerSearchRules.h"

namespace explorersearch {

namespace {

constexpr char16_t kQuote = u'"';
constexpr int kFirstTabPane = 35491;
constexpr int kLastTabPane = 35494;

kestrel::WideString trimmedBoth(const kestrel::WideString& text) {
    kestrel::WideString copy(text);
    copy.trimLeft();
    copy.trimRight();
    return copy;
}

char16_t lastUnit(const kestrel::WideString& text) {
    const std::uint32_t n = text.getLength();
    return n == 0 ? u'\0' : text.c_str()[n - 1];
}

}  // namespace

bool EnsureGoodSearchString(const kestrel::WideString& text, kestrel::WideString& searchText) {
    searchText = text;
    const std::uint32_t n = text.getLength();
    if (n == 1 && text.c_str()[0] == kQuote) {
        return false;
    }
    if (n > 0 && text.c_str()[0] == kQuote && lastUnit(text) != kQuote) {
        searchText.append(u"\"", 1);
    }
    return true;
}

bool IsNewSearchString(const kestrel::WideString& text, const kestrel::WideString& searchText) {
    if (text.isEmpty()) {
        return true;
    }
    kestrel::WideString typed = trimmedBoth(text);
    const kestrel::WideString last = trimmedBoth(searchText);
    if (last.getLength() == typed.getLength() + 1 && lastUnit(last) == kQuote) {
        typed.append(u"\"", 1);
    }
    return !typed.equalsNoCase(last);
}

int NextSearchPaneId(int paneId, const std::function<bool(int paneId)>& isOpen) {
    if (paneId < kFirstTabPane || paneId > kLastTabPane) {
        return 0;
    }
    for (int step = 1; step < kLastTabPane - kFirstTabPane + 1; ++step) {
        const int next = kFirstTabPane + (paneId - kFirstTabPane + step) % (kLastTabPane - kFirstTabPane + 1);
        if (isOpen(next)) {
            return next;
        }
    }
    return 0;
}

}  // namespace explorersearch
