// ServerStatusPicture: one server's availability as its status page last told it, and the reading
// of that page.
#pragma once

#include <cstdint>
#include <map>

#include "kestrel/BaseString.h"

namespace kestrel {
struct iFileInterface;
}

// The status thread reads the page into a copy of the current picture and then replaces the
// picture as a whole, so that a reader always sees one consistent picture.
struct ServerStatusPicture {
    // Figure keys, also the bits of the expected-line mask.
    static constexpr std::uint32_t InstalledCommitMemory = 8;
    static constexpr std::uint32_t CommitMemoryInUse = 16;
    static constexpr std::uint32_t InstalledPhysicalMemory = 32;
    static constexpr std::uint32_t PhysicalMemoryInUse = 64;
    static constexpr std::uint32_t CpuUsage = 128;
    // Resource levels beside the server's own numbers.
    static constexpr std::int32_t LevelInaccessible = -1;
    static constexpr std::int32_t LevelMaintenance = -3;
    // Server kinds.
    static constexpr std::int32_t KindServer = 0;
    static constexpr std::int32_t KindClusterHead = 1;
    static constexpr std::int32_t KindGridHead = 2;
    static constexpr std::int32_t KindLoadBalancer = 3;

    std::int32_t level = 0;
    kestrel::NarrowString text{"Undefined"};  // UTF-8
    std::uint32_t colour = 0xFFFFFF;          // red in the low byte, then green, then blue
    std::int32_t kind = KindServer;
    // Figures stay once read: the installed memory is asked for only in a thread's first cycle.
    std::map<std::uint32_t, std::int64_t> figures;

    // Reads the lines of an opened status page until its end or until every line of the mask was
    // seen (a failure passes on as the system's error); lines longer than the reader's 99-byte buffer are read in pieces. Keys ignore the case of
    // A-Z; after the maintenance line, text and colour lines change nothing.
    void ReadStatusPage(kestrel::iFileInterface& page, std::uint32_t mask);
    // The picture of a page that could not be opened.
    void SetInaccessible();

    // "Resource level is " followed by the text, both trimmed (the page writes a blank after a key).
    void SetCurrentStatusText(const char* text);
    // From the first blank on, three hexadecimal pairs red, green, blue; anything shorter or not
    // hexadecimal keeps the colour.
    void SetCurrentStatusColor(const char* text);
    // The decimal number of the trimmed text under the key, replacing an earlier one.
    void SetSysInfoOrStatus(std::uint32_t key, const char* text);

    // The figures as the status bar shows them (UTF-8, emptied first); nothing for a load balancer.
    void GetDetails(kestrel::NarrowString& details) const;

private:
    void readLines(kestrel::iFileInterface& page, std::uint32_t mask);
};
