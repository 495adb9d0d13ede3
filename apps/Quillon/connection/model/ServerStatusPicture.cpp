// ServerStatusPicture: one server's availability and the reading of its status page.
#include "connection/model/ServerStatusPicture.h"

#include <cstring>

#include "kestrel/CText.h"
#include "kestrel/iFileInterface.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/NumberText.h"

namespace {

constexpr const char* kLevelPrefix = "Resource level is ";
constexpr const char* kMaintenancePrefix =
    "Access to the server is disabled while the administrator has enabled maintenance mode: ";
constexpr std::uint32_t kGreyColour = 0xDDDDDD;
constexpr int kLineBufferBytes = 99;

// The lines of the page, in the order they are tried.
enum class LineKind { Level, Text, Colour, Maintenance, Figure };
struct LineKey {
    std::uint32_t bit;
    const char* key;
    LineKind kind;
};
constexpr LineKey kKeys[] = {
    {1, "availability.index:", LineKind::Level},
    {2, "availability.text:", LineKind::Text},
    {4, "availability.color:", LineKind::Colour},
    {256, "availability.maintenance_mode:", LineKind::Maintenance},
    {ServerStatusPicture::InstalledCommitMemory, "sysinfo.memory-installed.total:", LineKind::Figure},
    {ServerStatusPicture::InstalledPhysicalMemory, "sysinfo.memory-installed.physical:", LineKind::Figure},
    {ServerStatusPicture::CpuUsage, "sysstatus.cpu-usage:", LineKind::Figure},
    {ServerStatusPicture::CommitMemoryInUse, "sysstatus.memory-usage.total:", LineKind::Figure},
    {ServerStatusPicture::PhysicalMemoryInUse, "sysstatus.memory-usage.physical:", LineKind::Figure},
};

kestrel::NarrowString trimmed(const char* text) {
    kestrel::NarrowString result(text != nullptr ? text : "");
    result.trimLeft();
    result.trimRight();
    return result;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    const char lower = kestrel::foldAscii(c);
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

std::int32_t asInt32(std::int64_t value) { return static_cast<std::int32_t>(value); }

}  // namespace

void ServerStatusPicture::ReadStatusPage(kestrel::iFileInterface& page, std::uint32_t mask) {
    kestrel::guarded(u"ServerStatusPicture", u"ReadStatusPage", [&] { readLines(page, mask); });
}

void ServerStatusPicture::readLines(kestrel::iFileInterface& page, std::uint32_t mask) {
    text = trimmed(kLevelPrefix);
    bool maintenance = false;
    char buffer[kLineBufferBytes];
    int length = 0;
    while (mask != 0 && page.ReadString(buffer, kLineBufferBytes, length) != nullptr) {
        const kestrel::NarrowString line = trimmed(buffer);
        if (line.isEmpty()) {
            continue;
        }
        for (const LineKey& key : kKeys) {
            const std::uint32_t keyLength = static_cast<std::uint32_t>(std::strlen(key.key));
            if (!kestrel::compareNoCase(line.c_str(), key.key, keyLength)) {
                continue;
            }
            const char* rest = line.c_str() + keyLength;
            switch (key.kind) {
                case LineKind::Level: level = kestrel::util::stringToInteger(rest, nullptr, true); break;
                case LineKind::Text:
                    if (!maintenance) {
                        SetCurrentStatusText(rest);
                    }
                    break;
                case LineKind::Colour:
                    if (!maintenance) {
                        SetCurrentStatusColor(rest);
                    }
                    break;
                case LineKind::Maintenance:
                    maintenance = true;
                    text = kMaintenancePrefix;
                    text += trimmed(rest);
                    text = trimmed(text.c_str());
                    level = LevelMaintenance;
                    colour = kGreyColour;
                    break;
                case LineKind::Figure: SetSysInfoOrStatus(key.bit, rest); break;
            }
            mask &= ~key.bit;
            break;
        }
    }
}

void ServerStatusPicture::SetInaccessible() {
    level = LevelInaccessible;
    SetCurrentStatusText("Inaccessible");
    colour = kGreyColour;
}

void ServerStatusPicture::SetCurrentStatusText(const char* rest) {
    kestrel::NarrowString whole(kLevelPrefix);
    whole += trimmed(rest);
    text = trimmed(whole.c_str());
}

void ServerStatusPicture::SetCurrentStatusColor(const char* value) {
    const char* at = value != nullptr ? value : "";
    while (*at != 0 && *at != ' ') {
        ++at;
    }
    if (*at == ' ') {
        ++at;
    }
    int digits[6];
    for (int i = 0; i < 6; ++i) {
        if (at[i] == 0 || (digits[i] = hexDigit(at[i])) < 0) {
            return;
        }
    }
    const std::uint32_t red = static_cast<std::uint32_t>(digits[0] * 16 + digits[1]);
    const std::uint32_t green = static_cast<std::uint32_t>(digits[2] * 16 + digits[3]);
    const std::uint32_t blue = static_cast<std::uint32_t>(digits[4] * 16 + digits[5]);
    colour = red + green * 256 + blue * 65536;
}

void ServerStatusPicture::SetSysInfoOrStatus(std::uint32_t key, const char* value) {
    figures[key] = kestrel::util::stringToInteger64(trimmed(value).c_str(), nullptr, true);
}

void ServerStatusPicture::GetDetails(kestrel::NarrowString& details) const {
    details = "";
    if (kind == KindLoadBalancer) {
        return;
    }
    const auto figure = [this](std::uint32_t key) -> const std::int64_t* {
        const auto found = figures.find(key);
        return found != figures.end() ? &found->second : nullptr;
    };
    kestrel::NarrowString line;
    if (const std::int64_t* cpu = figure(CpuUsage)) {
        line.format("\nCPU Usage:            %lld%%", static_cast<long long>(*cpu));
        details += line;
    }
    const auto memoryLine = [&](const char* label, std::uint32_t installedKey, std::uint32_t usedKey) {
        const std::int64_t* installed = figure(installedKey);
        const std::int64_t* used = figure(usedKey);
        if (installed != nullptr && *installed != 0 && used != nullptr) {
            // Wide enough that no figure of a page overflows the percentage.
            const auto percent = static_cast<std::int64_t>(static_cast<__int128>(*used) * 100 / *installed);
            line.format("%s%d%s%d%s%d%s", label, asInt32(*used), "M / ", asInt32(*installed), "M (", asInt32(percent),
                        "%)");
            details += line;
        }
    };
    memoryLine("\nCommit Charge:     ", InstalledCommitMemory, CommitMemoryInUse);
    memoryLine("\nPhysical Memory:   ", InstalledPhysicalMemory, PhysicalMemoryInUse);
}
