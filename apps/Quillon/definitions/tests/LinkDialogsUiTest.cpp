// The link parameter dialog and the component and parameter name dialog, driven as a user drives
// them: what each offers, what a change of type does to the target, and what the answer writes;
// the name dialog over the stand-in server's components.
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "connection/model/ServerList.h"
#include "definitions/ui/ComponentAndParameterNameDlg.h"
#include "definitions/ui/LinkParameterDlg.h"
#include "dialogs/tests/DialogDriver.h"
#include "shell/tests/LoggedOnPrimary.h"
#include "shell/ui/GridDialogs.h"
#include "appframe/Text.h"
#include "kestrel/Constants.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "Xylem/ComponentInfo.h"
#include "zqParser/ParameterCollection.h"

namespace {

// Builds a component named Comp from (name, type, flags, value) rows. setParameter has to come
// first, because the value is then written through the property that get(name) returns and that
// pointer is used unchecked. The tests keep the returned Ptr for as long as they use properties
// taken from it.
kestrel::Ptr<kestrel::CComponentInfo> componentWith(std::initializer_list<std::tuple<const char16_t*, const char16_t*, int,
                                                                                   const char16_t*>> parameters) {
    // Refers to CParameterCollection before a component is created. A null name marks the test as
    // failed but does not stop the helper, since this is an EXPECT and not an ASSERT.
    EXPECT_NE(CParameterCollection::Tag().getName(), nullptr);
    kestrel::Ptr<kestrel::CComponentInfo> component(kestrel::CComponentInfo::newInstance());
    component->setName(u"Comp");
    for (const auto& [name, type, flags, value] : parameters) {
        component->setParameter(name, type, flags, u"help", nullptr);
        component->getParameterValues()->get(name)->setValue(value);
    }
    return component;
}

using dialogtest::itemsOf;

// Finds a control by its dialog id and casts it without a check, so the caller must name the
// widget class that the id really has. A null from GetDlgItem stays null.
template <class Widget>
Widget* item(CQuillonBaseDlg& dialog, int id) {
    return static_cast<Widget*>(dialog.GetDlgItem(id));
}

// The dialog's update pass runs once the events it waits on are handled.
template <class Done>
bool settle(Done done) {
    // Polls up to 200 times with a 10 ms wait, so about two seconds at most. qWait runs the event
    // loop, which lets the dialog's pending updates happen. The condition is asked once more after
    // the loop, so a change during the last wait still counts.
    for (int i = 0; i < 200 && !done(); ++i) {
        QTest::qWait(10);
    }
    return done();
}

// Reads the type from the component's parameter and not from the dialog, so it shows what was
// really written. The name must exist, because the result of findParameter is used directly.
std::string typeOf(kestrel::iComponentInfo& component, const char16_t* name) {
    return appframe::toQString(kestrel::WideString(component.findParameter(name)->getType())).toStdString();
}

}  // namespace

// A parameter not linked yet may only become a parent link; it is named after itself, and the
// names offered are the protocol's visible parameters.
TEST(LinkParameterDlg, AParameterNotLinkedOffersANewParentLinkNamedAfterItself) {
    kestrel::Ptr<kestrel::CComponentInfo> node = componentWith({{u"Mode", VLT_StringType, 2, u"x"}});
    // Zeta stands before Mode here, while the list expected below is Mode, Zeta: the dialog offers
    // the names sorted and not in the component's order. Hidden has flags 0 where the others have
    // 2, which is what keeps it out of the list.
    kestrel::Ptr<kestrel::CComponentInfo> protocol = componentWith(
        {{u"Zeta", VLT_StringType, 2, u""}, {u"Hidden", VLT_StringType, 0, u""}, {u"Mode", VLT_StringType, 2, u""}});
    // The dialog works on the property of Mode. The last argument says that removal is not
    // allowed, so "Remove Link" must not appear among the types.
    CLinkParameterDlg dialog(node->getParameterValues(), node->getParameterValues()->get(u"Mode"), protocol.get(), false);
    // The callback has to be registered before DoModal, which returns only when the dialog closes.
    // The checks therefore run while the dialog is open, and the click at the end of the callback
    // lets DoModal return.
    dialogtest::whenModal([&](QDialog&) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Create Link Parameter"));
        EXPECT_EQ(itemsOf(*item<QComboBox>(dialog, CLinkParameterDlg::IDC_LINK_TYPE)), QStringList({"Parent Parameter"}));
        auto* target = item<QComboBox>(dialog, CLinkParameterDlg::IDC_TARGET);
        EXPECT_EQ(itemsOf(*target), QStringList({"Mode", "Zeta"}));
        EXPECT_EQ(target->currentText(), QStringLiteral("Mode"));
        EXPECT_EQ(item<QLabel>(dialog, CLinkParameterDlg::IDC_HELP_TEXT)->text(),
                  QStringLiteral("The name for this parameter as it will appear on the parent protocol."));
        EXPECT_FALSE(item<QPushButton>(dialog, CLinkParameterDlg::IDC_BROWSE)->isVisible());
        dialogtest::saveShot(dialog, "link-parameter-dialog");
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    ASSERT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    // Link type 1 is the one listed as "Parent Parameter". The target is the parameter's own name
    // and not its value "x", and taking that suggestion unedited does not count as a change.
    EXPECT_EQ(dialog.GetLinkType(), 1);
    EXPECT_EQ(appframe::toQString(dialog.GetLinkText()), QStringLiteral("Mode"));
    EXPECT_FALSE(dialog.IsLinkTextChanged());
}

// A global link where removal is allowed: choosing "Remove Link" explains the removal and gives up
// the edited target; the parameter then holds the former target as a plain string.
TEST(LinkParameterDlg, RemovingAGlobalLinkGivesUpTheEditAndLeavesTheTargetAsAString) {
    // For a linked parameter the value is the link's target, so "Region" is the name of the global
    // property that Where follows.
    kestrel::Ptr<kestrel::CComponentInfo> node = componentWith({{u"Where", VLT_LinkGlobalPropertyType, 2, u"Region"}});
    kestrel::iProperty* where = node->getParameterValues()->get(u"Where");
    // No protocol is given, so there is nothing to offer names from; the last argument allows
    // removal.
    CLinkParameterDlg dialog(node->getParameterValues(), where, nullptr, true);
    dialogtest::whenModal([&](QDialog&) {
        auto* types = item<QComboBox>(dialog, CLinkParameterDlg::IDC_LINK_TYPE);
        EXPECT_EQ(itemsOf(*types), QStringList({"Global Property", "Remove Link"}));
        auto* target = item<QComboBox>(dialog, CLinkParameterDlg::IDC_TARGET);
        EXPECT_EQ(target->currentText(), QStringLiteral("Region"));
        // The box is editable, so it can show "Region" as its text while its list is empty.
        EXPECT_EQ(target->count(), 0) << "without a protocol no names are offered";
        // Selecting the whole text first makes the typed word replace "Region" instead of being
        // inserted into it.
        target->lineEdit()->selectAll();
        QTest::keyClicks(target->lineEdit(), QStringLiteral("Edited"));
        // The edit is noticed while typing, before OK is pressed.
        EXPECT_TRUE(dialog.IsLinkTextChanged());
        types->setFocus();
        // One step down moves from "Global Property" to "Remove Link", the second of the two
        // entries. The key goes through the widget's own handling, as a user's would.
        QTest::keyClick(types, Qt::Key_Down);
        auto* help = item<QLabel>(dialog, CLinkParameterDlg::IDC_HELP_TEXT);
        // The help text changes in a later update pass, so it is waited for. The check of the
        // target below relies on that pass being over.
        EXPECT_TRUE(settle([&] { return help->text().startsWith(QStringLiteral("Remove the current link and return")); }))
            << help->text().toStdString();
        EXPECT_EQ(target->currentText(), QStringLiteral("Region")) << "a change of type gives the edit up";
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    ASSERT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    EXPECT_EQ(dialog.GetLinkType(), 0);
    // The answer is applied to the property after the dialog has closed; the type and the value
    // are then read back from the component and the property.
    dialog.UpdateProperty(where);
    EXPECT_EQ(typeOf(*node, u"Where"), "StringType");
    kestrel::WideString value;
    where->getValue().findString(value);
    EXPECT_EQ(appframe::toQString(value), QStringLiteral("Region"));
}

namespace {

standin::Scenario nameDialogScenario() {
    standin::Scenario scenario = shelltest::designerServer("9.0");
    standin::Component& library = scenario.database.components["Components/Library"];
    library.guid = "{C0000000-0000-0000-0000-00000000000A}";
    library.versions[1] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<vlt:data xmlns:vlt=\"http://www.veltrane.com/xml/vlt\" object=\"Veltrane.Filter\">"
        "<vlt:component name=\"Library\" version=\"2\">"
        "<vlt:arg name=\"Order\" type=\"StringType\" multi=\"false\"><vlt:value>a</vlt:value></vlt:arg>"
        "<vlt:arg name=\"Size\" type=\"LongType\" multi=\"false\"><vlt:value>1</vlt:value></vlt:arg>"
        "<vlt:arg name=\"Secret\" type=\"StringType\" visibility=\"nevershow\" multi=\"false\"><vlt:value>s</vlt:value>"
        "</vlt:arg></vlt:component></vlt:data>";
    return scenario;
}

class NameDialog : public testing::Test {
protected:
    NameDialog() : server(nameDialogScenario()) { connection = shelltest::logOnPrimary(server); }
    // The server list is shared by the whole process, so its entries would otherwise carry over
    // into later tests. The body runs before the members are destroyed, so the list is emptied
    // while the server and connection still exist.
    ~NameDialog() override { CQNServerList::GetInstance().Clear(); }

    // The program's reader over the stand-in, counting its reads.
    CComponentAndParameterNameDlg::ComponentLoader countingLoader() {
        // The lambda holds this fixture's address and a loader made from the raw connection
        // pointer, so it must not be used after the fixture is gone.
        return [this, read = DatabaseComponentLoader(connection.get())](
                   const kestrel::WideString& path, kestrel::Ptr<kestrel::iComponentInfo>& component) {
            // Counted before the read, so an attempt that fails counts as well.
            ++reads;
            return read(path, component);
        };
    }

    // Declared before the connection and therefore destroyed after it: the connection never
    // outlives the server it talks to.
    standin::StandIn server;
    kestrel::Ptr<CQNServerConnection> connection;
    int reads = 0;
};

}  // namespace

// The component's visible parameters are offered; browsing to the same component (A-Z folded)
// reads nothing again, and Cancel gives back what the dialog was given.
TEST_F(NameDialog, OffersTheComponentsParametersAndCancelGivesBackWhatItWasGiven) {
    // Records the path the dialog hands to the browse function, which replaces the real browser
    // and answers with the same component in other letter case.
    kestrel::WideString browsedFrom;
    CComponentAndParameterNameDlg dialog(kestrel::WideString(u"Components/Library"), kestrel::WideString(u"Order"),
                                         countingLoader(), nullptr,
                                         [&](const kestrel::WideString& initial, kestrel::WideString& chosen) {
                                             browsedFrom = initial;
                                             chosen = kestrel::WideString(u"COMPONENTS/library");
                                             return true;
                                         });
    dialogtest::whenModal([&](QDialog&) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit Component Name and Parameter Name"));
        // The given path has already been read once by the time the dialog is open.
        EXPECT_EQ(reads, 1);
        auto* names = item<QComboBox>(dialog, CComponentAndParameterNameDlg::IDC_PARAMETER);
        EXPECT_EQ(itemsOf(*names), QStringList({"Order", "Size"}));
        EXPECT_EQ(names->currentText(), QStringLiteral("Order"));
        dialogtest::saveShot(dialog, "component-and-parameter-name-dialog");
        names->lineEdit()->selectAll();
        // The typed name and the browsed path give Cancel something to discard.
        QTest::keyClicks(names->lineEdit(), QStringLiteral("Size"));
        dialogtest::click(dialog.GetDlgItem(CComponentAndParameterNameDlg::IDC_BROWSE));
        EXPECT_EQ(appframe::toQString(browsedFrom), QStringLiteral("Components/Library"));
        EXPECT_EQ(reads, 1) << "the same component is not read again";
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDCANCEL));
    });
    ASSERT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDCANCEL);
    // Both answers are the constructor's arguments again, although the dialog had "Size" typed and
    // another spelling of the path chosen.
    EXPECT_EQ(appframe::toQString(dialog.GetComponentPath()), QStringLiteral("Components/Library"));
    EXPECT_EQ(appframe::toQString(dialog.GetParameterName()), QStringLiteral("Order"));
}

// Without a path nothing is read; a typed path is taken by OK as it stands, unread.
TEST_F(NameDialog, AnEmptyPathReadsNothingAndOkTakesTheTypedPath) {
    // Only the loader is passed; the remaining parameters keep their defaults because this test
    // does not browse.
    CComponentAndParameterNameDlg dialog(kestrel::WideString(u""), kestrel::WideString(u""), countingLoader());
    dialogtest::whenModal([&](QDialog&) {
        auto* names = item<QComboBox>(dialog, CComponentAndParameterNameDlg::IDC_PARAMETER);
        EXPECT_EQ(names->count(), 0);
        QTest::keyClicks(item<QLineEdit>(dialog, CComponentAndParameterNameDlg::IDC_COMPONENT),
                         QStringLiteral("Components/Library"));
        QTest::keyClicks(names->lineEdit(), QStringLiteral("Size"));
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    ASSERT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    // Checked after the dialog has closed, so it covers the opening, the typing and OK alike.
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(appframe::toQString(dialog.GetComponentPath()), QStringLiteral("Components/Library"));
    EXPECT_EQ(appframe::toQString(dialog.GetParameterName()), QStringLiteral("Size"));
}
