// The row filter and the display text of the parameter grids over a generated collection of 10,000
// parameters (texts, paths, expressions, passwords, lists, hidden and advanced ones), beside the
// least a grid must do without them (each parameter's flags tested and its first text copied); its
// main prints the time for a component of 300 parameters against the goal of well under 1 ms, and
// our time as a multiple of the reference's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "grids/model/ParameterUtil.h"
#include "nodes/model/ParameterUtilServices.h"
#include "BenchTable.h"
#include "RatioReporter.h"
#include "kestrel/Constants.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iParameter.h"
#include "zqParser/ParameterCollection.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

// The labels handed to timeRow in printRatios spell out 10,000 and 300 as text, so a change to
// either constant must be repeated there.
constexpr int kParameters = 10000;
constexpr int kComponentSize = 300;

// One primary connection, no grid head, no custom types.
class BenchConnection : public iPrimaryConnectionFacts {
public:
    // Left empty, so the getter below returns a real pointer to a collection with nothing in it.
    // That pointer is borrowed and lasts only as long as this object.
    kestrel::Ptr<CPropertyCollection> customTypes{CPropertyCollection::newInstance()};
    std::uint32_t GetServerConnectionCount() override { return 1; }
    bool IsPrimaryGridHead() override { return false; }
    const kestrel::iPropertyCollection* GetPrimaryCustomParameterTypes() override { return customTypes.get(); }
};

kestrel::Ptr<CParameterCollection> generated() {
    kestrel::Ptr<CParameterCollection> collection(CParameterCollection::newInstance());
    // Both pointers view the same object: types and flags go in through the parameter interface,
    // values through the property interface.
    auto* parameters = static_cast<kestrel::iParameterCollection*>(collection.get());
    auto* properties = static_cast<kestrel::iPropertyCollection*>(collection.get());
    static const char16_t* const kTypes[] = {VLT_StringType, VLT_URLType,     VLT_ExpressionType,
                                             VLT_PasswordType, VLT_LongType, VLT_StringType};
    for (int i = 0; i < kParameters; ++i) {
        const std::u16string name = u"Parameter " + std::u16string(1, u'A' + i % 26) +
                                    std::u16string(std::to_string(i).begin(), std::to_string(i).end());
        kestrel::iParameter* parameter = parameters->declare(name.c_str());
        const char16_t* type = kTypes[i % 6];
        parameter->setType(type);
        // The tests run in order and 8 wins: parameter 1 gets 2, parameter 7 gets 2 | 4, and
        // parameter 70 gets 8 alone although it is also a multiple of 7. One in ten therefore
        // carries 8, which the reference loop leaves out.
        parameter->setFlags(i % 10 == 0 ? 8 : (i % 7 == 0 ? 2 | 4 : 2));
        kestrel::iProperty* property = properties->find(name.c_str());
        // Lists cut across the types because this test comes first: parameter 7 is a URLType and
        // 14 an ExpressionType, yet both hold the three texts.
        if (i % 7 == 0) {
            kestrel::StringArrayValue list;
            list.add(u"first");
            list.add(u"second, with a comma");
            list.add(u"third");
            property->setValue(list);
        } else if (type == VLT_URLType) {
            property->setValue(u"C:\\Srv\\data\\input.txt,C:\\Other\\more.txt");
        } else if (type == VLT_ExpressionType) {
            property->setValue(u"IF x > 1 THEN\n  RETURN 'big';\nENDIF");
        } else {
            property->setValue(u"a value of a parameter, some forty units");
        }
    }
    return collection;
}

// The order of the members matters: services is given the address of connection, so connection
// must be built before it and destroyed after it.
struct Fixture {
    BenchConnection connection;
    ParameterUtil::ScopedServices services{ParameterUtilServices{&connection, nullptr, nullptr, nullptr, nullptr}};
    kestrel::Ptr<CParameterCollection> collection = generated();
    kestrel::iPropertyCollection* properties() { return static_cast<kestrel::iPropertyCollection*>(collection.get()); }
};

// Built on the first call and kept until the program ends, so both benchmarks, and the repeated
// runs the library makes to settle its iteration count, work on one collection.
Fixture& fixture() {
    static Fixture made;
    return made;
}

void BM_FilterAndDisplayOurs(benchmark::State& state) {
    Fixture& f = fixture();
    kestrel::iPropertyCollection* properties = f.properties();
    kestrel::WideString text;
    for (auto _ : state) {
        // The summed lengths give the loop a result to hand to DoNotOptimize; without it the
        // compiler could drop work whose outcome nobody reads.
        std::size_t shown = 0;
        for (std::uint32_t i = 0; i < properties->getSize(); ++i) {
            kestrel::iProperty* property = properties->get(i);
            // A null result means the row is not shown, so the display text is built, and paid
            // for, only for rows that pass the filter.
            if (ParameterUtil::FilterParameter(property, ParameterUtil::kShowOrdinary) != nullptr) {
                ParameterUtil::GetDisplayValue(text, u"C:\\Srv", property, false);
                shown += text.getLength();
            }
        }
        benchmark::DoNotOptimize(shown);
    }
}

// The least the grid needs without the rules: visible and not hidden, and the first text.
void BM_FilterAndDisplayReference(benchmark::State& state) {
    Fixture& f = fixture();
    kestrel::iPropertyCollection* properties = f.properties();
    kestrel::Array<kestrel::WideString> texts;
    for (auto _ : state) {
        std::size_t shown = 0;
        for (std::uint32_t i = 0; i < properties->getSize(); ++i) {
            kestrel::iProperty* property = properties->get(i);
            // The cast result is used without a null test, which holds because generated() makes
            // each element with declare().
            const auto* parameter = static_cast<const kestrel::iParameter*>(property->getAs(kestrel::iParameter::Tag()));
            const int flags = parameter->getFlags();
            // Of the flag values generated() sets, 2 and 2 | 4 pass and 8 fails, so nine
            // parameters in ten reach the copy.
            if ((flags & 2) != 0 && (flags & 8) == 0) {
                property->getRawValue().getArray(texts);
                // Only the first entry counts: a list parameter adds 5, the length of "first". The
                // size test covers a value that yields no entries.
                shown += texts.getSize() > 0 ? texts[0].getLength() : 0;
            }
        }
        benchmark::DoNotOptimize(shown);
    }
}

// The function names become the benchmark names that printRatios looks up as strings, so a rename
// here must be made there too.
BENCHMARK(BM_FilterAndDisplayOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterAndDisplayReference)->Unit(benchmark::kMillisecond);

void printRatios(const bench::RatioReporter& reporter) {
    const auto ours = reporter.value("BM_FilterAndDisplayOurs");
    const auto reference = reporter.value("BM_FilterAndDisplayReference");
    if (ours && reference && *reference > 0) {
        // Scales the whole pass down to one component, taking the cost as linear: 20 ms for 10,000
        // parameters would give 0.6 ms for 300.
        const double perComponent = *ours / kParameters * kComponentSize;
        std::printf("\nfilter and display text of %d parameters: %.3f ms; a component of %d parameters %.4f ms "
                    "(goal: well under 1 ms); %.2f times the bare flag test and first text\n",
                    kParameters, *ours * 1e3, kComponentSize, perComponent * 1e3, *ours / *reference);
        bench::timeRow("grid filter and display text of 10,000 parameters / the bare flag test", *ours, *reference,
                       "well under 1 ms for 300");
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::RatioReporter reporter;
    // printRatios needs the finished times, so it is passed along as a callback with the reporter
    // instead of being called here.
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
