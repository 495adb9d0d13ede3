// JobShareRules: the share dialog's rules.
#include "jobs/model/JobShareRules.h"

#include <string>

namespace jobshare {

// Turns the user and group lists into edit text and back, and decides what OK does with an expiry.
// StepOnOk works on absolute seconds for the minimum, where 0 means none; EffectiveMinimum turns a
// passed minimum into that 0. All functions here are stateless.
kestrel::WideString JoinNames(const Texts& names) {
    std::u16string text;
    for (std::uint32_t i = 0; i < names.getSize(); ++i) {
        if (i > 0) {
            text += u';';
        }
        text += names[i].c_str() != nullptr ? names[i].c_str() : u"";
    }
    return kestrel::WideString(text.c_str());
}

// A null text gives an empty list, and "a;;b;" gives "a" and "b": a part is added only when its
// end lies past its start.
Texts SplitNames(const char16_t* text) {
    Texts names;
    const std::u16string all = text != nullptr ? text : u"";
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t end = all.find(u';', start);
        if (end == std::u16string::npos) {
            end = all.size();
        }
        if (end > start) {
            names.add(kestrel::WideString(all.substr(start, end - start).c_str()));
        }
        start = end + 1;
    }
    return names;
}

OkStep StepOnOk(std::int64_t expiry, std::int64_t minimumExpiry, std::int64_t nowSeconds) {
    const bool duration = expiry != DefaultExpiry && expiry != NeverExpire;
    // The two named values are negative and would spoil the sum, so they skip this test. With now
    // 1000, expiry 3600 and minimum 5000, 4600 is too early and asks.
    if (duration && minimumExpiry != 0 && nowSeconds + expiry < minimumExpiry) {
        return OkStep::AskMinimumExpiry;
    }
    if (expiry == 0) {
        return OkStep::AskImmediateDeletion;
    }
    return OkStep::Close;
}

std::int64_t EffectiveMinimum(std::int64_t minimumExpiry, std::int64_t nowSeconds) {
    return minimumExpiry != 0 && minimumExpiry < nowSeconds ? 0 : minimumExpiry;
}

std::int64_t DurationExpiry(std::int64_t seconds) { return seconds < 0 ? 0 : seconds; }

}  // namespace jobshare
