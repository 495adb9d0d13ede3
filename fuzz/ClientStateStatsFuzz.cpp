// Fuzz harness: the ".stats" file of a recovered protocol, read line by line into its record, then
// written back from what was read and read again.
//
// Option byte: bit 0 the record starts from values of an earlier read rather than the defaults.
#include "FuzzSupport.h"
#include "document/model/ClientStateUtils.h"
#include "zqcore/File.h"

namespace {

CQNStatsRecord readRecord(const void* bytes, std::size_t count, const CQNStatsRecord& start) {
    zqFile file;
    file.OpenMemory(bytes, static_cast<std::uint32_t>(count));
    CQNStatsRecord record = start;
    CQNClientStateUtils::ReadStats(file, record);
    return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    vltfuzz::refusedIsFine([&] {
        CQNStatsRecord start;
        if ((mode & 1) != 0) {
            start.displayName = u"earlier";
            start.flag = 3;
            start.version = 7;
        }
        const CQNStatsRecord read = readRecord(input.rest(), input.restSize(), start);
        // A record whose texts hold no line break writes stats that read back to the same record.
        for (const kestrel::WideString* text : {&read.displayName, &read.databasePath, &read.jobId}) {
            if (text->find(u"\n") != kestrel::WideString::npos || text->find(u"\r") != kestrel::WideString::npos) {
                return;
            }
        }
        CQNProtocolState state;
        state.displayName = read.displayName;
        state.databasePath = read.databasePath;
        state.jobId = read.jobId;
        state.flag = read.flag;
        state.version = read.version;
        const kestrel::WideString written = CQNClientStateUtils::StatsText(state);
        zqFile out;
        out.OpenMemory();
        out.WriteString(written.c_str());
        kestrel::Array<unsigned char> bytes;
        out.GetMemoryBytes(bytes);
        const CQNStatsRecord again =
            readRecord(bytes.getSize() > 0 ? &bytes[0] : nullptr, bytes.getSize(), CQNStatsRecord());
        if (again.flag != read.flag || again.version != read.version ||
            again.jobId.isEmpty() != read.jobId.isEmpty() || (!read.jobId.isEmpty() && !(again.jobId == read.jobId))) {
            __builtin_trap();
        }
    });
    return 0;
}
