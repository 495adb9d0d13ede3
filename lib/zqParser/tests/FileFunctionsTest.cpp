// Tests of the file built-ins: open files by name (text and binary, reading and writing, positions,
// the table's messages), the questions on a file as a whole, removal that never follows a link
// and never takes the root or the home folder, the extension gate, the refusals under the
// validation context, the table shared by threads and a failing open.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "FileHandleTable.h"
#include "kestrel/BaseString.h"
#include "kestrel/Class.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/Ptr.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelTestSupport/AllocationFailureLoop.h"
#include "kestrelTestSupport/RegisteredLibrary.h"
#include "kestrelTestSupport/UnusedInterfaces.h"
#include "zqParser/ExpressionParser.h"
#include "zqParser/ValidationContext.h"
#include "zqParserTestSupport/JobHostDouble.h"
#include "zqParserTestSupport/Text.h"
#include "zqParserTestSupport/VariableFixture.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

using kestrel::Ptr;
using kestrel::WideString;
using zqParserTest::narrow;
namespace fs = std::filesystem;

// Each char is widened on its own with no UTF-8 decoding, so this suits ASCII text only. Paths and
// names built in these tests must stay ASCII to come out unchanged.
std::u16string wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// A job host whose files live in one folder: a name is located there when the file exists, and a
// new file is made there. Its component may name the extension built-ins.
class FileHostDouble final : public kestrel::test::UnusedContext {
    KESTREL_CLASS(FileHostDouble, kestrel::kNoPool)

    static FileHostDouble* make() { return newInstance(); }

    // Relative names are joined to this folder. The fixture sets it before any script runs.
    std::string folder;
    Ptr<CPropertyCollection> parameters{CPropertyCollection::newInstance()};
    // Variables that a script assigns end up in this record's properties, where the fixture's
    // m_record reads them back.
    Ptr<zqParserTest::JobRecordDouble> record{zqParserTest::JobRecordDouble::make()};

    kestrel::iDataRecord* getLocalData() const override { return record.get(); }
    kestrel::iDataTree* getGlobalData() const override { return nullptr; }
    const kestrel::iComponentInfo* getComponentInfo() const override { return nullptr; }
    const kestrel::iComponentInfo* findComponentInfo() const override { return nullptr; }
    kestrel::iComponentInfo* _getComponentInfo() override { return nullptr; }
    kestrel::iServerConfigAndDB* _getServerConfigAndDB() override { return nullptr; }
    bool isDebugging() const override { return false; }

    const kestrel::iPropertyCollection* getComponentParameters() const override { return parameters.get(); }
    // The get and find forms answer with the same collection, so the list of extensions is found
    // whichever of them is asked.
    const kestrel::iPropertyCollection* findComponentParameters() const override { return parameters.get(); }
    kestrel::iPropertyCollection* _getComponentParameters() override { return parameters.get(); }
    kestrel::iHttpCookieStore* _getCookieStore() const override { return nullptr; }
    // The path is filled in even when the answer is false. symlink_status looks at a link itself,
    // so a link counts as existing even if its target does not.
    bool locateAbsolutePath(const char16_t* name, WideString& path) override {
        constructAbsolutePath(name, path);
        return fs::exists(fs::symlink_status(narrow(path.c_str())));
    }
    // An absolute name is kept as it is, and any other is put below the folder: "r.txt" becomes
    // folder/r.txt. A null name is treated as an empty one and gives the folder with a trailing
    // slash.
    void constructAbsolutePath(const char16_t* name, WideString& path) override {
        const std::string text = narrow(name != nullptr ? name : u"");
        path = wide(!text.empty() && text[0] == '/' ? text : folder + "/" + text).c_str();
    }

private:
    FileHostDouble() = default;
    ~FileHostDouble() override = default;
};

KESTREL_DEFINE_CLASS(FileHostDouble, "Veltrane.test.FileHostDouble", kestrel::iContext)

class FileFunctions : public ::testing::Test {
protected:
    FileFunctions() {
        // The table is static and shared by all tests, so it is emptied before this test opens
        // anything.
        zqFileHandleTable::Reset();
        m_host->folder = m_files.path().string();
        // FileOpen and the other names listed here are unknown to the parser unless this parameter
        // names them. A test that defines the parameter again replaces the whole list.
        m_host->parameters->define(u"KestrelScript Extensions",
                                   u"FileOpen, FileClose, FileRead, FileWrite, FileFlush, FileAtEOF, FilePosition, "
                                   u"FileSetPosition, FileCanOpen",
                                   0);
        // 14 bytes with mixed line ends: "one" and CR LF take 5, "two" and LF take 4, and "three"
        // takes 5 with no line end. The line starts are therefore at offsets 0, 5 and 9.
        write("r.txt", "one\r\ntwo\nthree");
        std::string bytes;
        for (int i = 0; i < 2500; ++i) {
            // The pattern repeats every 251 bytes and takes each value from 0 to 250, so zero
            // bytes and bytes above 127 are included. As 1024 is 4 * 251 + 20, successive blocks
            // start at different points of the pattern and a misplaced block would show.
            bytes += static_cast<char>((i * 7 + 3) % 251);
        }
        write("b.bin", bytes);
    }
    // The body runs before the members are destroyed, so open files are closed while the temporary
    // folder still exists, and no entry reaches the next test.
    ~FileFunctions() override { zqFileHandleTable::Reset(); }

    void write(const std::string& name, const std::string& bytes) {
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file when write() returns. An existing file is replaced.
        std::ofstream(m_files.pathOf(name), std::ios::binary) << bytes;
    }
    std::string contents(const std::string& name) {
        // Binary mode keeps line ends as stored. A file that cannot be opened gives an empty
        // string, not a failure.
        std::ifstream in(m_files.pathOf(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The script's value as text, or the message of its failure.
    std::string run(const std::u16string& text, kestrel::iContext* host = nullptr) {
        // Parsing and evaluation share one try block, so a refusal by the parser and a failure at
        // run time both come back as text. Only kestrel::Exception is caught; anything else fails
        // the test.
        try {
            // The host argument serves the parser only. Evaluation below uses m_context, which is
            // bound to m_host.
            const Ptr<zqExpressionListImp> script =
                zqExpressionParser::ParseExpression(WideString(text.c_str()), host != nullptr ? host : m_host.get());
            // This comes before evaluation, so a script refused here has run none of its
            // statements.
            script->doesSomethingCheck(false);
            return narrow(script->getString(m_context).c_str());
        } catch (const kestrel::Exception& e) {
            return narrow(e.what());
        }
    }
    void expectScripts(std::initializer_list<std::pair<std::u16string, std::string>> cases) {
        for (const auto& [script, result] : cases) {
            // Only the table is emptied between cases. Files and variables stay, so a later case
            // can depend on what an earlier one created or deleted.
            zqFileHandleTable::Reset();
            EXPECT_EQ(run(script), result) << narrow(script.c_str());
        }
    }

    // Declaration order matters: m_record and m_context take their pointers from m_host, so it
    // must be declared before them. Destruction runs in reverse, and the folder goes last.
    kestrel::test::TempFolder m_files;
    Ptr<FileHostDouble> m_host{FileHostDouble::make()};
    CPropertyCollection& m_record = *m_host->record->properties;
    kestrel::ExpressionContext m_context{m_host.get(), m_host->record.get(), nullptr, nullptr, nullptr};
};

TEST_F(FileFunctions, TextIsWrittenAsUtf8LinesAndReadBackLineByLine) {
    // The number 12 is written as its text, and no line end is added by FileWrite: the second open
    // appends its own before "end".
    EXPECT_EQ(run(u"FileOpen('t.txt', 'w'); FileWrite('t.txt', \"caf\u00e9\\n\"); FileWrite('t.txt', 12); "
                  u"FileFlush('t.txt'); FileClose('t.txt'); FileOpen('t.txt', 'a'); FileWrite('t.txt', \"\\nend\"); "
                  u"FileClose('t.txt'); 1"),
              "1");
    EXPECT_EQ(contents("t.txt"), "caf\xC3\xA9\n12\nend");
    // The last line is returned whole although no line end follows it. A read past the end gives
    // empty text, not a failure, hence nothing between the last two bars.
    EXPECT_EQ(run(u"FileOpen('t.txt', 'r'); a := FileRead('t.txt'); b := FileRead('t.txt'); c := FileRead('t.txt'); "
                  u"a . '|' . b . '|' . c . '|' . FileAtEOF('t.txt') . '|' . FileRead('t.txt') . '|'"),
              "caf?|12|end|true||");  // the test's narrowing shows the é as ?
}

TEST_F(FileFunctions, ABinaryReadGivesBlocksOf1024BytesThenNothing) {
    // 2500 bytes make two full blocks of 1024 and a rest of 452. The fourth read gives a result
    // with no values.
    EXPECT_EQ(run(u"FileOpen('b.bin', 'rb'); a := FileRead('b.bin'); b := FileRead('b.bin'); c := FileRead('b.bin'); "
                  u"d := FileRead('b.bin'); numvalues(a) . ',' . numvalues(b) . ',' . numvalues(c) . ',' . numvalues(d)"),
              "1024,1024,452,0");
    // Bytes go out as they are.
    EXPECT_EQ(run(u"FileOpen('c.bin', 'wb'); FileOpen('b.bin', 'rb'); FileWrite('c.bin', FileRead('b.bin')); "
                  u"FileClose('c.bin'); Filesize('c.bin')"),
              "1024");
    // Comparing with the source shows that bytes above 127 are not encoded as UTF-8, which would
    // also have made the file longer than 1024.
    EXPECT_EQ(contents("c.bin"), contents("b.bin").substr(0, 1024));
}

TEST_F(FileFunctions, TheTableAnswersEachMisuseWithItsMessage) {
    // The folder "none" does not exist, so opening this path fails for writing as well as for
    // reading.
    const std::string missingPath = m_files.pathOf("none/x.bin");
    // A name that was never opened counts as being at its end and may be closed, but reading,
    // writing and positions fail. A failed open adds the full path in brackets when the script
    // gave a relative name. In the FileCanOpen case, n.txt does not exist yet can be appended to,
    // because its folder exists.
    expectScripts({
        {u"FileOpen('r.txt', 'r'); FileWrite('r.txt', 'x'); 1", "File \"r.txt\" is open for text reading"},
        {u"FileOpen('b.bin', 'rb'); FileWrite('b.bin', 'x'); 1", "Cannot write to file opened for reading"},
        {u"FileOpen('b.bin', 'rb'); FileFlush('b.bin'); 1", "Cannot flush a file opened for reading"},
        {u"FileClose('never'); FileAtEOF('never')", "true"},
        {u"x := FilePosition('never')", "File never not opened for reading"},
        {u"FileSetPosition('never', 1); 1", "File never not opened for reading"},
        {u"x := FileRead('never')", "File \"never\" is not open"},
        {u"FileWrite('never', 'x'); 1", "File \"never\" is not open"},
        {u"FileOpen('w.txt', 'w'); FileAtEOF('w.txt')", "File \"w.txt\" is open, but not in text read mode \"r\""},
        {u"FileOpen('w.txt', 'w'); x := FileRead('w.txt')", "File w.txt not opened for reading"},
        {u"FileOpen('x', 'rw'); 1", "Illegal file mode rw"},
        {u"FileOpen('x', ''); 1", "Illegal file mode "},
        {u"x := FileCanOpen('r.txt', 'x')", "Illegal file mode x"},
        {u"FileOpen('none/x.bin', 'rb'); 1", "Could not open none/x.bin [" + missingPath + "]"},
        {u"FileOpen('" + wide(missingPath) + u"', 'wb'); 1", "Could not open " + missingPath},
        // Modes take A-Z as a-z.
        {u"FileOpen('u.txt', 'W'); FileWrite('u.txt', 'x'); FileClose('u.txt'); Filesize('u.txt')", "1"},
        // FileCanOpen takes the name as a path of its own.
        {u"FileCanOpen('" + wide(m_files.pathOf("r.txt")) + u"', 'R') . FileCanOpen('" + wide(missingPath) +
             u"', 'w') . FileCanOpen('" + wide(m_files.pathOf("n.txt")) + u"', 'a') . FileCanOpen('r.txt', 'r')",
         "truefalsetruefalse"},
        // Statements without an effect are refused when the script is parsed.
        {u"FileAtEOF('r.txt'); 1", "line 1, Statement doesn't appear to do anything."},
        {u"FileRead('r.txt'); 1", "line 1, Statement doesn't appear to do anything."},
    });
}

TEST_F(FileFunctions, OpeningANameAgainStartsAfreshAndAnIllegalModeClosesIt) {
    // The second open replaces the first reader, so the read starts at offset 0 and gives "one"
    // again, not "two".
    EXPECT_EQ(run(u"FileOpen('r.txt', 'r'); x := FileRead('r.txt'); FileOpen('r.txt', 'r'); FileRead('r.txt')"),
              "one");
    EXPECT_EQ(zqFileHandleTable::GetCount(), 1u);
    EXPECT_EQ(run(u"FileOpen('r.txt', 'bad'); 1"), "Illegal file mode bad");
    // The earlier entry is closed before the mode is refused, so a failed reopen leaves the name
    // without a file.
    EXPECT_EQ(zqFileHandleTable::GetCount(), 0u);
    // Names compare exactly: two entries even where they name one file.
    write("a.txt", "lower");
    // With case-sensitive file names there is no A.TXT. Opening it for text reading still succeeds
    // and reports the end at once, unlike mode 'rb', which fails on a missing file.
    EXPECT_EQ(run(u"FileOpen('a.txt', 'r'); FileOpen('A.TXT', 'r'); FileAtEOF('A.TXT') . FileRead('a.txt')"),
              "truelower");
    EXPECT_EQ(zqFileHandleTable::GetCount(), 2u);
}

TEST_F(FileFunctions, PositionsAreByteOffsetsOfTheTextReader) {
    // The CR LF counts in the position though it is not part of the line: after "one" the offset
    // is 5. From 9 the reader gives "three" and is then at the end.
    expectScripts({
        {u"FileOpen('r.txt', 'r'); x := FileRead('r.txt'); FilePosition('r.txt')", "5"},
        // A text position is converted to a number.
        {u"FileOpen('r.txt', 'r'); FileSetPosition('r.txt', '5'); FileRead('r.txt')", "two"},
        {u"FileOpen('r.txt', 'r'); FileSetPosition('r.txt', 9); FileRead('r.txt') . FileAtEOF('r.txt')", "threetrue"},
    });
    // Past 2^31 positions stay whole.
    const std::string large = m_files.pathOf("large.txt");
    // truncate does not create files, so -1 shows that large.txt is not there yet. It is created
    // empty before being extended.
    ASSERT_EQ(::truncate(large.c_str(), 0), -1);
    write("large.txt", "");
    // The file is extended with zeros to two bytes past the tested offset, so the read that
    // follows covers 2 bytes and not the 3 GiB before them. A signed 32-bit position would turn
    // 3221225472 into -1073741824.
    ASSERT_EQ(::truncate(large.c_str(), 3221225472LL + 2), 0);
    EXPECT_EQ(run(u"FileOpen('large.txt', 'r'); FileSetPosition('large.txt', 3221225472); x := FilePosition('large.txt'); "
                  u"x . ' ' . numvalues(FileRead('large.txt'))"),
              "3221225472 1");
}

TEST_F(FileFunctions, SizesAreIntegersUpTo2147483647AndDoublesBeyond) {
    write("small", "");
    write("big", "");
    // 2147483647 is the largest signed 32-bit integer, so this is the last size that still fits.
    ASSERT_EQ(::truncate(m_files.pathOf("small").c_str(), 2147483647LL), 0);
    ASSERT_EQ(::truncate(m_files.pathOf("big").c_str(), 3221225472LL), 0);
    EXPECT_EQ(run(u"a := Filesize('small'); b := Filesize('big'); c := Filesize('missing'); d := Filesize(''); 1"), "1");
    // The values are read from the record because their type matters here, and text from run()
    // would not show it. A missing file and an empty name both give -1, which no real size can
    // equal.
    EXPECT_EQ(zqParserTest::describe(m_record, u"a"), "IntegerValue[2147483647]");
    EXPECT_EQ(zqParserTest::describe(m_record, u"b"), "DoubleValue[3221225472]");
    EXPECT_EQ(zqParserTest::describe(m_record, u"c"), "IntegerValue[-1]");
    EXPECT_EQ(zqParserTest::describe(m_record, u"d"), "IntegerValue[-1]");
}

TEST_F(FileFunctions, TheChecksumIsTheMd5OfTheWholeFile) {
    // The object has a name so that it lives until the test ends; a temporary would be gone before
    // the first script ran.
    const kestrel::test::RegisteredLibrary ssl("libzqSSL.so");
    expectScripts({
        // md5sum of the 2,500 bytes, read in three blocks.
        {u"FileChecksum('b.bin')", "15dd25847d59f517b20aae9cf2ecc314"},
        {u"FileChecksum('missing')", ""},
        {u"FileChecksum('')", ""},
    });
    write("empty", "");
    // An empty file has the MD5 of no bytes, which sets it apart from a missing file, whose result
    // is empty text.
    EXPECT_EQ(run(u"FileChecksum('empty')"), "d41d8cd98f00b204e9800998ecf8427e");
    ASSERT_EQ(::chmod(m_files.pathOf("empty").c_str(), 0), 0);
    // Root can read a file whatever its permission bits say, so the refusal can be checked only
    // for other users.
    if (::geteuid() != 0) {
        EXPECT_EQ(run(u"FileChecksum('empty')"), "Failed to open file " + m_files.pathOf("empty"));
    }
}

TEST_F(FileFunctions, QuestionsOnAWholeFile) {
    // The zone is fixed so that the number expected for a date below does not depend on the
    // machine's setting.
    const kestrel::test::ScopedEnv zone("TZ", "UTC");
    // Missing and empty names get an answer, not a failure. Multiplying by 1 turns the date into a
    // number that can be compared; a date cannot stand as a statement or be used as a boolean.
    expectScripts({
        {u"Fileexists('r.txt') . Fileexists('missing') . Fileexists('')", "truefalsefalse"},
        {u"Fileowner('missing') . '|' . Fileowner('')", "|"},
        {u"Filelastmodified('') * 1", "2440587.5"},
        {u"x := Filelastmodified('r.txt') > Filelastmodified('')", "true"},
        {u"Filelastmodified('r.txt'); 1",
         "line 1, You must use the resulting value from 'filelastmodified' to assign to a property or in another "
         "expression."},
        {u"x := Filelastmodified('r.txt') and 1", "Cannot evaluate 'filelastmodified' as a boolean."},
    });
    // The owner depends on who runs the tests, so only a non-empty answer is expected.
    EXPECT_FALSE(run(u"Fileowner('r.txt')").empty());
}

TEST_F(FileFunctions, DeletingRemovesFilesFoldersOnlyWithTheFlagAndLinksAsLinks) {
    fs::create_directories(m_files.path() / "full/inner");
    write("full/inner/f.txt", "x");
    write("gone.txt", "x");
    kestrel::test::TempFolder outside;
    std::ofstream(outside.pathOf("kept.txt")) << "kept";
    // This link lies inside the tree to be removed. A removal that followed it would delete
    // kept.txt outside.
    fs::create_directory_symlink(outside.path(), m_files.path() / "full/link");
    // This link is itself the name given to FileDelete, the other way a removal could reach the
    // outside folder.
    fs::create_directory_symlink(outside.path(), m_files.path() / "toplink");
    // The order counts: gone.txt is deleted once and then no longer found, and "full" must survive
    // the call without the flag to be removed by the next one.
    expectScripts({
        {u"FileDelete('gone.txt') . FileDelete('gone.txt')", "truefalse"},
        {u"FileDelete('full')", "false"},
        {u"FileDelete('full', true)", "true"},
        {u"FileDelete('toplink', true)", "true"},
        {u"FileDelete('') . FileDelete('/', true)", "falsefalse"},
    });
    EXPECT_FALSE(fs::exists(m_files.path() / "full"));
    // symlink_status asks about the link and not its target, so a link left behind would be
    // noticed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_files.path() / "toplink")));
    // What the links pointed to is untouched.
    EXPECT_EQ(contents(outside.pathOf("kept.txt")), "kept");
    // The home folder is never removed.
    fs::create_directory(m_files.path() / "home");
    write("home/f", "x");
    // HOME points into the temporary folder while this object lives, so the rule is tried without
    // putting the user's real home at stake.
    const kestrel::test::ScopedEnv home("HOME", m_files.pathOf("home").c_str());
    // The trailing slash spells the same folder differently and must not get around the rule.
    EXPECT_EQ(run(u"FileDelete('home', true) . FileDelete('home/', true)"), "falsefalse");
    // The file inside shows that the folder was not emptied before the refusal.
    EXPECT_TRUE(fs::exists(m_files.pathOf("home/f")));
}

TEST_F(FileFunctions, RenamingNeverReplacesAFile) {
    write("old.txt", "old");
    write("taken.txt", "taken");
    // The calls run from left to right. The first is refused because taken.txt exists and leaves
    // old.txt in place, the second moves it, and the third finds the old name gone.
    EXPECT_EQ(run(u"FileRename('old.txt', 'taken.txt') . FileRename('old.txt', 'new.txt') . Fileexists('old.txt')"),
              "falsetruefalse");
    EXPECT_EQ(contents("taken.txt"), "taken");
    EXPECT_EQ(contents("new.txt"), "old");
}

TEST_F(FileFunctions, TheOpenFileBuiltInsAreExtensionsAndValidationOnlyLooks) {
    // This replaces the fixture's list, so FileOpen is no longer known. Fileexists is not in that
    // list and works in other tests, so it does not depend on being named.
    m_host->parameters->define(u"KestrelScript Extensions", u"Fileexists", 0);
    EXPECT_EQ(run(u"FileOpen('r.txt', 'r'); 1"), "Unknown function 'FileOpen' found in expression.");
    EXPECT_EQ(run(u"Fileexists('r.txt')"), "true");

    const Ptr<CValidationContext> validation(CValidationContext::newInstance());
    const std::u16string target = wide(m_files.pathOf("r.txt"));
    EXPECT_EQ(run(u"FileDelete('" + target + u"'); 1", validation.get()),
              "line 1, 'FileDelete' cannot change files while a protocol's parameters are validated.");
    EXPECT_EQ(run(u"FileRename('" + target + u"', 'x'); 1", validation.get()),
              "line 1, 'FileRename' cannot change files while a protocol's parameters are validated.");
    EXPECT_TRUE(fs::exists(m_files.pathOf("r.txt")));
    // Questions are still answered under validation, and 14 is the full size of r.txt: 5 + 4 + 5
    // bytes.
    EXPECT_EQ(run(u"Fileexists('" + target + u"') . Filesize('" + target + u"')", validation.get()), "true14");
}

TEST_F(FileFunctions, AResetClosesAndFlushesTheFilesItForgets) {
    // The script neither flushes nor closes the file, so the text may still be in a buffer when it
    // ends.
    EXPECT_EQ(run(u"FileOpen('kept.txt', 'w'); FileWrite('kept.txt', 'written'); 1"), "1");
    zqFileHandleTable::Reset();
    EXPECT_EQ(zqFileHandleTable::GetCount(), 0u);
    EXPECT_EQ(contents("kept.txt"), "written");
}

TEST_F(FileFunctions, AFailedOpenLeavesTheNameFree) {
    kestrel::test::failEachAllocation([&](kestrel::test::FailingRun& pass) {
        // The path is built before the measured call, so its own allocations are not among those
        // made to fail.
        const WideString path(wide(m_files.pathOf("alloc.bin")).c_str());
        const bool failed = pass([&] {
            zqFileHandleTable::With([&] { zqFileHandleTable::Open(u"alloc", path.c_str(), false, false, true); });
        });
        // A failed open must leave no half-made entry behind, so the count is 0 after a failure
        // and 1 after a success.
        EXPECT_EQ(zqFileHandleTable::GetCount(), failed ? 0u : 1u) << "pass " << pass.n();
        // Each pass needs an empty table, or an entry from one pass would falsify the next count.
        zqFileHandleTable::Reset();
    });
}

// Four threads open, write, read and close their own names at once through the one table.
TEST(FileHandleTableThreads, ThreadsOpenAndCloseTheirOwnFiles) {
    kestrel::test::TempFolder files;
    // This test does not use the fixture, so it has to empty the shared table itself.
    zqFileHandleTable::Reset();
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while the threads run. The other
        // captures refer to locals that outlive the threads thanks to the joins below.
        threads.emplace_back([&, t] {
            const std::u16string name = u"thread" + wide(std::to_string(t));
            const std::u16string path = wide(files.pathOf("f" + std::to_string(t)));
            for (int round = 0; round < 50; ++round) {
                // One round uses three calls of With: write and reopen, read, close. Other threads
                // can do their own table work between them.
                zqFileHandleTable::With([&] {
                    zqFileHandleTable::Close(name.c_str());
                    zqFileHandleTable::Open(name.c_str(), path.c_str(), false, false, false)->WriteString(name.c_str());
                    // The writer is closed before the reader opens the same path, so that the
                    // written name is in the file by then.
                    zqFileHandleTable::Close(name.c_str());
                    zqFileHandleTable::OpenTextReader(name.c_str(), path.c_str());
                });
                WideString line;
                // The reader is fetched and used inside the same call, so no pointer to it is kept
                // outside With.
                zqFileHandleTable::With([&] { zqFileHandleTable::GetTextReader(name.c_str())->GetLine(line); });
                // An empty string may have a null c_str(), which is compared as empty text. Each
                // thread must read back its own name, so a mix-up between entries is counted.
                if (std::u16string(line.c_str() != nullptr ? line.c_str() : u"") != name) {
                    ++wrong;
                }
                zqFileHandleTable::With([&] { zqFileHandleTable::Close(name.c_str()); });
            }
        });
    }
    for (std::thread& thread : threads) {
        // All threads must end before the counter is read and before the folder and the counter
        // are destroyed.
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    // Every round closes its name last, so nothing remains once all four threads are done.
    EXPECT_EQ(zqFileHandleTable::GetCount(), 0u);
}

}  // namespace
