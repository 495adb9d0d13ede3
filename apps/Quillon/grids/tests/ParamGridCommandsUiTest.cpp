// The parameter grid's row commands on a node of a protocol document, with the program's
// copy-paste collection and dialogs: copies, pastes, clearing, editing a definition, promoting and
// unpromoting in a subprotocol's window, collapsing and expanding, each change one undo step of
// the document that Undo takes back; the protocol's own grid and a running protocol.
#include <QtGui/QClipboard>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

#include "browser/ui/DefineParameterDlg.h"
#include "browser/ui/ParamDefPages.h"
#include "definitions/ui/LinkDialogs.h"
#include "dialogs/tests/DialogDriver.h"
#include "grids/model/ParameterClipboard.h"
#include "grids/tests/GridOnDocument.h"
#include "jobs/model/FlowStatusData.h"
#include "kestrel/StringArrayValue.h"
#include "diagram/GoObject.h"

namespace {

using Lines = std::vector<std::string>;

class GridCommands : public gridtest::GridOnDocument {
protected:
    // The menu that a right click on the row's caption opens, as the user opens it.
    QMenu* openMenu(const char* caption) {
        grids::PropertyGridItem* row = grid.findItem(QString::fromUtf8(caption));
        EXPECT_NE(row, nullptr) << caption;
        if (row == nullptr) {
            return nullptr;
        }
        grid.view()->setColumnWidth(0, 180);
        const QPoint point(20, grid.valueRect(row).center().y());
        QCursor::setPos(grid.view()->viewport()->mapToGlobal(point));
        // No server while the menu is made, as for a connection that never logged on: the types that
        // may be initialised from another source stay unknown. The rows' display values ask again.
        CQNServerList::GetInstance().Clear();
        QTest::mouseClick(grid.view()->viewport(), Qt::RightButton, Qt::NoModifier, point);
        CQNServerList::GetInstance().Append(services.connection.get());
        return grid.findChild<QMenu*>(QStringLiteral("ParamContext"), Qt::FindDirectChildrenOnly);
    }
    static QAction* entry(QMenu& menu, const QString& text) {
        for (QAction* action : menu.actions()) {
            if (action->text() == text) {
                return action;
            }
        }
        return nullptr;
    }
    // Clicks the menu's entry; false when the menu did not offer it.
    bool choose(const char* caption, const char* text) {
        QMenu* menu = openMenu(caption);
        if (menu == nullptr) {
            return false;
        }
        QAction* action = entry(*menu, QString::fromUtf8(text));
        if (action == nullptr) {
            menu->close();
            return false;
        }
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
        QCoreApplication::processEvents();
        return true;
    }
    std::string copiedName() {
        kestrel::iParameter* copied = ParameterUtil::GetCopyPasteParameter();
        return copied != nullptr ? DocumentTest::narrow(kestrel::WideString(
                                       static_cast<kestrel::iProperty*>(copied->getAs(kestrel::iProperty::Tag()))->getName()))
                                 : "(none)";
    }
};

}  // namespace

TEST_F(GridCommands, CopyNameAndCopyValueFillTheClipboardsAndAPasswordGoesNowhere) {
    add(u"Name", u"Ann");
    add(u"Secret", u"hush", u"PasswordType");
    bind();
    const std::string before = topStep();
    // A right click on the value cell keeps to the cell: no menu.
    const QPoint cell = grid.valueRect(grid.findItem(QStringLiteral("Name"))).center();
    QCursor::setPos(grid.view()->viewport()->mapToGlobal(cell));
    QTest::mouseClick(grid.view()->viewport(), Qt::RightButton, Qt::NoModifier, cell);
    EXPECT_EQ(grid.findChild<QMenu*>(QStringLiteral("ParamContext"), Qt::FindDirectChildrenOnly), nullptr);

    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    ASSERT_TRUE(choose("Name", "Copy Name"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Name");
    ASSERT_TRUE(choose("Name", "Copy Value"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Ann");
    EXPECT_EQ(copiedName(), "Name") << "the value's parameter is kept for a paste";

    // The menu offers no value copy of a password, and the command itself refuses it.
    QMenu* menu = openMenu("Secret");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(entry(*menu, QStringLiteral("Copy Value")), nullptr);
    EXPECT_NE(entry(*menu, QStringLiteral("Copy Name")), nullptr);
    menu->close();
    run("Secret", 33750);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Ann");
    run("Secret", 33774);  // "Copy" > "Parameter", offered with Shift held
    EXPECT_EQ(copiedName(), "Secret");
    kestrel::WideString text;
    const kestrel::iProperty* copied =
        static_cast<kestrel::iProperty*>(ParameterUtil::GetCopyPasteParameter()->getAs(kestrel::iProperty::Tag()));
    EXPECT_FALSE(copied->getValue().findString(text) && !text.isEmpty()) << "a copied password has no value";
    EXPECT_EQ(value(u"Secret"), "hush") << "the component keeps its own";
    EXPECT_EQ(topStep(), before) << "copies change nothing";
}

// The menu offers Paste Value once a value was copied; pasting and clearing are undo steps of the
// document, Undo brings the values back, and a running protocol refuses both.
TEST_F(GridCommands, PasteValueAndClearValueAreUndoStepsAndALegalListIsNotCleared) {
    add(u"From", u"north");
    add(u"To", u"south");
    kestrel::iParameter& choice = add(u"Choice", u"red");
    kestrel::Array<kestrel::WideString> legal;
    legal.add(kestrel::WideString(u"red"));
    choice.setLegalValues(legal);
    bind();
    ASSERT_TRUE(choose("From", "Copy Value"));
    ASSERT_TRUE(choose("To", "Paste Value")) << "the program's copy-paste collection holds the copy";
    EXPECT_EQ(value(u"To"), "north");
    EXPECT_EQ(topStep(), "Paste Parameter Value");
    EXPECT_TRUE(doc->isModified());
    undo();
    EXPECT_EQ(value(u"To"), "south");

    ASSERT_TRUE(choose("To", "Clear Value"));
    EXPECT_EQ(value(u"To"), "");
    EXPECT_EQ(topStep(), "Edit Parameter \"Clear Parameter Value\"");
    EXPECT_EQ(grid.findItem(QStringLiteral("To"))->value(), "") << "the rows are made again";
    undo();
    EXPECT_EQ(value(u"To"), "south");

    // A parameter with legal values: not offered, and the command itself says why.
    EXPECT_FALSE(choose("Choice", "Clear Value"));
    run("Choice", 33881);
    EXPECT_EQ(boxes, Lines{"Cannot clear parameter value for this parameter."});
    EXPECT_EQ(value(u"Choice"), "red");

    // A running protocol: the menu leaves the entry out, and the document refuses the step.
    CFlowStatusData status;
    doc->SetRunStatusData(&status);
    status.SetRunning(true, false);
    EXPECT_FALSE(choose("From", "Clear Value"));
    boxes.clear();
    run("From", 33881);
    run("To", 33749);
    EXPECT_EQ(value(u"From"), "north");
    EXPECT_EQ(value(u"To"), "south");
    EXPECT_EQ(boxes, (Lines{"Unable to edit a running protocol", "Unable to edit a running protocol"}));
    doc->SetRunStatusData(nullptr);
}

TEST_F(GridCommands, PasteParameterAddsTheCopiedParameterOrReplacesItsDefinition) {
    add(u"Kept", u"one").setHelp(u"Kept help");
    bind();
    run("Kept", 33774);
    chart()->GetComponentInfo()->getParameterValues()->remove(u"Kept");
    grid.LoadGrid();
    ASSERT_EQ(grid.findItem(QStringLiteral("Kept")), nullptr);
    grid.setSelectedItem(nullptr);
    grid.OnMenuCommand(33741);  // "Paste Parameter" on empty space, offered with Shift held
    ASSERT_NE(chart()->GetParameters()->find(u"Kept"), nullptr);
    EXPECT_EQ(value(u"Kept"), "one");
    EXPECT_NE(grid.findItem(QStringLiteral("Kept")), nullptr);
    EXPECT_EQ(topStep(), "Edit Parameter \"Paste Parameter\"");

    // Onto the row of its name: the whole definition and value.
    add(u"Kept", u"two").setHelp(u"other");
    grid.LoadGrid();
    run("Kept", 33741);
    EXPECT_EQ(value(u"Kept"), "one");
    EXPECT_EQ(DocumentTest::narrow(kestrel::WideString(param(u"Kept").getHelp())), "Kept help");
}

// A list's value text is its first text, while the copy-paste collection keeps the whole list; a
// pasted value reaches a parameter that enforces legal values only when it is one of them.
TEST_F(GridCommands, CopyValueOfAListGivesItsTextAndOnlyALegalTextPastesOntoEnforcedLegalValues) {
    add(u"Tags");
    kestrel::StringArrayValue list;
    list.add(u"a");
    list.add(u"b");
    chart()->GetParameters()->find(u"Tags")->setValue(list);
    add(u"Shade", u"BLUE");
    add(u"Other", u"green");
    bind();
    run("Tags", 33750);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "a");
    kestrel::Array<kestrel::WideString> copied;
    static_cast<kestrel::iProperty*>(ParameterUtil::GetCopyPasteParameter()->getAs(kestrel::iProperty::Tag()))
        ->getValue()
        .getArray(copied);
    EXPECT_EQ(copied.getSize(), 2u) << "the whole list is kept for a paste";

    const struct {
        const char* from;
        const char* after;
    } cases[] = {{"Other", "red"}, {"Shade", "BLUE"}};  // legal values compare without regard to case
    for (const auto& row : cases) {
        SCOPED_TRACE(row.from);
        kestrel::iParameter& colour = add(u"Colour", u"red");
        kestrel::Array<kestrel::WideString> legal;
        legal.add(kestrel::WideString(u"red"));
        legal.add(kestrel::WideString(u"blue"));
        colour.setLegalValues(legal);
        colour.setLegalValuesAreEnforced(true);
        grid.LoadGrid();
        run(row.from, 33750);
        run("Colour", 33749);
        EXPECT_EQ(value(u"Colour"), row.after);
    }
}

// The define-parameter dialog edits a copy: OK renames the parameter in the component and Undo
// takes it back; the name of a parent link is not changed.
TEST_F(GridCommands, EditParameterTakesTheEditedCopyAndRefusesToRenameAParentLink) {
    add(u"Speed", u"3");
    bind();
    const auto rename = [](const char* to) {
        return [to](QDialog& dialog) {
            auto& define = dynamic_cast<CDefineParameterDlg&>(dialog);
            QLineEdit* name = define.DefinitionPage()->NameEdit();
            name->selectAll();
            QTest::keyClicks(name, QString::fromUtf8(to));
            dialogtest::click(define.GetDlgItem(CQuillonBaseDlg::IDOK));
        };
    };
    answerInTurn({rename("Pace")});
    run("Speed", 33731);
    expectAllAnswered();
    EXPECT_EQ(chart()->GetParameters()->find(u"Speed"), nullptr);
    EXPECT_EQ(value(u"Pace"), "3");
    EXPECT_NE(grid.findItem(QStringLiteral("Pace")), nullptr);
    EXPECT_EQ(topStep(), "Edit Parameter \"Edit Parameter\"");
    undo();
    EXPECT_EQ(value(u"Speed"), "3");

    // The same through the command that no menu carries.
    param(u"Speed").setType(u"LinkParentParameterType");
    grid.LoadGrid();
    const std::string before = topStep();
    answerInTurn({rename("Pace")});
    run("Speed", 33772);
    expectAllAnswered();
    EXPECT_EQ(boxes, Lines{"Error: can't rename promoted parameter. Unpromote first, then rename, then repromote."});
    EXPECT_NE(chart()->GetParameters()->find(u"Speed"), nullptr);
    EXPECT_EQ(topStep(), before);
}

// In a subprotocol's window the protocol around the node offers its parameters: Parent Parameter
// links to one, Promote makes one and Unpromote takes it back, each an undo step of that window.
TEST_F(GridCommands, ParentParameterPromoteAndUnpromoteInASubprotocolsWindow) {
    CWyvNetDoc* top = openFile("Demo.qnxml");
    ASSERT_NE(top, nullptr);
    auto* sub = dynamic_cast<CProtocolNode*>(node(top, u"Sub"));
    ASSERT_NE(sub, nullptr);
    sub->GetComponentInfo()->setParameter(u"Pace", u"StringType", 2, u"", u"");
    CWyvNetDoc* inside = openSubprotocolWindow(top, u"Sub");
    ASSERT_NE(inside, nullptr) << "the double click opened the subprotocol's window";
    CLinkNode* inner = node(inside, u"Inner Filter");
    ASSERT_NE(inner, nullptr);
    inner->GetComponentInfo()->setParameter(u"Speed", u"StringType", 2, u"", u"");
    inner->GetParameters()->find(u"Speed")->setValue(u"3");
    bind(inner);
    const auto topOf = [](CWyvNetDoc* of) {
        kestrel::WideString name;
        CWyvNetDoc* owner = nullptr;
        of->GetTopCommand(name, false, owner);
        return DocumentTest::narrow(name);
    };
    const auto typeOfSpeed = [&] {
        return DocumentTest::narrow(
            kestrel::WideString(node(inside, u"Inner Filter")->GetComponentInfo()->findParameter(u"Speed")->getType()));
    };

    std::string offered;
    answerInTurn({[&](QDialog& dialog) {
        auto& choose = dynamic_cast<CLinkParentParameterDlg&>(dialog);
        offered = dialog.windowTitle().toStdString() + ":";
        for (int i = 0; i < choose.GetNameBox()->count(); ++i) {
            offered += " " + choose.GetNameBox()->itemText(i).toStdString();
        }
        offered += " [" + choose.GetNameBox()->currentText().toStdString() + "]";
        choose.GetNameBox()->setCurrentText(QStringLiteral("Pace"));
        dialogtest::click(choose.GetDlgItem(CQuillonBaseDlg::IDOK));
    }});
    run("Speed", 33754);
    expectAllAnswered();
    EXPECT_EQ(offered, "Initialize Using Parent Parameter: Pace [Pace]");
    EXPECT_EQ(typeOfSpeed(), "LinkSingleParentParameterType");
    // A subprotocol window's steps are named after it.
    EXPECT_EQ(topOf(inside), "Sub Edit Parameter \"Initialize Using Parent Parameter\"");
    run("Speed", 33775);
    EXPECT_EQ(typeOfSpeed(), "StringType");

    answerInTurn({[](QDialog& dialog) { dialogtest::click(static_cast<CQuillonBaseDlg&>(dialog).GetDlgItem(CQuillonBaseDlg::IDOK)); }});
    run("Speed", 33758);
    expectAllAnswered();
    EXPECT_EQ(topOf(inside), "Sub Promote parameter \"Speed\"");
    EXPECT_EQ(typeOfSpeed(), "LinkSingleParentParameterType");
    EXPECT_NE(sub->GetComponentInfo()->findParameter(u"Speed"), nullptr) << "the protocol around has the new parameter";

    run("Speed", 33760);
    EXPECT_EQ(topOf(inside), "Sub Unpromote parameter \"Speed\"");
    EXPECT_EQ(typeOfSpeed(), "StringType");
    grid.SetLinkNode(nullptr);
}

// The grid of a protocol itself, shown when nothing is selected, records its steps in the document
// whose root it is, and has no parent to link to.
TEST_F(GridCommands, TheProtocolsOwnGridRecordsItsStepsInItsDocument) {
    CProtocolNode* root = doc->GetRootNode();
    ASSERT_NE(root, nullptr);
    root->GetComponentInfo()->setParameter(u"Title", u"StringType", 2, u"", u"");
    root->GetParameters()->find(u"Title")->setValue(u"Sales");
    bind(root);
    const auto title = [&] {
        kestrel::WideString text;
        doc->GetRootNode()->GetParameters()->find(u"Title")->getValue().findString(text);
        return DocumentTest::narrow(text);
    };
    run("Title", 33881);
    EXPECT_EQ(title(), "") << "the protocol's grid takes the edit";
    EXPECT_EQ(topStep(), "Edit Parameter \"Clear Parameter Value\"");
    grid.SetLinkNode(nullptr);
    doc->OnEditUndo(false);
    EXPECT_EQ(title(), "Sales");
    bind(doc->GetRootNode());
    const std::string before = topStep();
    run("Title", 33754);
    run("Title", 33758);
    EXPECT_EQ(topStep(), before) << "no parent: neither link nor promotion asks anything";
}

// Collapse All and Expand All act on every row that has members.
TEST_F(GridCommands, CollapseAllAndExpandAllActOnEveryGroup) {
    for (const char16_t* name : {u"Axis", u"Legend"}) {
        kestrel::iParameter& group = add(name, u"", u"GroupType");
        kestrel::WideString member(name);
        member += u" Size";
        add(member.c_str(), u"1");
        static_cast<kestrel::iGroupParameter*>(group.getAs(kestrel::iGroupParameter::Tag()))->addMember(member.c_str());
    }
    bind();
    const auto expanded = [&] {
        std::string shown;
        for (const char* caption : {"Axis", "Legend"}) {
            grids::PropertyGridItem* row = grid.findItem(QString::fromUtf8(caption));
            shown += row != nullptr && row->isExpanded() ? "+" : "-";
        }
        return shown;
    };
    run("Axis", 33737);
    EXPECT_EQ(expanded(), "++");
    run("Axis", 33736);
    EXPECT_EQ(expanded(), "--");
    run("Legend", 33737);
    EXPECT_EQ(expanded(), "++");
}

// The job of the document's last run and the node's runtime id, as a server's parameter page is
// told of them.
TEST_F(GridCommands, TheGridNodeNamesTheLastJobAndTheRuntimeId) {
    chart()->GetComponentInfo()->setLocalID(4);
    CLinkGridNode chartNode(*chart());
    EXPECT_EQ(DocumentTest::narrow(chartNode.GetLastJobId()), "") << "a document that never ran";
    CFlowStatusData status;
    doc->SetRunStatusData(&status);
    status.SetJob(u"job-17", u"");
    EXPECT_EQ(DocumentTest::narrow(chartNode.GetLastJobId()), "job-17");
    EXPECT_EQ(DocumentTest::narrow(chartNode.GetRuntimeID()), "4");
    CLinkGridNode rootNode(*doc->GetRootNode());
    EXPECT_EQ(DocumentTest::narrow(rootNode.GetLastJobId()), "job-17") << "the protocol's own node: its document's job";
    doc->SetRunStatusData(nullptr);
}
