// A text whose terminator is the last unit of readable memory, for readers that take a text in
// blocks of several units and must stop in the text's own page.
#pragma once

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <string_view>

namespace kestrel::test {

// Two pages of memory of which the second can be neither read nor written: a read of the text
// that reaches past its terminator into that page faults.
class TextAtReadableEnd {
public:
    TextAtReadableEnd() : m_page(static_cast<std::size_t>(::sysconf(_SC_PAGESIZE))) {
        void* pages = ::mmap(nullptr, 2 * m_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pages == MAP_FAILED) {
            ADD_FAILURE() << "no pages for a text at the end of readable memory";
            return;
        }
        m_pages = static_cast<char*>(pages);
        if (::mprotect(m_pages + m_page, m_page, PROT_NONE) != 0) {
            ADD_FAILURE() << "the page after the text stays readable";
        }
    }
    ~TextAtReadableEnd() {
        if (m_pages != nullptr) {
            ::munmap(m_pages, 2 * m_page);
        }
    }
    TextAtReadableEnd(const TextAtReadableEnd&) = delete;
    TextAtReadableEnd& operator=(const TextAtReadableEnd&) = delete;

    // Copies text and a terminator so that the terminator is the last readable unit; answers the
    // copy (which stays until the next place), or null when the pages could not be made.
    const char16_t* place(std::u16string_view text) {
        if (m_pages == nullptr) {
            return nullptr;
        }
        auto* const end = reinterpret_cast<char16_t*>(m_pages + m_page);
        char16_t* const copy = end - (text.size() + 1);
        text.copy(copy, text.size());
        end[-1] = 0;
        return copy;
    }

private:
    std::size_t m_page;
    char* m_pages = nullptr;
};

}  // namespace kestrel::test
