// Tests of the reserved parameter names and the implementation-parameter tests.
#include <gtest/gtest.h>

#include <string>

#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/Exception.h"
#include "kestrelTestSupport/DataDoubles.h"
#include "zqParser/ImplementationOptions.h"
#include "zqParserTestSupport/Text.h"

namespace implementationOptionsTest {

// A parameter with a user-implementation state and a GUID, whose base-implementation answer is set
// by the test and which records the component GUID it was asked with.
class ImplParameter final : public kestrel::test::TestParameter {
    KESTREL_CLASS(ImplParameter, kestrel::kNoPool)

    static ImplParameter* make(int userImpl, const char16_t* guid, bool baseImpl) {
        ImplParameter* parameter = newInstance();
        parameter->reset(u"p", nullptr);
        parameter->m_userImpl = static_cast<kestrel::UserImplState>(userImpl);
        parameter->m_guid = guid;
        parameter->m_baseImpl = baseImpl;
        return parameter;
    }

    kestrel::UserImplState getUserImpl() override { return m_userImpl; }
    const char16_t* getGuid() const override { return m_guid.c_str(); }
    bool isBaseImpl(const char16_t* componentGuid) const override {
        ++askedBaseImpl;
        askedWithNull = componentGuid == nullptr;
        return m_baseImpl;
    }

    mutable int askedBaseImpl = 0;
    mutable bool askedWithNull = false;

private:
    ImplParameter() = default;
    ImplParameter(const ImplParameter&) = default;
    ~ImplParameter() override = default;

    kestrel::UserImplState m_userImpl{};
    kestrel::WideString m_guid;
    bool m_baseImpl = false;
};

KESTREL_DEFINE_CLASS(ImplParameter, "Veltrane.test.ImplParameter", kestrel::test::TestParameter)

// A collection that claims one property more than it holds, so that visiting it fails.
class OverlongCollection final : public kestrel::test::TestCollection {
    KESTREL_CLASS(OverlongCollection, kestrel::kNoPool)

    static OverlongCollection* make() { return newInstance(); }
    std::uint32_t getSize() const override { return TestCollection::getSize() + 1; }

private:
    OverlongCollection() = default;
    OverlongCollection(const OverlongCollection&) = default;
    ~OverlongCollection() override = default;
};

KESTREL_DEFINE_CLASS(OverlongCollection, "Veltrane.test.OverlongCollection", kestrel::test::TestCollection)

}  // namespace implementationOptionsTest

namespace {

using implementationOptionsTest::ImplParameter;
using kestrel::Ptr;
using kestrel::test::TestCollection;
using kestrel::test::TestParameter;
using zqParserTest::narrow;
using Options = CImplementationOptions;

const char16_t* const kFirstSpecial = u"{A8B0E10B-C69D-4d10-9AF5-817246D227F0}";
const char16_t* const kSecondSpecial = u"{A8B0E10B-C691-4C10-9AF5-817256D207F0}";
const char16_t* const kOther = u"{11111111-2222-3333-4444-555555555555}";

struct NameBits {
    const char16_t* name;
    int bits;
};

// Every reserved name with all of its bits.
const NameBits kReservedNames[] = {
    {u"DerivedFrom", 1},
    {u"ComponentUsage", 1},
    {u"ProtocolComment", 1},
    {u"ComponentComment", 1},
    {u"ComponentAttributes", 1},
    {u"ComponentIcon", 1},
    {u"DataActionOnError", 1},
    {u"CustomErrorText", 19},
    {u"OnGeneralError", 19},
    {u"OnDataTypeError", 19},
    {u"On Data Type Error", 18},
    {u"On General Error", 18},
    {u"Custom Error Text", 18},
    {u"Error Handling", 18},
    {u"Registrant", 4},
    {u"Author", 4},
    {u"RegistrationDate", 4},
    {u"Date", 4},
    {u"Component Path", 4},
    {u"ComponentGUID", 4},
    {u"Component Type GUID", 4},
    {u"Runs on Client", 4},
    {u"Program Identifier", 4},
    {u"Date of Latest Version", 4},
    {u"Component Local ID", 4},
    {u"Component Full ID", 4},
    {u"Checkpoint Identifier", 4},
    {u"Pass Port Initial Expression", 8},
    {u"Pass Port Expression", 8},
    {u"Pass Port Final Expression", 8},
    {u"Fail Port Initial Expression", 8},
    {u"Fail Port Expression", 8},
    {u"Fail Port Final Expression", 8},
    {u"RunToCompletion", 16},
    {u"RunToCompletion Categorize Using", 16},
    {u"Parallel Processing Options", 16},
    {u"Parallel Processing Options Server Run On Grid", 16},
    {u"Parallel Processing Options Server Run On Grid Queue Name", 16},
    {u"Parallel Processing Options Server Run On Grid Grid Options", 16},
    {u"Parallel Processing Options Server Run On Grid Update Interval", 16},
    {u"Parallel Processing Options Single Threaded", 16},
    {u"Parallel Processing Options Server", 16},
    {u"Parallel Processing Options Batch Size", 16},
    {u"Parallel Processing Options Server Processes", 16},
    {u"Parallel Processing Options Preserve Order", 16},
    {u"Parallel Processing Options __PoolID", 16},
    {u"Parallel Processing Options Enable Pooling", 16},
};

TEST(ImplementationOptions, EveryReservedNameHasItsBits) {
    for (const NameBits& entry : kReservedNames) {
        EXPECT_EQ(Options::HasParameterOption(entry.name, 31), entry.bits) << narrow(entry.name);
    }
}

TEST(ImplementationOptions, OptionLookupMasksAndFoldsOnlyAsciiLetters) {
    struct Case {
        const char16_t* name;
        int mask;
        int expected;
    };
    const Case cases[] = {
        {u"ComponentGUID", 4, 4},
        {u"ComponentGUID", 15, 4},
        {u"componentguid", 4, 4},
        {u"ComponentGUID", 3, 0},
        {u"ComponentGUID ", 4, 0},
        {u" ComponentGUID", 4, 0},
        {nullptr, 31, 0},
        {u"", 31, 0},
        {u"OnGeneralError", 31, 19},
        {u"ONGENERALERROR", 6, 2},
        {u"Some Parameter", 31, 0},
        // The length and first and last letters of a reserved name are not enough.
        {u"ComponentGUIX", 31, 0},
        {u"ComponentXUID", 31, 0},
        {u"componentIcoN", 31, 1},
        // The length and first letter of one reserved name, the last letter of another.
        {u"ComponentPoint", 31, 0},
        {u"runs on clienT", 31, 4},
        // Only A-Z fold: a fullwidth letter is another name.
        {u"Dat\uFF45", 31, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Options::HasParameterOption(c.name, c.mask), c.expected)
            << (c.name != nullptr ? narrow(c.name) : "(null)") << " mask " << c.mask;
    }
}

TEST(ImplementationOptions, ShorthandTestsAndInternalNames) {
    EXPECT_TRUE(Options::IsObsolete(u"OnGeneralError"));
    EXPECT_TRUE(Options::IsErrorHandling(u"OnGeneralError"));
    EXPECT_FALSE(Options::IsInformation(u"OnGeneralError"));
    EXPECT_FALSE(Options::IsDebug(u"OnGeneralError"));
    EXPECT_TRUE(Options::IsRuntime(u"OnGeneralError"));
    EXPECT_TRUE(Options::IsInformation(u"date"));
    EXPECT_TRUE(Options::IsDebug(u"Pass Port Expression"));

    // A run-time setting alone is not internal.
    EXPECT_FALSE(Options::isInternal(u"Parallel Processing Options"));
    EXPECT_FALSE(Options::isInternal(u"RunToCompletion"));
    EXPECT_TRUE(Options::isInternal(u"Date"));
    EXPECT_TRUE(Options::isInternal(u"Fail Port Expression"));
    EXPECT_TRUE(Options::isInternal(u"ComponentIcon"));
    EXPECT_TRUE(Options::isInternal(u"Error Handling"));
    EXPECT_FALSE(Options::isInternal(u"Threshold"));
    EXPECT_FALSE(Options::isInternal(nullptr));
}

TEST(ImplementationOptions, ImplementationNames) {
    for (const char16_t* name : {u"ComponentHelp", u"ComponentGUID", u"DerivedFrom", u"Registrant",
                                 u"RegistrationDate", u"RegistrationVersion", u"ComponentRevision", u"Protocol Options",
                                 u"component path"}) {
        EXPECT_TRUE(Options::IsImplParam(name)) << narrow(name);
    }
    EXPECT_FALSE(Options::IsImplParam(u"Author"));
    EXPECT_FALSE(Options::IsImplParam(u"ComponentHelp "));
    EXPECT_FALSE(Options::IsImplParam(nullptr));
}

// A parent collection, or none, with the given "ComponentGUID" (none when null).
Ptr<TestCollection> parentWith(const char16_t* componentGuid) {
    Ptr<TestCollection> parent = TestCollection::makeOfParameters();
    parent->add(u"x", u"1");
    if (componentGuid != nullptr) {
        parent->add(VLT_ComponentGUID, componentGuid);
    }
    return parent;
}

TEST(ImplementationOptions, BaseImplementationComparesTheDefiningComponent) {
    struct Case {
        const char* what;
        const char16_t* ownGuid;
        const char16_t* componentGuid;
        bool hasParent;
        const char16_t* parentGuid;
        bool plainName;        // the answer for an ordinary name
    };
    const Case cases[] = {
        {"no own GUID", nullptr, kOther, false, nullptr, false},
        {"empty own GUID", u"", kOther, false, nullptr, false},
        {"another component", kFirstSpecial, kOther, false, nullptr, true},
        {"the same component in other letter case", u"{abc-def}", u"{ABC-DEF}", false, nullptr, false},
        {"second special on the first", kSecondSpecial, kFirstSpecial, false, nullptr, false},
        {"first special on the second", kFirstSpecial, kSecondSpecial, false, nullptr, true},
        // Without a component GUID the parent's counts.
        {"parent of another component", kOther, nullptr, true, kFirstSpecial, true},
        {"parent of another component, empty GUID given", kOther, u"", true, kFirstSpecial, true},
        {"parent of the same component", u"{abc}", nullptr, true, u"{ABC}", false},
        {"parent of the first special", kSecondSpecial, nullptr, true, kFirstSpecial, false},
        {"parent without a GUID", kOther, nullptr, true, nullptr, false},
        {"parent with an empty GUID", kOther, nullptr, true, u"", false},
        {"no parent", kOther, nullptr, false, nullptr, false},
        // A given component GUID wins over the parent's.
        {"given GUID over the parent's", kOther, kOther, true, kFirstSpecial, false},
    };
    for (const Case& c : cases) {
        const Ptr<TestCollection> parent = c.hasParent ? parentWith(c.parentGuid) : Ptr<TestCollection>();
        EXPECT_EQ(Options::isBaseImpl(u"Threshold", c.ownGuid, c.componentGuid, parent.get()), c.plainName) << c.what;
        // An implementation name always is one.
        EXPECT_TRUE(Options::isBaseImpl(u"ComponentHelp", c.ownGuid, c.componentGuid, parent.get())) << c.what;
    }
}

TEST(ImplementationOptions, ImplementationFollowsTheUserImplementationState) {
    // Marked: whatever the name and GUIDs.
    EXPECT_TRUE(Options::isImplementation(kestrel::UserImplState{1}, u"Threshold", kOther, kOther, nullptr));
    // Marked as the author's: false even for an implementation name of another component.
    for (const int state : {0, 2}) {
        EXPECT_FALSE(Options::isImplementation(kestrel::UserImplState{state}, u"ComponentGUID", kOther, kFirstSpecial,
                                               nullptr));
    }
    // Unmarked: the base-implementation answer.
    EXPECT_TRUE(Options::isImplementation(kestrel::UserImplState{-1}, u"Threshold", kOther, kFirstSpecial, nullptr));
    EXPECT_FALSE(Options::isImplementation(kestrel::UserImplState{-1}, u"Threshold", kOther, kOther, nullptr));
    EXPECT_TRUE(Options::isImplementation(kestrel::UserImplState{-1}, u"Registrant", kOther, kOther, nullptr));
}

TEST(ImplementationOptions, UserInterfaceImplementation) {
    struct Case {
        int userImpl;
        const char16_t* guid;
        bool baseImpl;
        bool expected;
        bool asksBase;
    };
    const Case cases[] = {
        {1, kOther, false, true, false},
        {0, VLT_ProtocolGUID, true, false, false},
        {-1, u"{7b3502d7-fa57-4eb5-838b-fe6ab0bf0e69}", true, true, true},
        {-1, VLT_SubprotocolGUID, true, true, true},
        {-1, VLT_ProtocolGUID, false, false, true},
        {-1, kOther, true, false, false},
        {-1, nullptr, true, false, false},
    };
    for (const Case& c : cases) {
        const Ptr<ImplParameter> parameter = ImplParameter::make(c.userImpl, c.guid, c.baseImpl);
        EXPECT_EQ(Options::isUIImpl(*parameter), c.expected) << c.userImpl << " " << narrow(c.guid);
        EXPECT_EQ(parameter->askedBaseImpl, c.asksBase ? 1 : 0);
        if (c.asksBase) {
            EXPECT_TRUE(parameter->askedWithNull);
        }
    }
}

TEST(ImplementationOptions, FindsTheFirstAliasParameterOfTheName) {
    const Ptr<TestCollection> collection = TestCollection::make();
    collection->add(u"Plain", u"target");  // a property, not a parameter
    collection->add(TestParameter::make(u"Text", u"target", u"StringType"));
    collection->add(TestParameter::make(u"Untyped", u"target"));
    TestParameter* alias = collection->add(TestParameter::make(u"Alias", u"TARGET", u"linkaliasparametertype"));
    collection->add(TestParameter::make(u"Later", u"target", VLT_LinkAliasParameterType));
    TestParameter* empty = collection->add(TestParameter::make(u"Empty", u"", VLT_LinkAliasParameterType));

    EXPECT_EQ(Options::findAliasedProperty(*collection, u"Target"), alias);
    EXPECT_EQ(Options::findAliasedProperty(*collection, u"none"), nullptr);
    // A null or empty name finds the first alias with an empty value.
    EXPECT_EQ(Options::findAliasedProperty(*collection, u""), empty);
    EXPECT_EQ(Options::findAliasedProperty(*collection, nullptr), empty);
    const Ptr<TestCollection> none = TestCollection::make();
    EXPECT_EQ(Options::findAliasedProperty(*none, u"Target"), nullptr);
}

TEST(ImplementationOptions, AliasLookupFailuresNameTheParameterClass) {
    const Ptr<implementationOptionsTest::OverlongCollection> collection =
        implementationOptionsTest::OverlongCollection::make();
    try {
        Options::findAliasedProperty(*collection, u"Target");
        FAIL() << "nothing thrown";
    } catch (const kestrel::Exception& e) {
        bool named = false;
        for (unsigned int i = 0; i < e.getMessageTotal(); ++i) {
            named = named || narrow(e.getErrorMessage(i)).find("CParameter::findAliasedProperty") != std::string::npos;
        }
        EXPECT_TRUE(named) << narrow(e.what());
    }
}

}  // namespace
