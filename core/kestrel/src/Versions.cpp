// The comparison of dotted version texts.
#include "kestrel/Versions.h"

#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/NumberText.h"

namespace kestrel::util {

namespace {

// The position after the next full stop, or null when there is none.
const char16_t* nextComponent(const char16_t* text) {
    for (; *text != 0; ++text) {
        if (*text == u'.') {
            return text + 1;
        }
    }
    return nullptr;
}

}  // namespace

int compareVersions(const char16_t* first, const char16_t* second, int count) {
    return guarded(u"kestrel::util", u"compareVersions", [&] {
        const char16_t* a = first != nullptr ? first : u"";
        const char16_t* b = second != nullptr ? second : u"";
        for (int compared = 1;; ++compared) {
            const int valueA = stringToInt(a);
            const int valueB = stringToInt(b);
            if (valueA != valueB) {
                return valueA > valueB ? 1 : -1;
            }
            if (count >= 0 && compared >= count) {
                return 0;
            }
            a = nextComponent(a);
            b = nextComponent(b);
            if (a == nullptr) {
                return b != nullptr ? -1 : 0;
            }
            if (b == nullptr) {
                return 1;
            }
        }
    });
}

}  // namespace kestrel::util
