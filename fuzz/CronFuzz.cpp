// Fuzz harness: cron trigger specs of scheduled tasks: the next-run search from a fixed now, and the
// field lists read into flags and written back. The search must end for every text, answer true
// exactly when it found a kind of schedule, and a flag list written back must read as the same
// flags.
//
// Option byte 1: the server offset in quarter hours (signed). Byte 2: days after 2026-01-01 of now.
// The rest is the trigger spec, each byte one unit.
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "kestrel/Array.h"
#include "kestrel/DateTimeValue.h"
#include "zqbaseclient/SchedulerTask.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const int offset = static_cast<signed char>(input.takeByte()) * 15;
    const int days = input.takeByte();
    const std::u16string spec = vltfuzz::wideText(input.rest(), input.restSize(), false);
    SchedulerTask task;
    task.setTriggerType(SchedulerTask::TriggerCron);
    task.getTriggerSpec() = spec.c_str();
    kestrel::DateTimeValue now;
    now.set(2026, 1, 1, 13, 45, 30, 0);
    now.addDays(days);
    vltfuzz::refusedIsFine([&] {
        kestrel::DateTimeValue next;
        SchedulerTask::TaskFrequency frequency = SchedulerTask::Daily;
        kestrel::Array<kestrel::WideString> fields;
        const bool found = task.getNextRunTime(next, frequency, offset, nullptr, &fields, &now);
        if (found != (frequency != SchedulerTask::None)) {
            std::fprintf(stderr, "the answer and the frequency disagree\n");
            std::abort();
        }
        for (std::uint32_t i = 1; i < fields.getSize(); ++i) {
            bool flags[31];
            SchedulerTask::ExtractCronField(fields[i].c_str(), flags, 31);
            kestrel::WideString list;
            SchedulerTask::GetCronField(flags, 31, list);
            bool again[31];
            SchedulerTask::ExtractCronField(list.c_str(), again, 31);
            for (int k = 0; k < 31; ++k) {
                if (flags[k] != again[k]) {
                    std::fprintf(stderr, "a flag list written back reads differently\n");
                    std::abort();
                }
            }
        }
    });
    return 0;
}
