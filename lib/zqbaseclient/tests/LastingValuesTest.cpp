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

// The name is the same for every property, so two stored forms can differ only by what a test puts
// in afterwards.
Ptr<CProperty> newProperty() {
    Ptr<CProperty> property(CProperty::newInstance());
    property->SetName(u"Width");
    return property;
}

// Gives the whole stored form at one fixed stream version, so comparing two results covers
// everything the property writes, not just its value.
Bytes serialized(const CProperty& property) {
    VectorOutput out(zqtest::kStreamVersion);
    property.serialize(out);
    return out.m_bytes;
}

kestrel::Array<kestrel::WideString> list(std::initializer_list<const char16_t*> texts) {
    kestrel::Array<kestrel::WideString> out;
    for (const char16_t* text : texts) {
        // A null pointer becomes a default-constructed string instead of going through the text
        // constructor, so a list can hold both u"" and a null entry.
        out.add(text != nullptr ? kestrel::WideString(text) : kestrel::WideString());
    }
    return out;
}

// Two ways to give a property the same value: through the lasting helpers and through plain
// setValue. The label goes into the trace, so a failure tells which pair differed.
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
        // Only the first property already holds a value, a double, so the lasting value has to
        // replace one of another type here, while the second starts fresh.
        first->setValue(2.5);
        c.lasting(*first);
        c.lasting(*second);
        c.ordinary(*ordinary);
        EXPECT_TRUE(first->SharesValue());
        // Addresses are compared, not contents: two equal but separate objects would fail here.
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
    // One character more than the limit constant, the shortest text that is over it.
    const std::u16string longText(zqb::kLongestLastingText + 1, u'x');
    Ptr<CProperty> first = newProperty();
    Ptr<CProperty> second = newProperty();
    zqb::SetLastingText(*first, longText.c_str());
    zqb::SetLastingText(*second, longText.c_str());
    EXPECT_FALSE(first->SharesValue());
    EXPECT_NE(&first->getValue(), &second->getValue());
    kestrel::WideString text;
    first->getValue().getString(text);
    // Going over the limit costs only the sharing; the text must come back whole, not cut at the
    // limit.
    EXPECT_EQ(std::u16string(text.c_str()), longText);

    Ptr<CProperty> readOnly = newProperty();
    readOnly->setValue(u"ComponentNode");
    // The value goes in before the flag, because a property marked ReadOnly refuses a different
    // value, as the two throws below expect.
    readOnly->setMetaDataFlags(MetaDataFlags(MetaDataFlags::ReadOnly));
    zqb::SetLastingText(*readOnly, u"ComponentNode");  // equal: accepted as setValue accepts it
    // Accepting the equal text must not swap the property's own object for the shared one.
    EXPECT_FALSE(readOnly->SharesValue());
    EXPECT_THROW(zqb::SetLastingText(*readOnly, u"other"), kestrel::Exception);
    // ShareValue is called directly, so the refusal must also hold when the helper is bypassed.
    EXPECT_THROW(readOnly->ShareValue(kestrel::StringValue(u"other")), kestrel::Exception);
    // After both refused calls the earlier value must still be there; a throw that came after the
    // assignment would show here.
    readOnly->getValue().getString(text);
    EXPECT_EQ(std::u16string(text.c_str()), u"ComponentNode");
}

// A shared metadata list is read and stored as a list of the property's own would be; a change, a
// copy and a read of a stored form each leave it as it was.
TEST(LastingValues, ASharedMetaDataListIsCopiedBeforeAnyChange) {
    // The callback fills the list that is kept under this key. Each entry is defined with a null
    // text first and then given a lasting value.
    const kestrel::iPropertyCollection* lasting = zqb::LastingMetaData(u"lasting test list", [](auto& list) {
        zqb::SetLastingText(*list.define(u"Original", static_cast<const char16_t*>(nullptr), 0), u"Stored");
        zqb::SetLastingInteger(*list.define(u"Flags", static_cast<const char16_t*>(nullptr), 0), 5);
    });
    ASSERT_NE(lasting, nullptr);
    // The key alone decides: the same pointer comes back and the second callback must not run,
    // though it differs from the first.
    EXPECT_EQ(zqb::LastingMetaData(u"lasting test list", [](auto&) { FAIL() << "made twice"; }), lasting);

    Ptr<CProperty> first = newProperty();
    Ptr<CProperty> second = newProperty();
    Ptr<CProperty> ordinary = newProperty();
    // Both properties get the same flags word before any metadata, so the later comparison shows
    // whether attaching the shared list, which has an entry named Flags, disturbs it.
    first->setMetaDataFlags(MetaDataFlags(2));
    ordinary->setMetaDataFlags(MetaDataFlags(2));
    zqb::ShareLastingMetaData(*first, *lasting);
    zqb::ShareLastingMetaData(*second, *lasting);
    // The same two entries, in the same order, go into a list of the property's own, to give the
    // bytes the shared one must match.
    ordinary->getMetaData()->define(u"Original", u"Stored", 0);
    ordinary->getMetaData()->define(u"Flags", kestrel::IntegerValue(5), 0);
    EXPECT_TRUE(first->SharesMetaData());
    EXPECT_EQ(first->findMetaData(), lasting);
    EXPECT_EQ(first->getMetaDataFlags().getWord(), ordinary->getMetaDataFlags().getWord())
        << "the flags word is the property's";
    EXPECT_EQ(serialized(*first), serialized(*ordinary));

    // A copy shares the list; a change through getMetaData is the changed property's alone.
    Ptr<CProperty> copy(new CProperty(*first));
    EXPECT_EQ(copy->findMetaData(), lasting);
    // getMetaData is the way to change metadata, so calling it on a sharing property first gives
    // that property its own list; findMetaData, used for the checks, leaves the sharing in place.
    first->getMetaData()->get(u"Original")->setValue(u"Changed");
    EXPECT_FALSE(first->SharesMetaData());
    EXPECT_NE(first->findMetaData(), lasting);
    kestrel::WideString text;
    lasting->get(u"Original")->getValue().getString(text);
    EXPECT_EQ(std::u16string(text.c_str()), u"Stored");
    EXPECT_EQ(second->findMetaData(), lasting);

    // Reading a stored form replaces the shared list, which stays as it was.
    kestrel::test::VectorInput in(serialized(*first), zqtest::kStreamVersion);
    // The bytes come from the first property after its change, so "Changed" can only have arrived
    // by reading, while the second property still shares the list when the read begins.
    second->deserialize(in);
    EXPECT_FALSE(second->SharesMetaData());
    second->findMetaData()->get(u"Original")->getValue().getString(text);
    EXPECT_EQ(std::u16string(text.c_str()), u"Changed");
    // Still the two entries the callback defined: the read added nothing to the shared list.
    EXPECT_EQ(lasting->getSize(), 2u);
    second->clearMetaData();
    EXPECT_EQ(second->findMetaData(), nullptr);
    // The copy was taken from the first property while it shared, and neither that property's
    // later change nor the second's read and clear moves it off the list.
    EXPECT_EQ(copy->findMetaData(), lasting);
}

}  // namespace lasting_test
