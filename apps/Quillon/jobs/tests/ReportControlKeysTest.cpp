// The designer's report control: Ctrl+F11 and Ctrl+F12 put the report's text dump on the
// clipboard (Shift: with line breaks); other keys leave the clipboard alone.
#include <QtGui/QClipboard>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeView>
#include <gtest/gtest.h>

#include <memory>

#include "jobs/ui/ReportControl.h"

namespace {

std::unique_ptr<grids::ReportRecord> record(std::initializer_list<const char*> cells) {
    auto made = std::make_unique<grids::ReportRecord>();
    for (const char* cell : cells) {
        made->addItem(QString::fromUtf8(cell));
    }
    return made;
}

TEST(ReportControlKeys, CtrlF11AndF12CopyTheDump) {
    CReportControl report;
    report.addColumn(QStringLiteral("One"), 40);
    report.addColumn(QStringLiteral("Two"), 60);
    report.addRecord(record({"a", "b"}));
    report.populate();
    report.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&report));
    report.view()->setFocus();

    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* copied;  // null: the clipboard keeps what it had
    } cases[] = {
        {Qt::Key_F12, Qt::ControlModifier, "<Record 1: a|b|>"},
        {Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier, "<Record 1: a|b|>\r\n"},
        {Qt::Key_F11, Qt::ControlModifier, "<Header: One|Two|><Widths: 40|60|><Record 1: a|b|>"},
        {Qt::Key_F12, Qt::NoModifier, nullptr},
        {Qt::Key_F10, Qt::ControlModifier, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.copied != nullptr ? c.copied : "nothing");
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::keyClick(report.view(), c.key, c.modifiers);
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), c.copied != nullptr ? c.copied : "before");
    }

    // Children of an expanded record are dumped inside it; a hidden column is left out.
    grids::ReportRecord* parent = report.record(0);
    parent->addChild(record({"c", "d"}));
    parent->setExpanded(true);
    report.column(1)->setVisible(false);
    EXPECT_EQ(report.DumpForKey(Qt::Key_F12, Qt::ControlModifier).toStdString(), "<Record 1: a|{SubRecord 1.1: c|}>");
}

TEST(ReportControlKeys, TheItalicFontIsMadeOnce) {
    CReportControl report;
    const QFont italic = report.GetItalicFont();
    EXPECT_TRUE(italic.italic());
    EXPECT_FALSE(report.GetTextFont().italic());
    report.view()->setFont(QFont(QStringLiteral("Monospace"), 30));
    EXPECT_EQ(report.GetItalicFont(), italic) << "kept, not made again";
}

}  // namespace
