// Named mutexes, events and file mappings that the processes of one user share, and the
// administrator check.
//
// A named object lives as long as some process has it open; whichever process comes first
// creates it and the others open it. Objects are private to the user who runs the process: two
// users asking for the same name get two objects, and no other user can hold or signal ours.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"

namespace kestrel {

// A named mutex, event or file mapping; callers hold it only through a NamedHandle.
struct NamedObject;
using NamedHandle = NamedObject*;

// The wait time that means no limit.
constexpr unsigned int NamedWaitInfinite = 0xFFFFFFFF;

enum class NamedWaitResult {
    Signalled,  // the event was set, or the mutex is now held by the calling thread
    Abandoned,  // the mutex is held by the calling thread; its last owner ended while holding it
    TimedOut,
    Failed,     // errno tells why
};

// The mutex of that name, opened or else created (held by the calling thread when initialOwner is
// non-zero and this call created it). Up to retries + 1 attempts, waitMilliseconds apart. Null
// after a warning when none can be had; created (when given) is 1 when this call created it.
NamedHandle ObtainAccessableMutex(int initialOwner, const char16_t* name, int retries,
                                  int waitMilliseconds, int* created);

// The event of that name, opened or else created with the given reset mode and initial state.
// Null when none can be had, with the reason in error.
NamedHandle ObtainAccessableEvent(int manualReset, int initialState, const char16_t* name,
                                  int retries, int waitMilliseconds, WideString& error);

// The operations on the handles. Those that can fail set errno when they do.
// Waiting on a mutex that the calling thread holds takes it once more.
NamedWaitResult WaitForNamedMutex(NamedHandle mutex, unsigned int milliseconds);
// Gives up one hold of the calling thread; fails (EPERM) for a thread that holds none.
bool ReleaseNamedMutex(NamedHandle mutex);
// An automatic-reset event releases one waiter, or stays set until the next wait when none waits;
// a manual-reset one releases every waiter and stays set until it is reset.
bool SetNamedEvent(NamedHandle event);
bool ResetNamedEvent(NamedHandle event);
NamedWaitResult WaitForNamedEvent(NamedHandle event, unsigned int milliseconds);
bool CloseNamedHandle(NamedHandle handle);

// ---- File mappings
// A file mapping shows a file's bytes in memory. Every mapping of one name shows the same file,
// so the processes of the user that obtain it see each other's writes, whichever obtained it
// first; its name lasts while some handle of it is open. A mapping is always over a file.
//
// The protection of the mapping and the access of a view:
constexpr int NamedPageReadOnly = 0x02;
constexpr int NamedPageReadWrite = 0x04;
constexpr int NamedMapWrite = 0x02;
constexpr int NamedMapRead = 0x04;

// The mapping of that name, created over the open file descriptor `file` when none exists yet
// (named by the file's path, which must still name that file when another process opens the
// mapping); otherwise the existing mapping, whatever file is given, with desiredAccess. The size
// (its high and low words) 0 covers the file as it is; a larger size grows a file that the
// protection lets write. Without a name the mapping is this call's own. Null with errno set when
// none can be had; created (when given) is 1 when this call created the mapping.
NamedHandle ObtainAccessableFileMapping(int file, int protection, int desiredAccess,
                                        std::uint32_t maximumSizeHigh,
                                        std::uint32_t maximumSizeLow, const char16_t* name,
                                        int* created);

// The mapping of that name over the file of that path, which is created (private to the user)
// when absent; an existing mapping of the name is taken when the size is 0 or the file exists.
// Throws when none can be had. fileCreated and mappingCreated (when given) tell what this call
// created.
NamedHandle ObtainAccessableFileMappingEx(const char16_t* fileName, int protection,
                                          int desiredAccess, std::uint32_t maximumSizeHigh,
                                          std::uint32_t maximumSizeLow, const char16_t* name,
                                          bool* fileCreated, bool* mappingCreated);

// The mapping's bytes, all of them, writable when it was obtained with NamedMapWrite; valid until
// the handle is closed. Null (and 0) for a handle that is no file mapping.
void* GetNamedMappingView(NamedHandle mapping);
std::uint64_t GetNamedMappingSize(NamedHandle mapping);

// True when the process runs with the rights of the administrator (effective user id 0).
bool IsAdmin();

class Accessable {
public:
    // out = "<text>: <system text for errno>".
    static void GetErrorMessage(const char16_t* text, WideString& out);
};

}  // namespace kestrel
