// ArgumentBlock: a program's arguments laid out as the kernel lays them out for a new process.
#pragma once

#include <cstring>
#include <string>
#include <vector>

namespace kestrel::test {

// One block of texts, each ended by a zero byte, with argv pointing into it: what a program's
// main receives, and what other users read in /proc/<pid>/cmdline (bytes()). A test of a step
// that changes the arguments in place sees in bytes() what the machine would show.
class ArgumentBlock {
public:
    explicit ArgumentBlock(const std::vector<std::string>& texts) {
        for (const std::string& text : texts) {
            m_bytes += text;
            m_bytes += '\0';
        }
        for (std::size_t at = 0; at < m_bytes.size(); at += std::strlen(&m_bytes[at]) + 1) {
            m_argv.push_back(&m_bytes[at]);
        }
        m_argv.push_back(nullptr);
    }
    ArgumentBlock(const ArgumentBlock&) = delete;
    ArgumentBlock& operator=(const ArgumentBlock&) = delete;

    int argc() const { return static_cast<int>(m_argv.size()) - 1; }
    char** argv() { return m_argv.data(); }
    const std::string& bytes() const { return m_bytes; }

private:
    std::string m_bytes;
    std::vector<char*> m_argv;
};

}  // namespace kestrel::test
