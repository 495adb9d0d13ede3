// The grid's services as the format and position dialog's apply uses them: link options named in
// the format settings leave them for the link-options parameter, and the user is told.
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "connection/model/ServerList.h"
#include "grids/model/GridDialogProvider.h"
#include "grids/model/RowHandlerRules.h"
#include "grids/tests/GridFakes.h"
#include "grids/ui/ParamPropertyGrid.h"
#include "appframe/MessageBox.h"
#include "kestrel/Constants.h"

namespace {

// Binds a real grid to a fake node and document, and answers message boxes by itself so that no
// modal box waits for a user.
class GridServices : public ::testing::Test {
protected:
    void SetUp() override {
        // A node without a server of its own falls back to the primary, and an empty list has none
        // to give, so this comes before the grid is bound or loaded.
        CQNServerList::GetInstance().Append(primary.get());
        node.document = &document;
        // Records the text before accepting, so the test can check both how many boxes appeared
        // and what they said.
        appframe::MessageBox::setAnswerer([this](QMessageBox& box) {
            boxes.push_back(box.text().toStdString());
            box.accept();
        });
    }
    // The answerer holds a pointer to this fixture and the server list is shared by the whole
    // process, so both are reset before the next test starts.
    void TearDown() override {
        appframe::MessageBox::setAnswerer(nullptr);
        CQNServerList::GetInstance().Clear();
    }
    // Joins the stored texts with a bar, as in "Bold|Italic", so one comparison covers count and
    // order. The parameter must exist, since the lookup result is used unchecked.
    std::string texts(const char16_t* name) {
        kestrel::Array<kestrel::WideString> values;
        node.parameters->find(name)->getValue().getArray(values);
        std::string out;
        for (std::uint32_t i = 0; i < values.getSize(); ++i) {
            out += (i == 0 ? "" : "|") + gridtest::narrow(values[i].c_str());
        }
        return out;
    }

    kestrel::Ptr<CQNServerConnection> primary{CQNServerConnection::newInstance()};
    gridtest::ScriptedServices services{false};
    gridtest::FakeDocument document;
    gridtest::FakeNode node;
    // Declared after the node and the document, so it is destroyed before them.
    CParamPropertyGrid grid{0};
    std::vector<std::string> boxes;
};

}  // namespace

TEST_F(GridServices, LinkOptionsInTheFormatMoveToAnEmptyLinkOptionsParameterOrAreDropped) {
    const struct {
        // The first row starts as a plain string and must end as LinkOptionsType, so the move also
        // changes the type; the second already has that type and a value, which must survive.
        const char16_t* linksType;
        const char16_t* linksValue;
        const char* linksAfter;
        const char* told;
    } cases[] = {
        {VLT_StringType, u"", "target=_blank", "will be moved to the \"Links\" parameter."},
        {VLT_LinkOptionsType, u"mine", "mine", "settings (target=_blank) will be removed from the \"Format\" parameter."},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.told);
        // Both rows share the fixture, and exactly one box is expected for each apply.
        boxes.clear();
        // Overwrites what the previous row's apply left in both parameters before the grid is
        // bound and loaded again.
        node.param(u"Format").setValue(u"");
        node.param(u"Links").setType(row.linksType);
        node.param(u"Links").setValue(row.linksValue);
        grid.SetLinkNode(&node);
        grid.LoadGrid();
        rowhandlers::FormatPositionApplyRecord record;
        record.editedCaption = u"Format";
        record.titleItem = u"Format";
        record.title = u"Counter - Format";
        record.formatName = u"Format";
        griddialogs::FormatPositionApply values;
        for (const char16_t* text : {u"Bold", u"LinkOptions", u"target=_blank", u"end", u"Italic"}) {
            values.formatValues.add(kestrel::WideString(text));
        }
        values.linkOptionsName = u"Links";
        // Points at "target=_blank" itself, between its marker at 1 and "end" at 3.
        values.linkOptionsIndex = 2;
        grid.OnFormatPositionDlgApply(record, values);
        EXPECT_EQ(texts(u"Format"), "Bold|Italic");
        EXPECT_EQ(gridtest::narrow(node.param(u"Links").getType()), "LinkOptionsType");
        EXPECT_EQ(texts(u"Links"), row.linksAfter);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(row.told), std::string::npos) << boxes[0];
    }
    // The document is not reset between rows, so two applies add up to two snapshots.
    EXPECT_EQ(document.snapshots.size(), 2u) << "each apply is one undo step";
}
