// Tests of zqDirectoryIterator: patterns, and links that are reported but never followed.
#include "zqcore/DirectoryIterator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Lists a small folder of files, a subfolder and links, and compares what the iterator reports
// with what is there. Googletest builds a new fixture for each test, so entries that one test adds
// do not show up in another. The list helper drives Open and then Next until it returns false,
// while the tests of GetWildCardFiles go through the static call that does both and gives full
// paths.
class DirectoryIterator : public testing::Test {
protected:
    DirectoryIterator() {
        for (const char* name : {"a.txt", "b.TXT", "c.txt.bak", ".hidden.txt", "plain"}) {
            std::ofstream(m_temp.path() / name) << "x";
        }
        // The folder and the link below end in .txt as well, so the pattern alone cannot tell them
        // from files and the reported kind has to do it.
        fs::create_directory(m_temp.path() / "sub.txt");
        fs::create_directory(m_outside.path() / "target");
        std::ofstream(m_outside.path() / "target" / "inside.txt") << "x";
        // The target lies in the other temporary folder. An iterator that followed the link would
        // report a folder and not a link.
        fs::create_directory_symlink(m_outside.path() / "target", m_temp.path() / "link.txt");
    }

    // name -> "d" folder, "l" link, "f" file.
    std::set<std::string> list(const std::string& pattern) {
        zqDirectoryIterator listing;
        // This has to be an EXPECT: the ASSERT macros return without a value and so do not compile
        // in a function that returns a set.
        EXPECT_TRUE(listing.Open(kestrel::test::widen(pattern).c_str())) << pattern;
        // A folder is read in no fixed order, and a set makes the comparison independent of it.
        std::set<std::string> found;
        zqDirectoryItem item;
        while (listing.Next(item)) {
            // The folder flag is looked at first, so a link that was also flagged as a folder
            // would come out as "link.txt d" and fail the tests.
            found.insert(kestrel::test::narrow(item.name.c_str()) +
                         (item.isDirectory ? " d" : item.isLink ? " l" : " f"));
        }
        return found;
    }

    kestrel::test::TempFolder m_temp;
    kestrel::test::TempFolder m_outside;
};

// Matching is by exact case, so "*.txt" leaves out b.TXT, and a leading dot is nothing special, so
// .hidden.txt is in. "*.*" takes every entry, even plain with no dot, and a folder given without a
// pattern lists the same. "?" stands for exactly one character, which leaves a.txt.
TEST_F(DirectoryIterator, PatternsChooseEntriesAndLinksStayLinks) {
    const std::string folder = m_temp.path().string();
    EXPECT_EQ(list(folder + "/*.txt"),
              (std::set<std::string>{".hidden.txt f", "a.txt f", "link.txt l", "sub.txt d"}));
    const std::set<std::string> all{".hidden.txt f", "a.txt f", "b.TXT f", "c.txt.bak f",
                                    "link.txt l",    "plain f", "sub.txt d"};
    EXPECT_EQ(list(folder + "/*.*"), all);
    EXPECT_EQ(list(folder), all);
    EXPECT_EQ(list(folder + "/?.txt"), (std::set<std::string>{"a.txt f"}));
}

TEST_F(DirectoryIterator, WildCardFilesGiveFullPathsOfFilesOnly) {
    std::vector<kestrel::WideString> paths;
    ASSERT_TRUE(zqDirectoryIterator::GetWildCardFiles(kestrel::test::widen(m_temp.pathOf("*.txt")).c_str(), paths));
    std::vector<std::string> names;
    for (const kestrel::WideString& path : paths) {
        names.push_back(kestrel::test::narrow(path.c_str()));
    }
    // Sorted for the comparison, as the order of the paths is that of the folder and not fixed.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{m_temp.pathOf(".hidden.txt"), m_temp.pathOf("a.txt")}));
}

// A link counts as what it names: one to a file is given by its own path, one that names nothing
// is passed over.
TEST_F(DirectoryIterator, WildCardFilesTakeALinkAsWhatItNames) {
    // The ending .lnk is used by no other entry, so the pattern picks out just the two links made
    // here.
    fs::create_symlink(m_temp.path() / "a.txt", m_temp.path() / "to-file.lnk");
    fs::create_symlink(m_temp.path() / "none", m_temp.path() / "dangling.lnk");
    std::vector<kestrel::WideString> paths;
    ASSERT_TRUE(zqDirectoryIterator::GetWildCardFiles(kestrel::test::widen(m_temp.pathOf("*.lnk")).c_str(), paths));
    // Checked with ASSERT because the next line reads the first element.
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(kestrel::test::narrow(paths[0].c_str()), m_temp.pathOf("to-file.lnk"));
}

// A name that is not UTF-8 has no wide form that names it: it is passed over rather than given as
// another name (a wide path of it would name its folder), wherever its stray byte stands.
TEST_F(DirectoryIterator, ANameThatIsNotUtf8IsPassedOver) {
    // The literal is split because a hex escape takes in every hex digit that follows: joined,
    // \xfe and the 1 would be read as one escape. The same goes for \x80 before the B below, while
    // the dot after \xa9 ends that escape by itself.
    std::ofstream(m_temp.path() / "\xff\xfe" "1_A.txt") << "x";
    std::ofstream(m_temp.path() / "2_" "\x80" "B.txt") << "x";
    std::ofstream(m_temp.path() / "caf\xc3\xa9.txt") << "x";
    std::vector<kestrel::WideString> paths;
    ASSERT_TRUE(zqDirectoryIterator::GetWildCardFiles(kestrel::test::widen(m_temp.pathOf("*.txt")).c_str(), paths));
    std::set<std::u16string> leaves;
    for (const kestrel::WideString& path : paths) {
        const std::u16string text(path.c_str());
        // Keeps what follows the last slash, so the wide names are compared without the temporary
        // folder's path.
        leaves.insert(text.substr(text.rfind(u'/') + 1));
    }
    EXPECT_EQ(leaves, (std::set<std::u16string>{u".hidden.txt", u"a.txt", u"caf\u00e9.txt"}));
}

// Three ways to have no folder to list: nothing there, a link where the folder should be, and a
// plain file. The link is refused although it leads to a real folder. After the failed opens Next
// must report the end at once.
TEST_F(DirectoryIterator, MissingFolderOrLinkInPlaceOfTheFolderCannotBeListed) {
    zqDirectoryIterator listing;
    EXPECT_FALSE(listing.Open(kestrel::test::widen(m_temp.pathOf("missing/*.*")).c_str()));
    EXPECT_FALSE(listing.Open(kestrel::test::widen(m_temp.pathOf("link.txt/*.*")).c_str()));
    EXPECT_FALSE(listing.Open(kestrel::test::widen(m_temp.pathOf("a.txt")).c_str()));
    zqDirectoryItem item;
    EXPECT_FALSE(listing.Next(item));
}

}  // namespace
