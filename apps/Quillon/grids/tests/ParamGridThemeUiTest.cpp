// The parameter grids draw their rows with the designer's theme from the moment they are made:
// invalid, disabled, outside-the-list, hidden and link rows as the rows of a component show them.
#include <cstdlib>
#include <optional>
#include <string>

#include <QtGui/QClipboard>
#include <QtGui/QFont>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QTreeView>
#include <gtest/gtest.h>

#include "grids/tests/GridFakes.h"
#include "grids/ui/ParamPropertyGrid.h"
#include "grids/ui/PropertyGridItems.h"
#include "dialogs/ui/QNPropertyGridTheme.h"
#include "core/model/QNVisualStyle.h"
#include "connection/model/ServerList.h"
#include "kestrel/Constants.h"

namespace {

enum class Shade { Plain, Error, Grey };

std::optional<QColor> colorOf(Shade shade) {
    switch (shade) {
    case Shade::Error:
        return ToQColor(QNVisualStyle::Get().errorColor);
    case Shade::Grey:
        return ToQColor(QNVisualStyle::Get().gridLineColor);
    default:
        return std::nullopt;
    }
}

const char* nameOf(Shade shade) { return shade == Shade::Error ? "error" : shade == Shade::Grey ? "grey" : "plain"; }

// A component whose parameters stand for every kind of row the theme tells apart.
class ThemedRows : public ::testing::Test {
protected:
    void SetUp() override {
        CQNServerList::GetInstance().Append(primary.get());
        add(u"Plain", u"z");
        add(u"Required", u"").setFlags(CParameter::FLAG_VISIBLE | CParameter::FLAG_REQUIRED);
        add(u"Switched Off", u"x").setEnablingScript(u"false");
        CParameter& choice = add(u"Choice", u"c");
        choice.setLegalValues(list({u"a", u"b"}));
        choice.setLegalValuesAreEnforced(true);
        add(u"Link", u"y").setType(VLT_LinkTextURLType);
        add(VLT_ParallelProcessingBatchSize, u"w").setFlags(CParameter::FLAG_HIDDEN);  // a run-time one: its tab shows it
    }
    void TearDown() override { CQNServerList::GetInstance().Clear(); }

    CParameter& add(const char16_t* name, const char16_t* value) {
        CParameter& parameter = node.param(name);
        parameter.setType(u"StringType");
        parameter.setValue(value);
        return parameter;
    }
    static kestrel::Array<kestrel::WideString> list(std::initializer_list<const char16_t*> items) {
        kestrel::Array<kestrel::WideString> texts;
        for (const char16_t* item : items) {
            texts.add(kestrel::WideString(item));
        }
        return texts;
    }

    kestrel::Ptr<CQNServerConnection> primary{CQNServerConnection::newInstance()};
    gridtest::ScriptedServices services{false};
    gridtest::FakeNode node;
};

// The grid of a tab over the node, shown, every row in view.
struct ShownGrid {
    ShownGrid(int tabMode, gridtest::FakeNode& node) : grid(tabMode) {
        grid.resize(420, 400);
        grid.SetLinkNode(&node);
        grid.LoadGrid();
        grid.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    // The cell of the row's caption (0) or value (1) where the view draws it.
    QModelIndex cell(const QString& caption, int part) {
        grids::PropertyGridItem* row = grid.findItem(caption);
        if (row == nullptr) {
            return QModelIndex();
        }
        const QRect rect = part == 0 ? grid.itemRect(row) : grid.valueRect(row);
        return grid.view()->indexAt(rect.topLeft() + QPoint(2, 2)).siblingAtColumn(part);
    }
    std::optional<QColor> textColor(const QString& caption, int part) {
        const QVariant color = cell(caption, part).data(Qt::ForegroundRole);
        return color.isValid() ? std::optional<QColor>(color.value<QColor>()) : std::nullopt;
    }
    bool italic(const QString& caption, int part) {
        const QVariant font = cell(caption, part).data(Qt::FontRole);
        return font.isValid() && font.value<QFont>().italic();
    }
    // Pixels of the row's painted caption and value near the colour (text is smoothed at its edges).
    int pixelsOf(const QString& caption, const QColor& color) {
        const QImage picture = grid.view()->viewport()->grab().toImage();
        const QRect rect = grid.itemRect(grid.findItem(caption));
        int count = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QColor seen(picture.pixel(x, y));
                if (std::abs(seen.red() - color.red()) < 40 && std::abs(seen.green() - color.green()) < 40 &&
                    std::abs(seen.blue() - color.blue()) < 40) {
                    ++count;
                }
            }
        }
        return count;
    }
    // Pixels of the row that are clearly red, in whatever shade.
    int reddishPixels(const QString& caption) {
        const QImage picture = grid.view()->viewport()->grab().toImage();
        const QRect rect = grid.itemRect(grid.findItem(caption));
        int count = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QColor seen(picture.pixel(x, y));
                count += seen.red() > seen.green() + 60 && seen.red() > seen.blue() + 60 ? 1 : 0;
            }
        }
        return count;
    }

    CParamPropertyGrid grid;
};

}  // namespace

TEST_F(ThemedRows, EachKindOfRowIsDrawnAsTheThemeSays) {
    const struct {
        int tabMode;        // 0 the Parameters tab, 2 the Runtime tab (where hidden rows show)
        bool allowScripts;  // whether the node lets validation and enabling scripts run
        const char16_t* caption;
        Shade captionShade;
        Shade valueShade;
        bool captionItalic;
        bool valueItalic;
    } cases[] = {
        {0, true, u"Plain", Shade::Plain, Shade::Plain, false, false},          // an ordinary row
        {0, true, u"Required", Shade::Error, Shade::Error, false, false},       // required and empty: invalid
        {0, true, u"Switched Off", Shade::Grey, Shade::Grey, false, false},     // its enabling script says no
        {0, true, u"Choice", Shade::Error, Shade::Error, false, false},         // outside enforced values: invalid
        {0, false, u"Choice", Shade::Plain, Shade::Error, false, false},        // outside its list, not checked
        {0, false, u"Required", Shade::Plain, Shade::Plain, false, false},      // validity not asked of the node
        {0, true, u"Link", Shade::Plain, Shade::Plain, false, true},            // a link type: italic value
        {2, true, VLT_ParallelProcessingBatchSize, Shade::Plain, Shade::Plain, true, true}, // hidden: italic throughout
    };
    for (const auto& row : cases) {
        const QString caption = QString::fromUtf16(row.caption);
        SCOPED_TRACE(caption.toStdString() + " on tab " + std::to_string(row.tabMode) +
                     (row.allowScripts ? "" : " without scripts"));
        node.allowScripts = row.allowScripts;
        ShownGrid shown(row.tabMode, node);
        ASSERT_NE(shown.grid.findItem(caption), nullptr);
        EXPECT_EQ(shown.textColor(caption, 0), colorOf(row.captionShade)) << "caption " << nameOf(row.captionShade);
        EXPECT_EQ(shown.textColor(caption, 1), colorOf(row.valueShade)) << "value " << nameOf(row.valueShade);
        EXPECT_EQ(shown.italic(caption, 0), row.captionItalic);
        EXPECT_EQ(shown.italic(caption, 1), row.valueItalic);
    }
}

// The invalid row is painted in the error colour, and stays red on the selection (in a shade that
// reads there); Ctrl+F12 tells the colour the caption is drawn in.
TEST_F(ThemedRows, AnInvalidRowIsPaintedRedAlsoWhenSelected) {
    ShownGrid shown(0, node);
    const QColor error = ToQColor(QNVisualStyle::Get().errorColor);
    EXPECT_GT(shown.pixelsOf(QStringLiteral("Required"), error), 0);
    EXPECT_EQ(shown.pixelsOf(QStringLiteral("Plain"), error), 0);
    shown.grid.setSelectedItem(shown.grid.findItem(QStringLiteral("Required")));
    shown.grid.view()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_GT(shown.reddishPixels(QStringLiteral("Required")), 0);
    QTest::keyClick(shown.grid.view(), Qt::Key_F12, Qt::ControlModifier);
    const QNColor stored = QNVisualStyle::Get().errorColor;
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::number(stored) + QStringLiteral(";Required;"));
}

// A list row's value is an error only when the row must take one of its entries and shows none of
// them: a row that stores a data text of its own (a stylesheet's path) shows the entry standing for
// it; a list that only suggests takes any text.
TEST(ThemedListRows, OnlyAValueThatStandsForNoEntryOfAClosedListIsAnError) {
    CParamPropertyGrid grid(0);
    grids::PropertyGridItem* category = grid.addCategory(QStringLiteral("Standard Parameters"));
    auto stylesheetRow = std::make_unique<CPropertyGridItemWithData>(QStringLiteral("Stylesheet"), QStringLiteral("b.xsl"));
    stylesheetRow->addConstraint(QStringLiteral("Plain"));
    stylesheetRow->addData(QStringLiteral("a.xsl"));
    stylesheetRow->addConstraint(QStringLiteral("Banded"));
    stylesheetRow->addData(QStringLiteral("b.xsl"));
    grids::PropertyGridItem* stylesheet = category->addChildItem(std::move(stylesheetRow));
    auto suggestionRow = std::make_unique<grids::PropertyGridItem>(QStringLiteral("Name"), QStringLiteral("other"));
    suggestionRow->setFlags(grids::ItemHasEdit | grids::ItemHasComboButton);
    suggestionRow->addConstraint(QStringLiteral("first"));
    grids::PropertyGridItem* suggestion = category->addChildItem(std::move(suggestionRow));

    const grids::PropertyGridTheme* theme = grid.customTheme();
    ASSERT_NE(theme, nullptr);
    const QColor error = ToQColor(QNVisualStyle::Get().errorColor);
    EXPECT_EQ(theme->textColor(*stylesheet, 1), std::nullopt) << "stands for the entry Banded";
    stylesheet->setValue(QStringLiteral("gone.xsl"));
    EXPECT_EQ(theme->textColor(*stylesheet, 1), error) << "shown as a missing stylesheet";
    EXPECT_EQ(theme->textColor(*stylesheet, 0), std::nullopt);
    EXPECT_EQ(theme->textColor(*suggestion, 1), std::nullopt);
}
