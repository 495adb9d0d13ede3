// SharedRecordText: the table of the distinct texts, kept once each.
#include "connection/model/SharedRecordText.h"

#include <deque>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace {

// The distinct texts of SharedRecordText, each kept once; the keys view the kept strings, which
// never move (a deque keeps its elements in place as it grows) and never change.
struct SharedTexts {
    std::mutex lock;
    std::deque<kestrel::WideString> texts;
    std::unordered_map<std::u16string_view, const kestrel::WideString*> byText;

    // The kept copy of the text; a string given whole is kept as it is (with zero units inside when
    // its length reaches past one), else the units of the key.
    const kestrel::WideString* find(std::u16string_view key, const kestrel::WideString* whole) {
        const std::lock_guard<std::mutex> guard(lock);
        const auto found = byText.find(key);
        if (found != byText.end()) {
            return found->second;
        }
        kestrel::WideString& kept = texts.emplace_back();
        if (whole != nullptr) {
            kept = *whole;
        } else {
            kept.assign(key.data(), static_cast<std::uint32_t>(key.size()));
        }
        byText.emplace(std::u16string_view(kept.c_str(), kept.getLength()), &kept);
        return &kept;
    }
};

SharedTexts& sharedTexts() {
    static SharedTexts* const texts = new SharedTexts();  // never freed: records may outlive statics
    return *texts;
}

}  // namespace

const kestrel::WideString& SharedRecordText::nullText() {
    static const kestrel::WideString* const text = new kestrel::WideString();
    return *text;
}

SharedRecordText& SharedRecordText::operator=(const kestrel::WideString& text) {
    m_text = text.isNull() ? nullptr : sharedTexts().find(std::u16string_view(text.c_str(), text.getLength()), &text);
    return *this;
}

SharedRecordText& SharedRecordText::operator=(const char16_t* text) {
    m_text = text == nullptr ? nullptr : sharedTexts().find(std::u16string_view(text), nullptr);
    return *this;
}
