// Tests of the export file of a database item: the base path's folder cut off, names escaped, and
// nothing written outside the chosen folder.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "dialogs/model/ExportPaths.h"
#include "kestrelCoreTestSupport/TempFolder.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

kestrel::WideString exportWide(const std::string& text) {
    const std::u16string units(text.begin(), text.end());
    return kestrel::WideString(units.c_str());
}

std::string exportNarrow(const kestrel::WideString& text) {
    return text.isEmpty() ? std::string() : kestrel::test::narrow(text.c_str());
}

}  // namespace

TEST(ExportPaths, TheItemLiesBelowTheFolderUnderItsPathAfterTheBase) {
    kestrel::test::TempFolder folder;
    const std::string dir = folder.path().string();
    const struct {
        const char* base;
        const char* item;
        std::string file;
    } cases[] = {
        {"Protocols\\Web", "Protocols\\Web\\Sub\\X", dir + "/Web/Sub/X.qnxml"},
        {"", "Protocols\\Web\\X", dir + "/Protocols/Web/X.qnxml"},
        {"Protocols", "Protocols\\a/b", dir + "/Protocols/a/b.qnxml"},
        // The cut is made on the path as stored, before its names are escaped.
        {"Protocols\\My.Web", "Protocols\\My.Web\\Q:1", dir + "/My%2eWeb/Q%3a1.qnxml"},
        // Dots are escaped: no name climbs out of the folder.
        {"Protocols\\Web", "Protocols\\Web\\..\\..\\X", dir + "/Web/%2e%2e/%2e%2e/X.qnxml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(exportNarrow(ExportPaths::ItemFile(exportWide(dir + "/"), exportWide(c.base), exportWide(c.item))),
                  c.file);
    }
}

TEST(ExportPaths, ALinkThatLeadsOutOfTheFolderRefusesTheItem) {
    kestrel::test::TempFolder folder;
    kestrel::test::TempFolder elsewhere;
    std::filesystem::create_directory_symlink(elsewhere.path(), folder.path() / "Web");
    const kestrel::WideString dir = exportWide(folder.path().string());
    EXPECT_TRUE(ExportPaths::ItemFile(dir, exportWide("Protocols\\Web"), exportWide("Protocols\\Web\\Sub\\X")).isEmpty());
    EXPECT_EQ(exportNarrow(ExportPaths::ItemFile(dir, exportWide("Protocols\\Web"), exportWide("Protocols\\Web"))),
              folder.path().string() + "/Web.qnxml")
        << "the link itself is no folder of the item's file";
}
