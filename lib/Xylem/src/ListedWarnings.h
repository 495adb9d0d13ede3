// ListedWarnings: the warnings of one reading or check, the first few written to the error log and
// the rest counted in one closing line.
#pragma once

#include <cstdint>

#include "kestrelCore/Exception.h"

namespace kestrel {

// A damaged document can hold thousands of inconsistencies of one kind; a log entry for each costs
// far more than the reading itself and buries the log. The first kListed are written as they come,
// and finish writes one line with the number of those left out.
class ListedWarnings {
public:
    static constexpr std::uint32_t kListed = 20;

    template <class... A>
    void warn(const char16_t* format, const A&... args) {
        if (m_count < kListed) {
            Exception::warn(format, args...);
        }
        ++m_count;
    }

    void finish() const {
        if (m_count > kListed) {
            Exception::warn(u"%u more warnings of the kinds above were not listed", m_count - kListed);
        }
    }

private:
    std::uint32_t m_count = 0;
};

}  // namespace kestrel
