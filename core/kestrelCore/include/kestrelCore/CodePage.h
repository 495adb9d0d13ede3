// Code-page conversion in the manner of the C iconv calls: encoding names, handles and conversions
// between UTF-16 and the bytes of a numbered code page.
//
// Code pages keep their traditional numbers (1252, 28591, 65001, ...); a table of 617 encoding
// names maps names to them, ignoring ASCII case. A handle is a plain int that packs two code pages:
// the high 16 bits read bytes into UTF-16, the low 16 bits write UTF-16 as bytes; 0 in a half means
// that direction is not open, 0xFFFF marks an invalid handle. Handles own nothing and may be used
// from any thread.
//
// Failures are reported through errno (EINVAL, E2BIG, EBADF, EILSEQ, compared by name) and a
// result of -1; the functions never consult the locale.
#pragma once

#include <cstddef>

namespace kestrel::util {

// A handle reading bytes of the source encoding, when a source name is given (the target is then
// not looked at), or else writing the target encoding. An unknown name, no name or a code page that
// cannot be converted here gives -1 with errno EINVAL.
int iconv_open(const char* targetName, const char* sourceName);
// The handle (source << 16) | target; 0 for both, or a code page that cannot be converted here,
// gives -1 with errno EINVAL.
int iconv_open_codepage(int targetCodePage, int sourceCodePage);
// Not supported: always throws. iconv_to_wc and iconv_from_wc do the conversions.
std::size_t iconv(int handle, const char** input, std::size_t* inputCount, char** output,
                  std::size_t* outputCount);
// 0, or -1 with errno EBADF when a half of the handle is 0xFFFF.
int iconv_close(int handle);
// Conversions keep no state between calls: nothing to reset.
void iconv_reset(int handle);

// Converts bytes of the handle's source code page into UTF-16; invalid byte sequences are errors.
// A byte count of -1 means the bytes end at a 0 byte, which is converted too; a wide count of 0
// asks only for the number of units needed. Returns the unit count, or (size_t) -1 with errno
// EBADF (no source code page; the handle is closed), EINVAL (bad arguments), E2BIG (the buffer is
// too small) or EILSEQ (bytes that are not of the code page).
std::size_t iconv_to_wc(int handle, const char* bytes, int byteCount, char16_t* wide, int wideCount);
// Converts UTF-16 into the handle's target code page; a character the code page lacks becomes its
// question mark, and *usedDefault (when given) tells whether that happened. A wide count of -1 means
// the text ends at a 0 unit, which is converted too; a byte count of 0 asks only for the size.
// Returns the byte count, or (size_t) -1 with errno EBADF, EINVAL or E2BIG.
std::size_t iconv_from_wc(int handle, const char16_t* wide, int wideCount, char* bytes, int byteCount,
                          bool* usedDefault = nullptr);
// Whether iconv_from_wc can report the use of the default character for the code page: false only
// when the code page cannot be converted here at all.
bool iconv_isCheckDefaultValid(int codePage);
// The code page of an encoding name (ASCII case ignored) when it can be converted here, else -1.
int iconv_getCodePage(const char* name);

}  // namespace kestrel::util
