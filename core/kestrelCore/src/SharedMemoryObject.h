// Named blocks of shared memory private to the effective user: the home of the named mutexes and
// events that processes share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace kestrel::detail {

// The shared-memory name for a named object of one kind ('m' mutex, 'e' event) of the effective
// user: "/vlt.<uid>.<kind>.<name>", where every unit of the name other than A-Z, a-z, 0-9, '.',
// '_' and '-' is written as '%' and four hex digits. The coding is one to one and no name can
// leave the folder of shared-memory objects, since '/' is always coded.
std::string sharedObjectName(char kind, const char16_t* name);

struct SharedMapping {
    int fd = -1;
    void* memory = nullptr;
    std::size_t size = 0;
};

// Opens the block of that name, creating it when absent. A block begins with a 32-bit mark;
// while the mark differs from `mark`, `initialise` sets the block up (answering 0 or an error
// number) and `created` becomes true. Answers 0, or an error number with nothing left open; a
// block that could not be set up and that nobody else has open loses its name again.
// Each process that has the block open holds a shared lock on it, which the kernel drops when
// the process dies, so the last process to close the block can tell that it is the last.
int openSharedBlock(const std::string& name, std::size_t size, std::uint32_t mark,
                    const std::function<int(void*)>& initialise, SharedMapping& out, bool& created);

// Opens the block of that name only when it exists and is set up (its mark is `mark`); ENOENT
// otherwise.
int openExistingSharedBlock(const std::string& name, std::size_t size, std::uint32_t mark,
                            SharedMapping& out);

// Unmaps and closes the block; removes its name when no other process has it open. Answers 0 or
// an error number.
int closeSharedBlock(const std::string& name, SharedMapping& mapping);

}  // namespace kestrel::detail
