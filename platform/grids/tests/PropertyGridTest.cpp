// Tests of the property grid as a user drives it: in-place edits of each kind of row, the
// notifications they send, constrained lists, read-only and hidden rows, expansion, tooltips,
// sorting and the update bracket.
#include <memory>
#include <vector>

#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

#include "grids/PropertyGrid.h"

namespace {

using grids::PropertyGrid;
using grids::PropertyGridItem;
using grids::PropertyGridNotification;

struct Notice {
    PropertyGridNotification code;
    PropertyGridItem* item;
    QString value;  // the row's value when the notice came
};

// Two categories: "General" with an edit row, a constrained combo and a button row; "Options" with
// a check box and a read-only row.
class PropertyGridFixture : public ::testing::Test {
protected:
    void SetUp() override {
        general = grid.addCategory("General");
        name = addRow(general, "Name", "first", grids::ItemHasEdit);
        colour = addRow(general, "Colour", "Red", grids::ItemHasComboButton);
        colour->addConstraint("Red");
        colour->addConstraint("Green");
        colour->addConstraint("Blue");
        source = addRow(general, "Source", "a.txt", grids::ItemHasEdit | grids::ItemHasExpandButton);
        options = grid.addCategory("Options");
        verbose = addRow(options, "Verbose", PropertyGridItem::falseText(), 0);
        verbose->setCheckBox(true);
        fixed = addRow(options, "Fixed", "locked", grids::ItemHasEdit);
        fixed->setReadOnly(true);
        grid.setPropertySort(grids::PropertySort::NoSort);
        QObject::connect(&grid, &PropertyGrid::notified, [this](PropertyGridNotification code, PropertyGridItem* item) {
            notices.push_back({code, item, item != nullptr ? item->value() : QString()});
        });
        grid.resize(400, 300);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    static PropertyGridItem* addRow(PropertyGridItem* parent, const QString& caption, const QString& value, unsigned flags) {
        auto row = std::make_unique<PropertyGridItem>(caption, value);
        row->setFlags(flags);
        return parent->addChildItem(std::move(row));
    }

    QWidget* viewport() { return grid.view()->viewport(); }

    // Double-clicks the row's value, as a user opens its editor.
    QWidget* openEditor(PropertyGridItem* item) {
        const QPoint at = grid.valueRect(item).topLeft() + QPoint(5, 3);
        QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(viewport(), Qt::LeftButton, Qt::NoModifier, at);
        return grid.view()->indexWidget(grid.view()->currentIndex());
    }

    // Enter ends an edit; the view takes the text after the key has been handled.
    static void pressEnter(QWidget* editor) {
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    QPoint checkBoxCentre(PropertyGridItem* item) {
        QStyleOptionViewItem option;
        option.initFrom(grid.view());
        option.rect = grid.valueRect(item);
        option.features = QStyleOptionViewItem::HasCheckIndicator;
        return grid.view()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, grid.view()).center();
    }

    std::vector<QString> shownCaptions(const QModelIndex& parent) {
        std::vector<QString> captions;
        const QAbstractItemModel* model = grid.view()->model();
        for (int row = 0; row < model->rowCount(parent); ++row) {
            captions.push_back(model->index(row, 0, parent).data().toString());
        }
        return captions;
    }

    PropertyGrid grid;
    PropertyGridItem* general = nullptr;
    PropertyGridItem* name = nullptr;
    PropertyGridItem* colour = nullptr;
    PropertyGridItem* source = nullptr;
    PropertyGridItem* options = nullptr;
    PropertyGridItem* verbose = nullptr;
    PropertyGridItem* fixed = nullptr;
    std::vector<Notice> notices;
};

TEST_F(PropertyGridFixture, EachKindOfRowIsEditedInPlaceAndNotifiesWithTheRowAndItsNewValue) {
    // The edit box: type over the value and press Enter.
    auto* edit = qobject_cast<QLineEdit*>(openEditor(name));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "first");
    edit->selectAll();
    QTest::keyClicks(edit, "second");
    pressEnter(edit);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].code, grids::ValueChanged);
    EXPECT_EQ(notices[0].item, name);
    EXPECT_EQ(notices[0].value, "second");
    EXPECT_EQ(grid.valueRect(name).isEmpty(), false);
    EXPECT_EQ(grid.view()->model()->index(0, 1, grid.view()->model()->index(0, 0)).data().toString(), "second");

    // The drop-down: the list holds the constraints; the next entry is picked with the keyboard.
    auto* combo = qobject_cast<QComboBox*>(openEditor(colour));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), "Red");
    QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1].code, grids::ValueChanged);
    EXPECT_EQ(notices[1].item, colour);
    EXPECT_EQ(notices[1].value, "Green");

    // The drop-down button opens the list.
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, grid.buttonRect(colour).center());
    combo = qobject_cast<QComboBox*>(grid.inplaceEditor());
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->view()->isVisible());
    combo->hidePopup();
    QTest::keyClick(combo, Qt::Key_Escape);
    EXPECT_EQ(grid.inplaceEditor(), nullptr);
    EXPECT_EQ(notices.size(), 2u);

    // The button: a click on it notifies.
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, grid.buttonRect(source).center());
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[2].code, grids::InplaceButtonDown);
    EXPECT_EQ(notices[2].item, source);
    EXPECT_EQ(grid.selectedItem(), source);

    // The check box toggles on a click and back with the space key.
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, checkBoxCentre(verbose));
    ASSERT_EQ(notices.size(), 4u);
    EXPECT_EQ(notices[3].item, verbose);
    EXPECT_EQ(notices[3].value, "True");
    EXPECT_TRUE(verbose->isChecked());
    QTest::keyClick(grid.view(), Qt::Key_Space);
    ASSERT_EQ(notices.size(), 5u);
    EXPECT_EQ(notices[4].value, "False");

    // Closing an editor without a change sends nothing.
    edit = qobject_cast<QLineEdit*>(openEditor(name));
    ASSERT_NE(edit, nullptr);
    pressEnter(edit);
    EXPECT_EQ(notices.size(), 5u);
}

TEST_F(PropertyGridFixture, AConstrainedListRefusesAValueOutsideItAndAnEditableOneTakesAnyText) {
    // Typing a text that no entry starts with picks nothing.
    auto* combo = qobject_cast<QComboBox*>(openEditor(colour));
    ASSERT_NE(combo, nullptr);
    QTest::keyClicks(combo, "zzz");
    pressEnter(combo);
    EXPECT_EQ(colour->value(), "Red");
    EXPECT_TRUE(notices.empty());

    // Nor does a text that reaches the row by the model (a paste, say).
    QAbstractItemModel* model = grid.view()->model();
    const QModelIndex value = model->index(1, 1, model->index(0, 0));
    ASSERT_EQ(value.data().toString(), "Red");
    EXPECT_FALSE(model->setData(value, "Purple"));
    EXPECT_EQ(colour->value(), "Red");
    EXPECT_TRUE(model->setData(value, "Blue"));
    EXPECT_EQ(colour->value(), "Blue");

    // With the edit box as well the list only suggests.
    colour->setFlags(grids::ItemHasEdit | grids::ItemHasComboButton);
    combo = qobject_cast<QComboBox*>(openEditor(colour));
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(combo->isEditable());
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), "Purple");
    pressEnter(combo->lineEdit());
    EXPECT_EQ(colour->value(), "Purple");
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices.back().value, "Purple");
}

// The keys go where a user of a spreadsheet expects them, and the window's shortcuts for the same
// keys stay quiet while the grid has the focus.
TEST_F(PropertyGridFixture, TheKeyboardEditsTheRowsAsASpreadsheetDoes) {
    QAction windowSelectAll(&grid);
    windowSelectAll.setShortcuts({QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Paste});
    grid.addAction(&windowSelectAll);
    QSignalSpy windowShortcut(&windowSelectAll, &QAction::triggered);
    grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    QWidget* view = grid.view();

    // One click on a caption gives the grid the keys, with the row's value as the current cell.
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, grid.itemRect(name).topLeft() + QPoint(30, 3));
    EXPECT_TRUE(view->hasFocus());
    EXPECT_EQ(grid.selectedItem(), name);
    EXPECT_EQ(grid.view()->currentIndex().column(), 1);

    // A typed key opens the editor with that key in place of the value; Escape drops the edit.
    QTest::keyClick(view, Qt::Key_X);
    auto* edit = qobject_cast<QLineEdit*>(grid.inplaceEditor());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "x");
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(grid.inplaceEditor(), nullptr);
    EXPECT_EQ(name->value(), "first");
    EXPECT_TRUE(notices.empty());
    QTest::keyClick(view, Qt::Key_Z);
    ASSERT_NE(grid.inplaceEditor(), nullptr);
    QTest::keyClicks(grid.inplaceEditor(), "ed");  // where the focus now is
    pressEnter(grid.inplaceEditor());
    EXPECT_EQ(name->value(), "zed");
    ASSERT_EQ(notices.size(), 1u);

    // F2 edits the value as it stands.
    QTest::keyClick(view, Qt::Key_F2);
    edit = qobject_cast<QLineEdit*>(grid.inplaceEditor());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "zed");
    QTest::keyClick(edit, Qt::Key_Escape);

    // Tab and Shift+Tab go from row to row, the focus staying in the grid.
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_EQ(grid.selectedItem(), colour);
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_EQ(grid.selectedItem(), source);
    QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid.selectedItem(), colour);
    EXPECT_TRUE(view->hasFocus());

    // Ctrl+C copies the value, Ctrl+V puts the clipboard's text into a row as an edit would, and
    // refuses it where an edit would be refused; Ctrl+A opens the editor with all its text selected.
    grid.setSelectedItem(name);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "zed");
    QGuiApplication::clipboard()->setText("b.txt\n");
    grid.setSelectedItem(source);
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(source->value(), "b.txt");
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1].item, source);
    grid.setSelectedItem(fixed);
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(fixed->value(), "locked");
    grid.setSelectedItem(colour);
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(colour->value(), "Red");
    EXPECT_EQ(notices.size(), 2u);
    grid.setSelectedItem(source);
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    edit = qobject_cast<QLineEdit*>(grid.inplaceEditor());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->selectedText(), "b.txt");
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(windowShortcut.count(), 0);

    // A password row's value is never copied.
    fixed->setReadOnly(false);
    fixed->setPasswordMask(QLatin1Char('*'));
    grid.setSelectedItem(fixed);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "b.txt\n");
}

TEST_F(PropertyGridFixture, ReadOnlyRowsOfferNoEditorButtonOrCheckBox) {
    source->setReadOnly(true);
    verbose->setReadOnly(true);

    EXPECT_EQ(openEditor(fixed), nullptr);
    EXPECT_EQ(fixed->value(), "locked");
    EXPECT_TRUE(grid.buttonRect(source).isEmpty());
    const QRect sourceValue = grid.valueRect(source);
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(sourceValue.right() - 3, sourceValue.center().y()));
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, checkBoxCentre(verbose));
    EXPECT_FALSE(verbose->isChecked());
    EXPECT_TRUE(notices.empty());

    // Made writable again, the row is edited as any other.
    fixed->setReadOnly(false);
    auto* edit = qobject_cast<QLineEdit*>(openEditor(fixed));
    ASSERT_NE(edit, nullptr);
}

TEST_F(PropertyGridFixture, CollapsingACategoryHidesItsRowsAndNotifiesOnce) {
    ASSERT_TRUE(general->isExpanded());
    ASSERT_FALSE(grid.valueRect(colour).isEmpty());

    // The user collapses the category with the left arrow key on it.
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, grid.itemRect(general).center());
    QTest::keyClick(grid.view(), Qt::Key_Left);
    EXPECT_FALSE(general->isExpanded());
    EXPECT_TRUE(grid.valueRect(colour).isEmpty());
    EXPECT_TRUE(grid.valueRect(name).isEmpty());
    EXPECT_FALSE(grid.valueRect(verbose).isEmpty());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].code, grids::ItemExpandChanged);
    EXPECT_EQ(notices[0].item, general);

    // Expanding it by call notifies once too; asking again for the same state sends nothing.
    general->expand();
    general->expand();
    EXPECT_FALSE(grid.valueRect(colour).isEmpty());
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_TRUE(notices[1].item->isExpanded());

    // A row with children starts collapsed and keeps its state across a change of the rows.
    PropertyGridItem* member = addRow(source, "Encoding", "UTF-8", grids::ItemHasEdit);
    EXPECT_TRUE(grid.valueRect(member).isEmpty());
    source->expand();
    EXPECT_FALSE(grid.valueRect(member).isEmpty());
    addRow(general, "Another", "", grids::ItemHasEdit);
    EXPECT_FALSE(grid.valueRect(member).isEmpty());
    EXPECT_EQ(member->parentItem(), source);
    EXPECT_EQ(general->parentItem(), nullptr);
}

TEST_F(PropertyGridFixture, HiddenRowsAreNotShownButAreStillFound) {
    name->select();
    colour->setHidden(true);
    EXPECT_EQ(shownCaptions(grid.view()->model()->index(0, 0)), (std::vector<QString>{"Name", "Source"}));
    EXPECT_EQ(grid.findItem("Colour"), colour);
    EXPECT_TRUE(grid.valueRect(colour).isEmpty());
    EXPECT_EQ(grid.selectedItem(), name);  // the change keeps the selection

    colour->setHidden(false);
    EXPECT_EQ(shownCaptions(grid.view()->model()->index(0, 0)), (std::vector<QString>{"Name", "Colour", "Source"}));
    EXPECT_EQ(grid.findItem("Options"), options);
    EXPECT_EQ(grid.findItem("Missing"), nullptr);
}

TEST_F(PropertyGridFixture, CategorizedOrderSortsTheRowsOfEachCategoryAndNoSortKeepsTheOrderAdded) {
    const QModelIndex generalIndex = grid.view()->model()->index(0, 0);
    EXPECT_EQ(shownCaptions(generalIndex), (std::vector<QString>{"Name", "Colour", "Source"}));
    addRow(general, "apple", "", grids::ItemHasEdit);
    grid.setPropertySort(grids::PropertySort::Categorized);
    EXPECT_EQ(shownCaptions(QModelIndex()), (std::vector<QString>{"General", "Options"}));
    EXPECT_EQ(shownCaptions(grid.view()->model()->index(0, 0)), (std::vector<QString>{"apple", "Colour", "Name", "Source"}));
    EXPECT_EQ(shownCaptions(grid.view()->model()->index(1, 0)), (std::vector<QString>{"Fixed", "Verbose"}));
    // A renamed row moves to its new place.
    grid.findItem("apple")->setCaption("zebra");
    EXPECT_EQ(shownCaptions(grid.view()->model()->index(0, 0)), (std::vector<QString>{"Colour", "Name", "Source", "zebra"}));
    grid.setPropertySort(grids::PropertySort::NoSort);
    EXPECT_EQ(shownCaptions(grid.view()->model()->index(0, 0)), (std::vector<QString>{"Name", "Colour", "Source", "zebra"}));
}

// An owner that rebuilds every row when told of a change, as a grid over a collection whose
// edits change the set of rows does: the row that notified is gone by the time the grid's own
// handling ends, which must not touch it again.
TEST_F(PropertyGridFixture, AnOwnerMayRebuildTheRowsFromANotification) {
    auto rebuild = [this] {
        grid.beginUpdate();
        PropertyGridItem* category = grid.addCategory("General");
        name = addRow(category, "Name", "rebuilt", grids::ItemHasEdit);
        source = addRow(category, "Source", "b.txt", grids::ItemHasEdit | grids::ItemHasExpandButton);
        grid.endUpdate();
    };
    QObject::connect(&grid, &PropertyGrid::notified, [&rebuild](PropertyGridNotification code, PropertyGridItem*) {
        if (code == grids::ValueChanged || code == grids::InplaceButtonDown) {
            rebuild();
        }
    });

    auto* edit = qobject_cast<QLineEdit*>(openEditor(name));
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, "typed");
    pressEnter(edit);
    EXPECT_EQ(grid.findItem("Name")->value(), "rebuilt");
    EXPECT_EQ(grid.selectedItem(), grid.findItem("Name"));

    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, grid.buttonRect(source).center());
    EXPECT_EQ(grid.findItem("Source")->value(), "b.txt");
    EXPECT_EQ(grid.selectedItem(), grid.findItem("Source"));
    EXPECT_EQ(notices.size(), 2u);
}

TEST_F(PropertyGridFixture, TheUpdateBracketRefreshesTheViewOnceAndKeepsSelectionAndExpansionByCaption) {
    PropertyGridItem* member = addRow(source, "Encoding", "UTF-8", grids::ItemHasEdit);
    source->expand();
    options->collapse();
    member->select();
    QSignalSpy resets(grid.view()->model(), &QAbstractItemModel::modelReset);

    grid.beginUpdate();
    EXPECT_EQ(grid.categoryCount(), 0);
    PropertyGridItem* newGeneral = grid.addCategory("General");
    PropertyGridItem* newSource = addRow(newGeneral, "Source", "", grids::ItemHasEdit);
    PropertyGridItem* newMember = addRow(newSource, "Encoding", "", grids::ItemHasEdit);
    PropertyGridItem* newOptions = grid.addCategory("Options");
    for (int i = 0; i < 50; ++i) {
        addRow(newOptions, QString("Row %1").arg(i), "", grids::ItemHasEdit);
    }
    grid.endUpdate();

    EXPECT_EQ(resets.count(), 1);
    EXPECT_TRUE(newSource->isExpanded());
    EXPECT_FALSE(newOptions->isExpanded());
    EXPECT_FALSE(grid.valueRect(newMember).isEmpty());
    EXPECT_EQ(grid.selectedItem(), newMember);
}

TEST_F(PropertyGridFixture, TooltipsShowTheDescriptionAndARightClickSelectsAndNotifies) {
    name->setDescription("The name of the thing");
    QHelpEvent over(QEvent::ToolTip, grid.itemRect(name).center(), viewport()->mapToGlobal(grid.itemRect(name).center()));
    QApplication::sendEvent(viewport(), &over);
    EXPECT_EQ(QToolTip::text(), "The name of the thing");
    QToolTip::hideText();

    QTest::mouseClick(viewport(), Qt::RightButton, Qt::NoModifier, grid.itemRect(source).center());
    QTest::mouseClick(viewport(), Qt::RightButton, Qt::NoModifier, QPoint(10, viewport()->height() - 5));
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].code, grids::RightClick);
    EXPECT_EQ(notices[0].item, source);
    EXPECT_EQ(notices[1].item, nullptr);
    EXPECT_EQ(grid.selectedItem(), source);
}

// A row that draws its value as a filled square and shows a masked password.
class SwatchItem : public PropertyGridItem {
public:
    using PropertyGridItem::PropertyGridItem;
    bool drawValue(QPainter& painter, const QRect& valueRect) const override {
        painter.fillRect(valueRect, Qt::red);
        return true;
    }
};

TEST_F(PropertyGridFixture, RowsDrawTheirOwnValuesAndMaskPasswords) {
    auto* swatch = general->addChildItem(std::make_unique<SwatchItem>("Swatch", "red"));
    swatch->setFlags(grids::ItemHasExpandButton);
    const QRect value = grid.valueRect(swatch);
    QImage image = viewport()->grab().toImage();
    EXPECT_EQ(image.pixelColor(value.left() + 2, value.center().y()), QColor(Qt::red));
    // The row draws the button's place as well; a row that draws nothing itself has its button.
    EXPECT_EQ(image.pixelColor(grid.buttonRect(swatch).center()), QColor(Qt::red));
    EXPECT_NE(image.pixelColor(grid.buttonRect(source).center()), image.pixelColor(grid.valueRect(source).center()));

    name->setPasswordMask('*');
    EXPECT_EQ(grid.view()->model()->index(0, 1, grid.view()->model()->index(0, 0)).data().toString(), "*****");
    auto* edit = qobject_cast<QLineEdit*>(openEditor(name));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit->text(), "first");
}

// A row that takes no empty text, stores its value in upper case and takes the presses on its value.
class StrictItem : public PropertyGridItem {
public:
    using PropertyGridItem::PropertyGridItem;
    std::vector<QPoint> presses;
    bool onValidateEdit(const QString& text) override { return !text.isEmpty(); }
    void setValue(const QString& value) override { PropertyGridItem::setValue(value.toUpper()); }
    bool onLeftButtonDown(const QPoint& position) override {
        presses.push_back(position);
        return true;
    }
};

TEST_F(PropertyGridFixture, RowsValidateTheirEditsAndMayTakeThePressesOnTheirValue) {
    auto* strict = static_cast<StrictItem*>(general->addChildItem(std::make_unique<StrictItem>("Strict", "KEEP")));
    grid.editItem(strict);
    auto* edit = qobject_cast<QLineEdit*>(grid.inplaceEditor());
    ASSERT_NE(edit, nullptr);
    edit->clear();
    pressEnter(edit);
    EXPECT_EQ(strict->value(), "KEEP");
    EXPECT_TRUE(notices.empty());

    grid.editItem(strict);
    edit = qobject_cast<QLineEdit*>(grid.inplaceEditor());
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, "new");
    pressEnter(edit);
    EXPECT_EQ(strict->value(), "NEW");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].value, "NEW");

    name->select();
    const QPoint at = grid.valueRect(strict).center();
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(strict->presses, std::vector<QPoint>{at});
    EXPECT_EQ(grid.selectedItem(), name);  // the grid did nothing more with the press
}

TEST(PropertyGridItem, ChildrenAreTakenOutAndRowsFoundDepthFirst) {
    PropertyGrid grid;
    PropertyGridItem* category = grid.addCategory("C");
    PropertyGridItem* group = category->addChildItem(std::make_unique<PropertyGridItem>("Group"));
    PropertyGridItem* inner = group->addChildItem(std::make_unique<PropertyGridItem>("Same"));
    category->addChildItem(std::make_unique<PropertyGridItem>("Same"));
    EXPECT_EQ(grid.findItem("Same"), inner);
    EXPECT_EQ(inner->grid(), &grid);

    std::unique_ptr<PropertyGridItem> taken = category->removeChildItem(group);
    ASSERT_EQ(taken.get(), group);
    EXPECT_EQ(inner->grid(), nullptr);
    EXPECT_EQ(category->removeChildItem(group), nullptr);
    EXPECT_NE(grid.findItem("Same"), inner);
    grid.resetContent();
    EXPECT_EQ(grid.categoryCount(), 0);
    EXPECT_EQ(grid.findItem("Same"), nullptr);
}

}  // namespace

// The caption column is as wide as its captions need, so that none is cut short: half the width at
// least, two thirds at most; it follows rows that come and expand and the view's width.
TEST(PropertyGridCaptions, TheCaptionColumnFitsItsWidestShownCaption) {
    PropertyGrid grid;
    grid.resize(300, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    PropertyGridItem* category = grid.addCategory("Standard Parameters");
    PropertyGridItem* group = category->addChildItem(std::make_unique<PropertyGridItem>("Thresholds", ""));
    group->addChildItem(std::make_unique<PropertyGridItem>("Threshold For Each Record", "10"));
    category->addChildItem(std::make_unique<PropertyGridItem>("Count", "5"));
    QTreeView* view = grid.view();
    const QAbstractItemView* measure = view;  // the tree view's measure of its shown rows
    const auto valueWidth = [&] { return view->viewport()->width() - view->columnWidth(0); };
    const int half = view->viewport()->width() / 2;
    EXPECT_GE(view->columnWidth(0), measure->sizeHintForColumn(0)) << "the category's bold caption reads whole";
    EXPECT_GE(view->columnWidth(0), half);

    group->expand();
    QCoreApplication::processEvents();
    const int opened = measure->sizeHintForColumn(0);
    EXPECT_GT(opened, half) << "the indented member needs more than half";
    EXPECT_GE(view->columnWidth(0), std::min(opened, view->viewport()->width() * 2 / 3));
    EXPECT_GE(valueWidth(), view->viewport()->width() / 3) << "the values keep a third";

    grid.resize(800, 300);
    QCoreApplication::processEvents();
    EXPECT_GE(view->columnWidth(0), measure->sizeHintForColumn(0));
    EXPECT_EQ(view->columnWidth(0), view->viewport()->width() / 2) << "short captions leave the values half";
}

// Rows rebuilt in an update bracket come back with their groups open, and the caption column is
// fitted to the members those groups show once the bracket ends.
TEST(PropertyGridCaptions, RowsRebuiltWithOpenGroupsFitTheCaptionColumnToTheirMembers) {
    PropertyGrid grid;
    grid.resize(300, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.addCategory("Main")->addChildItem(std::make_unique<PropertyGridItem>("Count", "5"));
    QTreeView* view = grid.view();
    const QAbstractItemView* measure = view;
    const int half = view->viewport()->width() / 2;
    ASSERT_EQ(view->columnWidth(0), half) << "short captions leave the values half";

    grid.beginUpdate();
    PropertyGridItem* category = grid.addCategory("Main");
    for (int g = 0; g < 3; ++g) {
        PropertyGridItem* group = category->addChildItem(std::make_unique<PropertyGridItem>(QString("Group %1").arg(g), ""));
        group->addChildItem(std::make_unique<PropertyGridItem>(QString("Threshold For Each Record %1").arg(g), "10"));
        group->expand();
    }
    grid.endUpdate();
    QCoreApplication::processEvents();

    ASSERT_TRUE(view->isExpanded(view->model()->index(2, 0, view->model()->index(0, 0)))) << "the last group is open";
    const int opened = measure->sizeHintForColumn(0);
    EXPECT_GT(opened, half) << "the indented members need more than half";
    EXPECT_GE(view->columnWidth(0), std::min(opened, view->viewport()->width() * 2 / 3));
}

// However narrow the pane, the value column ends at the view's edge: each row's button stays whole
// in sight and nothing scrolls sideways.
TEST_F(PropertyGridFixture, TheButtonsStayWholeInANarrowGrid) {
    for (const int width : {400, 260, 180, 120, 700}) {
        grid.resize(width, 300);
        QCoreApplication::processEvents();
        const QRect shown = viewport()->rect();
        for (PropertyGridItem* row : {colour, source}) {
            const QRect value = grid.valueRect(row);
            const int side = std::min(value.height(), value.width());
            const QRect button(value.right() - side + 1, value.top(), side, value.height());
            EXPECT_TRUE(shown.contains(button)) << width << ": " << row->caption().toStdString() << " button at "
                                                << button.x() << "+" << button.width() << " in " << shown.width();
            EXPECT_GE(button.width(), value.height()) << width << ": the button is square";
        }
        EXPECT_FALSE(grid.view()->horizontalScrollBar()->isVisible()) << width;
    }
}
