// The synchronisation of an internal shortcut group after one edit: 50 members of 200 parameters
// each in one root protocol, one parameter of the first member changed, the others brought in step;
// beside the least that work needs without the rules (every parameter of every other member compared
// with the edited member's by position, the one that differs copied). Its main prints our time
// against the goal of under 50 ms, and as a multiple of the reference's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "document/model/InternalShortcutPropertyHelper.h"
#include "nodes/model/NodeUtilsLocalShortcut.h"
#include "BenchTable.h"
#include "RatioReporter.h"
#include "Xylem/ComponentIdentity.h"
#include "Xylem/ComponentInfo.h"
#include "Xylem/ProtocolInfo.h"
#include "kestrel/Constants.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "zqParser/ParameterCollection.h"

namespace {

constexpr int kMembers = 50;
constexpr int kParameters = 200;

using ProtocolPtr = kestrel::Ptr<kestrel::iProtocolInfo>;

kestrel::iComponentInfo* componentOf(kestrel::iProtocolInfo* protocol) {
    return static_cast<kestrel::iComponentInfo*>(protocol->getAs(kestrel::iComponentInfo::Tag()));
}

kestrel::iPropertyCollection& parameters(kestrel::iProtocolInfo* protocol) {
    return *kestrel::GetPropertyCollection(protocol);
}

ProtocolPtr newProtocol(const char16_t* name) {
    kestrel::Ptr<kestrel::CProtocolInfo> made(kestrel::CProtocolInfo::newInstance());
    ProtocolPtr protocol(static_cast<kestrel::iProtocolInfo*>(made.get()));
    componentOf(protocol.get())->setName(name);
    componentOf(protocol.get())->setParameter(VLT_ComponentGUID, u"StringType", 0, u"", u"");
    parameters(protocol.get()).find(VLT_ComponentGUID)->setValue(u"{PLAIN}");
    return protocol;
}

struct Group {
    ProtocolPtr root = newProtocol(u"Root");
    std::vector<ProtocolPtr> members;
    kestrel::WideString guid;

    Group() {
        (void)CParameterCollection::Tag().getName();
        for (int m = 0; m < kMembers; ++m) {
            ProtocolPtr member = newProtocol(u"SubProtocol");
            for (int p = 0; p < kParameters; ++p) {
                const std::u16string name = u"Parameter " + std::u16string(std::to_string(p).begin(), std::to_string(p).end());
                componentOf(member.get())->setParameter(name.c_str(), u"StringType", 0, u"", u"");
                kestrel::iProperty* property = parameters(member.get()).find(name.c_str());
                property->setValue(u"a value of a parameter, some forty units");
                static_cast<kestrel::iParameter*>(property->getAs(kestrel::iParameter::Tag()))
                    ->setUserImpl(kestrel::UserImplState(1));
            }
            CNodeUtils::LocalShortcut::MakeShortcutLocalShortcut(member.get(), m == 0 ? nullptr : members[0].get());
            root->addComponent(componentOf(member.get()), true);
            members.push_back(member);
        }
        guid = kestrel::GetComponentGuid(members[0].get());
    }

    // One edit of the first member: a value that differs at each call.
    void edit(int round) {
        const std::u16string value = u"edited " + std::u16string(std::to_string(round).begin(), std::to_string(round).end());
        parameters(members[0].get()).get(static_cast<std::uint32_t>(round % kParameters))->setValue(value.c_str());
    }
};

Group& group() {
    static Group made;
    return made;
}

void BM_SynchroniseGroupOurs(benchmark::State& state) {
    Group& g = group();
    int round = 0;
    for (auto _ : state) {
        g.edit(++round);
        benchmark::DoNotOptimize(
            CInternalShortcutPropertyHelper::UpdateInternalShortcuts(g.guid, g.members[0].get(), g.root.get()));
    }
}

// Every other member's parameters compared by position with the edited member's; the one that
// differs copied.
void BM_SynchroniseGroupReference(benchmark::State& state) {
    Group& g = group();
    int round = 0;
    for (auto _ : state) {
        g.edit(++round);
        kestrel::iPropertyCollection& source = parameters(g.members[0].get());
        int changes = 0;
        for (int m = 1; m < kMembers; ++m) {
            kestrel::iPropertyCollection& target = parameters(g.members[static_cast<std::size_t>(m)].get());
            for (std::uint32_t i = 0; i < source.getSize() && i < target.getSize(); ++i) {
                kestrel::iProperty* s = source.get(i);
                kestrel::iProperty* t = target.get(i);
                if (s->getRawValue().compare(t->getRawValue()) != 0) {
                    t->assignFrom(s, 0xffff);
                    ++changes;
                }
            }
        }
        benchmark::DoNotOptimize(changes);
    }
}

BENCHMARK(BM_SynchroniseGroupOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SynchroniseGroupReference)->Unit(benchmark::kMillisecond);

void printRatios(const bench::RatioReporter& reporter) {
    const auto ours = reporter.value("BM_SynchroniseGroupOurs");
    const auto reference = reporter.value("BM_SynchroniseGroupReference");
    if (ours && reference && *reference > 0) {
        std::printf("\none edit synchronised over %d members of %d parameters: %.3f ms (goal: under 50 ms); "
                    "%.2f times the bare compare and copy\n",
                    kMembers, kParameters, *ours * 1e3, *ours / *reference);
        bench::timeRow("shortcut group synchronised after one edit / a bare compare and copy", *ours, *reference,
                       "under 50 ms");
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::RatioReporter reporter;
    return bench::runWithRatios(argc, argv, reporter, printRatios);
}
