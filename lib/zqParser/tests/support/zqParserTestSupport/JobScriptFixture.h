// The fixture of the built-in tests that run scripts inside a job: the job host's context, whose
// component names every extension built-in, its data record (root "molecule", property a = 1) and
// global data (root "root"), and an evaluation over them; outcomes shown as plain text.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "kestrel/ExpressionContext.h"
#include "kestrel/Ptr.h"
#include "kestrelTestSupport/DataDoubles.h"
#include "zqParser/ExpressionList.h"
#include "zqParserTestSupport/JobHostDouble.h"
#include "zqbaseclient/PropertyCollection.h"

namespace zqParserTest {

class JobScriptFixture : public ::testing::Test {
protected:
    static constexpr const char16_t* kExtensions = u"KestrelScript Extensions";

    JobScriptFixture();

    // Parsed in the job's context, checked as the expression cache checks it.
    kestrel::Ptr<zqExpressionListImp> parse(const char16_t* text);
    // "ran" when the script runs to its end as statements, "signal <state> on <port>" when it ends
    // with the termination signal, else the message of its failure.
    std::string run(const char16_t* text, kestrel::ExpressionContext& context);
    std::string run(const char16_t* text) { return run(text, m_context); }
    // The script's value as text, or the message of its failure.
    std::string value(const char16_t* text, kestrel::ExpressionContext& context);
    std::string value(const char16_t* text) { return value(text, m_context); }
    // "parsed", or the message of the parse's failure.
    std::string parses(const char16_t* text);

    kestrel::Ptr<JobContextDouble> m_host{JobContextDouble::make()};
    kestrel::Ptr<CPropertyCollection> m_parameters{CPropertyCollection::newInstance()};
    kestrel::Ptr<JobRecordDouble> m_record{JobRecordDouble::make()};
    kestrel::Ptr<kestrel::test::TestNode> m_globalData{kestrel::test::TestNode::make(u"root")};
    kestrel::ExpressionContext m_context{m_host.get(), m_record.get(), nullptr, nullptr, nullptr};
};

}  // namespace zqParserTest
