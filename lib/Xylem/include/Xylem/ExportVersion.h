// kestrel::ExportVersion, a product version (major, minor) packed into one comparable number.
#pragma once

#include <cstdint>

namespace kestrel {

// major * 65536 + minor: later versions are larger numbers, compared as unsigned integers. Writers
// compare the version a document is written for with the versions in which features appeared.
struct ExportVersion {
    // (major << 16) | minor.
    static std::uint32_t CalculateVersionNumber(std::uint16_t major, std::uint16_t minor);
    // The version this library writes: 20.1.
    static std::uint32_t CurrentVersionNumber();

    ExportVersion() : versionNumber(CurrentVersionNumber()) {}
    explicit ExportVersion(std::uint32_t number) : versionNumber(number) {}
    ExportVersion(std::uint16_t major, std::uint16_t minor) : versionNumber(CalculateVersionNumber(major, minor)) {}

    std::uint32_t versionNumber;
};

}  // namespace kestrel
