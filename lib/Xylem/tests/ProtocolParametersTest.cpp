// Tests of a protocol's parameters: name classifications, run options applied by loose names,
// run-time ids, and renames and deletes that keep the members' promotion links right.
#include <gtest/gtest.h>

#include <string>

#include "Xylem/ProtocolInfo.h"
#include "kestrel/Value.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "zqParser/ParameterCollection.h"
#include "zqcore/ServerConfig.h"
#include "zqcore/Settings.h"
#include "ProtocolFixture.h"

namespace {

using kestrel::CComponentInfo;
using kestrel::CProtocolInfo;
using kestrel::Ptr;
using kestrel::WideString;

using xylem_test::kVisible;
using xylem_test::newProtocol;

Ptr<CComponentInfo> newMember(CProtocolInfo& protocol, const char16_t* name) {
    Ptr<CComponentInfo> member(CComponentInfo::newInstance());
    member->setName(name);
    protocol.addComponent(member.get(), true);
    return member;
}

void add(kestrel::iComponentInfo& component, const char16_t* name, const char16_t* value, int flags = kVisible,
         const char16_t* type = u"StringType") {
    component.setParameter(name, type, flags, nullptr, nullptr);
    component.getParameterValues()->get(name)->setValue(value);
}

std::u16string valueOrMissing(const kestrel::iComponentInfo& component, const char16_t* name) {
    const kestrel::iProperty* property = component.getParameterValues()->find(name);
    if (property == nullptr) {
        return u"<missing>";
    }
    WideString text;
    property->getRawValue().getString(text);
    return text.c_str() == nullptr ? u"" : text.c_str();
}

TEST(ProtocolParameters, InfrastructureNames) {
    const struct {
        const char16_t* name;
        bool infrastructure;
    } cases[] = {
        {u"resultfiles", true}, {u"QUEUE NAME", true}, {u"Queue  Name", false},
        {u"IsTemplateProtocol", true}, {u"Threshold", false}, {nullptr, false},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(CProtocolInfo::isInfrastructureParam(row.name), row.infrastructure)
            << (row.name == nullptr ? "null" : "");
    }
}

TEST(ProtocolParameters, TopLevelNamesLeaveOutBuiltInAndServerConfigurationNames) {
    kestrel::test::TempFolder temp;
    kestrel::test::ScopedEnv config("XDG_CONFIG_HOME", temp.path().c_str());
    zqSettings::SetValue(zqServerConfig::KeyPath, u"SiteMirror", zqSettingValue::ofText(u"on"));
    Ptr<CProtocolInfo> protocol = newProtocol();
    add(*protocol, u"servername", u"");
    add(*protocol, u"SITEMIRROR", u"");
    add(*protocol, u"Threshold", u"");
    const kestrel::iPropertyCollection* values = protocol->getParameterValues();
    EXPECT_FALSE(CProtocolInfo::isTopLevelProtocolParam(values->get(u"servername")));
    EXPECT_FALSE(CProtocolInfo::isTopLevelProtocolParam(values->get(u"SITEMIRROR")));
    EXPECT_TRUE(CProtocolInfo::isTopLevelProtocolParam(values->get(u"Threshold")));
}

TEST(ProtocolParameters, ApplyParametersByLooseNames) {
    Ptr<CProtocolInfo> protocol = newProtocol();
    add(*protocol, u"Hidden", u"h", 0);
    add(*protocol, u"ResultFiles", u"r");
    add(*protocol, u"First Visible", u"f");
    add(*protocol, u"Max Hits", u"1");
    add(*protocol, u"Low Score", u"2", 0);
    Ptr<CProtocolInfo> options = newProtocol();
    add(*options, u"?", u"question");
    add(*options, u"max-hits", u"10");
    add(*options, u"low-score", u"20");
    add(*options, u"Brand New", u"x");
    protocol->applyParameters(options->getParameterValues());
    EXPECT_EQ(valueOrMissing(*protocol, u"Hidden"), u"h");
    EXPECT_EQ(valueOrMissing(*protocol, u"ResultFiles"), u"r");
    EXPECT_EQ(valueOrMissing(*protocol, u"First Visible"), u"question");
    EXPECT_EQ(valueOrMissing(*protocol, u"Max Hits"), u"10");
    EXPECT_EQ(valueOrMissing(*protocol, u"Low Score"), u"2");
    EXPECT_EQ(valueOrMissing(*protocol, u"low-score"), u"20");
    EXPECT_EQ(valueOrMissing(*protocol, u"Brand New"), u"x");
    EXPECT_EQ(std::u16string(protocol->findParameter(u"Brand New")->getType()), u"StringType");
}

TEST(ProtocolParameters, RuntimeIdsOfTheMembers) {
    Ptr<CProtocolInfo> protocol = newProtocol();
    Ptr<CComponentInfo> a = newMember(*protocol, u"A");
    Ptr<CComponentInfo> b = newMember(*protocol, u"B");
    protocol->confirmComponentIDs(true, nullptr);
    EXPECT_EQ(std::u16string(a->getRuntimeID()), u"0");
    EXPECT_EQ(std::u16string(b->getRuntimeID()), u"1");
    protocol->confirmComponentIDs(true, u"7");
    EXPECT_EQ(std::u16string(b->getRuntimeID()), u"7:1");
    protocol->setRuntimeID(u"3:4");
    protocol->confirmComponentIDs(true, nullptr);
    EXPECT_EQ(std::u16string(a->getRuntimeID()), u"3:4:0");
}

TEST(ProtocolParameters, RenameAndDeleteKeepTheLinksRight) {
    Ptr<CProtocolInfo> protocol = newProtocol();
    Ptr<CComponentInfo> a = newMember(*protocol, u"A");
    Ptr<CComponentInfo> b = newMember(*protocol, u"B");
    add(*a, u"Width", u"7", kVisible, u"LongType");
    add(*b, u"Size", u"8", kVisible, u"LongType");
    ASSERT_TRUE(a->promoteParameter(u"Width", u"Outer", protocol.get(), false));
    ASSERT_TRUE(b->promoteParameter(u"Size", u"Outer", protocol.get(), false));

    protocol->renameParameter(u"Outer", u"Renamed");
    EXPECT_EQ(valueOrMissing(*a, u"Width"), u"Renamed");
    EXPECT_EQ(valueOrMissing(*b, u"Size"), u"Renamed");
    EXPECT_NE(protocol->findParameter(u"Renamed"), nullptr);

    protocol->deleteParameter(u"Renamed");
    EXPECT_EQ(protocol->findParameter(u"Renamed"), nullptr);
    EXPECT_EQ(std::u16string(a->findParameter(u"Width")->getType()), u"LongType");
    EXPECT_EQ(std::u16string(b->findParameter(u"Size")->getType()), u"LongType");
}

}  // namespace
