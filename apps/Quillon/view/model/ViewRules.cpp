// CViewRules: the diagram view's rules without widgets.
#include "view/model/ViewRules.h"

#include <string>

#include "kestrelCore/NumberText.h"
#include "zqcore/File.h"

int CViewRules::ClampScale(int percent) {
    return percent < MinScale ? MinScale : (percent > MaxScale ? MaxScale : percent);
}

int CViewRules::StepScale(int savedScale, int command) {
    const int saved = savedScale < 0 ? MinScale : savedScale;
    const int base = ((saved - 1) / 10) * 10;
    int next = base + 10;
    if (command == ScaleUpCommand) {
        next = base + 20;
    } else if (command == ScaleDownCommand) {
        next = base;
    } else if (command == ScaleResetCommand) {
        next = 100;
    }
    return ClampScale(next);
}

int CViewRules::AutoSaveTimerInterval(int minutes) {
    if (minutes <= 0) {
        return 0;
    }
    return minutes < 5 ? 12 * minutes : 60;
}

namespace {

void splitWords(const std::u16string& text, kestrel::Array<std::u16string>& words) {
    std::u16string::size_type start = 0;
    for (;;) {
        const std::u16string::size_type blank = text.find(u' ', start);
        words.add(text.substr(start, blank == std::u16string::npos ? std::u16string::npos : blank - start));
        if (blank == std::u16string::npos) {
            return;
        }
        start = blank + 1;
    }
}

}  // namespace

kestrel::WideString CViewRules::NextCopyTitle(const char16_t* title) {
    const std::u16string whole(title != nullptr ? title : u"");
    const int delimiter = zqFile::FindLastPathDelimiter(whole.c_str());
    const std::u16string prefix = delimiter >= 0 ? whole.substr(0, static_cast<std::size_t>(delimiter) + 1) : u"";
    std::u16string name = delimiter >= 0 ? whole.substr(static_cast<std::size_t>(delimiter) + 1) : whole;
    bool numbered = false;
    if (name.compare(0, 5, u"Copy ") == 0) {
        kestrel::Array<std::u16string> words;
        splitWords(name, words);
        if (words.getSize() >= 3 && words[0] == u"Copy" && words[2] == u"of") {
            const int number = kestrel::util::stringToInteger(words[1].c_str(), nullptr, true);
            kestrel::WideString next(u"");
            kestrel::util::appendInteger(next, number + 1);
            words[1] = next.c_str();
            name.clear();
            for (std::uint32_t i = 0; i < words.getSize(); ++i) {
                name += (i == 0 ? u"" : u" ");
                name += words[i];
            }
            numbered = true;
        }
    }
    if (!numbered) {
        name = u"Copy 1 of " + name;
    }
    return kestrel::WideString((prefix + name).c_str());
}

kestrel::WideString CViewRules::GetCopyTitle(const char16_t* title,
                                             const std::function<bool(const kestrel::WideString&)>& isOpen) {
    kestrel::WideString current(title != nullptr ? title : u"");
    while (isOpen(current)) {
        current = NextCopyTitle(current.c_str());
    }
    return current;
}

void CViewRules::SplitLocalIds(const char16_t* path, kestrel::Array<int>& ids) {
    ids.resize(0);
    const std::u16string text(path != nullptr ? path : u"");
    if (text.empty()) {
        return;
    }
    std::u16string::size_type start = 0;
    for (;;) {
        const std::u16string::size_type colon = text.find(u':', start);
        const std::u16string piece = text.substr(start, colon == std::u16string::npos ? std::u16string::npos : colon - start);
        const int id = kestrel::util::stringToInteger(piece.c_str(), nullptr, true);
        // A piece that holds no digits names no node.
        ids.add(piece.find_first_of(u"0123456789") == std::u16string::npos ? -1 : id);
        if (colon == std::u16string::npos) {
            return;
        }
        start = colon + 1;
    }
}

int CViewRules::MatchRuntimeId(const char16_t* nodeRuntimeId, const char16_t* errorId) {
    const std::u16string node(nodeRuntimeId != nullptr ? nodeRuntimeId : u"");
    const std::u16string error(errorId != nullptr ? errorId : u"");
    if (node.empty() || error.empty()) {
        return 0;
    }
    if (node == error) {
        return 1;
    }
    return node.size() < error.size() && error.compare(0, node.size(), node) == 0 && error[node.size()] == u':' ? 2 : 0;
}
