// Tests of the local file operations of the file dialogs: listings, copies and renames that never
// replace, deletion and the trash, wild-card matches.
#include "zqcore/FileUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using kestrel::test::narrow;

// The result is a temporary, so the tests call c_str() on it inside the same expression that uses
// the pointer.
std::u16string wide(const fs::path& path) { return kestrel::test::widen(path.string()); }

// Reads the whole file through stream buffer iterators, which keep white space. A file that cannot
// be opened gives an empty string, the same as an empty file.
std::string contentOf(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

using FoldersAndSizes = std::map<std::string, std::pair<bool, std::int64_t>>;

// Each entry listed from the given index on, by name: whether it is a folder, and its size. Every
// such entry carries its date.
FoldersAndSizes foldersAndSizes(const std::vector<fu::DirectoryItem>& items, std::size_t from) {
    FoldersAndSizes seen;
    for (std::size_t i = from; i < items.size(); ++i) {
        // The map makes the comparison independent of the order of the listing. Entries with the
        // same name would merge into one, so a count has to be checked on the array itself.
        seen[narrow(items[i].name.c_str())] = {items[i].isFolder, items[i].size};
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // be used in a function that returns one.
        EXPECT_EQ(items[i].lastModified.getLength(), 19u) << narrow(items[i].name.c_str());
    }
    return seen;
}

// Builds a new tree for each test: root holds a.txt (3 bytes), an empty file and the folder sub,
// and sub holds b.txt and a link to a folder beside root.
class FileUtils : public testing::Test {
protected:
    FileUtils() : m_data("XDG_DATA_HOME", (m_temp.path() / "data").c_str()) {
        fs::create_directory(root());
        std::ofstream(root() / "a.txt") << "abc";
        std::ofstream(root() / "empty") << "";
        fs::create_directory(root() / "sub");
        std::ofstream(root() / "sub" / "b.txt") << "b";
        fs::create_directory(m_temp.path() / "outside");
        std::ofstream(m_temp.path() / "outside" / "secret") << "s";
        // The link leads out of root, so an operation that wrongly followed it would show up as a
        // change to outside/secret.
        fs::create_directory_symlink(m_temp.path() / "outside", root() / "sub" / "link");
    }
    fs::path root() const { return m_temp.path() / "root"; }

    // Must stay declared before m_data, whose initializer calls m_temp.path(); members are
    // initialized in the order of declaration.
    kestrel::test::TempFolder m_temp;
    kestrel::test::ScopedEnv m_data;
};

TEST_F(FileUtils, ListsNamesSizesFoldersAndDates) {
    std::vector<fu::DirectoryItem> items(1);  // what the array held stays
    ASSERT_TRUE(fu::getFolderContents(wide(root()).c_str(), items));
    for (std::size_t i = 1; i < items.size(); ++i) {
        EXPECT_TRUE(items[i].target.isEmpty());
    }
    // Only direct children are expected: b.txt inside sub is absent, and a folder has size 0.
    EXPECT_EQ(foldersAndSizes(items, 1),
              (FoldersAndSizes{{"a.txt", {false, 3}}, {"empty", {false, 0}}, {"sub", {true, 0}}}));
    EXPECT_FALSE(fu::getFolderContents(wide(root() / "none").c_str(), items));
    // One earlier element plus three entries makes 4: the failed listing neither added nor removed
    // anything.
    EXPECT_EQ(items.size(), 4u);
}

// A link lists as what it names; one that names nothing lists as the link itself.
TEST_F(FileUtils, ListsLinksAsWhatTheyName) {
    fs::create_symlink(root() / "a.txt", root() / "sub" / "to-file");
    fs::create_symlink(root() / "none", root() / "sub" / "dangling");
    std::vector<fu::DirectoryItem> items;
    ASSERT_TRUE(fu::getFolderContents(wide(root() / "sub").c_str(), items));
    // The size of a symbolic link is the length of the path it stores, so a link to
    // /tmp/x/root/none would have size 16.
    const auto danglingSize = static_cast<std::int64_t>((root() / "none").string().size());
    EXPECT_EQ(foldersAndSizes(items, 0), (FoldersAndSizes{{"b.txt", {false, 1}},
                                                          {"link", {true, 0}},
                                                          {"to-file", {false, 3}},
                                                          {"dangling", {false, danglingSize}}}));
}

TEST_F(FileUtils, TypesOfFilesFoldersLinksAndNothing) {
    EXPECT_EQ(fu::getFileType(wide(root() / "a.txt").c_str()), fu::kTypeFile);
    EXPECT_EQ(fu::getFileType(wide(root() / "sub").c_str()), fu::kTypeFolder);
    EXPECT_EQ(fu::getFileType(wide(root() / "sub" / "link").c_str()), fu::kTypeFolder);
    EXPECT_EQ(fu::getFileType(wide(root() / "none").c_str()), fu::kTypeMissing);
    EXPECT_EQ(fu::getFileType(u""), fu::kTypeMissing);
}

TEST_F(FileUtils, CopyAndRenameNeverReplaceAndCopiesKeepLinksAsLinks) {
    EXPECT_FALSE(fu::copy(wide(root() / "a.txt").c_str(), wide(root() / "empty").c_str()));
    EXPECT_EQ(contentOf(root() / "empty"), "");
    EXPECT_FALSE(fu::rename(wide(root() / "a.txt").c_str(), wide(root() / "empty").c_str()));
    // The refused rename must leave its source in place, and the successful rename below needs it
    // too.
    EXPECT_TRUE(fs::exists(root() / "a.txt"));

    ASSERT_TRUE(fu::copy(wide(root() / "sub").c_str(), wide(root() / "copy").c_str()));
    EXPECT_EQ(contentOf(root() / "copy" / "b.txt"), "b");
    // is_symlink looks at the entry itself, so a copy that had turned the link into a real folder
    // would fail here.
    EXPECT_TRUE(fs::is_symlink(root() / "copy" / "link"));
    // The target lies inside the source, so the copy has to be refused before the new folder is
    // created.
    EXPECT_FALSE(fu::copy(wide(root() / "sub").c_str(), wide(root() / "sub" / "inner").c_str()));
    EXPECT_FALSE(fs::exists(root() / "sub" / "inner"));
    ASSERT_TRUE(fu::rename(wide(root() / "a.txt").c_str(), wide(root() / "c.txt").c_str()));
    EXPECT_EQ(contentOf(root() / "c.txt"), "abc");
}

TEST_F(FileUtils, DeletingAFolderRemovesItsLinksNotWhatTheyLeadTo) {
    ASSERT_TRUE(fu::deletePath(wide(root() / "sub").c_str()));
    EXPECT_FALSE(fs::exists(root() / "sub"));
    // Deletion has to remove the link as an entry and not descend through it.
    EXPECT_TRUE(fs::exists(m_temp.path() / "outside" / "secret"));
    EXPECT_FALSE(fu::deletePath(wide(root() / "sub").c_str()));
}

TEST_F(FileUtils, RecycledFilesGoToTheTrashWithTheirOrigin) {
    std::ofstream(root() / "two words") << "1";
    ASSERT_TRUE(fu::recycle(wide(root() / "two words").c_str()));
    // Recreates the same path with other content, so that the trash receives two files of one
    // name; the second is stored with the suffix .2.
    std::ofstream(root() / "two words") << "2";
    ASSERT_TRUE(fu::recycle(wide(root() / "two words").c_str()));
    const fs::path trash = m_temp.path() / "data" / "Trash";
    EXPECT_FALSE(fs::exists(root() / "two words"));
    EXPECT_EQ(contentOf(trash / "files" / "two words"), "1");
    EXPECT_EQ(contentOf(trash / "files" / "two words.2"), "2");
    const std::string info = contentOf(trash / "info" / "two words.trashinfo");
    // rfind with position 0 can only match at the start, which makes this a prefix check.
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=", 0), 0u) << info;
    // The space in the name is written as %20 while the slashes stay. Only the end of the path is
    // compared, as the temporary folder comes before it.
    EXPECT_NE(info.find("/root/two%20words\nDeletionDate="), std::string::npos) << info;
    EXPECT_FALSE(fu::recycle(wide(root() / "none").c_str()));
}

TEST(FileUtilsText, WildCardsAndSeparators) {
    struct Case {
        const char16_t* name;
        const char16_t* pattern;
        bool ignoreCase;
        bool expected;
    };
    // The same name and pattern differ only in ignoreCase in the first two cases. The third shows
    // that a star also matches a leading dot.
    for (const Case& c : {Case{u"a.TXT", u"*.txt", false, false}, Case{u"a.TXT", u"*.txt", true, true},
                          Case{u".profile", u"*", false, true}, Case{u"ab", u"a?", false, true},
                          Case{u"report-1.csv", u"report-[0-9].csv", false, true}}) {
        EXPECT_EQ(fu::matches(c.name, c.pattern, c.ignoreCase), c.expected) << narrow(c.name) << narrow(c.pattern);
    }
    EXPECT_EQ(narrow(fu::addTrailingPathsep(u"/a").c_str()), "/a/");
    // A separator is added only where one is missing, and an empty path stays empty instead of
    // becoming the root.
    EXPECT_EQ(narrow(fu::addTrailingPathsep(u"/").c_str()), "/");
    EXPECT_EQ(narrow(fu::addTrailingPathsep(u"").c_str()), "");
    EXPECT_EQ(narrow(fu::addTrailingPathsep(u"C:", u'\\').c_str()), "C:\\");
    // isNetNei accepts the two backslashes alone and rejects them once a host follows, while
    // startsWithNetNei tests just the beginning.
    EXPECT_TRUE(fu::isNetNei(u"\\\\"));
    EXPECT_FALSE(fu::isNetNei(u"\\\\host"));
    EXPECT_TRUE(fu::startsWithNetNei(u"\\\\host\\share"));
}

}  // namespace
