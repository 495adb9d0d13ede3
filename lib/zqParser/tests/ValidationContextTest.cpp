// Tests of CValidationContext: its identifier and random sequence, the operations it refuses, the
// component parameters it answers for, and its paths, cookies and file copies.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/iContext.h"
#include "kestrelCore/AllocBase.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelTestSupport/UnusedInterfaces.h"
#include "zqParser/ParameterCollection.h"
#include "zqParser/ValidationContext.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqcore/Random.h"

using kestrel::Ptr;
using kestrel::WideString;
using kestrel::test::raised;

namespace {

constexpr const char* kRefused = "This method is not supported for validation";
constexpr const char* kNoParameters = "Context component parameters are not defined";

// A component whose parameter collection is a real one.
class ComponentWithParameters final : public kestrel::test::UnusedComponentInfo {
    KESTREL_CLASS(ComponentWithParameters, kestrel::kNoPool)

    Ptr<CParameterCollection> parameters{CParameterCollection::newInstance()};

    using kestrel::test::UnusedComponentInfo::getParameterValuesAsParameterCollection;
    kestrel::iParameterCollection* getParameterValuesAsParameterCollection() override { return parameters.get(); }
};

}  // namespace

KESTREL_DEFINE_CLASS(ComponentWithParameters, "Veltrane.test.ComponentWithParameters", kestrel::iComponentInfo)

namespace {

Ptr<CValidationContext> newContext() { return Ptr<CValidationContext>(CValidationContext::newInstance()); }

std::vector<std::uint32_t> draws(CValidationContext& context) {
    std::vector<std::uint32_t> values;
    for (int i = 0; i < 8; ++i) {
        values.push_back(context.getRandom(1000000));
    }
    return values;
}

TEST(ValidationContext, TwoContextsDifferInIdentifierAndRandomSequence) {
    const Ptr<CValidationContext> first = newContext();
    const Ptr<CValidationContext> second = newContext();
    for (const CValidationContext* context : {first.get(), second.get()}) {
        const std::u16string id = context->getContextIdentifier();
        ASSERT_EQ(id.size(), 38u);
        EXPECT_EQ(id.front(), u'{');
        EXPECT_EQ(id.back(), u'}');
    }
    EXPECT_NE(std::u16string(first->getContextIdentifier()), std::u16string(second->getContextIdentifier()));
    EXPECT_NE(draws(*first), draws(*second));
    EXPECT_EQ(first->getRandom(1), 0u) << "every draw is below the bound";
}

TEST(ValidationContext, OperationsThatNeedAJobAreRefused) {
    const Ptr<CValidationContext> context = newContext();
    CValidationContext& c = *context;
    const kestrel::ClassTag tag("Veltrane.test.SomeConnection");
    Ptr<kestrel::iPropertyCollection> out;
    kestrel::Array<WideString> paths;
    const struct {
        const char* operation;
        std::function<void()> call;
    } cases[] = {
        {"findManagedObject", [&] { c.findManagedObject("Veltrane.x", u"a"); }},
        {"createManagedObject", [&] { c.createManagedObject("Veltrane.x", u"a"); }},
        {"relinquishManagedObject", [&] { c.relinquishManagedObject(nullptr); }},
        {"sendMessageToClient", [&] { c.sendMessageToClient(u"hello"); }},
        {"getJobHealthStatus", [&] { c.getJobHealthStatus(); }},
        {"getComponentInfo", [&] { c.getComponentInfo(); }},
        {"findComponentInfo", [&] { c.findComponentInfo(); }},
        {"_getComponentInfo", [&] { c._getComponentInfo(); }},
        {"_getComponentRunner", [&] { c._getComponentRunner(); }},
        {"_getCredentials", [&] { c._getCredentials(true); }},
        {"findData", [&] { c.findData(u"d", out); }},
        {"findResourceByName", [&] { c.findResourceByName(u"r", out); }},
        {"_getConnection", [&] { c._getConnection(tag, u"n"); }},
        {"_findConnection", [&] { c._findConnection(tag, u"n"); }},
        {"_registerConnection", [&] { c._registerConnection(tag, nullptr); }},
        {"_releaseConnection", [&] { c._releaseConnection(tag, u"n"); }},
        {"_clearConnections", [&] { c._clearConnections(); }},
        {"locateAbsolutePathList", [&] { c.locateAbsolutePathList(u"p", 2, paths); }},
        {"_addRef", [&] { c._addRef(nullptr); }},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(raised(each.call), kRefused) << each.operation;
    }
    // What a script may ask of any context answers without a job.
    EXPECT_EQ(c.getGlobalData(), nullptr);
    EXPECT_EQ(c.getLocalData(), nullptr);
    EXPECT_EQ(c._getServerConfigAndDB(), nullptr);
    EXPECT_EQ(c._getParentComponentInfo(1), nullptr);
    EXPECT_EQ(c._getNumberOfComponentInfoLevels(), 0u);
    EXPECT_FALSE(c.isDebugging());
    EXPECT_EQ(raised([&] { c.debugMessage(u"a", u"b"); }), "");
}

TEST(ValidationContext, ComponentParametersComeFromTheCollectionOrThePushedComponent) {
    const Ptr<CValidationContext> context = newContext();
    EXPECT_EQ(context->findComponentParameters(), nullptr);
    EXPECT_EQ(raised([&] { context->getComponentParameters(); }), kNoParameters);
    EXPECT_EQ(raised([&] { context->_getComponentParameters(); }), kNoParameters);

    const Ptr<CParameterCollection> own(CParameterCollection::newInstance());
    context->setParameters(own.get());
    EXPECT_EQ(context->getComponentParameters(), static_cast<const kestrel::iPropertyCollection*>(own.get()));

    const Ptr<ComponentWithParameters> component(ComponentWithParameters::newInstance());
    context->_pushComponentInfo(component.get(), nullptr);
    EXPECT_EQ(context->_getComponentParameters(),
              static_cast<kestrel::iPropertyCollection*>(component->parameters.get()));
    EXPECT_EQ(component->parameters->getContext(), static_cast<kestrel::iContext*>(context.get()));
    context->_popComponentInfo();
    EXPECT_EQ(component->parameters->getContext(), nullptr);
    EXPECT_NE(context->findComponentParameters(), nullptr) << "popping keeps the parameters";

    context->_pushComponentInfo(nullptr, nullptr);
    EXPECT_EQ(raised([&] { context->getComponentParameters(); }), kNoParameters);
}

TEST(ValidationContext, GlobalPropertiesAreHeldUntilReplaced) {
    const Ptr<CValidationContext> context = newContext();
    Ptr<CPropertyCollection> globals(CPropertyCollection::newInstance());
    context->setGlobalProperties(globals.get());
    EXPECT_EQ(globals->getRefCount(), 2u);
    EXPECT_EQ(context->getGlobalProperties(), static_cast<kestrel::iPropertyCollection*>(globals.get()));
    context->setGlobalProperties(nullptr);
    EXPECT_EQ(globals->getRefCount(), 1u);
    EXPECT_EQ(context->getGlobalProperties(), nullptr);
}

TEST(ValidationContext, PathsStayAsTheyAreAndCookiesAreLeftAlone) {
    const Ptr<CValidationContext> context = newContext();
    WideString path;
    EXPECT_TRUE(context->locateAbsolutePath(u"data/in.txt", path));
    EXPECT_EQ(std::u16string(path.c_str()), u"data/in.txt");
    context->constructAbsolutePath(u"out.txt", path);
    EXPECT_EQ(std::u16string(path.c_str()), u"out.txt");
    WideString redirect(u"kept");
    EXPECT_FALSE(context->setupTrivaultRedirect(redirect, u"https://example.invalid/", nullptr));
    EXPECT_EQ(std::u16string(redirect.c_str()), u"kept");

    Ptr<CPropertyCollection> cookies(CPropertyCollection::newInstance());
    cookies->define(u"session", u"1", 0);
    context->getCookies(u"https://example.invalid/", cookies.get());
    EXPECT_EQ(cookies->getSize(), 1u);
}

TEST(ValidationContext, FilesAreCopiedLocallyAndRemoteSourcesWithCollectionsAreRefused) {
    kestrel::test::TempFolder folder;
    std::ofstream(folder.pathOf("in.txt")) << "payload";
    const auto wide = [&](const char* name) {
        const std::string path = folder.pathOf(name);
        return std::u16string(path.begin(), path.end());
    };
    const std::u16string source = wide("in.txt");
    const std::u16string copy = wide("copy.txt");
    const std::u16string missing = wide("none.txt");
    const Ptr<CValidationContext> context = newContext();
    EXPECT_TRUE(context->copyURLEx(source.c_str(), copy.c_str(), nullptr, nullptr, nullptr, nullptr));
    std::ifstream copied(folder.pathOf("copy.txt"));
    std::string text;
    copied >> text;
    EXPECT_EQ(text, "payload");
    EXPECT_FALSE(context->copyURL(missing.c_str(), copy.c_str()));

    Ptr<CPropertyCollection> collection(CPropertyCollection::newInstance());
    EXPECT_EQ(raised([&] {
                  context->copyURLEx(u"https://example.invalid/f", copy.c_str(), collection.get(), nullptr, nullptr,
                                     nullptr);
              }),
              kRefused);
}

TEST(ValidationContext, IsMadeByItsTagAndCannotBeCloned) {
    kestrel::ObjPtr<kestrel::Object> made(kestrel::newInstance(kestrel::kValidationContextClassTag));
    ASSERT_NE(made->findAs(CValidationContext::Tag()), nullptr);
    EXPECT_NE(made->findAs(kestrel::iContext::Tag()), nullptr);
    EXPECT_EQ(raised([&] { kestrel::ObjPtr<kestrel::Object> copy(made->clone()); }), "Cannot clone CValidationContext");
}

}  // namespace

namespace {

// The seed a context's identifier stands for: 31 times the hash plus the low 8 bits of each unit.
std::uint32_t seedOf(const std::u16string& identifier) {
    std::uint32_t hash = 0;
    for (const char16_t unit : identifier) {
        hash = hash * 31u + (static_cast<std::uint32_t>(unit) & 0xFFu);
    }
    return hash;
}

TEST(ValidationContext, DrawsFromItsIdentifiersSeedAndMakesItsGeneratorsOnlyOnTheFirstDraw) {
    const Ptr<CValidationContext> context = newContext();
    zqRandom reference(105982390);
    reference.seed(static_cast<std::int32_t>(seedOf(context->getContextIdentifier())));
    kestrel::AllocFailure::start();
    const std::uint32_t bounds[] = {1000000, 0, 1, 7, 0xFFFFFFFFu, 1000000};
    for (const std::uint32_t bound : bounds) {
        const std::uint32_t expected = bound == 0 ? 0 : reference.next32() % bound;
        EXPECT_EQ(context->getRandom(bound), expected) << bound;
    }
    EXPECT_EQ(kestrel::AllocFailure::allocations(), 1u) << "one allocation, the generators, on the first draw";
    kestrel::AllocFailure::stop();
}

}  // namespace
