// A stand-in for the component runner of the server ("Veltrane.zqRunComponent.1", outside the
// system), which calculates a missing data-record property by running a component over the record.
#pragma once

#include <string>
#include <vector>

#include "kestrel/ClassTag.h"
#include "kestrel/Ptr.h"
#include "kestrel/iComponent.h"
#include "kestrelTestSupport/DataDoubles.h"
#include "zqbaseclient/PropertyCollection.h"

namespace zqParserTest {

// What every runner made while it lives does; the test reads back what they were asked.
struct RunnerScript {
    // The number the run defines under the name in the runner's "Output" parameter; with
    // produce false the run leaves the record in another state, so the calculation fails.
    double value = 42.0;
    bool produce = true;
    // How many times a run asks for the same record again (state 2) before it is done.
    int repeats = 0;
    // The GUID in the component's parameters.
    std::u16string componentGUID = u"guid-1";

    int made = 0;
    int runs = 0;
    std::vector<std::u16string> components;
};

class RunnerDouble final : public kestrel::iRunComponent {
    KESTREL_CLASS(RunnerDouble, kestrel::kNoPool)

    static RunnerDouble* make(RunnerScript& script);

    void initialize(kestrel::iContext* context, const char16_t* componentPath) override;
    void process(kestrel::iDataRecord* record) override;
    int getState() const override { return m_state; }
    kestrel::iPropertyCollection* getComponentParameters() override { return m_componentParameters.get(); }
    kestrel::iPropertyCollection* getParameters() override { return m_parameters.get(); }

private:
    RunnerDouble() = default;
    RunnerDouble(const RunnerDouble&) = default;
    ~RunnerDouble() override = default;

    RunnerScript* m_script = nullptr;
    kestrel::Ptr<CPropertyCollection> m_componentParameters = CPropertyCollection::newInstance();
    kestrel::Ptr<CPropertyCollection> m_parameters = CPropertyCollection::newInstance();
    int m_state = 0;
    int m_repeatsLeft = 0;
};

// Makes runners for the script under the runner's class tag while it lives.
class ScopedRunnerClass {
public:
    explicit ScopedRunnerClass(RunnerScript& script);

private:
    kestrel::test::ScopedClass m_class;
};

}  // namespace zqParserTest
