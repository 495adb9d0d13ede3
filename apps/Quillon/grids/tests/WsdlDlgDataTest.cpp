// The newer SOAP connector's dialog values over real parameter collections: what is read at the
// start and after a method's definition, what OK writes back, and when OK is allowed.
#include <string>

#include <gtest/gtest.h>

#include "grids/model/WsdlDlgData.h"
#include "kestrel/Constants.h"
#include "kestrel/Ptr.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "zqParser/ParameterCollection.h"

namespace {

using DlgText = wsdldlg::Text;

// A null text counts as empty. Each character is cut to one byte, which is enough for the plain
// ASCII texts used in these tests.
std::string dlgNarrow(const DlgText& text) {
    std::string out;
    for (const char16_t* at = text.c_str() != nullptr ? text.c_str() : u""; *at != 0; ++at) {
        out += static_cast<char>(*at);
    }
    return out;
}

// A missing property gives "(none)", so it can be told apart from one that exists with an empty
// value.
std::string valueOf(CParameterCollection& collection, const char16_t* name) {
    kestrel::iProperty* property = collection.find(name);
    if (property == nullptr) {
        return "(none)";
    }
    DlgText text;
    property->getValue().getString(text);
    return dlgNarrow(text);
}

// Each member becomes a string parameter of its own with its value, and its name is then added to
// the group. Both halves are needed: the group lists names, while values are read from the
// collection.
void addGroup(CParameterCollection& collection, const char16_t* group,
              std::initializer_list<std::pair<const char16_t*, const char16_t*>> members) {
    kestrel::iParameter* parameter = collection.declare(group);
    parameter->setType(VLT_GroupType);
    auto* list = static_cast<kestrel::iGroupParameter*>(parameter->getAs(kestrel::iGroupParameter::Tag()));
    for (const auto& [name, value] : members) {
        collection.declare(name)->setType(VLT_StringType);
        collection.get(name)->setValue(value);
        list->addMember(name);
    }
}

// A method's prepared definition: its texts and its request group; every connector has WS-Security.
kestrel::Ptr<CParameterCollection> definition(const char16_t* endpoint,
                                              std::initializer_list<std::pair<const char16_t*, const char16_t*>> request) {
    kestrel::Ptr<CParameterCollection> made(CParameterCollection::newInstance());
    // Six texts are set, and only the endpoint differs between definitions; a changed endpoint can
    // therefore be traced to the definition it came from.
    for (const auto& [name, value] : {std::pair{VLT_Soap_WSDL, u"http://h/calc?wsdl"}, std::pair{VLT_Soap_Endpoint, endpoint},
                                      std::pair{VLT_Soap_Action, u"urn:act"}, std::pair{VLT_Soap_MethodNamespace, u"urn:ns"},
                                      std::pair{VLT_Soap_Port, u"CalcSoap"}, std::pair{VLT_Soap_MethodName, u"Add"}}) {
        made->declare(name)->setType(VLT_StringType);
        made->get(name)->setValue(value);
    }
    addGroup(*made, u"SOAP Request", request);
    // The user is left empty here, so a name found there later must have come from the dialog's
    // own security collection.
    addGroup(*made, u"WS-Security", {{u"WS-Security User", u""}});
    return made;
}

TEST(WsdlDlgData, OpeningReadsEverythingAndANewMethodKeepsWhatItShares) {
    kestrel::Ptr<CParameterCollection> stored = definition(u"http://stored/", {{u"SOAP Request a", u"1"}});
    kestrel::Ptr<CParameterCollection> request(CParameterCollection::newInstance());
    kestrel::Ptr<CParameterCollection> security(CParameterCollection::newInstance());
    wsdldlg::DlgData data;
    // With both flags true, as on opening, the texts and groups are taken over from the component.
    // The call further down passes false for both, as after a change of method.
    wsdldlg::GetDlgDataFromComponentParameters(stored.get(), data, *request, *security, true, true);
    EXPECT_EQ(dlgNarrow(data.loadedWsdl), "http://h/calc?wsdl");
    EXPECT_EQ(dlgNarrow(data.port), "CalcSoap");
    EXPECT_EQ(dlgNarrow(data.method), "Add");
    EXPECT_EQ(dlgNarrow(data.endpoint), "http://stored/");
    EXPECT_EQ(valueOf(*request, u"SOAP Request a"), "1");

    // The user types values, then another method's definition comes in.
    request->get(u"SOAP Request a")->setValue(u"typed");
    security->get(u"WS-Security User")->setValue(u"ann");
    // The new spelling differs from the definition's only in letter case, which is enough to show
    // below which of the two ends up in the definition.
    data.loadedWsdl = DlgText(u"http://h/calc?WSDL");
    // Parameter a exists in both definitions with different values and b only in this one, so
    // keeping and adding are tested by the same call.
    kestrel::Ptr<CParameterCollection> next =
        definition(u"http://next/", {{u"SOAP Request a", u"0"}, {u"SOAP Request b", u"2"}});
    wsdldlg::GetDlgDataFromComponentParameters(next.get(), data, *request, *security, false, false);
    EXPECT_EQ(valueOf(*request, u"SOAP Request a"), "typed") << "a shared request parameter keeps its value";
    EXPECT_EQ(valueOf(*request, u"SOAP Request b"), "2") << "a new one comes with the definition's";
    EXPECT_EQ(valueOf(*security, u"WS-Security User"), "ann") << "the security settings survive the change";
    EXPECT_EQ(dlgNarrow(data.endpoint), "http://stored/") << "a typed endpoint stays without overwriting";
    // Data flows both ways in this call: the definition fills the dialog's groups, and the
    // dialog's loaded WSDL is written into the definition.
    EXPECT_EQ(valueOf(*next, VLT_Soap_WSDL), "http://h/calc?WSDL") << "the loaded WSDL goes into the definition";
    EXPECT_EQ(dlgNarrow(data.method), "Add") << "port and method are the dialog's own after opening";

    // OK writes the dialog's groups and texts back.
    data.action = DlgText(u"urn:typed");
    // Before this call the definition still has "0" for a, an empty user and its own endpoint, so
    // each value checked below must have been written by it.
    wsdldlg::WriteBackToComponent(*next, data, *request, *security);
    EXPECT_EQ(valueOf(*next, u"SOAP Request a"), "typed");
    EXPECT_EQ(valueOf(*next, u"WS-Security User"), "ann");
    EXPECT_EQ(valueOf(*next, VLT_Soap_Action), "urn:typed");
    EXPECT_EQ(valueOf(*next, VLT_Soap_Endpoint), "http://stored/");
}

TEST(WsdlDlgData, WithoutAComponentTheTextsAndTheRequestAreEmptied) {
    kestrel::Ptr<CParameterCollection> request(CParameterCollection::newInstance());
    kestrel::Ptr<CParameterCollection> security(CParameterCollection::newInstance());
    // The collection and the texts start out filled, because emptying could not be told from doing
    // nothing otherwise.
    addGroup(*request, u"SOAP Request", {{u"SOAP Request a", u"1"}});
    wsdldlg::DlgData data;
    data.endpoint = DlgText(u"e");
    data.port = DlgText(u"p");
    wsdldlg::GetDlgDataFromComponentParameters(nullptr, data, *request, *security, true, true);
    EXPECT_EQ(dlgNarrow(data.endpoint), "");
    EXPECT_EQ(dlgNarrow(data.port), "");
    // A size of zero means that the group parameter has gone as well as its member.
    EXPECT_EQ(request->getSize(), 0u);
}

TEST(WsdlDlgData, OkNeedsTheLoadedWsdlInTheField) {
    struct Row {
        const char16_t* loaded;
        const char16_t* field;
        bool allowed;
        const char* why;
    };
    // The rows pin three rules: letter case is ignored, a different address is refused, and two
    // empty texts are refused although they are equal.
    const Row rows[] = {
        {u"http://h/a?wsdl", u"http://h/a?wsdl", true, "the loaded one"},
        {u"http://h/a?wsdl", u"HTTP://H/A?WSDL", true, "the loaded one in other letter case"},
        {u"http://h/a?wsdl", u"http://h/b?wsdl", false, "another one typed, not loaded"},
        {u"", u"", false, "nothing loaded"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // Each row gets fresh data, so nothing carries over from the row before.
        wsdldlg::DlgData data;
        data.loadedWsdl = DlgText(row.loaded);
        data.wsdlField = DlgText(row.field);
        EXPECT_EQ(wsdldlg::OkAllowed(data), row.allowed);
    }
    // The two names differ only in letter case, and just the first is accepted; this is stricter
    // than the WSDL comparison above.
    EXPECT_TRUE(wsdldlg::IsOlderConnector(DlgText(u"{D54D0AFA-9C1A-43fd-8F40-83F79040F190}")));
    EXPECT_FALSE(wsdldlg::IsOlderConnector(DlgText(u"{d54d0afa-9c1a-43fd-8f40-83f79040f190}")))
        << "the name is compared exactly";
}

}  // namespace
