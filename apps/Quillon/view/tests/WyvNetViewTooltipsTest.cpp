// Tests of the diagram view's tooltips, offscreen: a node icon's help, its comment, and nothing over
// the background.
#include "document/tests/DocumentFixture.h"
#include "nodes/ui/LinkNode.h"
#include "view/ui/WyvNetView.h"
#include "diagram/GoBitmap.h"
#include "kestrel/StringArrayValue.h"

namespace DocumentTest {
namespace {

using WyvNetViewTooltipsTest = DocumentFixture;

// Document coordinates are converted to client ones because OnToolHitTest is asked about client
// points.
QPoint middleOfIcon(CWyvNetView* view, CLinkNode* node) {
    return view->DocToClient(node->GetIcon()->GetBoundingRect()).center();
}

TEST_F(WyvNetViewTooltipsTest, AnIconShowsItsHelpOrItsCommentAndTheBackgroundNothing) {
    CWyvNetDoc* doc = newDocument();
    CWyvNetView* view = doc->GetView();
    auto helped = newComponent(u"Helped");
    kestrel::Array<kestrel::WideString> help;
    help.add(kestrel::WideString(u"Title"));
    // The expected tip is this second element alone, without the title, and with the trailing
    // spaces and line break trimmed.
    help.add(kestrel::WideString(u"Keeps the rows that match.  \r\n"));
    // Setting the parameter with empty text first gives find an entry to return; the array then
    // replaces its value.
    helped->setParameter(VLT_ComponentHelp, VLT_StringType, 0, u"", u"");
    helped->getParameterValues()->find(VLT_ComponentHelp)->setValue(kestrel::StringArrayValue(help));
    auto commented = newComponent(u"Commented");
    setText(commented.get(), VLT_ComponentComment, u"Written by hand\t");
    // The nodes sit 400 units apart on one row, so each icon is hit separately.
    CLinkNode* first = doc->NewItem(helped.get(), QPoint(100, -100), false);
    CLinkNode* second = doc->NewItem(commented.get(), QPoint(500, -100), false);

    struct Row {
        CLinkNode* node;
        std::u16string tip;  // trailing white space trimmed
    } rows[] = {{first, u"Keeps the rows that match."}, {second, u"Written by hand"}};
    for (const Row& row : rows) {
        QString text;
        QRect tipArea;
        // Zero or more means a tip was found; -1, checked below for the background, means none.
        EXPECT_GE(view->OnToolHitTest(middleOfIcon(view, row.node), text, tipArea), 0);
        EXPECT_EQ(text.toStdU16String(), row.tip);
        // The area must hold the very point that was asked about, so it is in client coordinates
        // too.
        EXPECT_TRUE(tipArea.contains(middleOfIcon(view, row.node))) << "the tip belongs to the icon";
    }
    EXPECT_EQ(wide(first->GetFlyOverError()), u"") << "no error mark shows";

    QString text;
    QRect tipArea;
    // This point lies far from both nodes, at (100, -100) and (500, -100).
    EXPECT_EQ(view->OnToolHitTest(view->DocToClient(QPoint(5000, -5000)), text, tipArea), -1);
    EXPECT_EQ(view->GetToolTipTime(), 30000);
}

}  // namespace
}  // namespace DocumentTest
