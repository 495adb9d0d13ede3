// The server file dialog's path rules over the stand-in: typed paths resolved absolute, relative
// and as data paths with their trace lines, walk-outs refused, local-only dialogs that ask the
// server nothing, files to select, and the stored forms of chosen paths.
#include "serverfiles/model/SFDPathRules.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kestrelCore/Exception.h"
#include "serverfiles/model/SFDAdapter.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "serverfiles/tests/SFDServerFixture.h"

namespace {

using kestrel::test::narrow;
using sfdtest::SFDServer;
using Text = std::u16string;

using sfdtest::n8;

class SFDPathRulesTest : public SFDServer {
protected:
    // Adds a file to the user folder, used below both as $(UserDir)/notes.txt and in its userdata:
    // form.
    SFDPathRulesTest() { change([](standin::Scenario& s) { s.files["userdata:/notes.txt"] = "n"; }); }

    // The resolved path ("(none)" when not resolved) and the trace lines of the call.
    std::pair<std::string, std::vector<std::string>> resolve(const CSFDPathRules& rules, const Text& path,
                                                              const Text& folder, bool local) {
        kestrel::test::clearErrorLog();
        // The trace lines are written only while this debug target is on. It is switched off again
        // right after the call, so that nothing else lands in the log.
        kestrel::Exception::setDebugTarget(CSFDPathRules::DebugTarget, true);
        Text resolved;
        const bool found = rules.ResolvePath(path, folder, local, resolved);
        kestrel::Exception::setDebugTarget(CSFDPathRules::DebugTarget, false);
        std::vector<std::string> traces;
        for (const std::string& line : kestrel::test::errorLogLines()) {
            const std::size_t at = line.find("CSFDDialog::ResolvePath: ");
            if (at != std::string::npos) {
                // 25 is the length of the prefix searched for. Only the text up to the first comma
                // is kept, so "trying windows absolute, bExists = false, ..." becomes "trying
                // windows absolute"; a typed path with a comma would be cut as well.
                const std::string rest = line.substr(at + 25);
                traces.push_back(rest.substr(0, rest.find(',')));
            }
        }
        // The output text is read only when the call reports success.
        return {found ? n8(resolved) : "(none)", traces};
    }

    CSFDAdapter adapter{connection.get()};
};

TEST_F(SFDPathRulesTest, TypedServerNamesResolveAbsoluteRelativeOrAsDataPaths) {
    const CSFDPathRules rules(adapter, false);
    struct Case {
        Text path;
        Text folder;
        const char* resolved;
        std::vector<std::string> traces;
    };
    const std::string start = "pwzPath = ";
    // The number in the last trace line tells which step succeeded: 1 as an absolute path, 2
    // relative to the folder, 3 as a data path. The name sub/b.txt shows the last two: it exists
    // below /srv/data, so that folder finds it directly, while from /srv/vlt the server has to
    // look it up.
    for (const Case& c : {
             Case{u"/srv/data/a.txt", u"/srv", "/srv/data/a.txt", {start, "trying windows absolute", "resolved 1"}},
             Case{u"//srv/./data/a.txt", u"", "/srv/data/a.txt", {start, "trying windows absolute", "resolved 1"}},
             // No leading separator on this server: never tried as an absolute path.
             Case{u"sub/b.txt", u"/srv/data", "/srv/data/sub/b.txt", {start, "trying relative", "resolved 2"}},
             Case{u"sub/b.txt", u"/srv/vlt", "/srv/data/sub/b.txt",
                  {start, "trying relative", "calling findRelativeDataPath", "path = sub/b.txt", "resolved 3"}},
             Case{u"$(UserDir)/notes.txt", u"/srv/data", "userdata:/notes.txt",
                  {start, "trying windows absolute", "resolved 1"}},
             // A URI path that does not exist is not tried relative to the folder.
             Case{u"userdata:/none.txt", u"/srv/data", "(none)",
                  {start, "trying windows absolute", "calling findRelativeDataPath", "not resolved"}},
         }) {
        const auto [resolved, traces] = resolve(rules, c.path, c.folder, false);
        EXPECT_EQ(resolved, c.resolved) << n8(c.path);
        std::vector<std::string> expected = c.traces;
        // The first trace line repeats the path as typed, before variables, doubled separators or
        // "." steps are resolved, so the case's own text is appended to it.
        expected.front() += n8(c.path);
        EXPECT_EQ(traces, expected) << n8(c.path);
    }
}

TEST_F(SFDPathRulesTest, ParentStepsNeverLeaveTheServerFolder) {
    const CSFDPathRules rules(adapter, false);
    // The first steps out of the folder at once, the second hides the step inside an absolute
    // path, and the third goes down into sub first and then up twice, with backslashes.
    for (const Text& path : {Text(u"../vlt/public/a.txt"), Text(u"/srv/data/../vlt/public/a.txt"),
                             Text(u"sub\\..\\..\\vlt\\public\\a.txt")}) {
        EXPECT_EQ(resolve(rules, path, u"/srv/data", false).first, "(none)") << n8(path);
    }
    // The refusal has to happen before the server is asked: no request that tests or looks up a
    // path may carry a parent step.
    for (const standin::HttpRequest& request : server.requests()) {
        if (request.operation == "DoesFileExist" || request.operation == "FindRelativeDataPath") {
            EXPECT_EQ(request.echo.find(".."), std::string::npos) << request.echo;
        }
    }
}

TEST_F(SFDPathRulesTest, LocalNamesAndALocalOnlyDialog) {
    const CSFDPathRules localOnly(adapter, true);
    const Text a = local("top/a.txt", "1");
    const Text sub = local("top/sub");
    // Taken once the local files are set up; the same count after the five lookups shows that a
    // local-only dialog sends the server nothing.
    const std::size_t before = server.requests().size();
    EXPECT_EQ(resolve(localOnly, u"a.txt", local("top"), true).first, n8(a));
    // Parent steps are allowed for local names: from top/sub this leads to top/a.txt. Only server
    // paths are held inside their folder.
    EXPECT_EQ(resolve(localOnly, u"../a.txt", sub, true).first, n8(a));
    EXPECT_EQ(resolve(localOnly, a, u"", true).first, n8(a));
    // A name without a folder is not looked for in the program's working folder.
    EXPECT_EQ(resolve(localOnly, u"a.txt", u"", true).first, "(none)");
    // A server dialog finds this same name as a data path. Here there is no such fallback, so it
    // stays unresolved.
    EXPECT_EQ(resolve(localOnly, u"sub/b.txt", sub, true).first, "(none)");
    EXPECT_EQ(server.requests().size(), before);
    // Each ".." removes one step: b, then a. The third finds nothing left and stays at the root,
    // so the result is /c/d and not an error.
    EXPECT_EQ(n8(CSFDPathRules::NormalLocalPath(u"/a/./b/../../../c//d")), "/c/d");
}

TEST_F(SFDPathRulesTest, FilesToSelectLieInTheDefaultFolder) {
    const CSFDPathRules rules(adapter, false);
    struct Case {
        Text defaultPath;
        std::vector<Text> files;
        Text filter;
        bool accepted;
        std::vector<std::string> names;
        const char* filterAfter;
    };
    for (const Case& c : {
             // The folder of the default path, /srv/data, is the measure. A file in another folder
             // or even in a subfolder rejects the whole set, and so does an empty default path. A
             // single pattern is taken as the filter, but only when no filter is set yet and no
             // other file comes with it.
             Case{u"/srv/data/a.txt", {u"/srv/data/a.txt", u"/srv/data/b.txt"}, u"", true, {"a.txt", "b.txt"}, ""},
             Case{u"/srv/data/a.txt", {u"/srv/data/a.txt", u"/srv/other/b.txt"}, u"", false, {}, ""},
             Case{u"/srv/data/a.txt", {u"/srv/data/sub/b.txt"}, u"", false, {}, ""},
             Case{u"/srv/data/a.txt", {u"/srv/data/*.csv"}, u"", true, {}, "*.csv"},
             Case{u"/srv/data/a.txt", {u"/srv/data/*.csv"}, u"*.txt", false, {}, "*.txt"},
             Case{u"/srv/data/a.txt", {u"/srv/data/*.csv", u"/srv/data/a.txt"}, u"", false, {}, ""},
             Case{u"", {u"/srv/data/a.txt"}, u"", false, {}, ""},
         }) {
        // The filter is read and written by the call. A rejected set must leave it as it was and
        // hand out no names, not even those that fitted.
        Text filter = c.filter;
        std::vector<Text> names;
        EXPECT_EQ(rules.SetFilesToSelect(c.defaultPath, c.files, filter, names), c.accepted);
        std::vector<std::string> seen;
        std::transform(names.begin(), names.end(), std::back_inserter(seen), [](const Text& t) { return n8(t); });
        EXPECT_EQ(seen, c.names);
        EXPECT_EQ(n8(filter), c.filterAfter);
    }
}

TEST_F(SFDPathRulesTest, ChosenServerPathsTakeTheirStoredForms) {
    const CSFDPathRules rules(adapter, false);
    // The first three are rewritten: a file directly in the public folder gets the public: prefix,
    // one in a folder below it becomes relative to the public folder, and one below /srv/data
    // becomes relative to that. Paths that already have a prefix, lie elsewhere, name the public
    // folder itself or are empty stay unchanged.
    std::vector<Text> results = {u"/srv/vlt/public/a.txt", u"/srv/vlt/public/reports/r.csv", u"/srv/data/sub/b.txt",
                                 u"userdata:\\notes.txt", u"public:/x", u"/home/u/local.txt", u"/srv/vlt/public", u""};
    // Works in place and keeps the number and order of the entries, so results still match the
    // files chosen.
    rules.MakeResultsRelativeToVltRoot(results, adapter.GetPublicFolder());
    std::vector<std::string> seen;
    std::transform(results.begin(), results.end(), std::back_inserter(seen), [](const Text& t) { return n8(t); });
    EXPECT_EQ(seen, (std::vector<std::string>{"public:/a.txt", "reports/r.csv", "sub/b.txt", "userdata:\\notes.txt",
                                              "public:/x", "/home/u/local.txt", "/srv/vlt/public", ""}));
}

class SFDPathRulesWindows : public SFDServer {
protected:
    SFDPathRulesWindows() : SFDServer(sfdtest::fileServer("Windows")) {}
};

TEST_F(SFDPathRulesWindows, AWindowsServerTriesEveryNameAsAbsoluteFirst) {
    CSFDAdapter adapter(connection.get());
    const CSFDPathRules rules(adapter, false);
    kestrel::test::clearErrorLog();
    kestrel::Exception::setDebugTarget(CSFDPathRules::DebugTarget, true);
    Text resolved;
    // The name has no leading separator and there is no folder. The other server type would not
    // try it as absolute; this one must try, and still report that nothing was found.
    EXPECT_FALSE(rules.ResolvePath(u"name.txt", u"", false, resolved));
    kestrel::Exception::setDebugTarget(CSFDPathRules::DebugTarget, false);
    const std::vector<std::string> lines = kestrel::test::errorLogLines();
    // Searches the whole log line, because the part about existence follows the first comma, where
    // the resolve helper of the other fixture would have cut it off.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("trying windows absolute, bExists = false, path = name.txt") != std::string::npos;
    }));
}

}  // namespace
