// Throwing helpers for the header templates (strings, containers), which cannot include the
// exception family without a cycle: each raises the named kestrel exception.
#pragma once

namespace kestrel {

// MemoryException "No more memory is available: %d objects of size %d requested".
[[noreturn]] void throwMemoryException(int count, int size);
// Exception "Unable to convert character 0x%x".
[[noreturn]] void throwUnableToConvertCharacter(unsigned int unit);
// Exception "Unable to format: %ls (%hs)" with the format and the text of the current errno.
[[noreturn]] void throwUnableToFormat(const char16_t* format);
[[noreturn]] void throwUnableToFormat(const char* format);

}  // namespace kestrel
