// The files the cadence tests read: a file's whole content, and the program's usage text.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace cadence_test {

// The file's bytes; empty when it cannot be read.
inline std::string contentOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The usage text the program writes, as the test data holds it.
inline std::string usage() { return contentOf(CADENCE_TEST_DATA "/Usage.txt"); }

}  // namespace cadence_test
