// Fuzz harness: scheduler task files and their modification files, read by SchedulerTaskReader in
// the folder of the user group. Any bytes must end in a task (an unreadable file disables it) or
// the system's own exception.
//
// Option byte 1: bit 0 read the modification file too; byte 2: where the rest splits into the
// task file and the modification file (a share of 255).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "kestrelCore/Unicode.h"
#include "zqbaseclient/SchedulerTaskReader.h"
#include "zqcore/VltDir.h"

namespace {

// A private folder "<user temporary folder>/TaskFileFuzz-XXXXXX/user", made once.
const std::string& userFolder() {
    static const std::string folder = [] {
        kestrel::WideString temporary;
        zqVltDir::GetUserTempDirectory(temporary);
        kestrel::NarrowString narrow;
        kestrel::util::ConvertStringtoUTF8(temporary.c_str(), narrow, -1, false);
        std::string made = std::string(narrow.c_str()) + "/TaskFileFuzz-XXXXXX";
        if (::mkdtemp(made.data()) == nullptr) {
            std::abort();
        }
        // The folder goes when the process ends.
        static const std::string top = made;
        std::atexit([] { std::filesystem::remove_all(top); });
        made += "/user";
        std::filesystem::create_directory(made);
        return made;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char options = input.takeByte();
    const unsigned char share = input.takeByte();
    const std::size_t split = input.restSize() * share / 255;
    const std::string task = userFolder() + "/owner%3A%3A%3ATask.xml";
    const std::string modification = userFolder() + "/owner%3A%3A%3ATask.2.xml";
    std::ofstream(task, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(input.rest()), static_cast<std::streamsize>(split));
    std::ofstream(modification, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(input.rest() + split), static_cast<std::streamsize>(input.restSize() - split));
    const std::u16string path(task.begin(), task.end());
    vltfuzz::refusedIsFine([&] {
        SchedulerTaskReader reader;
        SchedulerTask read;
        reader.readTask(path.c_str(), read, (options & 1) != 0);
        if (read.getGroup() != SchedulerTask::GroupUser) {
            std::fprintf(stderr, "a task of the user folder is not of the user group\n");
            std::abort();
        }
    });
    return 0;
}
