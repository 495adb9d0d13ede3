// madeidentities: the identities made up while reading, kept for the process.
#include "nodes/model/MadeIdentities.h"

#include <mutex>
#include <set>
#include <string>

namespace madeidentities {

namespace {

// Identities are registry-form GUIDs: folding A-Z is folding them whole.
std::u16string folded(const kestrel::WideString& identity) {
    std::u16string text(identity.c_str() != nullptr ? identity.c_str() : u"");
    for (char16_t& c : text) {
        if (c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - u'a' + u'A');
        }
    }
    return text;
}

struct Made {
    std::mutex lock;
    std::set<std::u16string> identities;
};

// Never freed: a node read while the process ends may still ask.
Made& made() {
    static Made* const kept = new Made;
    return *kept;
}

}  // namespace

void Note(const kestrel::WideString& identity) {
    if (identity.isEmpty()) {
        return;
    }
    Made& all = made();
    const std::lock_guard<std::mutex> guard(all.lock);
    all.identities.insert(folded(identity));
}

bool WasMade(const kestrel::WideString& identity) {
    if (identity.isEmpty()) {
        return false;
    }
    Made& all = made();
    const std::lock_guard<std::mutex> guard(all.lock);
    return all.identities.count(folded(identity)) != 0;
}

}  // namespace madeidentities
