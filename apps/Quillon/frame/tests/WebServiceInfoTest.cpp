// The Web Service pane's tables: the service types of the inputs, the inputs as the grid shows
// them, the result files and exported data, a row as the page's table function reads it, and when
// nothing changed.
#include <gtest/gtest.h>

#include <string>

#include "frame/model/WebServiceInfo.h"
#include "grids/model/ParameterUtil.h"
#include "grids/tests/ParameterFixtures.h"

namespace {

using CellText = kestrel::WideString;
using gridtest::gridText;

// Joins the cells into one string, so a single comparison checks their number, order and text. The
// bar goes before each cell but the first: an empty array gives an empty string, and the cells "a"
// and "" give "a|", so a trailing empty cell still shows.
std::u16string joinedCells(const kestrel::Array<CellText>& cells) {
    std::u16string out;
    for (std::uint32_t i = 0; i < cells.getSize(); ++i) {
        out += (i > 0 ? u"|" : u"") + gridText(cells[i]);
    }
    return out;
}

}  // namespace

TEST(WebServiceInfo, ServiceTypesFollowTheParameterTypeAndMultiSelect) {
    // The odd rows matter most: "longtype" shows that case is ignored, a multi-select
    // XMLDocumentType becomes "String Array" rather than an array of its own kind, and DateType
    // comes out as plain "String".
    const struct {
        const char16_t* type;
        bool multi;
        const char16_t* expected;
    } rows[] = {
        {u"LongType", false, u"Integer"},          {u"LongType", true, u"Integer Array"},
        {u"longtype", false, u"Integer"},          {u"DoubleType", true, u"Double Array"},
        {u"BoolType", false, u"Boolean"},          {u"BoolType", true, u"Boolean Array"},
        {u"XMLDocumentType", false, u"XMLDocument"}, {u"XMLDocumentType", true, u"String Array"},
        {u"DateType", false, u"String"},           {u"StringType", true, u"String Array"},
    };
    for (const auto& row : rows) {
        gridtest::Collection parameters;
        // Bit 4 marks multi-select, so such a row passes 2 | 4 = 6. The collection is new for each
        // row, which lets every row use the name "P".
        kestrel::iParameter* parameter = parameters.add(u"P", row.type, row.multi ? 2 | 4 : 2);
        // The message narrows the type name character by character, which is enough for these
        // ASCII names.
        EXPECT_EQ(gridText(webservice::MapParamTypeForWSDL(*parameter)), row.expected)
            << std::string(row.type, row.type + std::char_traits<char16_t>::length(row.type)) << row.multi;
    }
}

TEST(WebServiceInfo, InputsAreTheShownParametersWithTheirValuesAsText) {
    // The designer around the parameter functions: one primary connection, no grid head.
    gridtest::ScriptedConnectionFacts facts;
    gridtest::ScriptedExplorer explorer;
    // The services hold the addresses of facts and explorer, so both are declared first and
    // outlive this object. It is a named local because it has to stay in place while InputCells
    // runs.
    ParameterUtil::ScopedServices services{ParameterUtilServices{&facts, nullptr, &explorer, nullptr, nullptr}};
    gridtest::Collection parameters;
    parameters.add(u"Count", u"LongType", 2, u"10");
    // Bit 8 keeps this parameter out of the cells: three parameters go in, but two rows of three
    // cells come out.
    parameters.add(u"Hidden", u"StringType", 2 | 8, u"h");
    parameters.add(u"Label", u"StringType", 2, u"it's <b>&</b>");
    // Each shown parameter gives three cells: name, service type and value. In the value "<" and
    // "&" become entities, while ">" and the apostrophe stay as they are.
    const kestrel::Array<CellText> cells = webservice::InputCells(parameters.props(), nullptr);
    EXPECT_EQ(joinedCells(cells), u"Count|Integer|10|Label|String|it's &lt;b>&amp;&lt;/b>");

    // The row the page's table function evaluates: the apostrophe cannot end the script string.
    EXPECT_EQ(gridText(webservice::RowItems(cells, 3, 3)), u"['Label', 'String', 'it\\'s &lt;b>&amp;&lt;/b>']");
    // RowItems takes the index of the first cell and the number of cells, so 3, 3 above picked the
    // Label row. Here a backslash and a line feed go in, and each comes out as two characters,
    // which keeps the script string on one line.
    kestrel::Array<CellText> broken;
    broken.add(CellText(u"a\\b\nc"));
    EXPECT_EQ(gridText(webservice::RowItems(broken, 0, 1)), u"['a\\\\b\\nc']");

    // Without inputs the table is one cell in one column, not an empty table of three columns.
    const webservice::TableCells none = webservice::InputTable(kestrel::Array<CellText>());
    EXPECT_EQ(joinedCells(none.cells), u"None");
    EXPECT_EQ(none.columns, 1u);
    EXPECT_EQ(webservice::InputTable(cells).columns, 3u);
}

TEST(WebServiceInfo, FilesAndExportedDataWithTheirSeparatorAndNoneWhenEmpty) {
    const std::u16string bullet = u"<span class=\"bulleticon\">&#x1f4c2;</span>";
    // Bit 1 adds the job folder line and bit 2 the user folder line, so 3 adds both. Names are
    // split at the comma and lose the space after it. The separator row needs names and a flag
    // together: the row with flag 1 alone has none, while the last row gives 2 + 2 + 2 + 2 = 8
    // cells.
    const struct {
        const char16_t* files;
        std::int32_t flags;
        std::u16string expected;
    } rows[] = {
        {u"", 0, u"None"},
        {u"a.csv, <b>.txt", 0, bullet + u"|a.csv|" + bullet + u"|&lt;b>.txt"},
        {u"", 1, bullet + u"|Include all files in the job folder"},
        {u"a.csv", 3, bullet + u"|a.csv|&nbsp;|<center>- and -<center>|" + bullet +
                          u"|Include all files in the job folder|" + bullet +
                          u"|Include files written to the user folder by this job"},
    };
    for (const auto& row : rows) {
        CWSResultSpec spec;
        spec.SetResultFileInfo(row.files, row.flags);
        EXPECT_EQ(joinedCells(webservice::FileTable(spec).cells), row.expected) << row.flags;
    }

    CWSResultSpec spec;
    EXPECT_EQ(joinedCells(webservice::ExportTable(spec).cells), u"None");
    // A colon parts a name from its type. "names" has no type and is shown as "String Array".
    spec.SetExportDataListFromText(u"total:Double, names", false);
    const webservice::TableCells exported = webservice::ExportTable(spec);
    EXPECT_EQ(joinedCells(exported.cells), u"total|Double|names|String Array");
    EXPECT_EQ(exported.columns, 2u);
}

TEST(WebServiceInfo, DataIsTheSameOnlyForEqualCellsAndAnEqualSpecification) {
    kestrel::Array<CellText> stored;
    stored.add(CellText(u"a"));
    stored.add(CellText());
    CWSResultSpec storedSpec;
    storedSpec.SetResultFileInfo(u"f.txt", 1);

    kestrel::Array<CellText> same;
    same.add(CellText(u"a"));
    same.add(CellText(u""));
    kestrel::Array<CellText> changed;
    changed.add(CellText(u"a"));
    changed.add(CellText(u"b"));
    // A prefix of the stored cells, so a comparison that stopped at the end of the shorter array
    // would take the two as equal.
    kestrel::Array<CellText> shorter;
    shorter.add(CellText(u"a"));
    CWSResultSpec otherSpec;
    // The file name matches the stored one and only the flags differ, 3 against 1.
    otherSpec.SetResultFileInfo(u"f.txt", 3);

    // The first three checks pass one specification on both sides, so the cells alone decide. The
    // last one passes equal cells, so the specification decides.
    EXPECT_TRUE(webservice::IsDataTheSame(stored, storedSpec, same, storedSpec)) << "an absent cell is an empty one";
    EXPECT_FALSE(webservice::IsDataTheSame(stored, storedSpec, changed, storedSpec));
    EXPECT_FALSE(webservice::IsDataTheSame(stored, storedSpec, shorter, storedSpec));
    EXPECT_FALSE(webservice::IsDataTheSame(stored, storedSpec, same, otherSpec));
}
