// The widget half of the document helpers on real menus, dialogs and image lists: menu tidying and
// searches, tooltips of disabled controls and toggle commands, lock and server overlays, toolbar
// icons.
#include <QtGui/QAction>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolTip>

#include <gtest/gtest.h>

#include "nodes/ui/MenuUtils.h"
#include "connection/model/ComponentDefStruct.h"
#include "shell/model/QuillonClasses.h"
#include "connection/model/ServerConnection.h"
#include "core/model/ToggleTooltipTable.h"
#include "document/ui/WyvNetUiUtils.h"
#include "appframe/CommandTable.h"
#include "appframe/CommandUpdate.h"
#include "appframe/ImageList.h"
#include "grids/CommandBarImages.h"
#include "kestrel/Class.h"

namespace {

// Turns a menu into a list that can be compared in one step, with "-" for each separator. An
// action whose text is "-" would look the same.
QStringList textsOf(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return texts;
}

// The menu has a separator at the front, two in a row in the middle and one at the end; of these
// four only one between A and B may stay.
TEST(MenuHelpers, ExtraSeparatorsGoAndAMenuOfSeparatorsEmpties) {
    QMenu menu;
    menu.addSeparator();
    menu.addAction(QStringLiteral("A"));
    menu.addSeparator();
    menu.addSeparator();
    menu.addAction(QStringLiteral("B"));
    menu.addSeparator();
    CMenuUtils::RemoveExtraSeparators(&menu);
    EXPECT_EQ(textsOf(menu), (QStringList{"A", "-", "B"}));

    // With no action to separate, not even a single separator is left over.
    QMenu separators;
    separators.addSeparator();
    separators.addSeparator();
    separators.addSeparator();
    CMenuUtils::RemoveExtraSeparators(&separators);
    EXPECT_TRUE(separators.actions().isEmpty());
    CMenuUtils::RemoveExtraSeparators(nullptr);
}

// Letter case is ignored but the & marker is part of the name: "&open" finds "&Open", while "Open"
// does not.
TEST(MenuHelpers, NamesMatchWithTheirMnemonicMarkers) {
    QMenu menu;
    menu.addAction(QStringLiteral("&Open"));
    menu.addSeparator();
    menu.addAction(QStringLiteral("Save &As"));
    EXPECT_EQ(CMenuUtils::GetMenuItemPositionByName(&menu, u"Open"), -1);
    EXPECT_EQ(CMenuUtils::GetMenuItemPositionByName(&menu, u"&open"), 0);
    // Positions count separators too: &Open is 0, the separator 1 and Save &As 2.
    EXPECT_EQ(CMenuUtils::GetMenuItemPositionByName(&menu, u"SAVE &AS"), 2);
    // A null menu gives 0, the same value as a match on the first entry, whereas a name that is
    // not found gives -1.
    EXPECT_EQ(CMenuUtils::GetMenuItemPositionByName(nullptr, u"Open"), 0);
    EXPECT_FALSE(CMenuUtils::DeleteMenuItemByName(&menu, u"Open"));
    EXPECT_TRUE(CMenuUtils::DeleteMenuItemByName(&menu, u"&OPEN"));
    // Deleting does not tidy up: the separator that followed the removed entry now stands first.
    // RemoveExtraSeparators is a step of its own.
    EXPECT_EQ(textsOf(menu), (QStringList{"-", "Save &As"}));
    EXPECT_FALSE(CMenuUtils::DeleteMenuItemByName(nullptr, u"Open"));
}

// Command 300 is placed twice, in the inner submenu and at the end of the top menu, to show which
// of the two each helper picks.
TEST(MenuHelpers, CommandsAreFoundInSubmenusAndDeletedFromAPosition) {
    appframe::CommandTable commands;
    QMenu menu;
    menu.addAction(commands.action(100));
    QMenu* outer = menu.addMenu(QStringLiteral("Outer"));
    outer->addAction(commands.action(200));
    QMenu* inner = outer->addMenu(QStringLiteral("Inner"));
    inner->addSeparator();
    inner->addAction(commands.action(300));
    menu.addAction(commands.action(300));

    QMenu* owner = nullptr;
    int position = -1;
    // The search enters a submenu when it comes to it. Outer is at position 1 and the top-level
    // 300 at position 2, so the inner one is found first. Its position is 1 because the separator
    // there is 0.
    ASSERT_TRUE(CMenuUtils::RecursiveGetMenuPosition(&menu, commands, 300, owner, position));
    EXPECT_EQ(owner, inner);
    EXPECT_EQ(position, 1);
    EXPECT_FALSE(CMenuUtils::RecursiveGetMenuPosition(&menu, commands, 400, owner, position));
    EXPECT_FALSE(CMenuUtils::RecursiveGetMenuPosition(nullptr, commands, 300, owner, position));

    // The last argument is the position to start from: command 100 is at 0, so a search from 1
    // passes it by.
    EXPECT_FALSE(CMenuUtils::DeleteFirstMenuItemByID(&menu, commands, 100, 1));
    // Unlike the recursive search, this removes the entry of the menu it was given: the top menu
    // goes from three entries to two.
    EXPECT_TRUE(CMenuUtils::DeleteFirstMenuItemByID(&menu, commands, 300, 0));
    EXPECT_EQ(menu.actions().size(), 2);
    EXPECT_TRUE(CMenuUtils::DeleteFirstMenuItemByID(&menu, commands, 100, 0));
    EXPECT_FALSE(CMenuUtils::DeleteFirstMenuItemByID(nullptr, commands, 100, 0));
}

// Shows a real dialog with one disabled button. If a window wait in SetUp fails, the assertion is
// fatal and googletest does not run the test body.
class DialogTooltips : public ::testing::Test {
protected:
    void SetUp() override {
        dialog.resize(300, 200);
        button = new QPushButton(QStringLiteral("Run"), &dialog);
        // Covers x from 20 to 99 and y from 20 to 43, so (30, 30), (40, 30) and (41, 31) are on
        // the button and (200, 150) is not. The mouse positions in the tests depend on this.
        button->setGeometry(20, 20, 80, 24);
        button->setToolTip(QStringLiteral("Runs the protocol"));
        button->setEnabled(false);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // Qt shows hover tooltips only in the active window; a window of an earlier test may still be.
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    // Qt's tooltip belongs to the whole application. One left showing would let the next test's
    // visibility check pass at once.
    void TearDown() override { QToolTip::hideText(); }

    QDialog dialog;
    // A child of dialog, which deletes it.
    QPushButton* button = nullptr;
};

TEST_F(DialogTooltips, TheControlUnderTheMouseShowsItsTooltipThoughDisabled) {
    kestrel::Array<QWidget*> controls;
    controls.add(button);
    // The event is handed to the helper directly and does not pass through Qt's delivery. The
    // local and global positions describe the same point, as they would in a real event.
    QMouseEvent elsewhere(QEvent::MouseMove, QPointF(200, 150), dialog.mapToGlobal(QPointF(200, 150)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(CWyvNetUiUtils::Dialog::HandleTooltipsActivation(&dialog, &elsewhere, controls), nullptr);
    QMouseEvent over(QEvent::MouseMove, QPointF(30, 30), dialog.mapToGlobal(QPointF(30, 30)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(CWyvNetUiUtils::Dialog::HandleTooltipsActivation(&dialog, &over, controls), button);
    // The tooltip need not be visible as soon as the helper returns, so the check waits for it,
    // for up to two seconds.
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 2000));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Runs the protocol"));
}

// Here the helper is not called: the moves go to the dialog, and the tooltip has to come up from
// the mouse resting there.
TEST_F(DialogTooltips, TheMouseRestingOnADisabledControlShowsItsTooltip) {
    // From an empty place first, with no button held: an earlier test may have closed a window on a
    // double click before its release, and Qt starts no tooltip while a button is down.
    QTest::mouseRelease(&dialog, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    QTest::mouseMove(&dialog, QPoint(200, 150));
    QTest::mouseMove(&dialog, QPoint(40, 30));
    // A second small move within the button, after which the mouse stays still. Qt shows a tooltip
    // only after a delay, so the wait has to be longer than that.
    QTest::mouseMove(&dialog, QPoint(41, 31));
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 3000));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Runs the protocol"));
}

// The first flag says whether the command is enabled, the second whether it is on. When disabled,
// the text explains when it becomes available; when enabled, it names the current state and what a
// click does.
TEST(ToggleTooltips, TheCommandsActionTakesTheTextOfItsState) {
    QAction action;
    appframe::CommandUpdate update(CToggleTooltipTable::ProtocolErrors, action);
    CWyvNetUiUtils::UpdateCmdUITooltipTitle(&update, false, true);
    EXPECT_TRUE(action.toolTip().startsWith(QStringLiteral("Enabled when there are errors in the active protocol.")));
    CWyvNetUiUtils::UpdateCmdUITooltipTitle(&update, true, false);
    EXPECT_EQ(action.toolTip(), QStringLiteral("Current: Hide \n\nClick to show the errors in the active protocol."));
    // The action still carries the text from before, so a command without an entry must clear it.
    // Qt then answers toolTip() with the action's own text, if it has any, which is why both
    // results are accepted.
    appframe::CommandUpdate unknown(12345, action);
    CWyvNetUiUtils::UpdateCmdUITooltipTitle(&unknown, true, true);
    EXPECT_TRUE(action.toolTip().isEmpty() || action.toolTip() == action.text());
    CWyvNetUiUtils::UpdateCmdUITooltipTitle(nullptr, true, true);
}

kestrel::Ptr<CQNServerConnection> connectionOf(const char16_t* user) {
    // The instance is made by its class name, so the classes are bound first. The lock test comes
    // here twice, so binding again must do no harm.
    QuillonClasses::Bind();
    kestrel::Object* made = kestrel::newInstance("Veltrane.CQNServerConnection.1");
    // The tag asked for and the type cast to must name the same class, since static_cast checks
    // nothing at run time.
    kestrel::Ptr<CQNServerConnection> connection(
        static_cast<CQNServerConnection*>(made->getAs(CQNServerConnection::Tag())));
    connection->SetUserName(user);
    return connection;
}

// One solid colour, so a pixel that differs from it later can only come from an overlay.
QImage overlayBase(QRgb colour) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

TEST(LockOverlays, TheHoldersOwnConnectionGetsGreenOthersRedOncePerList) {
    appframe::ImageList images;
    const int base = images.Add(overlayBase(qRgb(0, 0, 255)));
    ComponentDefStruct item;
    item.iconName = u"LockOverlayTestIcon";
    item.imageIndex = base;
    // A public version below the latest, 2 against 5, means that private versions exist, and this
    // is what calls for a lock.
    item.lockValue = 2;  // public version
    item.lockLimit = 5;  // latest version
    item.lockedBy = u"User1";
    // Differs from the holder's name only in case and must still count as the same user, which
    // gives the green lock.
    item.connection = connectionOf(u"user1");

    const int green = CWyvNetUiUtils::GetOrCreateLockImageIndex(&images, &item);
    EXPECT_EQ(green, 1);
    EXPECT_EQ(images.GetImageCount(), 2);
    // The lock sits over the item's image: its corner shows the lock, the rest the item.
    EXPECT_EQ(images.GetImage(green).pixel(2, 2), qRgb(0, 0, 255));
    EXPECT_NE(images.GetImage(green).pixel(11, 12), images.GetImage(base).pixel(11, 12));
    // Asking again gives the index made before and adds no image: the list stays at 2.
    EXPECT_EQ(CWyvNetUiUtils::GetOrCreateLockImageIndex(&images, &item), green);
    EXPECT_EQ(images.GetImageCount(), 2);

    // Only the user changes, while item, icon and list stay the same. The lock's colour must
    // therefore be part of what tells one made image from another.
    item.connection = connectionOf(u"user2");
    const int red = CWyvNetUiUtils::GetOrCreateLockImageIndex(&images, &item);
    EXPECT_EQ(red, 2);
    EXPECT_NE(images.GetImage(red).pixel(10, 12), images.GetImage(green).pixel(10, 12));

    // A second list gets an image of its own rather than an index of the first.
    appframe::ImageList other;
    other.Add(overlayBase(qRgb(0, 0, 255)));
    // This list holds one image, so its lock becomes index 1. The index remembered for the first
    // list, 2, would be out of range here.
    EXPECT_EQ(CWyvNetUiUtils::GetOrCreateLockImageIndex(&other, &item), 1);
    EXPECT_EQ(other.GetImageCount(), 2);

    // Without private versions the item's own image; with them a connection is needed.
    ComponentDefStruct published = item;
    // Public and latest version are now both 5, so no lock is drawn and the base index comes back
    // unchanged.
    published.lockValue = 5;
    EXPECT_EQ(CWyvNetUiUtils::GetOrCreateLockImageIndex(&images, &published), base);
    ComponentDefStruct lonely = item;
    // The versions still differ, 2 against 5, so the holder has to be compared with a user, and
    // without a connection there is none.
    lonely.connection = nullptr;
    EXPECT_ANY_THROW(CWyvNetUiUtils::GetOrCreateLockImageIndex(&images, &lonely));
}

TEST(LockOverlays, TheDisconnectedServerSignIsMadeOncePerList) {
    appframe::ImageList images;
    images.Add(overlayBase(qRgb(0, 128, 0)));
    const int sign = CWyvNetUiUtils::GetOrCreateDisconnectedSvrImage(&images, 0);
    EXPECT_EQ(sign, 1);
    EXPECT_EQ(CWyvNetUiUtils::GetOrCreateDisconnectedSvrImage(&images, 0), sign);
    EXPECT_EQ(images.GetImageCount(), 2);
    appframe::ImageList other;
    other.Add(overlayBase(qRgb(0, 128, 0)));
    other.Add(overlayBase(qRgb(0, 128, 0)));
    // Two images are in this list already, so the sign lands at 2 although the first list has it
    // at 1. The index has to be kept for each list separately.
    EXPECT_EQ(CWyvNetUiUtils::GetOrCreateDisconnectedSvrImage(&other, 1), 2);

    // Emptied, a list gets its sign anew: the index made before would name another image, or none
    // (as it would for a list made later where a gone one was).
    other.Clear();
    other.Add(overlayBase(qRgb(0, 128, 0)));
    // The list had its sign at 2 before it was emptied. It now holds one image, so a fresh sign
    // must get index 1.
    EXPECT_EQ(CWyvNetUiUtils::GetOrCreateDisconnectedSvrImage(&other, 0), 1);
    EXPECT_EQ(other.GetImageCount(), 2);
}

TEST(ToolbarIcons, AMissingImageIsLoadedFromTheProgramsBitmapOnce) {
    grids::CommandBarImageManager images;
    EXPECT_EQ(CWyvNetUiUtils::Toolbar::GetToolbarIconImage(nullptr, 165), nullptr);
    const QIcon* icon = CWyvNetUiUtils::Toolbar::GetToolbarIconImage(&images, 165);
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->pixmap(16, 16).isNull());
    // The same pointer comes back, so the icon is kept in the image manager and not made anew.
    EXPECT_EQ(CWyvNetUiUtils::Toolbar::GetToolbarIconImage(&images, 165), icon);
    // A number with no bitmap in the program gives null, and so does a null manager, so callers
    // have to check the result.
    EXPECT_EQ(CWyvNetUiUtils::Toolbar::GetToolbarIconImage(&images, 987654), nullptr);
}

}  // namespace
