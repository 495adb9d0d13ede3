// Protocol file names, the filters of file dialogs, the export formats and the order of database
// items in lists.
#include <gtest/gtest.h>

#include "connection/model/ComponentDefStruct.h"
#include "connection/model/WyvNetUtils.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

using kestrel::test::standardText;

// The filter starts as "kept" so that kinds 0 and 1 are seen to overwrite it, while kind 2 below
// leaves the same text alone. The bars are compared literally, closing ones included.
TEST(ProtocolFileFilters, OpenAndExportFiltersKeepTheirBarForm) {
    kestrel::WideString filter(u"kept");
    kestrel::WideString extension;
    CWyvNetUtils::GetFileOperationTemplates(0, filter, extension);
    EXPECT_EQ(standardText(filter), u"Quillon Files (*.qnxml;*.xml)|*.qnxml;*.xml||");
    EXPECT_EQ(standardText(extension), u"*.qnxml");

    // Kind 1 gives each extension an entry of its own and ends without a bar, where kind 0 joins
    // both patterns in one entry and closes with two.
    CWyvNetUtils::GetFileOperationTemplates(1, filter, extension);
    EXPECT_EQ(standardText(filter), u"Quillon Files (*.qnxml)|*.qnxml|Quillon Files (*.xml)|*.xml");

    // Another kind leaves the filter as it was, but not the default extension.
    filter = u"kept";
    // Emptied because it still holds a value from the calls above; the "*.qnxml" expected below
    // must come from this call.
    extension = u"";
    CWyvNetUtils::GetFileOperationTemplates(2, filter, extension);
    EXPECT_EQ(standardText(filter), u"kept");
    EXPECT_EQ(standardText(extension), u"*.qnxml");

    // The text comes back twice, through the first argument and as the result. It is the filter of
    // kind 1 plus one closing bar.
    kestrel::WideString exportFilter;
    const kestrel::WideString answered = CWyvNetUtils::GetExportFileTypeFilter(exportFilter, extension);
    EXPECT_EQ(standardText(exportFilter), u"Quillon Files (*.qnxml)|*.qnxml|Quillon Files (*.xml)|*.xml|");
    EXPECT_EQ(standardText(answered), standardText(exportFilter));

    // The list starts with one entry, so a size of 2 shows that the call appends and keeps what
    // was there; the new entry is then at index 1.
    kestrel::Array<kestrel::WideString> list;
    list.add(kestrel::WideString(u"before"));
    CWyvNetUtils::GetExportFileTypeList(list);
    ASSERT_EQ(list.getSize(), 2u);
    EXPECT_EQ(standardText(list[1]), u"Quillon Files (*.qnxml)|*.qnxml|Quillon Files (*.xml)|*.xml");
}

TEST(ProtocolFileFilters, OnlyTheCurrentExportFormatIsOffered) {
    EXPECT_EQ(CWyvNetUtils::GetExportFileVersionCount(), 1);
    // With a count of 1, only index 0 is in range, yet 5 and -1 also answer 8.0 instead of
    // failing.
    for (const int index : {0, 5, -1}) {
        EXPECT_EQ(CWyvNetUtils::GetExportFileVersion(index).versionNumber, kestrel::ExportVersion(8, 0).versionNumber)
            << index;
    }
}

TEST(ProtocolFileNames, ProtocolExtensionsSplitOffAndOthersDoNot) {
    struct Case {
        const char16_t* name;
        bool split;
        const char16_t* base;
        const char16_t* extension;
    } cases[] = {
        {u"Report.txt", false, u"Report.txt", u".xml"},
        {u"Sort.qnxml", true, u"Sort", u".qnxml"},
        {u"Sort.XML", true, u"Sort", u".XML"},
        {u"dir.qnxml/Sort", false, u"dir.qnxml/Sort", u".xml"},
    };
    // A name that does not split stays whole as the base and gets ".xml" as its extension. A name
    // that splits keeps its extension as written, so "Sort.XML" yields ".XML". In "dir.qnxml/Sort"
    // the dot belongs to the folder and does not count.
    for (const Case& c : cases) {
        kestrel::WideString base;
        kestrel::WideString extension;
        EXPECT_EQ(CWyvNetUtils::SplitStandardXmlFilename(kestrel::WideString(c.name), base, extension), c.split)
            << standardText(kestrel::WideString(c.name)).size();
        EXPECT_EQ(standardText(base), c.base);
        EXPECT_EQ(standardText(extension), c.extension);
        EXPECT_EQ(CWyvNetUtils::CanFileBeXMLDBItem(c.name), c.split);
    }
}

TEST(ExplorerItemOrder, FoldersComeFirstThenNamesInNaturalOrder) {
    ComponentDefStruct item9, item10, zeta, alpha;
    item9.name = u"item9";
    item10.name = u"Item10";
    zeta.name = u"Zeta";
    zeta.isFolder = true;
    alpha.name = u"alpha";
    // The digits compare as numbers, 9 before 10, and letter case is ignored; by character codes
    // "Item10" would come first on both counts.
    EXPECT_LT(CWyvNetUtils::CompareExplorerItems(&item9, &item10), 0);
    EXPECT_GT(CWyvNetUtils::CompareExplorerItems(&item10, &item9), 0);
    EXPECT_EQ(CWyvNetUtils::CompareExplorerItems(&zeta, &alpha), -1);
    EXPECT_EQ(CWyvNetUtils::CompareExplorerItems(&alpha, &zeta), 1);
    // A null on either side compares as equal.
    EXPECT_EQ(CWyvNetUtils::CompareExplorerItems(&alpha, nullptr), 0);
    EXPECT_EQ(CWyvNetUtils::CompareExplorerItems(nullptr, &alpha), 0);
}

}  // namespace
