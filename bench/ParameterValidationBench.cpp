// Revalidating a component's parameters as the designer does after each edit: 500 parameters with
// enabling scripts that read another parameter, every one asked whether it is enabled and valid
// after the collection marks all results out of date. The scripts' parsed forms are reused.
#include <benchmark/benchmark.h>

#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"
#include "zqParser/Parameter.h"
#include "zqParser/ParameterCollection.h"

namespace {

constexpr int kParameters = 500;

void RevalidateParametersWithEnablingScripts(benchmark::State& state) {
    kestrel::Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
    collection->declare(u"Mode");
    collection->get(u"Mode")->setValue(u"on");
    kestrel::WideString name;
    for (int i = 0; i < kParameters; ++i) {
        name = u"P";
        name += i;
        kestrel::iParameter* parameter = collection->declare(name.c_str());
        collection->get(name.c_str())->setValue(u"value");
        parameter->setEnablingScript(i % 2 == 0 ? u"parameter('Mode') == 'on'" : u"parameter('Mode') != 'off'");
    }
    for (auto _ : state) {
        collection->revalidateParameters();
        int enabled = 0;
        for (int i = 0; i < kParameters; ++i) {
            const kestrel::iParameter* parameter =
                static_cast<const kestrel::iParameter*>(collection->get(static_cast<std::uint32_t>(i + 1))
                                                            ->getAs(kestrel::iParameter::Tag()));
            enabled += parameter->getEnabled() && parameter->getValid() ? 1 : 0;
        }
        benchmark::DoNotOptimize(enabled);
    }
    state.SetItemsProcessed(state.iterations() * kParameters);
}
BENCHMARK(RevalidateParametersWithEnablingScripts);

}  // namespace
