// The compression built-ins (compress, uncompress, deflate, inflate) and the whole-array
// compression and bounded decompression they run on the one compressor of zqcore.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"

// The key and value name of the setting that bounds what one decompression may produce when the
// script gives no expected size; without the setting, kZqDefaultDecompressCap bytes.
inline constexpr const char16_t* kZqScriptSettingsPath = u"Software\\Veltrane\\KestrelScript";
inline constexpr const char16_t* kZqDecompressCapName = u"MaxDecompressedBytes";
inline constexpr std::uint64_t kZqDefaultDecompressCap = 64ULL * 1024 * 1024;

// The cap that the setting gives (a 32- or 64-bit number above 0), else the default.
std::uint64_t zqDecompressCap();

// out becomes the input compressed at level 9: a zlib stream, or raw deflate data with raw.
void zqCompressBytes(const kestrel::Array<unsigned char>& input, bool raw, kestrel::Array<unsigned char>& out);

// out becomes the decompressed input. The input must be whole streams of its kind: data that is
// damaged, or that stops before its stream ends (no data at all included), fails with "The
// compressed data is damaged: %hs". Output past `limit` bytes fails with "The decompressed data
// would exceed %I64u bytes" as soon as it passes, so that a small input cannot fill the memory.
void zqDecompressBytes(const kestrel::Array<unsigned char>& input, bool raw, std::uint64_t limit,
                       kestrel::Array<unsigned char>& out);
