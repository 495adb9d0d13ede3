// The product version of this build: four dotted numbers, "<major>.<minor>.<release>.<build>".
//
// This is the one place it is set: the build reads it from here as the project's version, which
// the Debian package takes, so that what the programs print, send to the server and name their
// settings keys by is what the package says it is.
#pragma once

#define VLT_PRODUCT_VERSION "20.1.0.2208"

namespace kestrel {

inline constexpr char ProductVersion[] = VLT_PRODUCT_VERSION;
inline constexpr char16_t ProductVersionText[] = u"" VLT_PRODUCT_VERSION;

}  // namespace kestrel
