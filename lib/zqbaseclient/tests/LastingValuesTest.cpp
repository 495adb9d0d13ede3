// The lasting values: equal values given to many properties are one object, read and stored as
// the value setValue would have made.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kestrel/IntegerValue.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrelTestSupport/ValueTestSupport.h"
#include "zqbaseclient/LastingValues.h"
#include "zqbaseclient/Property.h"
#include "zqbaseclientTestSupport/DataTestSupport.h"

namespace lasting_test {

using kestrel::MetaDataFlags;
using kestrel::Ptr;
using kestrel::test::Bytes;
using kestrel::test::VectorOutput;

Ptr<CProperty> newProperty() {
    Ptr<CProperty> property(CProperty::newInstance());
    property->SetName(u"Width");
    return property;
}

Bytes serialized(const CProperty& property) {
    VectorOutput out(zqtest::kStreamVersion);
    property.serialize(out);
    return out.m_bytes;
}

kestrel::Array<kestrel::WideString> list(std::initializer_list<const char16_t*> texts) {
    kestrel::Array<kestrel::WideString> out;
    for (const char16_t* text : texts) {
        out.add(text != nullptr ? kestrel::WideString(text) : kestrel::WideString());
    }
    return out;
}

struct Case {
    const char* what;
    std::function<void(kestrel::iProperty&)> lasting;
    std::function<void(kestrel::iProperty&)> ordinary;
};

const std::vector<Case>& cases() {
    static const std::vector<Case> made = {
        {"text", [](kestrel::iProperty& p) { zqb::SetLastingText(p, u"ComponentNode"); },
         [](kestrel::iProperty& p) { p.setValue(u"ComponentNode"); }},
        {"empty text", [](kestrel::iProperty& p) { zqb::SetLastingText(p, u""); },
         [](kestrel::iProperty& p) { p.setValue(u""); }},
        {"null text", [](kestrel::iProperty& p) { zqb::SetLastingText(p, nullptr); },
         [](kestrel::iProperty& p) { p.setValue(static_cast<const char16_t*>(nullptr)); }},
        {"integer", [](kestrel::iProperty& p) { zqb::SetLastingInteger(p, 5); },
         [](kestrel::iProperty& p) { p.setValue(kestrel::IntegerValue(5)); }},
        {"list", [](kestrel::iProperty& p) { zqb::SetLastingTexts(p, list({u"100", u"", nullptr, u"Generic"})); },
         [](kestrel::iProperty& p) { p.setValue(kestrel::StringArrayValue(list({u"100", u"", nullptr, u"Generic"}))); }},
        {"empty list", [](kestrel::iProperty& p) { zqb::SetLastingTexts(p, list({})); },
         [](kestrel::iProperty& p) { p.setValue(kestrel::StringArrayValue(list({}))); }},
    };
    return made;
}

TEST(LastingValues, EqualValuesAreOneObjectStoredAsSetValueWouldStoreThem) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        Ptr<CProperty> first = newProperty();
        Ptr<CProperty> second = newProperty();
        Ptr<CProperty> ordinary = newProperty();
        first->setValue(2.5);
        c.lasting(*first);
        c.lasting(*second);
        c.ordinary(*ordinary);
        EXPECT_TRUE(first->SharesValue());
        EXPECT_EQ(&first->getValue(), &second->getValue());
        EXPECT_EQ(serialized(*first), serialized(*ordinary));
    }
    // Values that differ only in null against empty are not confused.
    Ptr<CProperty> empty = newProperty();
    Ptr<CProperty> none = newProperty();
    zqb::SetLastingText(*empty, u"");
    zqb::SetLastingText(*none, nullptr);
    EXPECT_NE(&empty->getValue(), &none->getValue());
}

TEST(LastingValues, LongTextsAndReadOnlyPropertiesKeepTheirOwnValue) {
    const std::u16string longText(zqb::kLongestLastingText + 1, u'x');
    Ptr<CProperty> first = newProperty();
    Ptr<CProperty> second = newProperty();
    zqb::SetLastingText(*first, longText.c_str());
    zqb::SetLastingText(*second, longText.c_str());
    EXPECT_FALSE(first->SharesValue());
    EXPECT_NE(&first->getValue(), &second->getValue());
    kestrel::WideString text;
    first->getValue().getString(text);
    EXPECT_EQ(std::u16string(text.c_str()), longText);

    Ptr<CProperty> readOnly = newProperty();
    readOnly->setValue(u"ComponentNode");
    readOnly->setMetaDataFlags(MetaDataFlags(MetaDataFlags::ReadOnly));
    zqb::SetLastingText(*readOnly, u"ComponentNode");  // equal: accepted as setValue accepts it
    EXPECT_FALSE(readOnly->SharesValue());
    EXPECT_THROW(zqb::SetLastingText(*readOnly, u"other"), kestrel::Exception);
    EXPECT_THROW(readOnly->ShareValue(kestrel::StringValue(u"other")), kestrel::Exception);
    readOnly->getValue().getString(text);
    EXPECT_EQ(std::u16string(text.c_str()), u"ComponentNode");
}

}  // namespace lasting_test
