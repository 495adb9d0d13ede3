// kestrel::ExportVersion: packing a version and the current version of the library.
#include "Xylem/ExportVersion.h"

#include "kestrelCore/CatchProtocol.h"

namespace kestrel {

namespace {

constexpr std::uint16_t kCurrentMajor = 20;
constexpr std::uint16_t kCurrentMinor = 1;

}  // namespace

std::uint32_t ExportVersion::CalculateVersionNumber(std::uint16_t major, std::uint16_t minor) {
    return (static_cast<std::uint32_t>(major) << 16) | minor;
}

std::uint32_t ExportVersion::CurrentVersionNumber() {
    return guarded(u"ExportVersion", u"CurrentVersionNumber", [] {
        static const std::uint32_t current = CalculateVersionNumber(kCurrentMajor, kCurrentMinor);
        return current;
    });
}

}  // namespace kestrel
