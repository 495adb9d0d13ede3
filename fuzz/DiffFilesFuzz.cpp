// Fuzz harness: result files compared by CDiffFiles, as text with a numeric tolerance (both modes)
// and as bytes. Every pair must end in an answer or the system's own exception (a difference, a
// difference within the tolerance), never hang.
//
// Option byte 1: bit 0 deviation mode, bit 1 the binary comparison; byte 2 the tolerance (in
// tenths); byte 3 where the rest splits into the two files (a share of 255).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "kestrelCore/Unicode.h"
#include "zqbaseclient/DiffFiles.h"
#include "zqcore/VltDir.h"

namespace {

const std::string& folder() {
    static const std::string made = [] {
        kestrel::WideString temporary;
        zqVltDir::GetUserTempDirectory(temporary);
        kestrel::NarrowString narrow;
        kestrel::util::ConvertStringtoUTF8(temporary.c_str(), narrow, -1, false);
        std::string name = std::string(narrow.c_str()) + "/DiffFilesFuzz-XXXXXX";
        if (::mkdtemp(name.data()) == nullptr) {
            std::abort();
        }
        static const std::string top = name;
        std::atexit([] { std::filesystem::remove_all(top); });
        return name;
    }();
    return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char options = input.takeByte();
    const double tolerance = input.takeByte() / 10.0;
    const unsigned char share = input.takeByte();
    const std::size_t split = input.restSize() * share / 255;
    const std::string one = folder() + "/one";
    const std::string two = folder() + "/two";
    std::ofstream(one, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(input.rest()), static_cast<std::streamsize>(split));
    std::ofstream(two, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(input.rest() + split), static_cast<std::streamsize>(input.restSize() - split));
    const std::u16string path1(one.begin(), one.end());
    const std::u16string path2(two.begin(), two.end());
    vltfuzz::refusedIsFine([&] {
        CDiffFiles diff;
        if ((options & 2) != 0) {
            diff.CompareFilesBinary(path1.c_str(), path2.c_str());
        } else {
            diff.CompareFiles(path1.c_str(), path2.c_str(), tolerance, (options & 1) != 0);
        }
    });
    return 0;
}
