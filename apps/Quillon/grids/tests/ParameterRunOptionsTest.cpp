// Tests of the run options of a component, the pool of validity checks, the completion of file names
// into server paths and the stylesheet look-ups.
#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "Farwire2/RunnerSoap.h"
#include "grids/tests/ParameterFixtures.h"
#include "StandIn/StandIn.h"
#include "grids/model/ParameterRunOptions.h"
#include "grids/model/ParameterUtilGridServices.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/Constants.h"

using gridtest::Collection;
using gridtest::gridText;

namespace {

// Gathers the answer of GetReinitializeForEachData: on is the value it returns, and the other
// three are filled through its reference arguments.
struct RunState {
    bool on;
    bool hasRunToCompletion;
    bool forEachCategory;
    bool exists;
};

// The three flags are passed in the order of the function's parameters. All are bool, so a swapped
// pair would compile and go unnoticed; the braces start each one at false.
RunState stateOf(const Collection& c) {
    RunState s{};
    s.on = ParameterUtil::GetReinitializeForEachData(c.props(), s.hasRunToCompletion, s.forEachCategory, s.exists);
    return s;
}

}  // namespace

// Case does not matter for true. An unknown text such as Sometimes reads as off, yet the option
// still counts as existing, and the category text alone sets both on and category.
TEST(RunOptions, RunToCompletionTextsReadAsTheirStates) {
    struct Row {
        const char16_t* value;
        bool on, category;
    };
    const Row rows[] = {{u"False", false, false},
                        {u"true", true, false},
                        {u"True - For Each Data Record", true, false},
                        {u"True - For Each Category", true, true},
                        {u"Sometimes", false, false}};
    for (const Row& row : rows) {
        Collection c;
        c.add(VLT_RunToCompletion, VLT_StringType, 2, row.value);
        const RunState s = stateOf(c);
        // Names the failing row in the output. The text is narrowed unit by unit, which is enough
        // because the rows are plain ASCII.
        EXPECT_EQ(s.on, row.on) << std::string(row.value, row.value + std::char_traits<char16_t>::length(row.value));
        EXPECT_EQ(s.forEachCategory, row.category);
        EXPECT_TRUE(s.hasRunToCompletion && s.exists);
    }
    Collection none;
    EXPECT_FALSE(stateOf(none).exists);
    // These start as true so that the check below proves the function clears all three even when
    // there is no collection to read.
    bool a = true, b = true, e = true;
    EXPECT_FALSE(ParameterUtil::GetReinitializeForEachData(nullptr, a, b, e));
    EXPECT_FALSE(a || b || e);
}

// The category text can be neither switched off nor turned into the data record text through this
// setter. Both directions are tried, and the marker must keep its initial -1.
TEST(RunOptions, CategoryModeStaysWhateverIsAsked) {
    Collection c;
    c.add(VLT_RunToCompletion, VLT_StringType, 2, VLT_RTCForEachCategoryValue);
    gridtest::ScriptedNode node;
    ParameterUtil::SetReinitializeForEachData(c.props(), false, &node);
    ParameterUtil::SetReinitializeForEachData(c.props(), true, &node);
    EXPECT_EQ(c.value(VLT_RunToCompletion), u"True - For Each Category");
    EXPECT_EQ(node.marker, -1) << "the node's marker is not touched either";
}

// Starts from an empty collection. Switching off must not declare an option just to store False;
// switching on has to create one.
TEST(RunOptions, SwitchingOnWithoutRunOptionsDeclaresReinitializeForEachData) {
    Collection c;
    gridtest::ScriptedNode node;
    ParameterUtil::SetReinitializeForEachData(c.props(), false, &node);
    EXPECT_EQ(c.props()->getSize(), 0u) << "switching off without an option changes nothing";

    ParameterUtil::SetReinitializeForEachData(c.props(), true, &node);
    kestrel::iParameter* declared = c.parameter(VLT_ReinitializeForEachData);
    // An ASSERT, because the lines below read through this pointer.
    ASSERT_NE(declared, nullptr);
    EXPECT_EQ(std::u16string(declared->getType()), u"BoolType");
    EXPECT_EQ(declared->getFlags(), 2);
    EXPECT_EQ(declared->getUserImpl(), 1);
    const kestrel::Array<kestrel::WideString>& legal = declared->getStaticLegalValues();
    ASSERT_EQ(legal.getSize(), 2u);
    EXPECT_EQ(gridText(legal[0]), u"True");
    EXPECT_EQ(gridText(legal[1]), u"False");
    EXPECT_EQ(c.value(VLT_ReinitializeForEachData), u"True");
    EXPECT_EQ(node.marker, 1);
    // The reader accepts the newly declared option although VLT_RunToCompletion is absent, so what
    // the setter writes is found again by the getter.
    EXPECT_TRUE(stateOf(c).on);
}

// The declared type decides the spelling. A BoolType option takes True, while a StringType option
// takes the longer text that names the data record; off is False in the string row. A null node is
// accepted.
TEST(RunOptions, TextRunToCompletionTakesTheTextOfItsType) {
    struct Row {
        const char16_t* type;
        bool on;
        const char16_t* start;
        std::u16string written;
    };
    const Row rows[] = {{VLT_BoolType, true, u"False", u"True"},
                        {VLT_StringType, true, u"False", u"True - For Each Data Record"},
                        {VLT_StringType, false, u"True", u"False"}};
    for (const Row& row : rows) {
        Collection c;
        c.add(VLT_RunToCompletion, row.type, 2, row.start);
        ParameterUtil::SetReinitializeForEachData(c.props(), row.on, nullptr);
        EXPECT_EQ(c.value(VLT_RunToCompletion), row.written);
    }
    Collection boolean;
    boolean.add(VLT_RunToCompletion, VLT_BoolType, 2);
    // Replaces the stored value by a real boolean. The setter must look at the kind of value and
    // not just at the declared type, since a text written here would lose that kind.
    boolean.property(VLT_RunToCompletion)->setValue(kestrel::BooleanValue(false));
    ParameterUtil::SetReinitializeForEachData(boolean.props(), true, nullptr);
    EXPECT_TRUE(boolean.property(VLT_RunToCompletion)->getRawValue().getBoolean()) << "a boolean value stays boolean";
}

// The node is a subprotocol held by reference, so writing to its own parameters would change the
// shared definition. The setter asks the node for a local copy and writes there instead.
TEST(RunOptions, TheUsersOwnOptionOfAReferencedSubprotocolIsWrittenIntoALocalCopy) {
    gridtest::ScriptedNode node;
    node.byRef = true;
    node.parameters.add(VLT_RunToCompletion, VLT_StringType, 2, u"False");
    // Marks the option as the user's own, the state that the test's name speaks of.
    node.parameters.parameter(VLT_RunToCompletion)->setUserImpl(kestrel::UserImplState(1));
    Collection copy;
    // Starts with the same False as the original, so the two expectations at the end show which of
    // the two collections was written.
    copy.add(VLT_RunToCompletion, VLT_StringType, 2, u"False");
    node.copyParameters = &copy;

    ParameterUtil::SetReinitializeForEachData(node.parameters.props(), true, &node);
    EXPECT_EQ(node.madeCopies, 1);
    EXPECT_EQ(copy.value(VLT_RunToCompletion), u"True - For Each Data Record");
    EXPECT_EQ(node.parameters.value(VLT_RunToCompletion), u"False") << "the referenced definition stays";
}

TEST(RunOptions, InitializeUsingOptOutIsDeclaredAsABoolean) {
    Collection c;
    EXPECT_FALSE(ParameterUtil::GetInitializeUsingOptOut(c.props()));
    ParameterUtil::SetInitializeUsingOptOut(c.props(), true);
    EXPECT_TRUE(ParameterUtil::GetInitializeUsingOptOut(c.props()));
    EXPECT_EQ(std::u16string(c.parameter(VLT_InitializeUsingOptOut)->getType()), u"BoolType");
    // There is nothing to check afterwards: the call passes if it returns without touching the
    // null collection.
    ParameterUtil::SetInitializeUsingOptOut(nullptr, true);
}

TEST(ParameterValidity, ValidityIsAskedWithTheRunnerInTheClientUtilitiesPool) {
    Collection c;
    kestrel::iParameter* p = c.add(u"Count", VLT_StringType, 2, u"3");
    // This script can give no other result than false, so a parameter that is found invalid shows
    // that the script was really evaluated.
    p->setValidationScript(u"RETURN 1 == 2;");
    kestrel::Ptr<CRunnerSoap> runner(new CRunnerSoap());
    c.params()->setRunnerSoap(runner.get());
    // The runner starts without a pool. The calls below set one on it as a side effect: a null
    // pool gives client_utils, and a given name such as pool-7 replaces it.
    EXPECT_EQ(runner->GetPoolId(), nullptr);

    EXPECT_FALSE(ParameterUtil::IsParameterValid(p, nullptr)) << "the validation script ran";
    EXPECT_EQ(std::u16string(runner->GetPoolId()), u"client_utils");
    EXPECT_TRUE(ParameterUtil::IsParameterEnabled(p, u"pool-7"));
    EXPECT_EQ(std::u16string(runner->GetPoolId()), u"pool-7");
    EXPECT_FALSE(ParameterUtil::IsParameterValid(nullptr, nullptr));
    // The runner was declared after the collection and so is destroyed before it. The collection
    // is made to let go of it first.
    c.params()->setRunnerSoap(nullptr);
}

// The test above reads the pool from the runner object; here it is read from what the server
// received when a job was launched.
TEST(ParameterValidity, TheServerSeesThePoolThatTheValidityCheckSet) {
    standin::Scenario scenario;
    scenario.settings = {{"RUNNERENDPOINT", "{self}/vlt/runner"}, {"ROOT", "{self}"}};
    scenario.checkSessions = false;
    standin::Job launched;
    // Every field of the job must be set before it is copied into scenario.launch, and the
    // scenario must be complete before the server is built from it.
    launched.id = "template";
    launched.statuses = {6};
    launched.echo = true;
    scenario.launch = launched;
    standin::StandIn server(scenario);
    const std::u16string endpoint = server.wideUrl("/vlt/runner");
    const std::u16string locator = server.wideUrl("/vlt/locator");
    kestrel::Ptr<CRunnerSoap> runner(new CRunnerSoap(endpoint.c_str(), u"S1", locator.c_str()));

    Collection c;
    kestrel::iParameter* p = c.add(u"Count", VLT_StringType, 2, u"3");
    c.params()->setRunnerSoap(runner.get());
    // An empty pool name is treated like a null one, as client_utils in the launched job shows.
    // The parameter has no validation script and counts as valid.
    EXPECT_TRUE(ParameterUtil::IsParameterValid(p, u""));
    kestrel::WideString jobId;
    runner->LaunchJob(u"pooled", u"P", nullptr, jobId);
    {
        // The server's state is read under its lock, and the braces release it before the rest of
        // the test runs.
        std::lock_guard<std::mutex> guard(server.stateLock());
        // The whole list is compared, so any further entry would fail too. The extra parentheses
        // are needed because the preprocessor would split the braces at their comma into two macro
        // arguments.
        EXPECT_EQ(server.scenario().jobs.at("pooled").results, (standin::Pairs{{"__PoolId", {"client_utils"}}}));
    }
    c.params()->setRunnerSoap(nullptr);
}

// A prefix is added to a bare name and to nothing else: job:/ for the job or userdata:/ for the
// user. A separator, a reference or a leading % or @ means that the text already says where the
// file is.
TEST(ServerFilePaths, ABareNameBecomesAPathOfTheJobOrTheUsersFolder) {
    struct Row {
        const char16_t* text;
        bool user;
        std::u16string expected;
    };
    const Row rows[] = {
        {u"results.txt", false, u"job:/results.txt"},
        {u"results.txt", true, u"userdata:/results.txt"},
        {u"C:\\data\\results.txt", false, u"C:\\data\\results.txt"},
        {u"out/results.txt", false, u"out/results.txt"},
        {u"$(Dir)results.txt", false, u"$(Dir)results.txt"},
        {u"%'name'", false, u"%'name'"},
        {u"@'name'", true, u"@'name'"},
        {u"", true, u""},
    };
    for (const Row& row : rows) {
        // The old text must be replaced in each row. The empty row depends on this, because an
        // early return would leave stale behind.
        kestrel::WideString out(u"stale");
        ParameterUtil::CompleteSourceOrDestFilePath(row.text, out, row.user);
        EXPECT_EQ(gridText(out), row.expected);
    }
}

TEST(Stylesheets, TheSharedFolderComesBeforeTheUsersAndUnknownIdentifiersAreNotFound) {
    gridtest::ScriptedExplorer explorer;
    // The user's folder is searched in pane 0 and the shared one in pane 1. WrongPane has the
    // user's path but sits in pane 1, so it must not be listed.
    explorer.items = {{0, u"ann\\Stylesheets", u"Mine", u"{m}"},
                      {1, u"Protocols\\Stylesheets", u"Shared", u"{s}"},
                      {1, u"ann\\Stylesheets", u"WrongPane", u"{w}"}};
    ParameterUtil::ScopedServices services(ParameterUtilServices{nullptr, nullptr, &explorer, nullptr, nullptr});
    kestrel::Array<kestrel::WideString> names;
    kestrel::Array<kestrel::WideString> ids;
    // A leftover entry: with it the size would be 3, so the 2 below proves that the array is
    // emptied before it is filled.
    names.add(kestrel::WideString(u"stale"));
    ParameterUtil::GetStylesheets(u"ann", names, ids);
    ASSERT_EQ(names.getSize(), 2u);
    EXPECT_EQ(gridText(names[0]), u"Shared");
    EXPECT_EQ(gridText(names[1]), u"Mine");
    // The identifiers run parallel to the names, so index 1 belongs to Mine.
    EXPECT_EQ(gridText(ids[1]), u"{m}");

    kestrel::WideString name;
    EXPECT_TRUE(ParameterUtil::GetStylesheetName(kestrel::WideString(u"{s}"), name));
    EXPECT_EQ(gridText(name), u"Shared");
    // On failure the name is not left empty but set to the identifier itself, so a caller still
    // has something to show.
    EXPECT_FALSE(ParameterUtil::GetStylesheetName(kestrel::WideString(u"{x}"), name));
    EXPECT_EQ(gridText(name), u"{x}");
}

TEST(Stylesheets, TheCurrentStylesheetIsTheTopLevelProtocols) {
    gridtest::ScriptedNode top;
    top.parameters.add(u"Reporting Stylesheet", VLT_StringType, 2, u"Corporate");
    gridtest::ScriptedNode inner;
    inner.topLevel = &top;
    kestrel::WideString out(u"stale");
    ParameterUtil::GetCurrentStylesheet(&inner, out);
    EXPECT_EQ(gridText(out), u"Corporate");
    // The node has the parameter itself, but the look-up goes through topLevel, which is not set
    // here. The result is an empty text, and Corporate from the call before must not remain.
    ParameterUtil::GetCurrentStylesheet(&top, out);
    EXPECT_EQ(gridText(out), u"") << "a node without a top-level protocol";
}

// Runs the same functions as the tests above, but through the installed interface, to show that
// the calls are passed on with their arguments in the right places.
TEST(GridServices, TheGridBaseReachesTheParameterFunctions) {
    gridtest::ScriptedConnectionFacts facts;
    ParameterUtil::ScopedServices services(ParameterUtilServices{&facts, nullptr, nullptr, nullptr, nullptr});
    ParameterUtilGridServices grid;
    InstallGridParameterServices(&grid);
    Collection c;
    c.add(u"Secret", VLT_PasswordType, 2, u"pw");
    c.add(u"List", VLT_StringType, 2 | 4);
    c.setTexts(u"List", {u"a", u"b"});
    EXPECT_EQ(gridText(GridParameterServices().GetDisplayValue(nullptr, c.property(u"Secret"), 0)), u"*****");
    // The last argument picks the one-line form: with 1 the list is joined by a broken bar between
    // blanks.
    EXPECT_EQ(gridText(GridParameterServices().GetDisplayValue(nullptr, c.property(u"List"), 1)), u"a \u00A6 b");
    gridtest::ScriptedNode node;
    GridParameterServices().SetReinitializeForEachData(c.props(), true, &node);
    bool uses = false, category = false, exists = false;
    EXPECT_TRUE(GridParameterServices().GetReinitializeForEachData(c.props(), uses, category, exists));
    EXPECT_TRUE(exists);
    EXPECT_EQ(node.marker, 1);
    EXPECT_TRUE(GridParameterServices().IsParameterValid(c.parameter(u"Secret")));
    // The installed pointer refers to a local object, so it has to be taken back before the test
    // ends. Later tests would otherwise reach a destroyed object.
    InstallGridParameterServices(nullptr);
}
