// Tests of the diagram view's commands in a command table, offscreen: the save family's states and
// texts, the edit rule without the focus, Select All and the view's keys.
#include <QtGui/QAction>
#include <QtWidgets/QWidget>

#include "DocumentFixture.h"
#include "ViewCommandRules.h"
#include "WyvNetUtils.h"
#include "appframe/CommandTable.h"
#include "diagram/GoSelection.h"

namespace DocumentTest {
namespace {

class WyvNetViewCommandsTest : public DocumentFixture {
protected:
    CWyvNetDoc* twoNodes() {
        auto protocol = newProtocol(u"Two", VLT_ProtocolNode);
        auto* list = static_cast<kestrel::iProtocolInfo*>(protocol->findAs(kestrel::iProtocolInfo::Tag()));
        for (int id = 0; id < 2; ++id) {
            auto member = newComponent(id == 0 ? u"A" : u"B");
            member->setLocalID(id);
            list->addComponent(member.get(), false);
        }
        CWyvNetDoc* doc = newDocument();
        EXPECT_TRUE(doc->SetProtocolNode(protocol.get(), services.connection.get()));
        doc->GetView()->DrawProtocol(true, false);
        return doc;
    }
    QAction* updated(appframe::CommandId id) {
        commands.update(id);
        return commands.action(id);
    }

    appframe::CommandTable commands;
};

TEST_F(WyvNetViewCommandsTest, SaveWaitsForAChangeAndSaveAsNamesTheProtocol) {
    CWyvNetDoc* doc = newDocument();
    doc->GetView()->InstallCommands(commands);
    doc->SetModifiedFlag(false);
    EXPECT_FALSE(updated(CViewCommandRules::SaveCommand)->isEnabled()) << "an unmodified protocol";
    doc->SetModifiedFlag(true);
    EXPECT_TRUE(updated(CViewCommandRules::SaveCommand)->isEnabled());
    QAction* saveAs = updated(CViewCommandRules::SaveAsCommand);
    EXPECT_TRUE(saveAs->isEnabled());
    EXPECT_EQ(saveAs->text().toStdString(), "Save Protocol As... ");
    EXPECT_TRUE(updated(CViewCommandRules::SaveAsTemplateCommand)->isEnabled());
}

TEST_F(WyvNetViewCommandsTest, SelectAllTakesTheNodesAndEditNeedsTheFocus) {
    CWyvNetDoc* empty = newDocument();
    empty->GetView()->InstallCommands(commands);
    EXPECT_FALSE(updated(CViewCommandRules::SelectAllCommand)->isEnabled()) << "an empty diagram";
    EXPECT_FALSE(updated(CViewCommandRules::SaveAsImageCommand)->isEnabled()) << "nothing to export";

    appframe::CommandTable own;
    CWyvNetDoc* doc = twoNodes();
    CWyvNetView* view = doc->GetView();
    view->InstallCommands(own);
    own.update(CViewCommandRules::SelectAllCommand);
    ASSERT_TRUE(own.action(CViewCommandRules::SelectAllCommand)->isEnabled());
    own.execute(CViewCommandRules::SelectAllCommand);
    EXPECT_EQ(view->GetSelection()->GetCount(), 2u);
    own.update(CViewCommandRules::SaveAsImageCommand);
    EXPECT_TRUE(own.action(CViewCommandRules::SaveAsImageCommand)->isEnabled());

    QWidget elsewhere;
    elsewhere.show();
    elsewhere.setFocus();
    for (const int id : {CViewCommandRules::DeleteCommand, CViewCommandRules::CutCommand, CViewCommandRules::CopyCommand}) {
        own.update(id);
        EXPECT_FALSE(own.action(id)->isEnabled()) << "another window has the focus: " << id;
    }
}

TEST_F(WyvNetViewCommandsTest, TheViewsKeysReachTheirCommands) {
    QWidget window;
    CWyvNetView::AddAccelerators(commands, window);
    const QList<QKeySequence> copy = commands.action(CViewCommandRules::CopyCommand)->shortcuts();
    ASSERT_EQ(copy.size(), 2);
    EXPECT_EQ(copy[0], QKeySequence(QStringLiteral("Ctrl+C")));
    EXPECT_EQ(copy[1], QKeySequence(QStringLiteral("Ctrl+Ins")));
    EXPECT_EQ(commands.action(32973)->shortcut(), QKeySequence(QStringLiteral("F10")));
}

}  // namespace
}  // namespace DocumentTest
