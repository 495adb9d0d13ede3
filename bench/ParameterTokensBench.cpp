// Reading parameter values as a component does: getValue over 2,000 parameters of one collection,
// 30% of them holding tokens that name other parameters and 10% expressions, so that token
// replacement, the cycle marks and the expression cache's reuse of parsed texts are all on the path.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "kestrel/BaseString.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/Ptr.h"
#include "kestrelTestSupport/UnusedInterfaces.h"
#include "zqParser/Parameter.h"
#include "zqParser/ParameterCollection.h"

namespace {

constexpr int kParameters = 2000;

// A context that answers the collection as the component's parameters and has no global data.
class BenchContext final : public kestrel::test::UnusedContext {
    KESTREL_CLASS(BenchContext, kestrel::kNoPool)

    kestrel::iPropertyCollection* parameters = nullptr;

    kestrel::iDataTree* getGlobalData() const override { return nullptr; }
    kestrel::iDataRecord* getLocalData() const override { return nullptr; }
    const kestrel::iPropertyCollection* getComponentParameters() const override { return parameters; }
    const kestrel::iPropertyCollection* findComponentParameters() const override { return parameters; }
    kestrel::iServerConfigAndDB* _getServerConfigAndDB() override { return nullptr; }
    void debugMessageError(const char16_t*, const char16_t*) override {}

private:
    BenchContext() = default;
    ~BenchContext() override = default;
};

}  // namespace

KESTREL_DEFINE_CLASS(BenchContext, "Veltrane.bench.ParameterTokensContext", kestrel::iContext)

namespace {

void GetValueOverACollection(benchmark::State& state) {
    kestrel::Ptr<BenchContext> context(BenchContext::newInstance());
    kestrel::Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
    context->parameters = collection.get();
    collection->_setContext(context.get());
    kestrel::WideString name;
    kestrel::WideString text;
    for (int i = 0; i < kParameters; ++i) {
        name.format(u"Parameter%d", i);
        auto* parameter = static_cast<CParameter*>(collection->declare(name.c_str())->getAs(CParameter::Tag()));
        const int kind = i % 10;
        if (kind < 3 && i >= 10) {
            text.format(u"C:\\data\\$(Parameter%d)\\$(Parameter%d).txt", i - 7, i - 6);
        } else if (kind == 3 && i >= 10) {
            parameter->setType(VLT_ExpressionType);
            text.format(u"\"$(Parameter%d)\" == \"plain value %d\"", i - 6, i - 6);
        } else {
            text.format(u"plain value %d", i);
        }
        parameter->setValue(text.c_str());
    }
    kestrel::Array<kestrel::Ptr<kestrel::iProperty>> all;
    for (int i = 0; i < kParameters; ++i) {
        name.format(u"Parameter%d", i);
        all.add(kestrel::Ptr<kestrel::iProperty>(collection->find(name.c_str())));
    }
    for (auto _ : state) {
        for (std::uint32_t i = 0; i < all.getSize(); ++i) {
            benchmark::DoNotOptimize(&all[i]->getValue());
        }
    }
    state.SetItemsProcessed(state.iterations() * kParameters);
    collection->_setContext(nullptr);
}

BENCHMARK(GetValueOverACollection)->Unit(benchmark::kMillisecond);

}  // namespace
