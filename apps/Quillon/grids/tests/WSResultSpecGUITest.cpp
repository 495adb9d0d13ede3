// Tests of the result specification kept in a component's hidden parameters, with the component's
// XML as the protocol writer writes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "grids/tests/ParameterFixtures.h"
#include "grids/model/WSResultSpecGUI.h"
#include "Xylem/ComponentInfo.h"
#include "Xylem/XMLWriterFunctions.h"
#include "kestrel/Constants.h"

using gridtest::gridText;

namespace {

// A component node over the parameters of a component of the protocol model.
class ComponentNode : public gridtest::ScriptedNode {
public:
    // Every node starts with a fresh, empty-handed component of its own, and the Ptr keeps it
    // alive as long as the node. A test can therefore inspect node.component directly after the
    // specification has written through the node.
    kestrel::Ptr<kestrel::CComponentInfo> component{kestrel::CComponentInfo::newInstance()};
    // Set to true, this makes GetParameterCollection return null although the component still
    // exists.
    bool withoutParameters = false;
    kestrel::Ptr<kestrel::iPropertyCollection> GetParameterCollection() override {
        return withoutParameters ? nullptr : component->getParameterValues();
    }
};

// Binary mode keeps line endings as stored, because the golden comparison is byte for byte. A file
// that cannot be opened gives an empty string, so a missing golden file shows up as a difference.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream read;
    read << in.rdbuf();
    return read.str();
}

// The string takes its length from the array, so it does not depend on a terminating zero in the
// buffer.
std::string componentXml(const kestrel::CComponentInfo& component) {
    kestrel::CXMLWriterFunctions writer;
    kestrel::Array<unsigned char> bytes;
    writer.WriteToBuffer(bytes, &component, false, nullptr);
    return std::string(reinterpret_cast<const char*>(&bytes[0]), bytes.getSize());
}

std::u16string flagsAndHelp(kestrel::iComponentInfo& component, const char16_t* name) {
    const kestrel::iParameter* p = component.findParameter(name);
    if (p == nullptr) {
        return u"<none>";
    }
    // The flags are written as two decimal digits: 8 gives "08" and 12 gives "12". This holds for
    // values from 0 to 99.
    std::u16string out = std::u16string(p->getType()) + u"/" + std::u16string(1, char16_t(u'0' + p->getFlags() / 10)) +
                         std::u16string(1, char16_t(u'0' + p->getFlags() % 10)) + u"/" + p->getHelp();
    return out;
}

}  // namespace

TEST(WSResultSpecGUI, WrittenComponentMatchesTheGoldenFile) {
    ComponentNode node;
    node.component->setName(u"Results");
    CWSResultSpecGUI spec;
    spec.SetExportDataListFromText(u"Total:Double, Names", false);
    spec.SetResultFileInfo(u"a.txt,b.csv", CWSResultSpec::IncludeJobDirFiles);
    spec.WriteResultSpecToNode(&node);

    EXPECT_EQ(flagsAndHelp(*node.component, VLT_WebExports), u"StringType/08/Protocol Data Results");
    EXPECT_EQ(flagsAndHelp(*node.component, VLT_ResultFilesOptions), u"StringType/12/Protocol Result File Options");
    EXPECT_EQ(flagsAndHelp(*node.component, VLT_ResultFilesProperty), u"StringType/08/Protocol Result File List");

    // QUILLON_GRIDS_TEST_DATA has to be defined by the build as the directory of the test data.
    const std::filesystem::path golden = std::filesystem::path(QUILLON_GRIDS_TEST_DATA) / "ResultSpecComponent.xml";
    const std::string written = componentXml(*node.component);
    if (written != fileText(golden)) {
        const std::filesystem::path out = std::filesystem::path(testing::TempDir()) / "ResultSpecComponent.xml.actual";
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the failure names it. ADD_FAILURE does not end the test, and the loading checks
        // below still run.
        std::ofstream(out, std::ios::binary) << written;
        ADD_FAILURE() << "the component's XML differs from " << golden << "; it is in " << out;
    }

    CWSResultSpecGUI loaded;
    EXPECT_FALSE(loaded.IsLoaded());
    loaded.LoadResultSpecFromNode(&node);
    EXPECT_TRUE(loaded.IsLoaded());
    EXPECT_EQ(loaded.GetResultFileFlags(), 1);
    EXPECT_TRUE(loaded.equals(spec));
}

TEST(WSResultSpecGUI, DefaultFlagsWithoutFilesLeaveOnlyWebExports) {
    ComponentNode node;
    CWSResultSpecGUI first;
    // A file list together with flags other than the default makes the writer declare both
    // result-file parameters.
    first.SetResultFileInfo(u"a.txt", 2);
    first.WriteResultSpecToNode(&node);
    ASSERT_NE(node.component->findParameter(VLT_ResultFilesOptions), nullptr);
    // An existing declaration is made hidden and single-valued again; "ResultFiles" keeps its flags.
    node.component->findParameter(VLT_ResultFilesOptions)->setFlags(2);
    node.component->findParameter(VLT_ResultFilesProperty)->setFlags(2);
    first.SetResultFileInfo(u"b.txt", 1);
    first.WriteResultSpecToNode(&node);
    EXPECT_EQ(node.component->findParameter(VLT_ResultFilesOptions)->getFlags(), 8);
    EXPECT_EQ(node.component->findParameter(VLT_ResultFilesProperty)->getFlags(), 2);

    // The default specification is written over the same node, so the two result-file parameters
    // have to be removed, not merely left undeclared.
    CWSResultSpecGUI defaults;
    defaults.WriteResultSpecToNode(&node);
    EXPECT_NE(node.component->findParameter(VLT_WebExports), nullptr);
    EXPECT_EQ(node.component->findParameter(VLT_ResultFilesOptions), nullptr);
    EXPECT_EQ(node.component->findParameter(VLT_ResultFilesProperty), nullptr);
}

TEST(WSResultSpecGUI, LoadingReadsTheFlagsAsTheyAreAndKeepsExportsWithoutWebExports) {
    gridtest::Collection c;
    // The collection holds the options parameter and nothing else, so one load exercises both an
    // unknown option text and a missing WebExports.
    c.add(VLT_ResultFilesOptions, VLT_StringType, 12);
    c.setTexts(VLT_ResultFilesOptions, {u"Something Else"});
    CWSResultSpecGUI spec;
    spec.SetExportDataListFromText(u"Kept", false);
    spec.LoadResultSpecFromPropList(c.props());
    EXPECT_EQ(spec.GetResultFileFlags(), 0) << "neither option text gives 0, not the default";
    EXPECT_EQ(spec.GetNumExportDataItems(), 1u) << "no WebExports keeps what was loaded before";

    // A null node resets everything, unlike the property list above: the kept export goes and the
    // flags return to 3.
    spec.LoadResultSpecFromNode(nullptr);
    EXPECT_FALSE(spec.IsLoaded());
    EXPECT_EQ(spec.GetNumExportDataItems(), 0u);
    EXPECT_EQ(spec.GetResultFileFlags(), 3);

    CWSResultSpecGUI copy;
    // The source is not loaded at this point, so the copy's loaded state comes from assign itself
    // and not from the source.
    copy.assign(spec);
    EXPECT_TRUE(copy.IsLoaded());
}

TEST(WSResultSpecGUI, ANodeWithoutParametersCannotBeWritten) {
    ComponentNode node;
    node.withoutParameters = true;
    CWSResultSpecGUI spec;
    // A try block is used because the message is checked as well as the throw. FAIL returns from
    // the test when nothing is thrown.
    try {
        spec.WriteResultSpecToNode(&node);
        FAIL() << "no exception";
    } catch (kestrel::Exception& e) {
        EXPECT_EQ(std::u16string(e.getErrorMessage(0)), u"Cannot dereference a NULL pointer");
    }
    // A null node is accepted without an exception; one thrown here would be outside the try block
    // and fail the test.
    spec.WriteResultSpecToNode(nullptr);
}
