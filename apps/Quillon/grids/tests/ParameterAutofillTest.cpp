// The autofill rules: which of the autofill component's parameters fill which empty targets, and
// the question's short forms of their values.
#include <string>

#include <gtest/gtest.h>

#include "grids/model/ParameterAutofill.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/Constants.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "Xylem/ComponentInfo.h"
#include "zqParser/ParameterCollection.h"

namespace {

// Each UTF-16 unit is narrowed to one char, so the result matches the input only for ASCII text,
// which is all these tests compare. The pointer is tested before it is read, so a null buffer and
// an empty text both give an empty string.
std::string autofillText(const kestrel::WideString& text) {
    std::string out;
    for (const char16_t* p = text.c_str(); p != nullptr && *p != 0; ++p) {
        out += static_cast<char>(*p);
    }
    return out;
}

kestrel::Ptr<kestrel::CComponentInfo> autofillComponent() {
    EXPECT_NE(CParameterCollection::Tag().getName(), nullptr);
    kestrel::Ptr<kestrel::CComponentInfo> component(kestrel::CComponentInfo::newInstance());
    component->setName(u"Autofill parameters");
    return component;
}

// The value goes in through the component's separate value collection, which must already hold the
// name, so setParameter comes first. The defaults make a parameter that has something to offer;
// passing u"" as the value makes an empty target instead.
kestrel::iParameter* declare(kestrel::iComponentInfo& component, const char16_t* name, const char16_t* type = VLT_StringType,
                             int flags = 2, const char16_t* value = u"v") {
    kestrel::iParameter* parameter = component.setParameter(name, type, flags, u"", nullptr);
    component.getParameterValues()->get(name)->setValue(value);
    return parameter;
}

}  // namespace

// Only visible parameters of the user's own are offered, and only onto targets with no text.
TEST(ParameterAutofill, FillsOnlyEmptyTargetsFromVisibleParametersOfTheUsersOwn) {
    kestrel::Ptr<kestrel::CComponentInfo> source = autofillComponent();
    declare(*source, u"Server");
    declare(*source, u"Blank");
    // Flags 0 in place of the default 2 is all that sets this source apart from Server.
    declare(*source, u"Hidden", VLT_StringType, 0);
    // Flags and value equal those of Server, so only the user-implementation state can keep this
    // one out.
    declare(*source, u"Own")->setUserImpl(kestrel::UserImplState(1));
    declare(*source, VLT_Tempfiles);
    declare(*source, VLT_ComponentAttributes);
    declare(*source, VLT_CustomErrorTextUI);
    // The protocol declares no parameter of this name, so there is no target to fill.
    declare(*source, u"Missing");
    declare(*source, u"Kept");
    kestrel::Ptr<kestrel::CComponentInfo> protocol = autofillComponent();
    // The targets of the refused sources are empty too, so their absence from the result comes
    // from the source side and not from a target that already has text.
    for (const char16_t* name : {u"Server", u"Hidden", u"Own", VLT_Tempfiles, VLT_ComponentAttributes,
                                 VLT_CustomErrorTextUI}) {
        declare(*protocol, name, VLT_StringType, 2, u"");
    }
    declare(*protocol, u"Blank", VLT_StringType, 2, u"  ");  // blanks are a value
    declare(*protocol, u"Kept", VLT_StringType, 2, u"mine");
    std::string names;
    // Joining the names puts the whole outcome into one comparison: a wrongly offered Own would
    // show as "Server,Own" or the reverse.
    for (const autofill::Candidate& candidate : autofill::Candidates(*source, *protocol->getParameterValues())) {
        names += (names.empty() ? "" : ",") + autofillText(kestrel::WideString(candidate.target->getName()));
    }
    EXPECT_EQ(names, "Server");
}

TEST(ParameterAutofill, TheQuestionShowsEachValueShortAndAPasswordHidden) {
    kestrel::Ptr<kestrel::CComponentInfo> source = autofillComponent();
    // The target Key is declared as a string further down, so the mask follows the type of the
    // source. It has four asterisks for a value of six letters and so does not give away the
    // length.
    declare(*source, u"Key", VLT_PasswordType, 2, u"secret");
    // Twenty characters stay whole and twenty-one are cut to the first twenty plus three dots, so
    // the two values fix the limit from both sides.
    declare(*source, u"Twenty", VLT_StringType, 2, u"12345678901234567890");
    declare(*source, u"TwentyOne", VLT_StringType, 2, u"123456789012345678901");
    declare(*source, u"List");
    kestrel::StringArrayValue list;
    for (const char16_t* item : {u"a", u"b", u"c"}) {
        list.add(item);
    }
    source->getParameterValues()->get(u"List")->setValue(list);
    declare(*source, u"Bytes");
    const unsigned char raw[] = {1, 2};
    const kestrel::ByteArrayValue bytes(raw, 2);
    source->getParameterValues()->get(u"Bytes")->setValue(bytes);
    kestrel::Ptr<kestrel::CComponentInfo> protocol = autofillComponent();
    for (const char16_t* name : {u"Key", u"Twenty", u"TwentyOne", u"List", u"Bytes"}) {
        declare(*protocol, name, VLT_StringType, 2, u"");
    }
    const std::vector<autofill::Candidate> all = autofill::Candidates(*source, *protocol->getParameterValues());
    EXPECT_EQ(autofillText(autofill::Question(all)),
              "Autofill these parameters?\n\nKey: ****\nTwenty: 12345678901234567890\n"
              "TwentyOne: 12345678901234567890...\nList: a|b|c\nBytes: <byte array>\n");
    // A single candidate changes the heading to the singular, which has a space after its question
    // mark that the plural lacks.
    EXPECT_EQ(autofillText(autofill::Question({all.front()})), "Autofill this parameter? \n\nKey: ****\n");
    // ComponentName is given no component, only the text u, which it puts before the slash.
    EXPECT_EQ(autofillText(autofill::ComponentName(kestrel::WideString(u"u"))), "u/Autofill parameters");
}
