// Tests of the property-grid theme over a real parameter collection, and of the disabled tab's colour.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

#include "dialogs/ui/QNPropertyGridTheme.h"
#include "grids/PropertyGrid.h"
#include "grids/TabControl.h"
#include "kestrel/Constants.h"
#include "kestrel/Ptr.h"
#include "zqParser/Parameter.h"
#include "zqParser/ParameterCollection.h"

namespace {

// A parameter grid of a component on the diagram, whose node allows both kinds of script.
class ParameterGridOwner : public iGridThemeOwner {
public:
    GridKind GetThemeGridKind() const override { return kind; }
    kestrel::iParameter* FindThemeParameter(const kestrel::WideString& caption) const override {
        kestrel::iProperty* property = parameters->find(caption.c_str());
        return property != nullptr ? static_cast<CParameter*>(property->getAs(CParameter::Tag())) : nullptr;
    }
    bool HasLinkNode() const override { return true; }
    bool AllowDynamicParameterScript(const kestrel::iParameter*, int) const override { return true; }
    bool IsThemeEditable() const override { return editable; }

    CParameter& add(const char16_t* name, const char16_t* value) {
        parameters->declare(name);
        auto* parameter = static_cast<CParameter*>(parameters->get(name)->getAs(CParameter::Tag()));
        parameter->setValue(value);
        return *parameter;
    }

    kestrel::Ptr<CParameterCollection> parameters{CParameterCollection::newInstance()};
    GridKind kind = GridKind::Parameters;
    bool editable = true;
};

// How many pixels of the row's caption cell are near the colour (text is smoothed at its edges).
int pixelsOf(grids::PropertyGrid& grid, grids::PropertyGridItem* item, const QColor& color) {
    const QImage picture = grid.view()->viewport()->grab().toImage();
    const QRect cell = grid.itemRect(item);
    int count = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QColor seen(picture.pixel(x, y));
            if (std::abs(seen.red() - color.red()) < 40 && std::abs(seen.green() - color.green()) < 40 &&
                std::abs(seen.blue() - color.blue()) < 40) {
                ++count;
            }
        }
    }
    return count;
}

// The contrast ratio of two colours by the web's accessibility rules (text reads from 4.5 to 1).
double contrastOf(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The darkest pixel of the row's caption cell that is clearly red: the error's text as drawn.
QColor darkestReddish(grids::PropertyGrid& grid, grids::PropertyGridItem* item) {
    const QImage picture = grid.view()->viewport()->grab().toImage();
    const QRect cell = grid.itemRect(item);
    QColor darkest(Qt::white);
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QColor seen(picture.pixel(x, y));
            if (seen.red() > seen.green() + 60 && seen.red() > seen.blue() + 60 && seen.lightness() < darkest.lightness()) {
                darkest = seen;
            }
        }
    }
    return darkest;
}

// The colour behind a row's value at its right end, where no text is drawn.
QColor backgroundOf(grids::PropertyGrid& grid, grids::PropertyGridItem* item) {
    const QImage picture = grid.view()->viewport()->grab().toImage();
    const QRect cell = grid.valueRect(item);
    return QColor(picture.pixel(cell.right() - 2, cell.center().y()));
}

}  // namespace

TEST(PropertyGridTheme, RowsFollowTheRulesOfTheirParameters) {
    ParameterGridOwner owner;
    owner.add(u"Required", u"").setFlags(CParameter::FLAG_REQUIRED);  // required and empty: invalid
    owner.add(u"Choice", u"c");
    owner.add(u"Hidden", u"x").setFlags(CParameter::FLAG_HIDDEN);
    owner.add(u"Link", u"y").setType(VLT_LinkTextURLType);
    owner.add(u"Plain", u"z");

    grids::PropertyGrid grid;
    grid.resize(400, 300);
    CQNPropertyGridTheme* theme = CQNPropertyGridTheme::Install(grid, owner);
    ASSERT_EQ(grid.customTheme(), theme);
    grids::PropertyGridItem* category = grid.addCategory(QStringLiteral("Parameters"));
    grids::PropertyGridItem* required = category->addChildItem(std::make_unique<grids::PropertyGridItem>(QStringLiteral("Required"), QString()));
    auto choiceRow = std::make_unique<grids::PropertyGridItem>(QStringLiteral("Choice"), QStringLiteral("c"));
    choiceRow->setFlags(grids::ItemHasComboButton);
    choiceRow->addConstraint(QStringLiteral("a"));
    choiceRow->addConstraint(QStringLiteral("b"));
    grids::PropertyGridItem* choice = category->addChildItem(std::move(choiceRow));
    grids::PropertyGridItem* hidden = category->addChildItem(std::make_unique<grids::PropertyGridItem>(QStringLiteral("Hidden"), QStringLiteral("x")));
    grids::PropertyGridItem* link = category->addChildItem(std::make_unique<grids::PropertyGridItem>(QStringLiteral("Link"), QStringLiteral("y")));
    grids::PropertyGridItem* series = category->addChildItem(std::make_unique<grids::PropertyGridItem>(QStringLiteral(" Series 1 "), QString()));
    grids::PropertyGridItem* member = series->addChildItem(std::make_unique<grids::PropertyGridItem>(QStringLiteral("Series 1 Name"), QString()));
    grids::PropertyGridItem* plain = category->addChildItem(std::make_unique<grids::PropertyGridItem>(QStringLiteral("Plain"), QStringLiteral("z")));

    const QColor error = ToQColor(QNVisualStyle::Get().errorColor);
    EXPECT_EQ(theme->textColor(*required, 0), error);
    EXPECT_EQ(theme->textColor(*required, 1), error);
    // A value outside its choices is an error even where the parameter is valid.
    EXPECT_EQ(theme->textColor(*choice, 0), std::nullopt);
    EXPECT_EQ(theme->textColor(*choice, 1), error);
    EXPECT_EQ(theme->textColor(*plain, 1), std::nullopt);
    // Hidden: italic in both columns; a link type only in the value column.
    ASSERT_TRUE(theme->font(*hidden, 0).has_value());
    EXPECT_TRUE(theme->font(*hidden, 0)->italic());
    EXPECT_TRUE(theme->font(*hidden, 1)->italic());
    EXPECT_FALSE(theme->font(*link, 0).has_value());
    EXPECT_TRUE(theme->font(*link, 1)->italic());
    EXPECT_FALSE(theme->font(*plain, 1).has_value());
    // The child's caption loses its parent's prefix.
    EXPECT_EQ(theme->captionText(*member), QStringLiteral("Name"));
    EXPECT_EQ(theme->captionText(*series), QStringLiteral(" Series 1 "));
    EXPECT_TRUE(theme->keepsTextColorWhenSelected(*required));
    EXPECT_FALSE(theme->keepsTextColorWhenSelected(*plain));

    // Drawn: the selected invalid row of a focused grid stays red, and readable: on a pale tint of
    // the selection (the row is still seen as selected), in a red dark enough to read there.
    grid.show();
    category->expand();
    grid.setSelectedItem(required);
    grid.view()->setFocus();
    QCoreApplication::processEvents();
    const QColor base = grid.view()->palette().color(QPalette::Base);
    const QColor highlight = grid.view()->palette().color(QPalette::Active, QPalette::Highlight);
    EXPECT_LT(contrastOf(error, highlight), 2.0) << "the error's red does not read on the selection's blue";
    const QColor behind = backgroundOf(grid, required);
    EXPECT_NE(behind, base) << "still seen as selected";
    const QColor text = darkestReddish(grid, required);
    EXPECT_GE(contrastOf(text, behind), 4.5) << text.name().toStdString() << " on " << behind.name().toStdString();
    grid.setSelectedItem(plain);
    QCoreApplication::processEvents();
    EXPECT_LT(contrastOf(backgroundOf(grid, plain), highlight), 1.05) << "a plain row keeps the highlight";
    QCoreApplication::processEvents();
    EXPECT_GT(pixelsOf(grid, required, error), 0);  // and unselected too, of course

    // The read-only grey behind the values of a protocol-link grid that is not editable.
    owner.kind = iGridThemeOwner::GridKind::ProtocolLink;
    EXPECT_EQ(theme->backColor(*plain, 1), std::nullopt);
    owner.editable = false;
    EXPECT_EQ(theme->backColor(*plain, 1), ToQColor(QNVisualStyle::Get().readOnlyBackColor));
    EXPECT_EQ(theme->backColor(*plain, 0), std::nullopt);
}

TEST(PropertyGridTheme, ADisabledTabIsGrey) {
    grids::TabControl tabs;
    tabs.addTab(new QWidget, QStringLiteral("General"));
    tabs.addTab(new QWidget, QStringLiteral("Advanced"));
    ASSERT_TRUE(tabs.enableTab(1, false));
    EXPECT_EQ(tabs.tabBar()->tabTextColor(1), tabs.palette().color(QPalette::Disabled, QPalette::WindowText));
    ASSERT_TRUE(tabs.enableTab(1, true));
    EXPECT_FALSE(tabs.tabBar()->tabTextColor(1).isValid());
}
