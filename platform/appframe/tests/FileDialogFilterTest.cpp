// The "|" filters of the program's file dialogs in Qt's name-filter form.
#include <gtest/gtest.h>

#include "appframe/FileDialogFilter.h"

namespace {

// Runs a table of "|" filters through qtNameFilters and compares each result with the exact list
// expected. A row gives one name filter per pair of description and patterns: "Text|*.txt;
// *.log||" becomes "Text (*.txt *.log)", where the semicolon and the blank after it turn into a
// single space.
TEST(FileDialogFilter, EachDescriptionAndPatternPairBecomesOneNameFilter) {
    struct Case {
        const char* filter;
        QStringList expected;
        // Printed when a row fails, since all rows share one EXPECT line.
        const char* why;
    } cases[] = {
        {"Quillon Files (*.qnxml;*.xml)|*.qnxml;*.xml||", {"Quillon Files (*.qnxml *.xml)"},
         "the patterns shown in brackets take Qt's form; the list ends in ||"},
        {"Quillon Files (*.qnxml)|*.qnxml|Quillon Files (*.xml)|*.xml|",
         {"Quillon Files (*.qnxml)", "Quillon Files (*.xml)"}, "two entries, ending in one |"},
        {"Quillon Files (*.qnxml)|*.qnxml|Quillon Files (*.xml)|*.xml",
         {"Quillon Files (*.qnxml)", "Quillon Files (*.xml)"}, "ending with the text"},
        {"Text|*.txt; *.log||", {"Text (*.txt *.log)"}, "a description without brackets gets them"},
        {"No patterns||", {}, "a description without patterns is dropped"},
        {"", {}, "nothing"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(appframe::qtNameFilters(QString::fromUtf8(c.filter)), c.expected) << c.why;
    }
}

}  // namespace
