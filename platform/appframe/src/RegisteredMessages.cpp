// appframe::RegisteredMessages: the process's table of message names.
#include "appframe/RegisteredMessages.h"

#include <map>
#include <mutex>
#include <string>

namespace appframe {

namespace {

constexpr std::uint32_t kFirstNumber = 0xC000;
constexpr std::uint32_t kLastNumber = 0xFFFF;

struct Table {
    std::mutex lock;
    std::map<std::u16string, std::uint32_t> numbers;
};

// Made on first use, so that units loading before this one may register already.
Table& table() {
    static Table* made = new Table;  // lives to the process's end: units ask while they unload too
    return *made;
}

}  // namespace

std::uint32_t RegisteredMessages::Register(const char16_t* name) {
    if (name == nullptr || name[0] == 0) {
        return 0;
    }
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    const auto found = t.numbers.find(name);
    if (found != t.numbers.end()) {
        return found->second;
    }
    const std::uint32_t number = kFirstNumber + static_cast<std::uint32_t>(t.numbers.size());
    if (number > kLastNumber) {
        return 0;  // the range is used up: as a registration that fails
    }
    t.numbers.emplace(name, number);
    return number;
}

}  // namespace appframe
