// The hash-table and file built-ins: a million hashadd calls into one handle table, then removals
// alternating with positional reads (each read past a removal drops the marked entries in one pass
// over the rest of the table), and FileChecksum over a file of 256 MB, which streams the file
// through the digest in blocks of 1024 bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "KestrelHash.h"
#include "kestrel/BaseString.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/Ptr.h"
#include "kestrelCore/Unicode.h"
#include "zqParser/ExpressionParser.h"
#include "zqParser/ValidationContext.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqcore/VltDir.h"

namespace {

// Parses and evaluates the text anew at each call, so the timed loops include the parsing, which
// is small beside the work of the scripts. The hash scripts run with a null host.
double run(const char16_t* text, kestrel::iContext* host, CPropertyCollection* record) {
    const kestrel::Ptr<zqExpressionListImp> script = zqExpressionParser::ParseExpression(kestrel::WideString(text), host);
    kestrel::ExpressionContext context;
    context.setPropertyList(record);
    return script->getDouble(context);
}

void BM_MillionHashAdd(benchmark::State& state) {
    const kestrel::Ptr<CPropertyCollection> record(CPropertyCollection::newInstance());
    for (auto _ : state) {
        // Clears the handle tables so that rounds do not pile up a million entries each. It runs
        // inside the timed loop, so later rounds also pay for clearing the table before them.
        KestrelHashHandles::Reset();
        benchmark::DoNotOptimize(
            run(u"h := hashcreate(); for #i in 1 .. 1000000 loop hashadd(h, #i, #i); end loop; hashnumvalues(h)",
                nullptr, record.get()));
    }
    // Clears what the last round left, so that the next benchmark does not start with it.
    KestrelHashHandles::Reset();
}
BENCHMARK(BM_MillionHashAdd)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MillionHashAddThenRemoveAndIthKey(benchmark::State& state) {
    const kestrel::Ptr<CPropertyCollection> record(CPropertyCollection::newInstance());
    for (auto _ : state) {
        KestrelHashHandles::Reset();
        // Every removal hits a different existing key, as the largest is 1000 * 997 = 997,000.
        // That leaves 999,000 entries, so position 500000 stays in range. Reading after each
        // removal makes the clean-up pass run 1000 times; reading after all of them would need it
        // only once.
        const double count = run(
            u"h := hashcreate(); for #i in 1 .. 1000000 loop hashadd(h, #i, #i); end loop; "
            u"for #i in 1 .. 1000 loop hashremove(h, #i * 997); k := hashithkey(h, 500000); end loop; hashnumvalues(h)",
            nullptr, record.get());
        benchmark::DoNotOptimize(count);
    }
    KestrelHashHandles::Reset();
}
BENCHMARK(BM_MillionHashAddThenRemoveAndIthKey)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FileChecksumOf256MB(benchmark::State& state) {
    kestrel::WideString folder;
    zqVltDir::GetUserTempDirectory(folder);
    kestrel::NarrowString narrowFolder;
    kestrel::util::ConvertStringtoUTF8(folder.c_str(), narrowFolder, -1, false);
    const std::string path = std::string(narrowFolder.c_str()) + "/TablesAndFilesBench.bin";
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::vector<unsigned char> block(1 << 20);
        for (std::size_t i = 0; i < block.size(); ++i) {
            block[i] = static_cast<unsigned char>(i * 31 + 7);
        }
        // 256 blocks of 1 MB give 268,435,456 bytes, written before the timed loop.
        for (int i = 0; i < 256; ++i) {
            std::fwrite(block.data(), 1, block.size(), file);
        }
        // Closing flushes the buffered tail, so the checksum reads the complete file.
        std::fclose(file);
    }
    const kestrel::Ptr<CValidationContext> host(CValidationContext::newInstance());
    const kestrel::Ptr<CPropertyCollection> record(CPropertyCollection::newInstance());
    // The path goes into the script as a quoted literal, and the comparison gives a result that
    // run can fetch as a number.
    const std::u16string script = u"FileChecksum('" + std::u16string(path.begin(), path.end()) + u"') = ''";
    for (auto _ : state) {
        benchmark::DoNotOptimize(run(script.c_str(), host.get(), record.get()));
    }
    // The LL suffix makes the product 64 bits wide, as the total passes the range of a 32-bit int
    // after eight rounds.
    state.SetBytesProcessed(state.iterations() * 256LL * (1 << 20));
    std::remove(path.c_str());
}
BENCHMARK(BM_FileChecksumOf256MB)->Unit(benchmark::kMillisecond);

}  // namespace

// The library's own main suffices here, since no ratios are printed after the run.
BENCHMARK_MAIN();
