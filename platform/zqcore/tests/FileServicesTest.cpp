// Tests of the smaller file and system services: temporary names, path delimiters, the exclusive
// open, the byte-stream cache, URI paths, hardware addresses, directory kinds and protocol file
// extensions.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqcore/ByteStreamCache.h"
#include "zqcore/File.h"
#include "zqcore/FileName.h"
#include "zqcore/IPResolver.h"
#include "zqcore/SafeCreateInstance.h"
#include "zqcore/URIPath.h"
#include "zqcore/VltDir.h"

namespace {

namespace fs = std::filesystem;
using kestrel::test::narrow;
using kestrel::test::widen;

// Exercises small services against the real file system, mostly inside a temporary folder made by
// each test. Files meant to be private are checked for mode 0600 with the helper here, which asks
// about the entry itself and does not follow a link. Two tests look at the machine instead: one
// takes a hardware address from /sys/class/net, the other finds the running program through
// /proc/self/exe. The root temp folder is a setting shared by the whole process, so the test that
// changes it sets it again before going on.
unsigned permissionsOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 0777;
}

// Each call creates its file and does not just propose a name, so the next call finds the earlier
// names taken. The set holds 1000 entries only if no name was given twice.
TEST(TempFileName, ThousandNamesAreNewPrivateFilesAndDistinct) {
    kestrel::test::TempFolder folder;
    std::set<std::string> names;
    for (int i = 0; i < 1000; ++i) {
        kestrel::WideString path;
        ASSERT_TRUE(zqFile::GetTempFileNameW(widen(folder.path().string()).c_str(), u"qn", path));
        const std::string name = narrow(path.c_str());
        EXPECT_EQ(fs::path(name).parent_path(), folder.path());
        // With a start position of 0, rfind looks at the beginning only, so this is a test for the
        // prefix.
        EXPECT_EQ(fs::path(name).filename().string().rfind("qn", 0), 0u) << name;
        // Mode and size are looked at once, on the first file; the later rounds are about the
        // names.
        if (i == 0) {
            EXPECT_EQ(permissionsOf(name), 0600u);
            EXPECT_EQ(fs::file_size(name), 0u);
        }
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 1000u);
    kestrel::WideString path;
    // A missing folder is not created for the caller. The call returns false.
    EXPECT_FALSE(zqFile::GetTempFileNameW(widen(folder.pathOf("missing")).c_str(), u"qn", path));
}

TEST(TempFileName, EndingFollowsTheRandomCharacters) {
    kestrel::test::TempFolder folder;
    kestrel::WideString first, second;
    ASSERT_TRUE(zqFile::GetTempFileNameW(widen(folder.path().string()).c_str(), nullptr, first, u".tmp"));
    ASSERT_TRUE(zqFile::GetTempFileNameW(widen(folder.path().string()).c_str(), nullptr, second, u".tmp"));
    for (const kestrel::WideString* path : {&first, &second}) {
        const std::string name = fs::path(narrow(path->c_str())).filename().string();
        // Without a prefix the name is six random characters and the ending: 6 + 4 = 10, with
        // ".tmp" starting at index 6.
        EXPECT_EQ(name.size(), 10u) << name;
        EXPECT_EQ(name.substr(6), ".tmp") << name;
        EXPECT_EQ(permissionsOf(narrow(path->c_str())), 0600u);
    }
    EXPECT_NE(narrow(first.c_str()), narrow(second.c_str()));
}

// Success means that the folder exists afterwards, whether or not this call made it, so a second
// call with a trailing slash is fine, and a doubled slash counts as one. A file in the place of
// the folder, or of one above it, gives false.
TEST(MakeDirectory, MakesTheMissingFoldersAndTakesAnExistingOne) {
    kestrel::test::TempFolder folder;
    const std::string deep = folder.pathOf("a/b/c");
    EXPECT_TRUE(zqFile::MakeDirectory(widen(deep).c_str()));
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_TRUE(zqFile::MakeDirectory(widen(deep + "/").c_str()));
    EXPECT_TRUE(zqFile::MakeDirectory(widen(folder.pathOf("a//d")).c_str()));
    EXPECT_TRUE(fs::is_directory(folder.pathOf("a/d")));
    std::ofstream(folder.pathOf("file")) << "x";
    EXPECT_FALSE(zqFile::MakeDirectory(widen(folder.pathOf("file")).c_str()));
    EXPECT_FALSE(zqFile::MakeDirectory(widen(folder.pathOf("file/under")).c_str()));
    EXPECT_FALSE(zqFile::MakeDirectory(u""));
}

TEST(PathDelimiter, FindsEitherSeparator) {
    const struct {
        const char16_t* path;
        int first;
        int last;
    } cases[] = {{u"a\\b/c", 1, 3}, {u"/x\\", 0, 2}, {u"plain", -1, -1}, {u"", -1, -1}, {nullptr, -1, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(zqFile::FindFirstPathDelimiter(c.path), c.first);
        EXPECT_EQ(zqFile::FindLastPathDelimiter(c.path), c.last);
    }
}

TEST(ExclusiveOpen, AFileHeldOpenCannotBeOpenedAgainNorEmptiedByTheRefusedWriter) {
    kestrel::test::TempFolder folder;
    const std::u16string path = widen(folder.pathOf("held.txt"));
    zqFile holder;
    ASSERT_TRUE(holder.Open(path.c_str(), zqFile::ModeWrite | zqFile::ModeExclusive, zqFile::EncodingUTF8, true));
    holder.WriteString("kept");
    // Flushed so that the four bytes are in the file and its size can be checked while the holder
    // still has it open.
    holder.Flush();

    zqFile other;
    // A writer that emptied the file on opening and asked for the lock afterwards would already
    // have destroyed the holder's text. The size check below would then find 0 and not 4.
    EXPECT_FALSE(other.Open(path.c_str(), zqFile::ModeWrite | zqFile::ModeExclusive, zqFile::EncodingUTF8, false));
    // A reader that asks for exclusive use is refused as well, not just a second writer.
    EXPECT_FALSE(other.Open(path.c_str(), zqFile::ModeRead | zqFile::ModeExclusive, zqFile::EncodingUTF8, false));
    EXPECT_EQ(fs::file_size(folder.pathOf("held.txt")), 4u) << "the refused open must not empty the file";

    holder.Close();
    // The same object that was refused twice can now open the file, so a failed Open leaves it
    // usable and the hold ends with Close.
    ASSERT_TRUE(other.Open(path.c_str(), zqFile::ModeRead | zqFile::ModeExclusive, zqFile::EncodingUTF8, true));
    char line[16];
    int length = 0;
    ASSERT_NE(other.ReadString(line, 16, length), nullptr);
    EXPECT_EQ(std::string(line, length), "kept");
}

TEST(ByteStreamCache, StaysInMemoryUpToTheLimitThenSpillsToAPrivateFileGoneWithTheCache) {
    kestrel::test::TempFolder folder;
    std::vector<unsigned char> bytes(600000);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The i / 256 term shifts the pattern from one block of 256 bytes to the next. With i * 7
        // alone the blocks would be equal, and one put in another's place would go unseen.
        bytes[i] = static_cast<unsigned char>(i * 7 + i / 256);
    }
    std::string file;
    {
        zqByteStreamCache cache(100000, widen(folder.path().string()).c_str());
        // The limit is inclusive: 100000 bytes stay in memory and the folder stays empty. The
        // 500000 that follow go past it, and the file then holds all 600000, including those that
        // were in memory before.
        cache.Write(bytes.data(), 100000);
        EXPECT_FALSE(cache.IsInFile()) << "exactly the limit stays in memory";
        EXPECT_TRUE(fs::is_empty(folder.path()));
        cache.Write(bytes.data() + 100000, bytes.size() - 100000);
        ASSERT_TRUE(cache.IsInFile());
        file = narrow(cache.GetFilePath().c_str());
        EXPECT_EQ(fs::path(file).parent_path(), folder.path());
        EXPECT_EQ(permissionsOf(file), 0600u);
        EXPECT_EQ(fs::file_size(file), bytes.size());
        EXPECT_EQ(cache.GetLength(), bytes.size());

        // Ten bytes longer than the stream, to show that Read returns what there is and not what
        // was asked for. The spare bytes are cut off before the comparison.
        std::vector<unsigned char> back(bytes.size() + 10);
        EXPECT_EQ(cache.Read(0, back.data(), back.size()), bytes.size());
        back.resize(bytes.size());
        EXPECT_EQ(back, bytes);
        unsigned char tail[8];
        // Starts three bytes before the end and asks for eight, so 3 come back and the last of
        // them is at index 2. Starting exactly at the end gives 0 and no exception.
        EXPECT_EQ(cache.Read(bytes.size() - 3, tail, sizeof tail), 3u);
        EXPECT_EQ(tail[2], bytes.back());
        EXPECT_EQ(cache.Read(bytes.size(), tail, sizeof tail), 0u);
    }
    EXPECT_FALSE(fs::exists(file));

    // Its folder does not exist, so a file cannot be made. Eleven bytes against a limit of 10
    // force the move, and the failure reaches the caller as an exception, as it does for a direct
    // MoveToFile.
    zqByteStreamCache nowhere(10, widen(folder.pathOf("missing")).c_str());
    EXPECT_ANY_THROW(nowhere.Write(bytes.data(), 11));
    EXPECT_ANY_THROW(nowhere.MoveToFile());
}

// Moved before it passes its limit, a stream takes what it held into the file and grows there.
TEST(ByteStreamCache, MovedToItsFileEarlyKeepsWhatItHeldAndWritesTheRestThere) {
    kestrel::test::TempFolder folder;
    zqByteStreamCache cache(100000, widen(folder.path().string()).c_str());
    // Two bytes are far below the limit, so only the explicit call can have moved the stream.
    cache.Write("ab", 2);
    cache.MoveToFile();
    ASSERT_TRUE(cache.IsInFile());
    const kestrel::WideString path = cache.GetFilePath();
    cache.MoveToFile();
    EXPECT_EQ(cache.GetFilePath(), path) << "a second move keeps the one file";
    cache.Write("cd", 2);
    EXPECT_EQ(fs::file_size(narrow(path.c_str())), 4u);
    // One byte more than is read, and zeroed, so the text is terminated for the string comparison.
    char back[5] = {};
    EXPECT_EQ(cache.Read(0, back, 4), 4u);
    EXPECT_STREQ(back, "abcd");
}

// A scheme needs more than one letter, or c:\temp would count as one. It starts with a letter,
// which rules out 1ab:x, and its colon comes before any slash, which rules out /tmp/a:b.
TEST(URIPath, SchemesAreNotDriveLettersOrPaths) {
    const struct {
        const char16_t* text;
        bool uri;
    } cases[] = {{u"job:1234", true},       {u"xmldb:/Protocols/a", true}, {u"http://h/x", true},
                 {u"c:\\temp\\a.xml", false}, {u"/tmp/a:b", false},          {u"1ab:x", false},
                 {u"name", false},            {u"", false},                  {nullptr, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(zqURIPath::IsURIPathFormat(c.text), c.uri) << (c.text ? narrow(c.text) : "null");
    }
}

TEST(IPResolver, FindsThisMachinesHardwareAddressInEveryForm) {
    std::string own;
    for (const auto& entry : fs::directory_iterator("/sys/class/net")) {
        std::ifstream in(entry.path() / "address");
        std::string address;
        in >> address;
        // Six pairs of digits and five separators make 17 characters. The all-zero address is what
        // the loopback interface shows, so it is passed over.
        if (address.size() == 17 && address != "00:00:00:00:00:00") {
            own = address;
            break;
        }
    }
    // A container may have only the loopback interface. The test is then skipped, as there is no
    // address to look for.
    if (own.empty()) {
        GTEST_SKIP() << "no interface with a hardware address";
    }
    std::string upperDashes = own;
    for (char& c : upperDashes) {
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a plain char can hold.
        c = c == ':' ? '-' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    std::string bare = own;
    std::erase(bare, ':');
    // The same address with colons, with dashes in capitals, and as twelve bare digits. All three
    // must be recognised.
    for (const std::string& form : {own, upperDashes, bare}) {
        EXPECT_TRUE(CIPResolver::IsHWAddressOnLocalMachine(widen(form).c_str())) << form;
    }
    // Besides an address expected to be foreign to the machine, these are malformed ones: letters
    // that are not hex digits, and a dash mixed with colons.
    for (const char* other : {"02:00:5e:10:00:ff", "", "zz:zz:zz:zz:zz:zz", "02:fc-00:00:00:01"}) {
        EXPECT_FALSE(CIPResolver::IsHWAddressOnLocalMachine(widen(other).c_str())) << other;
    }
    // A seventh pair after a right address must spoil it. A comparison of the first six pairs
    // alone would accept it.
    EXPECT_FALSE(CIPResolver::IsHWAddressOnLocalMachine((widen(own) + u":00").c_str()));
}

TEST(VltDirKinds, RootTempFolderIsWhatWasSetAndProgramFolderHoldsTheProgram) {
    zqVltDir::SetRootTempDirectory(u"/tmp/some/root");
    kestrel::WideString folder;
    zqVltDir::GetDirectory(zqVltDir::RootTempDirectory, folder);
    EXPECT_EQ(narrow(folder.c_str()), "/tmp/some/root");
    // Set again so that the path used above does not stay in force for whatever runs later in this
    // process.
    zqVltDir::SetRootTempDirectory(u"");

    zqVltDir::GetDirectory(zqVltDir::ProgramFolder, folder);
    // /proc/self/exe is a link to the running program, so its parent folder gives an answer that
    // does not depend on zqVltDir.
    EXPECT_EQ(fs::path(narrow(folder.c_str())), fs::read_symlink("/proc/self/exe").parent_path());
    EXPECT_ANY_THROW(zqVltDir::GetDirectory(7, folder));
}

TEST(FileNameExtensions, ProtocolMaskMeansQnxmlAndXmlInAnyCase) {
    const struct {
        const char16_t* path;
        bool has;
        const char16_t* without;
    } cases[] = {{u"/p/a.qnxml", true, u"/p/a"}, {u"A.XML", true, u"A"},       {u"a.QnXmL", true, u"a"},
                 {u"a.xml.bak", false, u"a.xml.bak"}, {u"axml", false, u"axml"}, {u".xml", true, u""}};
    for (const auto& c : cases) {
        EXPECT_EQ(zqFileName::HasStandardXmlExtension(c.path, zqFileName::ProtocolFileExtensions), c.has)
            << narrow(c.path);
        EXPECT_EQ(narrow(zqFileName::RemoveStandardXmlExtension(c.path, 23).c_str()), narrow(c.without));
    }
    // The mask decides which endings count: .xml is accepted under ProtocolFileExtensions but not
    // under ExtensionQnxml alone.
    EXPECT_FALSE(zqFileName::HasStandardXmlExtension(u"a.xml", zqFileName::ExtensionQnxml));
}

// The names are those of a COM interface and class known from Windows. The call gives a null
// pointer for them and does not throw, so callers have to check the result.
TEST(SafeCreateInstance, AnswersNullForEveryName) {
    EXPECT_EQ(zqSafeCreateInstance(u"IDispatch", u"Scripting.FileSystemObject"), nullptr);
}

}  // namespace
