// The define-parameter dialog over a real parameter collection, offscreen: modes and tabs, names,
// types, legal values and outputs, scripts, metadata and the help preview.
#include <string>
#include <vector>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include "Xylem/ComponentInfo.h"
#include "appframe/MessageBox.h"
#include "browser/ui/DefineParameterDlg.h"
#include "dialogs/tests/DialogDriver.h"
#include "dialogs/ui/DialogAnchorLayout.h"
#include "browser/ui/HelpPreview.h"
#include "browser/ui/ParamDefPages.h"
#include "definitions/ui/DisableTabCtrl.h"
#include "definitions/ui/PropSheetResize.h"
#include "editor/EditorView.h"
#include "editors/tests/LibraryServer.h"
#include "editors/ui/KestrelScriptView.h"
#include "editors/ui/SelectReferenceDlg.h"
#include "editors/ui/ViewHTML.h"
#include "kestrel/Constants.h"
#include "kestrel/MetaDataFlags.h"
#include "kestrel/PropertyLookup.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/Value.h"
#include "lists/ui/InPlaceEditors.h"
#include "lists/ui/OutputListCtrl.h"
#include "lists/ui/ParamDefListCtrl.h"
#include "shell/tests/LoggedOnPrimary.h"
#include "zqParser/Parameter.h"
#include "zqParser/ParameterCollection.h"

namespace {

// Reads a null pointer as an empty text, so getters that may return null can be compared directly.
// A check against "" therefore does not tell null from empty. Units above ASCII are cut to one
// byte.
std::string dlgNarrow(const char16_t* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) {
        out += static_cast<char>(*text);
    }
    return out;
}

// Joins the texts with commas and no escaping. An empty array and an array holding one empty text
// both give "", so tests that need an empty array check its size instead.
std::string dlgJoined(const kestrel::Array<kestrel::WideString>& texts) {
    std::string out;
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        out += (i == 0 ? "" : ",") + dlgNarrow(texts[i].c_str());
    }
    return out;
}

// Holds the collection and the component that the dialogs edit through raw pointers. A dialog made
// in a test body is destroyed before these members, so the pointers stay good for its whole life.
// Message boxes are answered at once and their texts kept in order, so a modal box cannot stop a
// test.
class DefineParameterDlgTest : public ::testing::Test {
protected:
    DefineParameterDlgTest() {
        // The handler captures this fixture, so the destructor has to put the previous one back
        // before the fixture is gone.
        previous = appframe::MessageBox::setAnswerer([this](QMessageBox& box) {
            messages.push_back(box.text().toStdString());
            // A box that lacks the chosen button gets OK instead. With the answer set to Yes, for
            // example, a plain notice is still closed. A box therefore has to offer one of the
            // two.
            if (QAbstractButton* button = box.button(answer)) {
                button->click();
            } else {
                box.button(QMessageBox::Ok)->click();
            }
        });
    }
    ~DefineParameterDlgTest() override { appframe::MessageBox::setAnswerer(previous); }

    // The returned reference belongs to the collection and is good until the parameter is removed.
    // Flags are set outright, so a test passing FLAG_HIDDEN gets a parameter without the visible
    // flag.
    CParameter& add(const char16_t* name, const char16_t* type, int flags = CParameter::FLAG_VISIBLE) {
        auto* parameter = dynamic_cast<CParameter*>(collection->declare(name));
        parameter->setType(type);
        parameter->setFlags(flags);
        return *parameter;
    }
    // The dialog over the parameter, up and shown.
    std::unique_ptr<CDefineParameterDlg> open(const char16_t* name) {
        // The third argument is false here. The tests about references pass true there to get the
        // reference row.
        auto dialog = std::make_unique<CDefineParameterDlg>(nullptr, false, false, kestrel::WideString(u"Node"),
                                                            collection.get(), collection->get(name), component.get());
        EXPECT_TRUE(dialog->Create());
        return dialog;
    }
    void selectTab(CDefineParameterDlg& dialog, int tab) { dialog.Tabs()->SelectTab(tab); }
    // Reads the value as an array, so single values and lists are compared alike: one "True" gives
    // "True", and a list of a and b gives "a,b". The parameter has to exist under that name.
    std::string valueOf(const char16_t* name) {
        kestrel::Array<kestrel::WideString> value;
        collection->get(name)->getRawValue().getArray(value);
        return dlgJoined(value);
    }

    kestrel::Ptr<CParameterCollection> collection{CParameterCollection::newInstance()};
    kestrel::Ptr<kestrel::CComponentInfo> component{kestrel::CComponentInfo::newInstance()};
    appframe::MessageBox::Answerer previous;
    std::vector<std::string> messages;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
};

TEST_F(DefineParameterDlgTest, TypedNameAndBooleanTypeAreStoredOnOk) {
    add(u"P", u"StringType");
    auto dialog = open(u"P");
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Edit Parameter");
    CParamDef& page = *dialog->DefinitionPage();
    // The old name has to go first, or the typed keys would be added to "P".
    page.NameEdit()->clear();
    QTest::keyClicks(page.NameEdit(), QStringLiteral("Threshold"));
    page.TypeCombo()->setCurrentText(QStringLiteral("BoolType"));
    // OK stores several things at once: the new name, the type, the two legal values of a boolean,
    // and a value. The parameter had no value before, and it ends up with the first legal one,
    // "True".
    dialog->OnOK();
    EXPECT_EQ(dialog->result(), CQuillonBaseDlg::IDOK);
    kestrel::iProperty* threshold = collection->find(u"Threshold");
    ASSERT_NE(threshold, nullptr);
    auto* parameter = dynamic_cast<CParameter*>(threshold);
    EXPECT_EQ(dlgNarrow(parameter->getType()), "BoolType");
    EXPECT_EQ(dlgJoined(parameter->getStaticLegalValues()), "True,False");
    EXPECT_EQ(valueOf(u"Threshold"), "True");
    EXPECT_TRUE(messages.empty());
    // Another dialog can load a window position under this name, which shows that the closed
    // dialog saved its own there.
    CQuillonBaseDlg placed(724, nullptr, 0);
    EXPECT_TRUE(placed.LoadWindowPos(kestrel::WideString(u"DefineParameter")));
}

// A parameter called output, in any case, keeps its legal values tab whatever its type and shows
// no type controls. For other names the tab follows the type: it is off for BoolType and for the
// parent link type and on for the rest, including an unknown custom type.
TEST_F(DefineParameterDlgTest, LegalValuesTabAndTypeControlsFollowNameAndType) {
    struct Row {
        const char16_t* name;
        const char16_t* type;
        bool legalValues;
        bool typeControls;
    };
    const std::vector<Row> rows = {
        {u"output", u"BoolType", true, false},  {u"OUTPUT", u"StringType", true, false},
        {u"Flag", u"BoolType", false, true},    {u"Text", u"StringType", true, true},
        {u"Ratio", u"DoubleType", true, true},  {u"Count", u"LongType", true, true},
        {u"Prop", u"PropertyNameType", true, true}, {u"Mine", u"MyCustomType", true, true},
        {u"Up", u"LinkSingleParentParameterType", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(dlgNarrow(row.name));
        // Each row declares, opens, cancels and removes its parameter, so "output" and "OUTPUT"
        // are never in the collection together.
        add(row.name, row.type);
        auto dialog = open(row.name);
        EXPECT_EQ(dialog->Tabs()->IsTabEnabled(CDefineParameterDlg::kTabLegalValues), row.legalValues);
        EXPECT_EQ(dialog->DefinitionPage()->TypeCombo()->isVisible(), row.typeControls);
        // The rows without type controls are the outputs, and they also have a help topic of their
        // own.
        if (!row.typeControls) {
            EXPECT_EQ(dlgNarrow(dialog->GetHelpTopic().c_str()), "user\\comps\\types\\prop_calcs.htm");
        }
        dialog->OnCancel();
        collection->remove(row.name);
    }
    CParameter& secret = add(u"Secret", u"PasswordType");
    // The value has to be there before the dialog opens, since a password type alone does not hide
    // the type controls in this check.
    secret.setValue(u"s3cret");
    auto locked = open(u"Secret");
    EXPECT_FALSE(locked->DefinitionPage()->TypeCombo()->isVisible()) << "a password holding a value keeps its type";
}

// A page refuses to be left quietly when the name is empty and with a message when it is taken. OK
// always gives a message. The active page is read after each switch because the tab control may
// have been turned back.
TEST_F(DefineParameterDlgTest, NamesAreRefusedOnOkAndOnLeavingThePage) {
    add(u"Mode", u"StringType");
    add(u"Shown", u"StringType");
    auto dialog = open(u"Mode");
    QLineEdit* name = dialog->DefinitionPage()->NameEdit();
    name->clear();
    selectTab(*dialog, 2);
    EXPECT_EQ(dialog->Sheet()->GetActiveIndex(), 0) << "an empty name keeps the page";
    EXPECT_TRUE(messages.empty()) << "and says nothing";
    dialog->OnOK();
    EXPECT_EQ(messages, std::vector<std::string>{"You must enter a name for the new parameter"});
    EXPECT_TRUE(dialog->isVisible());

    messages.clear();
    // "Shown" is a visible parameter, so the name is simply refused. A hidden one of the same name
    // leads to a question instead, as the next test shows.
    name->setText(QStringLiteral("Shown"));
    selectTab(*dialog, 2);
    EXPECT_EQ(messages, std::vector<std::string>{"You must enter a unique name"});
    EXPECT_EQ(dialog->Sheet()->GetActiveIndex(), 0);
    selectTab(*dialog, 2);
    EXPECT_EQ(dialog->Sheet()->GetActiveIndex(), 2) << "a second leave with the refused name passes";
    dialog->OnOK();
    // The count adds up as one message from the first leave, none from the second and one from OK.
    // Having let the page go does not make the name acceptable.
    EXPECT_EQ(messages.size(), 2U) << "OK checks again";
    EXPECT_TRUE(dialog->isVisible());

    messages.clear();
    // Reserved names have a message of their own, although no parameter of that name is in the
    // collection.
    name->setText(QString::fromUtf16(VLT_OnGeneralError));
    dialog->OnOK();
    EXPECT_EQ(messages, std::vector<std::string>{"Please enter a different name.  This is a reserved parameter name."});
}

TEST_F(DefineParameterDlgTest, AHiddenSiblingsNameReusesItAndEndsWithCancel) {
    add(u"Mode", u"StringType");
    CParameter& kept = add(u"Kept", u"StringType", CParameter::FLAG_HIDDEN);
    auto dialog = open(u"Mode");
    dialog->DefinitionPage()->NameEdit()->setText(QStringLiteral("Kept"));
    // The duplicate box is a question, and Yes asks to take the hidden parameter into use.
    answer = QMessageBox::Yes;
    dialog->OnOK();
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0].rfind("A duplicate parameter was found on the component.", 0), 0U);
    // The dialog ends as cancelled although OK was pressed, because the hidden parameter is used
    // and the edited one is not renamed.
    EXPECT_EQ(dialog->result(), CQuillonBaseDlg::IDCANCEL);
    // Masking both bits checks in one step that the visible flag was set and the hidden flag
    // cleared.
    EXPECT_EQ(kept.getFlags() & (CParameter::FLAG_VISIBLE | CParameter::FLAG_HIDDEN), CParameter::FLAG_VISIBLE);
    EXPECT_NE(collection->find(u"Mode"), nullptr) << "the edited parameter keeps its name";
}

// Works on the parameter object itself while the dialog is still open, without OK, to show that
// each change of type is written immediately.
TEST_F(DefineParameterDlgTest, TypeChangesApplyAtOnce) {
    CParameter& flag = add(u"Flag", u"BoolType");
    // Gives the parameter what a stored boolean has, so that there is something to drop when the
    // type changes.
    flag.setLegalValues([] {
        kestrel::Array<kestrel::WideString> values;
        values.add(kestrel::WideString(u"True"));
        values.add(kestrel::WideString(u"False"));
        return values;
    }());
    flag.setValue(u"True");
    auto dialog = open(u"Flag");
    CParamDef& page = *dialog->DefinitionPage();
    page.TypeCombo()->setCurrentText(QStringLiteral("StringType"));
    // Leaving BoolType drops the True and False list together with the value "True", and the legal
    // values tab comes back on since a string may have a list.
    EXPECT_EQ(flag.getStaticLegalValues().getSize(), 0U);
    EXPECT_TRUE(flag.hasNullValue());
    EXPECT_TRUE(dialog->Tabs()->IsTabEnabled(CDefineParameterDlg::kTabLegalValues));
    EXPECT_TRUE(page.ArrayBox()->isEnabled());
    // A type that is none of the built-in ones is stored as typed. It cannot be an array, so the
    // box is both disabled and cleared.
    page.TypeCombo()->setCurrentText(QStringLiteral("MyCustomType"));
    EXPECT_EQ(dlgNarrow(flag.getType()), "MyCustomType");
    EXPECT_FALSE(page.ArrayBox()->isEnabled());
    EXPECT_FALSE(page.ArrayBox()->isChecked());
    EXPECT_TRUE(dialog->Tabs()->IsTabEnabled(CDefineParameterDlg::kTabLegalValues));
}

// The rows show how a value is fitted to the new list a, b. "B" matches b without regard to case
// and keeps its own spelling. "x" matches nothing, so the first legal value "a" takes its place.
// In the list a, x, b just the x is dropped, and no replacement is added because something is
// left.
TEST_F(DefineParameterDlgTest, LegalValuesAreTakenOnLeavingTheEditorAndTheValueFollowsOnOk) {
    struct Row {
        std::vector<const char16_t*> value;
        const char* kept;
    };
    const std::vector<Row> rows = {{{u"B"}, "B"}, {{u"x"}, "a"}, {{u"a", u"x", u"b"}, "a,b"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kept);
        CParameter& mode = add(u"Mode", u"StringType");
        kestrel::Array<kestrel::WideString> value;
        for (const char16_t* item : row.value) {
            value.add(kestrel::WideString(item));
        }
        mode.setValue(kestrel::StringArrayValue(value));
        auto dialog = open(u"Mode");
        // The tab is shown before the editor is asked for, because an unopened page need not have
        // one yet.
        selectTab(*dialog, CDefineParameterDlg::kTabLegalValues);
        CScintillaView* editor = dialog->LegalValuesPage()->Editor();
        ASSERT_NE(editor, nullptr);
        editor->SetText(kestrel::WideString(u"a\nb"));
        // The event is sent directly, so the test does not depend on which window really has the
        // focus. The lines "a" and "b" become two legal values at this point, while the value
        // itself is adjusted later by OK.
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&editor->Control(), &leave);
        EXPECT_EQ(dlgJoined(mode.getStaticLegalValues()), "a,b");
        dialog->OnOK();
        EXPECT_EQ(valueOf(u"Mode"), row.kept);
        collection->remove(u"Mode");
    }
}

TEST_F(DefineParameterDlgTest, OutputsRefuseADuplicateAndDeleteWholly) {
    CParameter& output = add(u"Output", u"StringType");
    kestrel::Array<kestrel::WideString> names;
    names.add(kestrel::WideString(u"Count"));
    // The names of the outputs are the legal values of the Output parameter, while the class and
    // the properties of each output are kept on the component under the same name. Both places
    // have to change together.
    output.setLegalValues(names);
    component->setOutputClassTag(u"Count", kestrel::ClassTag::lookup("Veltrane.value.IntegerValue"));
    component->setOutputProperty(u"Count", u"Category", u"Stats");
    auto dialog = open(u"Output");
    selectTab(*dialog, CDefineParameterDlg::kTabLegalValues);
    CParamDefValidValues& page = *dialog->LegalValuesPage();
    ASSERT_NE(page.OutputList(), nullptr);
    EXPECT_EQ(page.OutputList()->GetItemCount(), 1);
    // The second row is put in first, as it would be while its name is being typed. SetOutput then
    // finds that "count" differs from "Count" only in case, reports it and takes the row out
    // again, so the list goes from two rows back to one. The class stored for "Count" must not
    // change to the refused one.
    const int row = page.OutputList()->InsertItem(1, kestrel::WideString(u"count"));
    page.SetOutput(u"count", u"Veltrane.value.FlexValue", u"", row, true);
    EXPECT_EQ(messages, std::vector<std::string>{"Output already exists"});
    EXPECT_EQ(page.OutputList()->GetItemCount(), 1);
    EXPECT_EQ(std::string(component->getOutputClassTag(u"Count").getName()), "Veltrane.value.IntegerValue");
    page.OutputList()->SelectRow(0);
    // Deleting has to clear all three traces of the output: the legal value, the class and the
    // property. One left behind would come back with a later output of the same name.
    page.DeleteSelectedOutput();
    EXPECT_EQ(output.getStaticLegalValues().getSize(), 0U);
    EXPECT_FALSE(component->hasOutputClassTag(u"Count"));
    kestrel::WideString category;
    EXPECT_FALSE(component->findOutputProperty(u"Count", u"Category", category));
}

TEST_F(DefineParameterDlgTest, ScriptsAreCheckedAndStoredOnlyFromOpenedPages) {
    CParameter& mode = add(u"Mode", u"StringType");
    // An unfinished expression, so any check of this page would give a message.
    mode.setEnablingScript(u"1 +;");
    auto dialog = open(u"Mode");
    dialog->OnOK();
    EXPECT_EQ(dialog->result(), CQuillonBaseDlg::IDOK) << "an unopened page is not checked";
    EXPECT_EQ(dlgNarrow(mode.getEnablingScript()), "1 +;") << "and stores nothing";

    auto again = open(u"Mode");
    // Tab 2 holds script page 1, and likewise tabs 3 and 4 hold script pages 2 and 3 in the tests
    // below: the page number is one less than the tab index.
    selectTab(*again, 2);
    CParamDefAdv& validation = *again->ScriptPage(1);
    ASSERT_NE(validation.Editor(), nullptr);
    // The fault is on the third line, so the test can tell whether the message and the selection
    // point at the right one. The faulty line "3 +;" has four characters, the length expected of
    // the selection.
    validation.Editor()->SetText(kestrel::WideString(u"1;\n2;\n3 +;"));
    // Goes back to the first tab, so OK has to bring the faulty page forward by itself. Leaving
    // the page reports nothing: the single message below comes from OK. The enabling script is
    // still faulty too, but its page was not opened in this dialog.
    selectTab(*again, 0);
    again->OnOK();
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_NE(messages[0].find("Line [3]: 3 +;"), std::string::npos) << messages[0];
    EXPECT_EQ(again->Sheet()->GetActiveIndex(), 2) << "the failing page is shown";
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(validation.Editor()->GetSelectedText().getLength(), 4U) << "the faulty line is selected";

    validation.Editor()->SetText(kestrel::WideString(u"Parameter() > 0;"));
    QToolButton* check = validation.ToolButton(CEditorBaseDlg::IDC_CHECK);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->toolTip().toStdString(), "Check Expression Syntax");
    messages.clear();
    // The button confirms a correct script with a message, while OK stays silent. The messages are
    // cleared before each of them to keep the two apart.
    check->click();
    EXPECT_EQ(messages, std::vector<std::string>{"No Errors"});
    messages.clear();
    again->OnOK();
    EXPECT_TRUE(messages.empty()) << "OK with a clean script says nothing";
    EXPECT_EQ(dlgNarrow(mode.getValidationScript()), "Parameter() > 0;");
}

TEST_F(DefineParameterDlgTest, MetadataListsVisibleEntriesAndRefusesCaseDuplicates) {
    CParameter& mode = add(u"Mode", u"StringType");
    kestrel::iPropertyCollection* metadata = kestrel::util::getMetaDataCollection(&mode);
    metadata->define(u"A", 0U)->setValue(u"1");
    metadata->define(u"Old", 0U)->setValue(u"kept");
    // With this bit set the entry is left out of the list, so the count below is 1 although two
    // entries are defined.
    metadata->get(u"Old")->getInfo()->getMetaDataFlags().set(0x80);
    auto dialog = open(u"Mode");
    selectTab(*dialog, CDefineParameterDlg::kTabMetadata);
    CParamDefMetaData& page = *dialog->MetadataPage();
    ASSERT_NE(page.List(), nullptr);
    EXPECT_EQ(page.GetItemCount(), 1);
    EXPECT_FALSE(page.DeleteButton()->isEnabled()) << "nothing selected";
    // The second argument is the row being edited, which is not compared with itself. Row 0 is
    // "A", so "a" in row 1 is a duplicate.
    EXPECT_TRUE(page.IsDuplicate(u"a", 1)) << "another row's name but for case";
    MetaDataRow row;
    // Names a new row after the entry that is not listed. The row then takes over the value stored
    // there, "kept", instead of replacing it with its own empty text.
    row.Field(MetaDataRow::NameField).text = kestrel::WideString(u"Old");
    ASSERT_TRUE(page.SetItem(1, 0, row));
    EXPECT_EQ(dlgNarrow(page.GetItem(1).Field(MetaDataRow::ValueField).text.c_str()), "kept");
    // The list is given the completed row by hand so that there is a row 1 to select. With a
    // selection the delete button becomes usable.
    page.List()->SetMetaDataItem(1, page.GetItem(1));
    page.List()->SelectRow(1);
    EXPECT_TRUE(page.DeleteButton()->isEnabled());
    EXPECT_EQ(dlgNarrow(page.HelpText().c_str()), "Customer defined metadata property. \nHelp is not available.");
}

// The summary becomes a heading in front of the description, and an empty summary leaves no empty
// heading behind. The description is HTML already and goes in unchanged.
TEST_F(DefineParameterDlgTest, HelpPreviewPutsTheSummaryOverTheDescription) {
    EXPECT_EQ(dlgNarrow(CHelpPreview::PreviewHtml(kestrel::WideString(u"S"), kestrel::WideString(u"<p>d</p>"), u"")
                         .c_str()),
              "<h6>S</h6><p>d</p>");
    EXPECT_EQ(dlgNarrow(CHelpPreview::PreviewHtml(kestrel::WideString(u""), kestrel::WideString(u"<b>d</b>"), u"")
                         .c_str()),
              "<b>d</b>");
}

}  // namespace

namespace {

TEST_F(DefineParameterDlgTest, PreviewRefreshesOnlyWhenLeavingTheHtmlTab) {
    add(u"Mode", u"StringType").setHelp(u"<b>old</b>");
    auto dialog = open(u"Mode");
    CParamDef& page = *dialog->DefinitionPage();
    EXPECT_EQ(dlgNarrow(page.HtmlView()->GetText().c_str()), "<b>old</b>");
    page.HtmlView()->SetText(kestrel::WideString(u"<b>new</b>"));
    // Index 1 is the preview. Switching to it leaves the HTML tab, and that is the moment the
    // typed text is copied over.
    page.HelpArea()->setCurrentIndex(1);
    EXPECT_EQ(dlgNarrow(page.Preview()->GetHelpHtml().c_str()), "<b>new</b>");
    // The text is changed while the preview is in front, so the switch back below would show it if
    // returning also refreshed the preview.
    page.HtmlView()->SetText(kestrel::WideString(u"<b>newer</b>"));
    page.HelpArea()->setCurrentIndex(0);
    EXPECT_EQ(dlgNarrow(page.Preview()->GetHelpHtml().c_str()), "<b>new</b>") << "going back refreshes nothing";
    dialog->OnOK();
    // The help comes from the HTML editor and not from the preview, which still holds "<b>new</b>"
    // at this point.
    EXPECT_EQ(dlgNarrow(collection->get(u"Mode") != nullptr
                            ? dynamic_cast<CParameter*>(collection->get(u"Mode"))->getHelp()
                            : nullptr),
              "<b>newer</b>") << "OK stores the help as typed";
}

TEST_F(DefineParameterDlgTest, AReferencedParametersTextsAreReadOnlyWithTheInheritedHint) {
    CParameter& mode = add(u"Mode", u"StringType");
    // A stored reference is enough to lock the texts, even in a dialog that has no reference row.
    // It has to be set before the dialog opens.
    mode.setReference(u"{A0000000-0000-0000-0000-000000000001}!Library!Mode");
    mode.setValidationScript(u"true;");
    auto dialog = open(u"Mode");
    CParamDef& page = *dialog->DefinitionPage();
    EXPECT_TRUE(page.HtmlView()->Control().isReadOnly());
    // Takes the first line of the hint only, so what follows it is left open by this test.
    EXPECT_EQ(page.HtmlView()->Control().hoverText().section('\n', 0, 0).toStdString(),
              "The help text for this parameter cannot be modified.");
    selectTab(*dialog, 2);
    CKestrelScriptView* script = dialog->ScriptPage(1)->Editor();
    ASSERT_NE(script, nullptr);
    EXPECT_TRUE(script->Control().isReadOnly());
    EXPECT_EQ(script->Control().hoverText().section('\n', 0, 0).toStdString(),
              "The script for this parameter cannot be modified.");
    EXPECT_EQ(dlgNarrow(script->GetText().c_str()), "true;");
}

}  // namespace

namespace {

TEST_F(DefineParameterDlgTest, ScriptInformationShowsTheExampleAndTheFunctionsInPlaceOfTheEditor) {
    add(u"Mode", u"StringType");
    auto dialog = open(u"Mode");
    selectTab(*dialog, 3);
    CParamDefAdv& enabling = *dialog->ScriptPage(2);
    ASSERT_NE(enabling.Editor(), nullptr);
    enabling.Editor()->SetText(kestrel::WideString(u"true;"));
    // Brings the button states up to date with the new text before they are read, and the pending
    // events are then handled so that the picture shows the finished layout.
    enabling.UpdateToolbar();
    QApplication::processEvents();
    dialogtest::saveShot(*dialog, "define-parameter-script");
    EXPECT_TRUE(enabling.ToolButton(CEditorBaseDlg::IDC_ZOOMIN)->isEnabled());
    // The button works as a toggle. The first click puts the example and the function list in the
    // editor's place and turns zooming off, and the second brings the editor back.
    enabling.ToolButton(CEditorBaseDlg::IDC_INFO)->click();
    EXPECT_TRUE(enabling.ExampleEdit()->isVisible());
    EXPECT_FALSE(enabling.Editor()->isVisible());
    // The example text is made for the parameter being edited, so it contains the name Mode.
    EXPECT_NE(enabling.ExampleEdit()->toPlainText().toStdString().find("Parameter() is the value of Mode"),
              std::string::npos);
    EXPECT_EQ(enabling.FunctionTree()->topLevelItem(0)->text(0).toStdString(), "Functions");
    EXPECT_FALSE(enabling.ToolButton(CEditorBaseDlg::IDC_ZOOMIN)->isEnabled()) << "no editor to act on";
    enabling.ToolButton(CEditorBaseDlg::IDC_INFO)->click();
    EXPECT_TRUE(enabling.Editor()->isVisible());
}

}  // namespace

namespace {

TEST_F(DefineParameterDlgTest, ScriptPreviewReplacesTheEditorAndOutlastsTheInformation) {
    add(u"Mode", u"StringType");
    auto dialog = open(u"Mode");
    selectTab(*dialog, 4);
    CParamDefAdv& legal = *dialog->ScriptPage(3);
    ASSERT_NE(legal.Editor(), nullptr);
    legal.Editor()->SetText(kestrel::WideString(u"SetLegalValues(v);"));
    // What the call does depends on the view it is given. The editor leads to the preview, which
    // takes over the editor's text read-only. Given the preview, as at the end of this test, it
    // goes back to the editor.
    dialog->OnShowPreview(*legal.Editor());
    EXPECT_TRUE(legal.PreviewView()->isVisible());
    EXPECT_FALSE(legal.Editor()->isVisible());
    EXPECT_EQ(dlgNarrow(legal.PreviewView()->GetText().c_str()), "SetLegalValues(v);");
    EXPECT_TRUE(legal.PreviewView()->Control().isReadOnly());
    // The information covers whichever view is in front, and the page has to remember which one
    // that was for the way back.
    legal.ShowScriptInfo(true);
    EXPECT_FALSE(legal.PreviewView()->isVisible());
    legal.ShowScriptInfo(false);
    EXPECT_TRUE(legal.PreviewView()->isVisible()) << "back to the preview, not the editor";
    dialog->OnShowPreview(*legal.PreviewView());
    EXPECT_TRUE(legal.Editor()->isVisible());
}

}  // namespace

namespace {

TEST_F(DefineParameterDlgTest, HelpShowsTheActivePagesTopic) {
    add(u"Mode", u"StringType");
    auto dialog = open(u"Mode");
    std::vector<std::string> topics;
    // The route is shared by all dialogs and captures a local vector by reference. It has to be
    // reset before the test ends, or a later help request would write to a vector that is gone.
    CQuillonBaseDlg::SetHelpRoute([&topics](int, const kestrel::WideString& topic) { topics.push_back(dlgNarrow(topic.c_str())); });
    // F1 is pressed in a field inside the page, and the request still ends up with the page's
    // topic.
    QTest::keyClick(dialog->DefinitionPage()->NameEdit(), Qt::Key_F1);
    selectTab(*dialog, CDefineParameterDlg::kTabMetadata);
    // The second request comes from the dialog's own Help button, outside any page, so the topic
    // has to follow the active tab and not the place of the focus.
    dialog->GetDlgItem(CQuillonBaseDlg::IDHELP)->setFocus();
    static_cast<QPushButton*>(dialog->GetDlgItem(CQuillonBaseDlg::IDHELP))->click();
    CQuillonBaseDlg::SetHelpRoute(nullptr);
    EXPECT_EQ(topics, (std::vector<std::string>{"user\\ui\\dialogs\\define_parameter_dialog_parameter.htm",
                                                 "user\\ui\\dialogs\\define_parameter_dialog_meta_data.htm"}));
}

TEST_F(DefineParameterDlgTest, DeletingAMetadataRowRemovesItsEntry) {
    CParameter& mode = add(u"Mode", u"StringType");
    kestrel::iPropertyCollection* metadata = kestrel::util::getMetaDataCollection(&mode);
    metadata->define(u"Keep", 0U)->setValue(u"1");
    metadata->define(u"Drop", 0U)->setValue(u"2");
    auto dialog = open(u"Mode");
    selectTab(*dialog, CDefineParameterDlg::kTabMetadata);
    CParamDefMetaData& page = *dialog->MetadataPage();
    ASSERT_EQ(page.GetItemCount(), 2);
    // Rows stand in the order the entries were defined, so row 1 is "Drop". The entry leaves the
    // parameter's metadata at once, without OK.
    page.List()->SelectRow(1);
    page.DeleteButton()->click();
    EXPECT_EQ(page.GetItemCount(), 1);
    EXPECT_EQ(metadata->find(u"Drop"), nullptr);
    EXPECT_NE(metadata->find(u"Keep"), nullptr);
    // It is left open whether the remaining row becomes selected after the deletion. Whichever
    // happens, the button has to agree with the list.
    EXPECT_EQ(page.DeleteButton()->isEnabled(), page.List()->GetSelectedRow() == 0) << "follows the list's selection";
}

}  // namespace

namespace {

TEST_F(DefineParameterDlgTest, TheReferenceRowIsTheDevelopersAndRemovingTheReferenceFreesTheTexts) {
    CParameter& mode = add(u"Mode", u"StringType");
    mode.setReference(u"{A0000000-0000-0000-0000-000000000001}!Library!Depth");
    auto plain = open(u"Mode");
    EXPECT_EQ(FindDialogItem(plain->DefinitionPage(), CParamDef::IDC_REFERENCE), nullptr) << "no reference row";
    // Closes the first dialog before another one is opened over the same parameter.
    plain->OnCancel();

    // The third argument is true here, and that brings the reference row into the definition page.
    CDefineParameterDlg developer(nullptr, false, true, kestrel::WideString(u"Node"), collection.get(),
                                  collection->get(u"Mode"), component.get());
    ASSERT_TRUE(developer.Create());
    auto* reference = qobject_cast<QLineEdit*>(FindDialogItem(developer.DefinitionPage(), CParamDef::IDC_REFERENCE));
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->text().toStdString(), "{A0000000-0000-0000-0000-000000000001}!Library!Depth")
        << "a library no server knows is shown as stored";
    EXPECT_TRUE(developer.DefinitionPage()->HtmlView()->Control().isReadOnly());
    QPushButton* remove = nullptr;
    // The remove button is found by its tooltip because the test has no identifier for it. With no
    // match the pointer stays null and the next check stops the test.
    for (QPushButton* button : developer.DefinitionPage()->findChildren<QPushButton*>()) {
        if (button->toolTip() == QStringLiteral("Remove the reference")) {
            remove = button;
        }
    }
    ASSERT_NE(remove, nullptr);
    // Removing works without OK: the field and the stored reference are both emptied, and the help
    // text can be edited again straight away.
    remove->click();
    EXPECT_TRUE(reference->text().isEmpty());
    EXPECT_EQ(dlgNarrow(mode.getReference()), "");
    EXPECT_FALSE(developer.DefinitionPage()->HtmlView()->Control().isReadOnly());
}

}  // namespace

namespace {

// "..." chooses a library parameter: the reference is stored in its bare form and the library
// parameter's help, scripts and legal values come with it; choosing the same again changes nothing.
TEST_F(DefineParameterDlgTest, BrowsingForAReferenceTakesTheLibraryParametersTexts) {
    standin::StandIn server(referencetest::libraryServer());
    // The library's parameters come from the connected primary server, so the logon has to happen
    // before the browse dialog is opened.
    kestrel::Ptr<CQNServerConnection> primary = shelltest::logOnPrimary(server);
    CParameter& mode = add(u"Mode", u"StringType");
    CDefineParameterDlg developer(nullptr, false, true, kestrel::WideString(u"Node"), collection.get(),
                                  collection->get(u"Mode"), component.get());
    ASSERT_TRUE(developer.Create());
    auto* browse = qobject_cast<QPushButton*>(FindDialogItem(developer.DefinitionPage(), CParamDef::IDC_REF_BROWSE));
    ASSERT_NE(browse, nullptr);
    // Sets up what to do in the next modal dialog. It has to be called before each click on the
    // browse button, because the click does not return until that dialog is closed. A failed
    // ASSERT in here leaves just the inner function, not the test.
    auto choose = [](const char* name) {
        dialogtest::whenModal([name](QDialog& dialog) {
            auto* list = qobject_cast<QListWidget*>(FindDialogItem(&dialog, CSelectReferenceDlg::IDC_PARAMETERS));
            ASSERT_NE(list, nullptr);
            const auto found = list->findItems(QString::fromLatin1(name), Qt::MatchExactly);
            ASSERT_FALSE(found.isEmpty());
            list->setCurrentItem(found.front());
            dialogtest::click(FindDialogItem(&dialog, CQuillonBaseDlg::IDOK));
        });
    };
    choose("P");
    browse->click();
    // The stored form joins the library's identifier and the two names with exclamation marks,
    // with no readable library name in it.
    const std::string bare = std::string(referencetest::kLibraryGuid) + "!C!P";
    EXPECT_EQ(dlgNarrow(mode.getReference()), bare);
    auto* reference = qobject_cast<QLineEdit*>(FindDialogItem(developer.DefinitionPage(), CParamDef::IDC_REFERENCE));
    EXPECT_EQ(reference->text().toStdString(), bare) << "no provider knows the library: shown as stored";
    EXPECT_EQ(dlgJoined(mode.getStaticLegalValues()), "x,y");
    EXPECT_EQ(dlgNarrow(mode.getValidationScript()), "valid P");
    EXPECT_EQ(dlgNarrow(mode.getEnablingScript()), "enable P");
    EXPECT_EQ(dlgNarrow(mode.getLegalValuesScript()), "legal P");
    EXPECT_EQ(dlgNarrow(developer.DefinitionPage()->HtmlView()->GetText().c_str()), "Help of P");
    EXPECT_TRUE(developer.DefinitionPage()->HtmlView()->Control().isReadOnly()) << "inherited help is read-only";

    // Marks the script with a text the library does not have. If choosing P again copied the texts
    // once more, "valid P" would be back here.
    mode.setValidationScript(u"mine");
    choose("P");
    browse->click();
    EXPECT_EQ(dlgNarrow(mode.getValidationScript()), "mine") << "the same reference again changes nothing";
    // The server list is one instance for the whole process, so it is emptied to keep this logon
    // out of the tests that follow.
    CQNServerList::GetInstance().Clear();
}

// The pages write to the parameter as they go, and Cancel does not take that back. The array flag
// and the type are written on the change itself, the name when the page is left.
TEST_F(DefineParameterDlgTest, CancelKeepsWhatThePagesAlreadyWrote) {
    CParameter& mode = add(u"Mode", u"StringType");
    auto dialog = open(u"Mode");
    CParamDef& page = *dialog->DefinitionPage();
    page.ArrayBox()->click();
    EXPECT_NE(mode.getFlags() & CParameter::FLAG_MULTIPLE, 0) << "Array applies at once";
    page.TypeCombo()->setCurrentText(QStringLiteral("LongType"));
    page.NameEdit()->setText(QStringLiteral("Depth"));
    // The switch of tabs is what stores the new name. Cancel comes after it, so the parameter is
    // found as "Depth" and no longer as "Mode".
    selectTab(*dialog, 2);
    dialog->OnCancel();
    EXPECT_EQ(dialog->result(), CQuillonBaseDlg::IDCANCEL);
    EXPECT_EQ(collection->find(u"Mode"), nullptr);
    ASSERT_NE(collection->find(u"Depth"), nullptr) << "renamed when the page was left";
    // The parameter was renamed in place, so the reference taken at the start still reads the same
    // object.
    EXPECT_EQ(dlgNarrow(mode.getType()), "LongType");
}

TEST_F(DefineParameterDlgTest, OkEnforcesLegalValuesExceptForTheServerAndQueueNames) {
    struct Row {
        const char16_t* name;
        bool enforced;
    };
    for (const Row& row : std::vector<Row>{{u"Mode", true}, {u"Queue Name", false}}) {
        SCOPED_TRACE(dlgNarrow(row.name));
        CParameter& parameter = add(row.name, u"StringType");
        // Starts from the opposite of what is expected, so the test passes only if OK writes the
        // flag. For "Queue Name" it starts as true and has to become false.
        parameter.setLegalValuesAreEnforced(!row.enforced);
        auto dialog = open(row.name);
        dialog->OnOK();
        EXPECT_EQ(parameter.getLegalValuesAreEnforced(), row.enforced);
    }
}

}  // namespace

namespace {

TEST_F(DefineParameterDlgTest, AnOutputAddedWithTheButtonIsNamedInItsRow) {
    add(u"Output", u"StringType");
    auto dialog = open(u"Output");
    // The name is committed when the editor gives the focus back to the list, as in an active window.
    dialog->activateWindow();
    // The test stops here if the window does not become active, since the focus change that
    // commits the name would then not take place.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    selectTab(*dialog, CDefineParameterDlg::kTabLegalValues);
    CParamDefValidValues& page = *dialog->LegalValuesPage();
    ASSERT_NE(page.OutputList(), nullptr);
    // The click adds a row and opens its name for editing right away, so the edit field can be
    // found as a child of the list.
    static_cast<QToolButton*>(FindDialogItem(&page, 1040))->click();
    ASSERT_EQ(page.OutputList()->GetItemCount(), 1);
    auto* editor = page.OutputList()->findChild<CInPlaceEdit*>();
    ASSERT_NE(editor, nullptr) << "the new row's name is being edited";
    QTest::keyClicks(editor, QStringLiteral("Score"));
    // Return commits the name without OK. "Score" becomes a legal value of the Output parameter,
    // and the component gets the class FlexValue for it, which no one chose here.
    QTest::keyClick(editor, Qt::Key_Return);
    auto* output = dynamic_cast<CParameter*>(collection->get(u"Output"));
    EXPECT_EQ(dlgJoined(output->getStaticLegalValues()), "Score");
    EXPECT_EQ(std::string(component->getOutputClassTag(u"Score").getName()), "Veltrane.value.FlexValue");
    // OK sets the flag for multiple values and makes the value the list of output names, here the
    // single "Score".
    dialog->OnOK();
    EXPECT_NE(output->getFlags() & CParameter::FLAG_MULTIPLE, 0) << "the outputs are a list";
    EXPECT_EQ(valueOf(u"Output"), "Score");
}

}  // namespace
