// The promote-parameter dialog driven as a user drives it: the proposed name, the choices it
// enables, refused names that keep it open, and the result kinds.
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QRadioButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "dialogs/tests/DialogDriver.h"
#include "dialogs/ui/PromoteParameterDlg.h"
#include "grids/tests/ParameterFixtures.h"

namespace {

using Dlg = CPromoteParameterDlg;

// The parent protocol's parameters.
struct PromoteParent {
    gridtest::Collection c;
    PromoteParent() {
        // The names serve different tests: two numbered outputs make Output3 the next free name,
        // "Alpha 3 Gamma" clashes within a series, and Width is the parameter already on the
        // parent.
        for (const char16_t* name : {u"Output1", u"Output2", u"Alpha 3 Gamma", u"Width"}) {
            c.add(name);
        }
    }
};

// Which controls are enabled, by id, as "1" or "0" in the order given.
std::string enabledOf(Dlg& dialog, std::initializer_list<int> ids) {
    std::string out;
    for (int id : ids) {
        // An enabled control followed by a disabled one gives "10".
        out += dialog.GetDlgItem(id)->isEnabled() ? '1' : '0';
    }
    return out;
}

// The cast is unchecked, so the id must belong to a radio button.
QRadioButton* radio(Dlg& dialog, int id) { return static_cast<QRadioButton*>(dialog.GetDlgItem(id)); }
QLineEdit* nameEdit(Dlg& dialog) { return static_cast<QLineEdit*>(dialog.GetDlgItem(Dlg::IDC_NEW_NAME)); }

// Message boxes answered with OK, their texts kept.
class PromoteDialog : public testing::Test {
protected:
    // Without an answerer a message box would wait for a user. The callback holds this, so it must
    // not stay installed after the test; the earlier answerer is kept for TearDown.
    void SetUp() override {
        previous = appframe::MessageBox::setAnswerer([this](QMessageBox& box) {
            // The text is taken before accept() closes the box.
            boxes.push_back(box.text().toStdString());
            box.accept();
        });
    }
    void TearDown() override { appframe::MessageBox::setAnswerer(previous); }

    // The dialog opens with a proposed name, so the field is cleared first or the keys would add
    // to it. An empty text just leaves the field empty.
    void typeName(Dlg& dialog, const QString& text) {
        nameEdit(dialog)->clear();
        QTest::keyClicks(nameEdit(dialog), text);
    }

    PromoteParent parent;
    std::vector<std::string> boxes;
    appframe::MessageBox::Answerer previous;
};

}  // namespace

TEST_F(PromoteDialog, ANewNameIsProposedAndRefusedNamesKeepTheDialogOpen) {
    // The third argument says whether the parent already has the parameter, here not; the null at
    // the end means that it belongs to no series.
    Dlg dialog(kestrel::WideString(u"Output"), parent.c.props(), false, 0, nullptr);
    dialogtest::whenModal([&](QDialog&) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Promote Parameter"));
        EXPECT_EQ(static_cast<QLabel*>(dialog.GetDlgItem(Dlg::IDC_MESSAGE))->text(),
                  QStringLiteral("To promote parameter \"Output3\" to the parent protocol:"));
        EXPECT_EQ(nameEdit(dialog)->text(), QStringLiteral("Output3")) << "Output1 and Output2 are taken";
        EXPECT_TRUE(radio(dialog, Dlg::IDC_NEW_CHOICE)->isChecked());
        // Read in order: the name field and its label are on, copying is off, the existing choice
        // can be picked, and its combo box and label stay off until it is.
        EXPECT_EQ(enabledOf(dialog, {Dlg::IDC_NEW_NAME, Dlg::IDC_NEW_NAME_LABEL, Dlg::IDC_COPY_CHOICE,
                                     Dlg::IDC_EXISTING_CHOICE, Dlg::IDC_PARENT_COMBO, Dlg::IDC_PARENT_LABEL}),
                  "110100");
        // Three refusals: an empty name, a reserved name that is caught in lower case too, and a
        // name the parent already has.
        const struct {
            const char* typed;
            const char* box;
        } refused[] = {
            {"", "Please enter a new name for the paramter"},
            {"output", "Unable to promote 'Output'. This is a reserved parameter name and must be renamed to be promoted."},
            {"Width", "The \"Width\" parameter is already defined on the parent.  Please choose a different name."},
        };
        for (const auto& row : refused) {
            SCOPED_TRACE(row.typed);
            // Emptied for each row, so the comparison below also proves that only one box
            // appeared.
            boxes.clear();
            typeName(dialog, QString::fromLatin1(row.typed));
            dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
            EXPECT_EQ(boxes, std::vector<std::string>{row.box});
            EXPECT_TRUE(dialog.isVisible());
            // A refused OK must leave the result as it was, so the name has to be checked before
            // anything is stored.
            EXPECT_EQ(dialog.GetResultKind(), CPromoteParameterRules::kResultNothing) << "nothing written";
        }
        // A name that is accepted must follow, or the dialog would stay open and DoModal would not
        // return.
        typeName(dialog, QStringLiteral("Depth"));
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    ASSERT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    EXPECT_EQ(dialog.GetResultKind(), CPromoteParameterRules::kResultNew);
    EXPECT_EQ(appframe::toQString(dialog.GetNewName()), QStringLiteral("Depth"));
}

TEST_F(PromoteDialog, ASeriesMembersNewNameTakesTheGroupsPrefix) {
    // With the group "Alpha", the name splits into the prefix "Alpha 3" and the rest, "Beta". The
    // field shows only the rest.
    Dlg dialog(kestrel::WideString(u"Alpha 3 Beta"), parent.c.props(), false, 0, u"Alpha");
    dialogtest::whenModal([&](QDialog&) {
        EXPECT_EQ(radio(dialog, Dlg::IDC_NEW_CHOICE)->text(),
                  QStringLiteral("Link parameter to a new parameter in the group \"Alpha 3\" on the parent."));
        dialogtest::saveShot(dialog, "promote-parameter");
        EXPECT_EQ(nameEdit(dialog)->text(), QStringLiteral("Beta"));
        // The clash is looked for with the prefix in front: Gamma alone is free, but "Alpha 3
        // Gamma" is taken.
        typeName(dialog, QStringLiteral("Gamma"));
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
        EXPECT_EQ(boxes, std::vector<std::string>{
                             "The \"Alpha 3 Gamma\" parameter is already defined on the parent.  Please choose a different name."});
        typeName(dialog, QStringLiteral("Beta"));
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    ASSERT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    // The prefix is put back, so the caller gets the full name and not the "Beta" of the field.
    EXPECT_EQ(appframe::toQString(dialog.GetNewName()), QStringLiteral("Alpha 3 Beta"));
}

TEST_F(PromoteDialog, AParameterOnTheParentOpensWithTheExistingChoiceAndTheRadiosSwitchTheControls) {
    struct Row {
        // 0 means that no radio button is clicked and the dialog stays as it opened.
        int radio;
        std::string enabled;  // name edit, its label, the combo, its label
        int kind;
        const char* proves;
    };
    const Row rows[] = {
        {0, "0011", CPromoteParameterRules::kResultExisting, "opens on the existing choice with the name entry disabled"},
        {Dlg::IDC_COPY_CHOICE, "0000", CPromoteParameterRules::kResultCopy, "copy disables all four"},
        {Dlg::IDC_NEW_CHOICE, "1100", CPromoteParameterRules::kResultNew, "a new name enables the entry only"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        // A new dialog for each row, since each must start from the existing choice. The name
        // "width" differs from the parent's "Width" in case only and still matches it.
        Dlg dialog(kestrel::WideString(u"width"), parent.c.props(), true, 0, nullptr);
        dialogtest::whenModal([&](QDialog&) {
            EXPECT_EQ(static_cast<QLabel*>(dialog.GetDlgItem(Dlg::IDC_MESSAGE))->text(),
                      QStringLiteral("\"width\" is already defined on the parent protocol."));
            EXPECT_TRUE(radio(dialog, Dlg::IDC_EXISTING_CHOICE)->isChecked());
            // The combo box shows the parent's spelling, not the one passed in.
            EXPECT_EQ(static_cast<QComboBox*>(dialog.GetDlgItem(Dlg::IDC_PARENT_COMBO))->currentText(), QStringLiteral("Width"));
            if (row.radio != 0) {
                dialogtest::click(radio(dialog, row.radio));
            }
            if (row.radio == Dlg::IDC_NEW_CHOICE) {
                // A name that is free on the parent, so that OK is not refused.
                typeName(dialog, QStringLiteral("Depth"));
            }
            EXPECT_EQ(enabledOf(dialog, {Dlg::IDC_NEW_NAME, Dlg::IDC_NEW_NAME_LABEL, Dlg::IDC_PARENT_COMBO,
                                         Dlg::IDC_PARENT_LABEL}),
                      row.enabled);
            dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
        });
        ASSERT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
        EXPECT_EQ(dialog.GetResultKind(), row.kind);
        // The parent's parameter is given only with the existing choice; the other two leave it
        // empty.
        EXPECT_EQ(appframe::toQString(dialog.GetExistingParentParameter()),
                  row.kind == CPromoteParameterRules::kResultExisting ? QStringLiteral("Width") : QString());
    }
}
