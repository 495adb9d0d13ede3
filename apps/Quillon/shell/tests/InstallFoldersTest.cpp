// The public folder found from the program path.
#include <string>

#include <gtest/gtest.h>

#include "shell/model/InstallFolders.h"

namespace {

// Each row gives a program path and the folder PublicFolderOf must make of it, with the reason
// printed when the row fails. The function swaps a bin/quillon part for the public folder and
// returns other paths unchanged.
struct PublicFolderCase {
    const char16_t* program;
    const char16_t* folder;
    const char* proves;
};

// The trailing separator goes before the swap: "/opt/bin/quillon//" loses one slash, and the one
// left over ends up behind "public".
const PublicFolderCase kPublicFolderCases[] = {
    {u"/opt/veltrane/bin/quillon", u"/opt/veltrane/share/veltrane/public", "an installed program"},
    {u"/opt/veltrane/BIN/Quillon", u"/opt/veltrane/share/veltrane/public", "A-Z folded"},
    {u"/a/bin/quillon/bin/quillon", u"/a/share/veltrane/public/share/veltrane/public", "every occurrence"},
    {u"/opt/bin/quillon/", u"/opt/share/veltrane/public", "one trailing separator removed"},
    {u"/opt/bin/quillon//", u"/opt/share/veltrane/public/", "only one"},
    {u"/opt/v/bin/quillon-beta", u"/opt/v/bin/quillon-beta", "only whole path parts are replaced"},
    {u"/opt/v/bin/QuillonShellTests", u"/opt/v/bin/QuillonShellTests", "nor the start of another name"},
    {u"/home/u/quillon", u"/home/u/quillon", "a program outside bin keeps its path"},
    {u"", u"", "no path"},
};

TEST(InstallFolders, ThePublicFolderReplacesTheProgramsBinPart) {
    for (const PublicFolderCase& c : kPublicFolderCases) {
        EXPECT_EQ(std::u16string(installfolders::PublicFolderOf(c.program).c_str()), std::u16string(c.folder)) << c.proves;
    }
    // A null pointer is accepted and gives the same empty text as an empty path.
    EXPECT_EQ(std::u16string(installfolders::PublicFolderOf(nullptr).c_str()), u"");
}

}  // namespace
