// The favourites toolbar and its folder list, offscreen, as a user drives them: favourites dropped
// on the bar, clicked open, grouped in folders, reordered by dragging, renamed and deleted, the
// limit of the bar, and what survives a restart of the store.
#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtGui/QDrag>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QToolBar>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "dialogs/tests/DialogDriver.h"
#include "document/tests/DocumentFixture.h"
#include "document/model/DragFormats.h"
#include "shell/model/DragItemRegistry.h"
#include "frame/ui/FavToolB.h"
#include "frame/ui/MainFrame.h"
#include "frame/model/Favorites.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "zqcore/Settings.h"

namespace {

using DocumentTest::narrow;

// The store is saved into and read from a settings store of the test's own.
class FavToolBar : public testing::Test {
protected:
    FavToolBar() : previousConfig(qgetenv("XDG_CONFIG_HOME")), hadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
        qputenv("XDG_CONFIG_HOME", temp.path().toLocal8Bit());
        std::filesystem::create_directories(zqSettings::GetFolder());
        useTestExplorer();
        store.FromBytes(kestrel::Array<unsigned char>());
        makeBar();
        previous = appframe::MessageBox::setAnswerer([this](QMessageBox& box) { boxes.push_back(box.text().toStdString()); });
    }
    // The explorer of the test's items behind the favourites.
    void useTestExplorer() {
        FavoriteServices& services = QNFavorites::Services();
        services.findItemByGuid = [this](const kestrel::WideString& guid) -> ComponentDefStruct* {
            for (auto& [path, item] : items) {
                if (item.guid == guid) {
                    return &item;
                }
            }
            return nullptr;
        };
    }
    ~FavToolBar() override {
        appframe::MessageBox::setAnswerer(previous);
        QNFavorites::Services() = FavoriteServices();
        delete window;
        if (hadConfig) {
            qputenv("XDG_CONFIG_HOME", previousConfig);
        } else {
            qunsetenv("XDG_CONFIG_HOME");
        }
    }

    void makeBar() {
        delete window;
        window = new QMainWindow;
        window->resize(900, 500);
        bar = new CFavToolB(store, window);
        window->addToolBar(bar);
        bar->SetOpener([this](const ComponentDefStruct& item) { opened.push_back(narrow(item.path)); });
        bar->SetNameAsker([this](const FavNameRequest& request, kestrel::WideString& name) {
            asked.push_back(request);
            if (answers.empty()) {
                return false;
            }
            name = kestrel::WideString(appframe::toWideString(QString::fromStdString(answers.front())));
            answers.erase(answers.begin());
            return true;
        });
        bar->FillBar();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    ComponentDefStruct& addItem(const std::string& path, bool isProtocol = true) {
        ComponentDefStruct item;
        item.path = appframe::toWideString(QString::fromStdString(path));
        item.name = appframe::toWideString(QString::fromStdString(path.substr(path.rfind('\\') + 1)));
        item.guid = appframe::toWideString(QString::fromStdString("{" + path + "}"));
        item.isProtocol = isProtocol;
        item.imageIndex = 4;
        item.comment = u"Reads orders.";
        return items[path] = item;
    }

    // A drag of the record as the explorer or the bar offers it, dropped at a point of the bar.
    bool drop(const ComponentDefStruct& record, QPoint at) {
        const kestrel::WideString token = CDragItemRegistry::Instance().Register({record});
        QMimeData data;
        data.setData(appframe::toQString(dragformats::TreeElementType()), appframe::toQString(token).toUtf8());
        // Qt delivers moves and the drop only to the widget that accepted the drag's entry.
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        const bool accepted = enter.isAccepted() && move.isAccepted();
        if (accepted) {
            QDropEvent dropped(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(bar, &dropped);
        }
        CDragItemRegistry::Instance().Release(token);
        return accepted;
    }
    // Past the last button: a drop there appends.
    QPoint endOfBar() const {
        const QToolButton* last = bar->GetButton(bar->GetButtonCount() - 1);
        return QPoint(last->geometry().right() + 40, last->geometry().center().y());
    }
    QPoint middleOf(int index) const { return bar->GetButton(index)->geometry().center(); }
    QPoint leftEdgeOf(int index) const {
        const QRect rect = bar->GetButton(index)->geometry();
        return QPoint(rect.left() + 3, rect.center().y());
    }
    // The record a drag out of the bar carries for button `index`.
    ComponentDefStruct draggedButton(int index) {
        ComponentDefStruct record;
        store.GetFavorite(index)->RefToDef(record);
        record.fromFavourites = 1;
        bar->GetDragSource().index = index;
        bar->GetDragSource().child = -1;
        return record;
    }
    std::vector<std::string> buttonTexts() const {
        std::vector<std::string> texts;
        for (int i = 0; i < bar->GetButtonCount(); ++i) {
            texts.push_back(narrow(bar->GetButtonText(i)));
        }
        return texts;
    }
    // The mouse moved onto a button, no button held.
    void hover(int index) {
        QToolButton* button = bar->GetButton(index);
        const QPointF at = QPointF(button->rect().center());
        QMouseEvent move(QEvent::MouseMove, at, button->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(button, &move);
    }
    void clickButton(int index) {
        QTest::mouseClick(bar->GetButton(index), Qt::LeftButton);
        QApplication::processEvents();
    }
    int makeFolder(const std::string& name) {
        answers = {name};
        bar->SetContextPoint(endOfBar());
        bar->CreateNewFavFolder();
        return store.FindFolder(appframe::toWideString(QString::fromStdString(name)).c_str());
    }

    QTemporaryDir temp;
    QByteArray previousConfig;
    bool hadConfig;
    std::map<std::string, ComponentDefStruct> items;
    QNFavorites store;
    QMainWindow* window = nullptr;
    CFavToolB* bar = nullptr;
    std::vector<std::string> opened;
    std::vector<std::string> boxes;
    std::vector<std::string> answers;
    std::vector<FavNameRequest> asked;
    appframe::MessageBox::Answerer previous;
};

}  // namespace

TEST_F(FavToolBar, ADroppedProtocolShowsAsAButtonOpensOnClickAndSurvivesARestart) {
    ASSERT_EQ(buttonTexts(), (std::vector<std::string>{"Most Used"}));
    const ComponentDefStruct orders = addItem("Protocols\\Ann\\Orders");
    ASSERT_TRUE(drop(orders, endOfBar()));
    ASSERT_EQ(buttonTexts(), (std::vector<std::string>{"Most Used", "Orders"}));
    EXPECT_EQ(bar->GetButtonCommand(1), CFavToolB::FirstCommand + 1);

    clickButton(1);
    EXPECT_EQ(opened, (std::vector<std::string>{"Protocols\\Ann\\Orders"}));

    bar->SaveFavorites();
    QNFavorites restarted;
    restarted.Load();
    ASSERT_EQ(restarted.GetCount(), 2);
    EXPECT_EQ(narrow(restarted.GetFavorite(1)->GetGuid()), "{Protocols\\Ann\\Orders}");
    CFavToolB again(restarted);
    again.FillBar();
    EXPECT_EQ(narrow(again.GetButtonText(1)), "Orders");
}

TEST_F(FavToolBar, AFavouriteTheServerDoesNotKnowSaysSoInsteadOfOpening) {
    store.AppendFavorite(ComponentReference(u"{gone}", u"Gone", nullptr, false));
    bar->FillBar();
    clickButton(1);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(boxes, (std::vector<std::string>{"Cannot find this component on the primary server."}));
}

TEST_F(FavToolBar, AFolderDropsDownItsListAndAPickedEntryOpens) {
    const int tools = makeFolder("Tools");
    ASSERT_EQ(tools, 1);
    ASSERT_EQ(buttonTexts(), (std::vector<std::string>{"Most Used", "Tools"}));
    EXPECT_EQ(narrow(asked.at(0).caption), "New Folder Name");
    EXPECT_EQ(narrow(asked.at(0).oldName), "New Folder");
    ASSERT_TRUE(drop(addItem("Protocols\\Ann\\Orders"), middleOf(1)));
    ASSERT_TRUE(drop(addItem("Protocols\\Ann\\Invoices"), middleOf(1)));
    EXPECT_EQ(bar->GetButtonCount(), 2) << "dropped into the folder, not onto the bar";
    CFavFolderList& list = bar->GetFolderList();
    EXPECT_TRUE(list.isVisible()) << "a drop into a folder shows its list";
    clickButton(1);
    EXPECT_FALSE(list.isVisible()) << "a click on the open folder closes it";

    clickButton(1);
    ASSERT_TRUE(list.isVisible());
    EXPECT_TRUE(bar->GetButton(1)->isChecked());
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(0)->text().toStdString(), "Orders");
    EXPECT_EQ(list.geometry().top(), bar->GetButton(1)->mapToGlobal(QPoint(0, 0)).y() + bar->GetButton(1)->height() - 2);
    dialogtest::saveShot(*window, "favourites-bar");
    dialogtest::saveShot(list, "favourites-folder-list");

    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, list.visualItemRect(list.item(1)).center());
    EXPECT_EQ(opened, (std::vector<std::string>{"Protocols\\Ann\\Invoices"}));
    EXPECT_FALSE(list.isVisible());
    EXPECT_FALSE(bar->GetButton(1)->isChecked());

    // Again by the keys: Down wraps from the last row to the first; Enter opens.
    clickButton(1);
    ASSERT_TRUE(list.isVisible());
    list.setCurrentRow(1);
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.currentRow(), 0);
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(opened.back(), "Protocols\\Ann\\Orders");

    // Escape anywhere closes the list.
    clickButton(1);
    ASSERT_TRUE(list.isVisible());
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(list.isVisible());
}

TEST_F(FavToolBar, DeletingInTheFolderListWritesThroughAndAnEmptyFolderSaysSo) {
    makeFolder("Tools");
    for (const char* path : {"Protocols\\A", "Protocols\\B", "Protocols\\C"}) {
        ASSERT_TRUE(drop(addItem(path), middleOf(1)));
    }
    clickButton(1);
    CFavFolderList& list = bar->GetFolderList();
    const int rowHeight = list.GetRowHeight();
    list.setCurrentRow(2);
    QTest::keyClick(&list, Qt::Key_Delete);  // the last row: the one before it is selected
    EXPECT_EQ(list.currentRow(), 1);
    EXPECT_EQ(store.GetFavorite(1)->GetStoredChildCount(), 2);
    list.setCurrentRow(0);
    QTest::keyClick(&list, Qt::Key_Delete);
    EXPECT_EQ(list.currentRow(), 0);
    QTest::keyClick(&list, Qt::Key_Delete);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.item(0)->text().toStdString(), "Empty");
    EXPECT_FALSE(list.item(0)->flags() & Qt::ItemIsSelectable);
    EXPECT_EQ(list.height(), rowHeight + 2 * list.frameWidth());
    EXPECT_EQ(store.GetFavorite(1)->GetStoredChildCount(), 0);
    dialogtest::saveShot(list, "favourites-folder-empty");
}

TEST_F(FavToolBar, RenamingInTheFolderListKeepsTheSameOrAnEmptyName) {
    makeFolder("Tools");
    ASSERT_TRUE(drop(addItem("Protocols\\A"), middleOf(1)));
    clickButton(1);
    CFavFolderList& list = bar->GetFolderList();
    list.setCurrentRow(0);
    for (const char* answer : {"", "A", "Renamed"}) {
        answers = {answer};
        list.OnFavBarRename();
    }
    EXPECT_EQ(list.item(0)->text().toStdString(), "Renamed");
    EXPECT_EQ(narrow(store.GetFavorite(1)->GetChildAt(0).GetName()), "Renamed");
    EXPECT_EQ(narrow(asked.back().caption), "Rename");
}

TEST_F(FavToolBar, DraggedButtonsMoveByTheirEdgesAndTheirCommandsFollow) {
    for (const char* path : {"Protocols\\A", "Protocols\\B", "Protocols\\C"}) {
        ASSERT_TRUE(drop(addItem(path), endOfBar()));
    }
    ASSERT_EQ(buttonTexts(), (std::vector<std::string>{"Most Used", "A", "B", "C"}));
    // Onto itself and just behind itself nothing changes.
    drop(draggedButton(2), leftEdgeOf(2));
    drop(draggedButton(2), leftEdgeOf(3));
    EXPECT_EQ(buttonTexts(), (std::vector<std::string>{"Most Used", "A", "B", "C"}));
    // Within ten pixels of a button's left edge: before it.
    ASSERT_TRUE(drop(draggedButton(3), leftEdgeOf(1)));
    EXPECT_EQ(buttonTexts(), (std::vector<std::string>{"Most Used", "C", "A", "B"}));
    for (int i = 0; i < bar->GetButtonCount(); ++i) {
        EXPECT_EQ(bar->GetButtonCommand(i), CFavToolB::FirstCommand + static_cast<unsigned int>(i));
    }
    // Nothing goes before "Most Used".
    EXPECT_FALSE(drop(draggedButton(2), leftEdgeOf(0)));
    EXPECT_EQ(narrow(store.GetFavorite(0)->GetName()), "Most Used");
}

TEST_F(FavToolBar, AnEntryDraggedOutOfMostUsedIsCopiedAndOutOfAFolderMoved) {
    makeFolder("Tools");
    ASSERT_TRUE(drop(addItem("Protocols\\A"), middleOf(1)));
    store.GetFavorite(0)->AddChild(ComponentReference(items["Protocols\\A"]), -1);
    struct Case {
        int folder;
        int expectedLeft;  // entries left in the folder after the drop onto the bar
    };
    for (const Case c : {Case{0, 1}, Case{1, 0}}) {
        ComponentDefStruct record;
        store.GetFavorite(c.folder)->GetChildAt(0).RefToDef(record);
        record.fromFavourites = 1;
        bar->GetDragSource().index = c.folder;
        bar->GetDragSource().child = 0;
        const int before = bar->GetButtonCount();
        ASSERT_TRUE(drop(record, endOfBar())) << c.folder;
        EXPECT_EQ(bar->GetButtonCount(), before + 1) << c.folder;
        EXPECT_EQ(store.GetFavorite(c.folder)->GetStoredChildCount(), c.expectedLeft) << c.folder;
    }
}

TEST_F(FavToolBar, AFullBarRefusesMoreWithTheLimitMessage) {
    for (int i = 1; i < CFavToolB::MaxFavorites; ++i) {
        store.AppendFavorite(ComponentReference(u"{x}", u"X", nullptr, false));
    }
    bar->FillBar();
    ASSERT_EQ(bar->GetButtonCount(), 51);
    drop(addItem("Protocols\\One more"), endOfBar());
    EXPECT_EQ(bar->GetButtonCount(), 51);
    bar->CreateNewFavFolder();
    ASSERT_EQ(boxes.size(), 2u);
    const std::string shortForm =
        "You can have up to 51 folders and protocol items in the Favorites bar. You may remove existing ones by right "
        "clicking on it and choosing \"Delete\".";
    EXPECT_EQ(boxes[0].rfind(shortForm + "\n\nFor better organization", 0), 0u) << boxes[0];
    EXPECT_EQ(boxes[1], shortForm);
    EXPECT_EQ(store.GetCount(), 51);
}

TEST_F(FavToolBar, NewFoldersTakeTheNextFreeNameAndACancelRemovesThem) {
    makeFolder("New Folder");
    makeFolder("New Folder 1");
    answers.clear();  // the dialog is cancelled
    bar->SetContextPoint(endOfBar());
    bar->CreateNewFavFolder();
    EXPECT_EQ(narrow(asked.back().oldName), "New Folder 2");
    std::vector<std::string> avoid;
    for (const kestrel::WideString& name : asked.back().avoid) {
        avoid.push_back(narrow(name));
    }
    EXPECT_EQ(avoid, (std::vector<std::string>{"Most Used", "New Folder", "New Folder 1"}));
    EXPECT_EQ(buttonTexts(), (std::vector<std::string>{"Most Used", "New Folder", "New Folder 1"}));
}

TEST_F(FavToolBar, TheContextMenuOffersWhatFitsWhereItWasAsked) {
    ASSERT_TRUE(drop(addItem("Protocols\\A"), endOfBar()));
    EXPECT_TRUE(bar->ContextMenuItems(middleOf(0)).empty()) << "no menu on Most Used";
    EXPECT_EQ(bar->ContextMenuItems(middleOf(1)), (std::vector<QString>{"Delete", "Rename"}));
    EXPECT_EQ(bar->ContextMenuItems(endOfBar()), (std::vector<QString>{"Create New Folder"}));
    answers = {"Orders"};
    bar->SetContextPoint(middleOf(1));
    bar->OnRename();
    EXPECT_EQ(narrow(asked.back().prompt), "Enter a new name for this favorite item: ");
    EXPECT_EQ(buttonTexts(), (std::vector<std::string>{"Most Used", "Orders"}));
    bar->OnDelete();
    EXPECT_EQ(buttonTexts(), (std::vector<std::string>{"Most Used"}));
    EXPECT_EQ(store.GetCount(), 1);
}

TEST_F(FavToolBar, TwoClicksWithinHalfASecondOnTheMainWindowsBarOpenOnce) {
    DocumentTest::FakeServices services;
    CMainFrame frame(QSize(1280, 1024), true);
    CFavToolB* frameBar = frame.GetFavToolBar();
    ASSERT_NE(frameBar, nullptr);
    useTestExplorer();
    // The application fills the window's bar once its explorer stands, as here.
    frameBar->FillBar();
    std::vector<std::string> frameOpened;
    frameBar->SetOpener([&](const ComponentDefStruct& item) { frameOpened.push_back(narrow(item.path)); });
    addItem("Protocols\\A");
    QNFavorites& processStore = QNFavorites::LoadQNFavorites();
    frameBar->InsertButton(ComponentReference(items["Protocols\\A"]), -1, false);
    const int index = processStore.GetCount() - 1;
    std::uint32_t now = 5000;
    frame.SetTickSource([&] { return now; });
    QTest::mouseClick(frameBar->GetButton(index), Qt::LeftButton);
    now += 499;
    QTest::mouseClick(frameBar->GetButton(index), Qt::LeftButton);
    now += 500;
    QTest::mouseClick(frameBar->GetButton(index), Qt::LeftButton);
    EXPECT_EQ(frameOpened.size(), 2u);
    frameBar->DeleteButton(index);
}

// Beside the main toolbar on one row, the favourites went behind the row's overflow at 1024 pixels.
TEST_F(FavToolBar, TheMainWindowsBarHasARowOfItsOwnAndShowsItsButtons) {
    DocumentTest::FakeServices services;
    CMainFrame frame(QSize(1024, 768), true);
    CFavToolB* frameBar = frame.GetFavToolBar();
    ASSERT_NE(frameBar, nullptr);
    auto* favourites = qobject_cast<QToolBar*>(frameBar->parentWidget());
    ASSERT_NE(favourites, nullptr);
    frame.resize(1024, 768);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    EXPECT_TRUE(frame.toolBarBreak(favourites));
    EXPECT_TRUE(frameBar->isVisible()) << "not hidden behind an overflow";
    EXPECT_GT(frameBar->width(), favourites->width() / 2) << "a drop anywhere on the row reaches the buttons";
    for (QToolBar* other : frame.findChildren<QToolBar*>()) {
        if (other != favourites && other->isVisible() && frame.toolBarArea(other) == Qt::TopToolBarArea) {
            EXPECT_GE(favourites->geometry().top(), other->geometry().bottom()) << other->windowTitle().toStdString();
        }
    }
}

TEST_F(FavToolBar, AfterAFolderIsClickedTheMouseOpensEachFolderItCrosses) {
    makeFolder("Tools");
    makeFolder("Reports");
    CFavFolderList& list = bar->GetFolderList();
    ASSERT_EQ(buttonTexts(), (std::vector<std::string>{"Most Used", "Tools", "Reports"}));
    hover(2);
    EXPECT_FALSE(list.isVisible()) << "no hover opening before a click";
    clickButton(1);
    ASSERT_TRUE(list.isVisible());
    EXPECT_TRUE(bar->IsHoverOpen());
    hover(2);
    EXPECT_TRUE(list.isVisible());
    EXPECT_EQ(list.GetFolderIndex(), 2);
    EXPECT_TRUE(bar->GetButton(2)->isChecked());
    EXPECT_FALSE(bar->GetButton(1)->isChecked());
    // "Most Used" takes no insertion marker.
    hover(0);
    EXPECT_EQ(list.GetFolderIndex(), 0);
    list.SetInsertionIndicator(0);
    EXPECT_EQ(list.GetInsertionIndex(), -1);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(list.isVisible());
    EXPECT_FALSE(bar->IsHoverOpen());
}
