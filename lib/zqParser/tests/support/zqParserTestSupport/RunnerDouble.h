// A stand-in for the component runner of the server (kestrel::kRunComponentClassTag, outside the
// system), which calculates data-record properties by running a component over the record.
#pragma once

#include <string>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/ClassTag.h"
#include "kestrel/Ptr.h"
#include "kestrel/iComponent.h"
#include "kestrelTestSupport/DataDoubles.h"
#include "zqbaseclient/PropertyCollection.h"

namespace zqParserTest {

// What every runner made while it lives does; the test reads back what they were asked.
struct RunnerScript {
    // The number the run defines under each name in the runner's "Output" parameter (one text, or
    // an array of texts); with produce false the run leaves the record in another state, so the
    // calculation fails.
    double value = 42.0;
    bool produce = true;
    // How many times a run asks for the same record again (state 2) before it is done.
    int repeats = 0;
    // The GUID in the component's parameters.
    std::u16string componentGUID = u"guid-1";
    // The component's own "Output" parameter: the names it can calculate (its legal values) and
    // whether it holds several values (flag 4); with outputParameter false it has none.
    bool outputParameter = true;
    std::vector<std::u16string> outputs;
    bool multipleOutputs = false;

    int made = 0;
    int runs = 0;
    std::vector<std::u16string> components;
    // The "Output" parameter's text at each run.
    std::vector<std::string> runOutputs;
};

// A component parameter whose legal values a test sets.
class OutputParameterDouble final : public kestrel::test::TestParameter {
    KESTREL_CLASS(OutputParameterDouble, kestrel::kNoPool)

    static OutputParameterDouble* make(const char16_t* name);

    kestrel::Array<kestrel::WideString> legalValues;
    const kestrel::Array<kestrel::WideString>& getLegalValues() const override { return legalValues; }

private:
    OutputParameterDouble() = default;
    OutputParameterDouble(const OutputParameterDouble&) = default;
    ~OutputParameterDouble() override = default;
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
    kestrel::Ptr<kestrel::test::TestCollection> m_componentParameters = kestrel::test::TestCollection::make();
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
