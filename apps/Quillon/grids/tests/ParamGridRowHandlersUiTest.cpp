// The row buttons of a parameter grid on the kit, offscreen, with a scripted dialog provider: the
// handler each type reaches, what it hands its dialog and what it writes back in which undo steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grids/model/GridDialogProvider.h"
#include "grids/tests/GridFakes.h"
#include "grids/tests/ParameterFixtures.h"
#include "nodes/model/ParameterUtilServices.h"
#include "grids/model/GridItemFlags.h"
#include "grids/ui/ParamPropertyGrid.h"
#include "grids/ui/PropertyGridEditors.h"
#include "connection/model/ServerList.h"
#include "appframe/Text.h"
#include "kestrel/Constants.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iProperty.h"
#include "zqParser/ParameterCollection.h"

namespace {

// Records each dialog asked for and answers as the test scripted it.
class ScriptedDialogs : public griddialogs::iGridDialogProvider {
public:
    // Constructing the object makes it the provider that the row handlers ask. The destructor
    // registers null and does not put an earlier provider back, so two of these must not be alive
    // at once.
    ScriptedDialogs() { griddialogs::SetGridDialogProvider(this); }
    ~ScriptedDialogs() override { griddialogs::SetGridDialogProvider(nullptr); }
    // Copying is ruled out because a copy's destructor would clear the registration while the
    // original still served a grid.
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // The request is stored and the result filled even when `ok` is false. A caller that used the
    // result without looking at the return value would therefore write the scripted paths, and a
    // cancel test would notice it.
    bool ChooseServerFiles(const griddialogs::FileChoiceRequest& request, griddialogs::FileChoiceResult& result) override {
        calls.push_back("files");
        files = request;
        result.paths = paths;
        result.keepProperties = keep;
        return ok;
    }
    bool ChooseColor(const griddialogs::ColorRequest& request, kestrel::WideString& chosen) override {
        calls.push_back("color:" + gridtest::narrow(request.title.c_str()));
        chosen = color;
        return ok;
    }
    // `paths` is the shared answer of the dialogs that yield a list of texts: files, multi-select,
    // multi-value and protocol links. A test that opens several of them gets the same list from
    // each unless it changes the field in between.
    bool MultiSelect(const griddialogs::MultiSelectRequest& request, griddialogs::Texts& selected) override {
        calls.push_back("multiselect");
        offered = request.legalValues;
        selected = paths;
        return ok;
    }
    bool MultiValue(const griddialogs::MultiSelectRequest&, griddialogs::Texts& values) override {
        calls.push_back("multivalue");
        values = paths;
        return ok;
    }
    // `color` serves as the answer here and in EditText as well as in the colour dialog, so one
    // assignment scripts all three.
    bool EditCustomType(const griddialogs::CustomTypeRequest& request, griddialogs::CustomTypeResult& result) override {
        calls.push_back("custom:" + gridtest::narrow(request.type.c_str()));
        result.value = color;
        result.displayText = display;
        return ok;
    }
    bool EditSeries(const griddialogs::SeriesRequest&, griddialogs::SeriesResult& result) override {
        calls.push_back("series");
        result = series;
        return ok;
    }
    bool EditText(const griddialogs::TextRequest& request, kestrel::WideString& text) override {
        calls.push_back("text:" + gridtest::narrow(request.caption.c_str()));
        text = color;
        return ok;
    }
    // The record reads "expression:<tab>:<label>" with the language added only when its flag is
    // set. A script in neither language thus leaves a line without a suffix, which is how the
    // tests tell them apart.
    bool EditExpression(const griddialogs::ExpressionRequest& request, griddialogs::ExpressionResult& result) override {
        calls.push_back("expression:" + std::to_string(request.tab) + ":" + gridtest::narrow(request.label.c_str()) +
                        (request.python ? ":python" : "") + (request.vbScript ? ":vbscript" : ""));
        result = expression;
        return ok;
    }

    // This dialog returns nothing. Its changes travel through the request's `apply` callback,
    // which runs before the call returns, so the row handler's writes are finished when the press
    // comes back. With `ok` false the dialog counts as shown and closed without applying.
    void EditFormatAndPosition(const griddialogs::FormatPositionRequest& request) override {
        calls.push_back("format:" + std::to_string(request.pageSet) + ":" + std::to_string(request.firstPage) + ":" +
                        gridtest::narrow(request.title.c_str()));
        if (ok && request.apply) {
            request.apply(formatApply);
        }
    }
    bool EditProtocolLinks(const griddialogs::ListRequest& request, griddialogs::Texts& values) override {
        calls.push_back("protocollink:" + std::to_string(request.linkMode));
        values = paths;
        return ok;
    }
    bool EditLinkParameter(const griddialogs::LinkParameterRequest&, griddialogs::LinkParameterResult& result) override {
        calls.push_back("linkparameter");
        result = linkParameter;
        return ok;
    }
    bool EditDataSource(const griddialogs::DataSourceRequest& request, griddialogs::DataSourceResult& result) override {
        calls.push_back("datasource:" + gridtest::narrow(request.connectionText.c_str()));
        dataSourceRequest = request;
        result = dataSource;
        return ok;
    }
    // There is no return value to signal a cancel, so the caller can notice a change only in the
    // text itself. While `sql` is null the request's own text is handed back, which stands for a
    // designer closed without edits.
    void DesignSql(const griddialogs::SqlRequest& request, griddialogs::SqlResult& result) override {
        calls.push_back("sql");
        sqlRequest = request;
        result.sql = sql.isNull() ? request.sql : sql;
    }
    bool ChooseProperties(const griddialogs::PropertyChooserRequest& request,
                          griddialogs::PropertyChooserResult& result) override {
        calls.push_back("chooser:" + gridtest::narrow(request.source.c_str()));
        result = chooser;
        return ok;
    }

    // The inputs are flattened to "name=value;" pairs in collection order, followed by the input
    // and output message names with a bar between them. Inputs a=1 and b=2 with output "out" give
    // "a=1;b=2;|out" after whatever precedes them in the group. A null group simply adds no pairs.
    bool BuildSoapConnector(const griddialogs::SoapConnectorRequest& request,
                            griddialogs::SoapConnectorResult& result) override {
        std::string inputs;
        kestrel::iPropertyCollection* group = request.inputs;
        for (std::uint32_t i = 0; group != nullptr && i < group->getSize(); ++i) {
            kestrel::WideString value;
            group->get(i)->getValue().findString(value);
            inputs += gridtest::narrow(group->get(i)->getName()) + "=" + gridtest::narrow(value.c_str()) + ";";
        }
        calls.push_back("soap:" + inputs + gridtest::narrow(request.fields.inputMessage.c_str()) + "|" +
                        gridtest::narrow(request.fields.outputMessage.c_str()));
        // The fields go back as they came in except for the document's name, so anything else that
        // differs on the node afterwards was changed by the row handler.
        result.fields = request.fields;
        result.fields.wsdl = soapWsdl;
        return ok;
    }

    // Answers a new collection whose "WSDL" names the scripted document, as a confirmed connector does.
    bool BuildWsdlConnector(const griddialogs::WsdlConnectorRequest&,
                            kestrel::Ptr<kestrel::iPropertyCollection>& result) override {
        calls.push_back("wsdl");
        kestrel::Ptr<CParameterCollection> made(CParameterCollection::newInstance());
        made->declare(u"WSDL")->setType(u"WsdlType");
        made->get(u"WSDL")->setValue(soapWsdl.c_str());
        // The result takes its own pointer to the collection, because `made` ends with this
        // function.
        result = kestrel::Ptr<kestrel::iPropertyCollection>(made.get());
        return ok;
    }

    // Confirms or cancels the dialogs that return a value and decides whether the format dialog
    // applies. The SQL designer does not look at it.
    bool ok = true;
    std::vector<std::string> calls;
    griddialogs::Texts offered;
    kestrel::WideString soapWsdl{u"service.wsdl"};
    griddialogs::FormatPositionApply formatApply;
    griddialogs::LinkParameterResult linkParameter;
    griddialogs::DataSourceRequest dataSourceRequest;
    griddialogs::DataSourceResult dataSource;
    griddialogs::SqlRequest sqlRequest;
    // Null means that the designer leaves the query alone. An empty but non-null text would be a
    // real answer.
    kestrel::WideString sql;
    griddialogs::PropertyChooserResult chooser;
    griddialogs::FileChoiceRequest files;
    griddialogs::Texts paths;
    kestrel::WideString keep;
    kestrel::WideString color;
    kestrel::WideString display;
    griddialogs::SeriesResult series;
    griddialogs::ExpressionResult expression;
};

// The grid with the Shift key and the message box scripted.
class ShiftGrid : public CParamPropertyGrid {
public:
    // This grid shows tab 0. Parameters that belong to another tab have no row here and need a
    // grid of their own, as in the parallel servers test.
    ShiftGrid() : CParamPropertyGrid(0) {}
    bool IsShiftHeld() const override { return shift; }
    // Messages are collected instead of shown, so a refusal cannot stop an offscreen run with a
    // box waiting for a click.
    void ShowGridMessage(const char16_t* text, bool) override { messages.push_back(gridtest::narrow(text)); }

    bool shift = false;
    std::vector<std::string> messages;
};

// Presses row buttons on a grid over a fake node and compares three things: the dialogs that were
// asked for, the parameters on the node, and the undo steps noted by the fake document. Tests
// first add parameters, then call load(), then script `dialogs` and press; parameters added after
// load() have no row until it is called again.
class RowButtons : public ::testing::Test {
protected:
    void SetUp() override {
        CQNServerList::GetInstance().Append(primary.get());
        node.document = &document;
    }
    // The server list is a singleton and outlives the test, while `primary` is released with the
    // fixture's members just after this. Clearing it here keeps the list from holding a connection
    // that is gone and lets the next test start with its own.
    void TearDown() override { CQNServerList::GetInstance().Clear(); }

    // Also serves for a name the node does not hold yet. The type and value must be set before
    // load(), since the rows and their buttons are made from them there.
    CParameter& add(const char16_t* name, const char16_t* type, const char16_t* value = u"") {
        CParameter& parameter = node.param(name);
        parameter.setType(type);
        parameter.setValue(value);
        return parameter;
    }
    void load() {
        grid.SetLinkNode(&node);
        grid.LoadGrid();
    }
    // Presses the row's button as the kit reports it.
    void press(const char16_t* caption) {
        grids::PropertyGridItem* row = grid.findItem(appframe::toQString(caption));
        ASSERT_NE(row, nullptr) << gridtest::narrow(caption);
        // The notification is sent straight to the grid, with no mouse event and no need for the
        // row to be visible. The assertion above leaves only this helper when the row is missing,
        // so the test itself goes on.
        grid.NotifyOwner(grids::InplaceButtonDown, row);
    }
    std::string rowText(const char16_t* caption) {
        grids::PropertyGridItem* row = grid.findItem(appframe::toQString(caption));
        // A missing row yields a text that no expectation uses, so the comparison fails with a
        // readable message instead of following a null pointer.
        return row != nullptr ? row->value().toStdString() : "<no row>";
    }
    // Reads the parameter on the node, not the row, so that a test can tell a written value from
    // one that is only displayed. The parameter must exist. For a list this yields one text, so
    // tests that care about the number of entries read the raw value as an array.
    std::string valueOf(const char16_t* name) {
        kestrel::WideString text;
        node.parameters->get(name)->getValue().findString(text);
        return gridtest::narrow(text.c_str());
    }
    // The parameter's "RefreshForEachData" metadata as text, or "<none>".
    std::string refreshEntry(const char16_t* name) {
        const kestrel::iMetaData* info = node.parameters->get(name)->getInfo();
        const kestrel::iPropertyCollection* metadata = info != nullptr ? info->findMetaData() : nullptr;
        const kestrel::iProperty* entry = metadata != nullptr ? metadata->find(u"RefreshForEachData") : nullptr;
        if (entry == nullptr) {
            return "<none>";
        }
        kestrel::WideString text;
        entry->getValue().getString(text);
        return gridtest::narrow(text.c_str());
    }
    static griddialogs::Texts list(std::initializer_list<const char16_t*> items) {
        griddialogs::Texts texts;
        for (const char16_t* item : items) {
            texts.add(kestrel::WideString(item));
        }
        return texts;
    }

    // Members are destroyed in reverse order, so the grid goes first, while the node, document and
    // dialog provider it works with are still there. Moving `grid` above them would turn that
    // round.
    kestrel::Ptr<CQNServerConnection> primary{CQNServerConnection::newInstance()};
    gridtest::ScriptedServices services{false};
    gridtest::FakeDocument document;
    gridtest::FakeNode node;
    ScriptedDialogs dialogs;
    ShiftGrid grid;
};

TEST_F(RowButtons, ASourceRowChoosesFilesFillsKeepPropertiesInOneStep) {
    add(u"Source", u"URLType", u"a/x,b/y");
    add(u"Keep Properties", u"StringType");
    load();
    dialogs.paths = list({u"userdata:/one.csv", u"userdata:/two.csv"});
    dialogs.keep = u"name,age";
    press(u"Source");
    ASSERT_EQ(dialogs.calls, std::vector<std::string>{"files"});
    EXPECT_EQ(dialogs.files.kind, rowhandlers::FileChoice::SourcesWithNode);
    // The dialog starts at the first of the two current sources, with its slash turned round:
    // "a/x,b/y" is split at the comma, and "a/x" becomes "a\x". Both entries are still passed as
    // the selection.
    EXPECT_EQ(gridtest::narrow(dialogs.files.startLocation.c_str()), "a\\x");
    EXPECT_EQ(dialogs.files.selection.getSize(), 2u);
    EXPECT_FALSE(dialogs.files.clientSide);
    EXPECT_EQ(rowText(u"Source"), "userdata:/one.csv,userdata:/two.csv");
    EXPECT_EQ(valueOf(u"Source"), "userdata:/one.csv,userdata:/two.csv");
    EXPECT_EQ(rowText(u"Keep Properties"), "name,age");
    EXPECT_EQ(valueOf(u"Keep Properties"), "name,age");
    // Two parameters were written, yet one step was opened and one was closed. The kept properties
    // belong to the source's step, so a single Undo takes both back.
    EXPECT_EQ(document.snapshots, std::vector<std::string>{"Edit Parameter \"Source\""});
    EXPECT_EQ(document.ends, std::vector<std::string>{"Edit Parameter \"Source\""});
}

TEST_F(RowButtons, ACancelledOrRefusedChoiceWritesNothing) {
    add(u"Destination", u"ClientDirectoryType", u"old");
    load();
    dialogs.ok = false;
    press(u"Destination");
    EXPECT_EQ(dialogs.files.kind, rowhandlers::FileChoice::Directory);
    // The client side comes from the row's type: ClientDirectoryType sets it, whereas the URLType
    // row of the test above leaves it off.
    EXPECT_TRUE(dialogs.files.clientSide);
    dialogs.ok = true;
    dialogs.paths = list({u"new"});
    // The dialog would now answer "new", so it is the running document alone that keeps the value.
    // The checks below cover both presses at once: neither may have written or opened a step.
    document.running = true;
    press(u"Destination");
    EXPECT_EQ(valueOf(u"Destination"), "old");
    EXPECT_TRUE(document.snapshots.empty());
}

TEST_F(RowButtons, EachTypeReachesItsDialogAndUnlistedOnesNone) {
    add(u"Shade", u"ColorType", u"Red");
    add(u"Notes", u"TextType");
    add(u"Virtual", u"LinkTextURLType");
    add(u"Plain", u"StringType");
    // Same type as "Plain", but with flag 4 the button opens the multi-value dialog, while "Plain"
    // opens none. When legal values are added, as on "Picks", the choice moves on to multi-select.
    add(u"Many", u"StringType").setFlags(CParameter::FLAG_VISIBLE | 4);
    CParameter& picks = add(u"Picks", u"StringType");
    picks.setFlags(CParameter::FLAG_VISIBLE | 4);
    picks.setLegalValues(list({u"a", u"b"}));
    load();
    dialogs.color = u"Blue";
    dialogs.paths = list({u"a"});
    for (const char16_t* caption : {u"Shade", u"Notes", u"Virtual", u"Plain", u"Many", u"Picks"}) {
        press(caption);
    }
    // Six presses leave five records, because "Plain" adds none. The virtual URL row uses a fixed
    // caption in place of its parameter's name, and the colour dialog's title puts the node's name
    // first.
    EXPECT_EQ(dialogs.calls, (std::vector<std::string>{"color:Chart - Shade", "text:Notes",
                                                       "text:Text content for the virtual URL", "multivalue",
                                                       "multiselect"}));
    // The colour row shows the dialog's own text.
    EXPECT_EQ(rowText(u"Shade"), "Blue");
    EXPECT_EQ(valueOf(u"Shade"), "Blue");
}

// The parallel servers row lists the servers afresh, with those chosen kept, even without
// legal values of its own.
TEST_F(RowButtons, TheParallelServersRowAlwaysChoosesFromTheServerList) {
    add(VLT_ParallelProcessingServerList, u"StringType", u"s1").setFlags(CParameter::FLAG_VISIBLE | 4);
    CParamPropertyGrid advanced(2);  // an advanced parameter: its tab
    advanced.SetLinkNode(&node);
    advanced.LoadGrid();
    dialogs.paths = list({u"s1"});
    grids::PropertyGridItem* row = advanced.findItem(appframe::toQString(VLT_ParallelProcessingServerList));
    ASSERT_NE(row, nullptr);
    // The press() helper works on the fixture's own grid, so this one is notified directly.
    advanced.NotifyOwner(grids::InplaceButtonDown, row);
    EXPECT_EQ(dialogs.calls, std::vector<std::string>{"multiselect"});
    // The parameter declares no legal values, so the single entry on offer is the server already
    // chosen in its value.
    ASSERT_EQ(dialogs.offered.getSize(), 1u);
    EXPECT_EQ(gridtest::narrow(dialogs.offered[0].c_str()), "s1");
}

TEST_F(RowButtons, ASeriesIsRebuiltWithExactlyTheNewMembers) {
    CParameter& series = add(u"Series", u"GroupType");
    series.addMember(u"Series 1");
    series.addMember(u"Old");
    add(u"Series 1", u"StringType");
    add(u"Old", u"StringType");
    load();
    kestrel::Ptr<CParameterCollection> working(CParameterCollection::newInstance());
    // The working collection holds one member more than the count below. Names are built from the
    // base name and a number, so a count of 3 takes "Series 1" to "Series 3" and leaves "Series 4"
    // behind.
    for (const char16_t* name : {u"Series 1", u"Series 2", u"Series 3", u"Series 4"}) {
        working->declare(name)->setFlags(CParameter::FLAG_VISIBLE);
    }
    dialogs.series.baseName = u"Series";
    dialogs.series.count = 3;
    dialogs.series.members = kestrel::Ptr<kestrel::iPropertyCollection>(working.get());
    grids::PropertyGridItem* row = grid.findItem(QStringLiteral("Series"));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(grid.SeriesEditorDialog(row));
    kestrel::Array<kestrel::WideString> members;
    series.getMembers(members);
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < members.getSize(); ++i) {
        names.push_back(gridtest::narrow(members[i].c_str()));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Series 1", "Series 2", "Series 3"}));
    // A member that is no longer in the series goes from the node's parameters too, not just from
    // the group's member list. Otherwise it would come back as a loose row of its own.
    EXPECT_EQ(node.parameters->find(u"Old"), nullptr);
    EXPECT_EQ(node.parameters->find(u"Series 4"), nullptr);
    EXPECT_EQ(document.snapshots, std::vector<std::string>{"Edit Parameter \"Series\""});
}

TEST_F(RowButtons, ACustomTypeWithAnEmptyDisplayTextDropsTheStoredOne) {
    add(u"Look", u"MyType", u"v");
    // The stored display text is what the row would show instead of the value. `display` is left
    // empty below, so keeping "shown" would make the row describe the old value "v" after "w" was
    // written.
    node.parameters->get(u"Look")->getInfo()->getMetaData()->define(u"DisplayParamValue", u"shown", 0);
    load();
    dialogs.color = u"w";
    EXPECT_TRUE(grid.DoCustomTypeDlg(grid.findItem(QStringLiteral("Look")), u"MyType"));
    EXPECT_EQ(dialogs.calls, std::vector<std::string>{"custom:MyType"});
    EXPECT_EQ(valueOf(u"Look"), "w");
    const kestrel::iPropertyCollection* metadata = node.parameters->get(u"Look")->getInfo()->findMetaData();
    // Either outcome is accepted: the entry removed from its collection, or no collection at all.
    EXPECT_TRUE(metadata == nullptr || metadata->find(u"DisplayParamValue") == nullptr);
}

TEST_F(RowButtons, AnExpressionWithBothPartnersIsOneEditorAndOneStep) {
    add(u"Initial Expression", u"ExpressionType", u"i");
    add(u"Expression", u"ExpressionType", u"m");
    add(u"Final Expression", u"ExpressionType", u"f");
    load();
    // Any change bit counts for the whole editor here: with a mask of 1 all three texts are
    // written. A mask of 0, as in the script test, writes nothing although the dialog returned
    // true.
    dialogs.expression.changeMask = 1;
    dialogs.expression.main = u"m2\nmore";
    dialogs.expression.initial = u"i2";
    dialogs.expression.final = u"f2";
    press(u"Expression");
    // Pressing the middle row opens the editor on tab 1 of the three expressions. A script without
    // partners gets tab -1 instead.
    EXPECT_EQ(dialogs.calls, std::vector<std::string>{"expression:1:KestrelScript"});
    EXPECT_EQ(valueOf(u"Expression"), "m2\nmore");
    EXPECT_EQ(valueOf(u"Initial Expression"), "i2");
    EXPECT_EQ(valueOf(u"Final Expression"), "f2");
    // This step's name carries the parameter without quotation marks, unlike the steps of the
    // other rows.
    EXPECT_EQ(document.snapshots, std::vector<std::string>{"Edit Parameter Expression"});
    // The multi-line text takes the edit box away from its row.
    EXPECT_EQ(grid.findItem(QStringLiteral("Expression"))->flags() & gridflags::Edit, 0u);
}

TEST_F(RowButtons, ScriptsOpenInTheirLanguageAndAloneWithoutPartners) {
    add(u"Script", u"ScriptType", u"s");
    add(u"Script Language", u"StringType", u"python");
    load();
    dialogs.expression.changeMask = 0;  // closed without saving: nothing written
    press(u"Script");
    // The language is changed without loading the grid again, and the second press already follows
    // it. The handler therefore reads the language from the node at each press. "Ruby" sets
    // neither language flag, so its record has no suffix.
    node.param(u"Script Language").setValue(u"Ruby");
    press(u"Script");
    EXPECT_EQ(dialogs.calls, (std::vector<std::string>{"expression:-1:Script:python", "expression:-1:Script"}));
    EXPECT_EQ(valueOf(u"Script"), "s");
    EXPECT_TRUE(document.snapshots.empty());
}

TEST_F(RowButtons, FormatAndPositionPairInOneDialogWrittenPartnerFirst) {
    // The capitals matter. From the position row the partner's name is made by replacing the word,
    // which gives "AXIS Format", and that still finds "AXIS FORMAT". The lookup must ignore case,
    // or the second press would open the position page alone.
    add(u"AXIS FORMAT", u"FormatType", u"f");
    add(u"AXIS Position", u"PositionType", u"p");
    add(u"Layout", u"FormatType", u"x");
    load();
    // Both presses get the same answers, so the values alone cannot show which press wrote them.
    // The two snapshots below prove that each press applied.
    dialogs.formatApply.formatValues = list({u"f2"});
    dialogs.formatApply.positionValues = list({u"p2"});
    press(u"AXIS FORMAT");
    press(u"AXIS Position");
    dialogs.ok = false;  // only shown: the filter row writes nothing
    // "Layout" has no position partner, so it opens page set 1 on page 1, where a pair opens set 3
    // on page 1 or 2, depending on the row pressed.
    press(u"Layout");
    // From the position row the format name is the replacement as written.
    EXPECT_EQ(dialogs.calls, (std::vector<std::string>{"format:3:1:Chart - AXIS FORMAT and Position",
                                                       "format:3:2:Chart - AXIS Format and Position",
                                                       "format:1:1:Chart - Layout"}));
    EXPECT_EQ(valueOf(u"AXIS FORMAT"), "f2");
    EXPECT_EQ(valueOf(u"AXIS Position"), "p2");
    // One step per apply, named after the title item; the value sets inside it record none.
    EXPECT_EQ(document.snapshots, (std::vector<std::string>{"Edit Parameter \"AXIS FORMAT and Position\"",
                                                           "Edit Parameter \"AXIS Format and Position\""}));
    EXPECT_EQ(valueOf(u"Layout"), "x");
}

// The edited row's value goes through the grid, so that the node hears of it; the partner's is set
// as it stands. Both rows show what they now hold.
TEST_F(RowButtons, TheEditedRowIsWrittenThroughTheGridAndItsPartnerDirectly) {
    add(u"Axis Format", u"FormatType", u"f");
    add(u"Axis Position", u"PositionType", u"p");
    load();
    dialogs.formatApply.formatValues = list({u"f2", u"g2"});
    dialogs.formatApply.positionValues = list({u"p2"});
    press(u"Axis Format");
    // One entry although two parameters changed: the partner is written without telling the node.
    // Writing it through the grid as well would report "Axis Position" here too.
    EXPECT_EQ(node.valueChanged, std::vector<std::string>{"Axis Format"});
    EXPECT_EQ(valueOf(u"Axis Position"), "p2");
    EXPECT_EQ(rowText(u"Axis Position"), "p2");
    kestrel::Array<kestrel::WideString> format;
    // The raw value is read as an array to show that both texts, "f2" and "g2", arrived; valueOf
    // would give a single text.
    node.parameters->get(u"Axis Format")->getRawValue().getArray(format);
    EXPECT_EQ(format.getSize(), 2u);
    dialogs.formatApply.positionValues = list({u"p3"});
    press(u"Axis Position");
    // The roles are now reversed: "Axis Position" is the edited row and is reported, while the
    // format written along with it adds no second "Axis Format".
    EXPECT_EQ(node.valueChanged, (std::vector<std::string>{"Axis Format", "Axis Position"}));
    EXPECT_EQ(rowText(u"Axis Position"), "p3");
}

// The SOAP dialog's former inputs leave the grid: every row below "SOAP Parameter Names", at any
// depth, and nothing else; without that row nothing goes.
TEST_F(RowButtons, RemoveInputsFromGridTakesOnlyTheRowsBelowTheInputNames) {
    CParameter& names = add(u"SOAP Parameter Names", u"GroupType");
    names.addMember(u"a");
    names.addMember(u"b");
    add(u"a", u"StringType", u"1");
    CParameter& b = add(u"b", u"GroupType");
    b.addMember(u"c");
    add(u"c", u"StringType", u"3");
    add(u"Other", u"StringType", u"x");
    load();
    // The nested row "c" must be there before the removal, which the next line checks; otherwise
    // its absence afterwards would prove nothing.
    grid.findItem(QStringLiteral("SOAP Parameter Names"))->expand();
    ASSERT_NE(grid.findItem(QStringLiteral("c")), nullptr);
    grid.RemoveInputsFromGrid();
    for (const char* gone : {"a", "b", "c"}) {
        EXPECT_EQ(grid.findItem(QString::fromUtf8(gone)), nullptr) << gone;
    }
    ASSERT_NE(grid.findItem(QStringLiteral("SOAP Parameter Names")), nullptr);
    // The group's own row stays and is merely emptied, so new inputs can be put below it.
    EXPECT_EQ(grid.findItem(QStringLiteral("SOAP Parameter Names"))->childCount(), 0);
    EXPECT_NE(grid.findItem(QStringLiteral("Other")), nullptr);
    EXPECT_NE(node.parameters->find(u"c"), nullptr) << "only rows go";

    ShiftGrid without;
    gridtest::FakeNode plain;
    plain.param(u"Other").setType(u"StringType");
    without.SetLinkNode(&plain);
    without.LoadGrid();
    without.RemoveInputsFromGrid();
    EXPECT_NE(without.findItem(QStringLiteral("Other")), nullptr);
}

TEST_F(RowButtons, ProtocolLinksAndParentLinks) {
    add(u"work protocol", u"ProtocolLinkType");
    add(u"Inherited", u"LinkParentParameterType", u"$(Outer)");
    load();
    dialogs.paths = list({u"p1"});
    press(u"work protocol");
    press(u"Inherited");  // without Shift: nothing
    grid.shift = true;
    dialogs.linkParameter.linkType = 1;
    dialogs.linkParameter.linkText = u"$(Other)";
    dialogs.linkParameter.linkTextChanged = true;
    press(u"Inherited");
    EXPECT_EQ(dialogs.calls, (std::vector<std::string>{"protocollink:3", "linkparameter"}));
    EXPECT_EQ(valueOf(u"work protocol"), "p1");
    EXPECT_EQ(valueOf(u"Inherited"), "$(Other)");
    // The dialog answered with the refresh option off, and that is stored as no entry at all, not
    // as "false".
    EXPECT_EQ(refreshEntry(u"Inherited"), "<none>");

    // A parent link keeps its text when only the refresh option changed, and gains the option.
    dialogs.linkParameter.linkText = u"$(Ignored)";
    dialogs.linkParameter.linkTextChanged = false;
    dialogs.linkParameter.refresh = true;
    dialogs.linkParameter.refreshChanged = true;
    press(u"Inherited");
    EXPECT_EQ(valueOf(u"Inherited"), "$(Other)");
    EXPECT_EQ(refreshEntry(u"Inherited"), "true");

    // Removing the link makes a plain text parameter and drops the option.
    dialogs.linkParameter.linkType = 0;
    // The flag for a changed link text is still false from the step before, yet "plain" is
    // written. Link type 0 takes the dialog's text in any case, because without a link the old
    // "$(Other)" would have no meaning.
    dialogs.linkParameter.linkText = u"plain";
    dialogs.linkParameter.refresh = false;
    press(u"Inherited");
    EXPECT_EQ(valueOf(u"Inherited"), "plain");
    EXPECT_EQ(gridtest::narrow(node.param(u"Inherited").getType()), "StringType");
    EXPECT_EQ(refreshEntry(u"Inherited"), "<none>");
}

TEST_F(RowButtons, ADataSourceGoesInPrefixedAndItsPasswordComesBackMasked) {
    // The parameter functions answer for the primary server, so that the password's display form
    // is the real one.
    gridtest::ScriptedConnectionFacts facts;
    ParameterUtilServices utilities;
    utilities.connection = &facts;
    // Declared last, so it ends first: the replaced services are put back before `utilities` and
    // `facts`, to which they point, are destroyed.
    ParameterUtil::ScopedServices scope(utilities);
    add(u"Data Source", u"DSNType", u"src");
    add(u"Login", u"UserNameType", u"ann");
    add(u"Secret", u"PasswordType", u"abc");
    load();
    // The prefix exists only between the row and the dialog. The stored "src" goes in as
    // "DataSource=src", and "DataSource=other" is stored as "other".
    dialogs.dataSource.connectionText = u"DataSource=other";
    dialogs.dataSource.userName = u"ANN";    // the same name in other letters: not written
    dialogs.dataSource.password = u"ABC";    // a password differs in letter case too
    press(u"Data Source");
    EXPECT_EQ(dialogs.calls, std::vector<std::string>{"datasource:DataSource=src"});
    EXPECT_EQ(gridtest::narrow(dialogs.dataSourceRequest.password.c_str()), "abc");
    EXPECT_EQ(valueOf(u"Data Source"), "other");
    // User names are compared without regard to case, so "ANN" counts as unchanged and the stored
    // spelling stays. The password is compared exactly, and "ABC" replaces "abc".
    EXPECT_EQ(valueOf(u"Login"), "ann");
    EXPECT_EQ(valueOf(u"Secret"), "ABC");
    // The row shows five asterisks for a password of three letters, so the mask does not give its
    // length away.
    EXPECT_EQ(rowText(u"Secret"), "*****");
    EXPECT_EQ(document.snapshots, std::vector<std::string>{"Edit Parameter \"Data Source\""});
}

TEST_F(RowButtons, TheSqlDesignerGetsResolvedInputsAndAChangeIsTwoSteps) {
    struct Case {
        const char16_t* dataSource;
        const char* expected;
    };
    // A named connection without a connection component, a driver text and a plain name.
    for (const Case& row : {Case{u"Name=conn", ""}, Case{u"DRIVER={x};a=b", "DRIVER={x};a=b"},
                            Case{u"src", "DataSource=src"}}) {
        node.param(u"Data Source").setValue(row.dataSource);
        node.param(u"Data Source").setType(u"DSNType");
        if (node.parameters->find(u"Query") == nullptr) {
            add(u"Query", u"SQLQueryType", u"select 1");
        }
        // Loaded again on every pass, because the data source was changed behind the grid's back.
        // "Query" itself is added on the first pass alone.
        load();
        press(u"Query");
        EXPECT_EQ(gridtest::narrow(dialogs.sqlRequest.dataSource.c_str()), row.expected);
        // The node has neither a user name nor a password parameter, so the designer is given this
        // fixed text for each rather than an empty one.
        EXPECT_EQ(gridtest::narrow(dialogs.sqlRequest.userName.c_str()), "-Unresolved-");
        EXPECT_EQ(gridtest::narrow(dialogs.sqlRequest.password.c_str()), "-Unresolved-");
    }
    EXPECT_TRUE(document.snapshots.empty());  // unchanged SQL: nothing written
    dialogs.sql = u"select 2\nfrom t";
    press(u"Query");
    EXPECT_EQ(valueOf(u"Query"), "select 2\nfrom t");
    // A change of the query takes two steps, so Undo has to be used twice to get back to "select
    // 1". The line break in the new text also takes the row's edit box away.
    EXPECT_EQ(document.snapshots.size(), 2u);
    EXPECT_EQ(grid.findItem(QStringLiteral("Query"))->flags() & gridflags::Edit, 0u);
}

TEST_F(RowButtons, KeptPropertiesStoreEmptyForAllAndDashForNone) {
    add(u"Source", u"URLType", u"userdata:/a.csv");
    add(u"Keep", u"PropertyPreviewType", u"x");
    load();
    dialogs.chooser.source = u"userdata:/a.csv";
    dialogs.chooser.allKept = true;
    press(u"Keep");
    // Empty means that all properties are kept, so it cannot also mean that none are. An empty
    // kept list with `allKept` false is therefore stored as "-".
    EXPECT_EQ(valueOf(u"Keep"), "");
    dialogs.chooser.allKept = false;
    dialogs.chooser.keptList = u"";
    press(u"Keep");
    EXPECT_EQ(valueOf(u"Keep"), "-");
    EXPECT_EQ(dialogs.calls, (std::vector<std::string>{"chooser:userdata:/a.csv", "chooser:userdata:/a.csv"}));
}

TEST_F(RowButtons, AConfirmedCustomTypeRefreshesTheGridKeepingSelectionAndScroll) {
    gridtest::ScriptedConnectionFacts facts;
    // With the type listed among the server's custom types, a press of the button reaches the
    // custom dialog by itself. The test for the empty display text has no such list and calls the
    // dialog function directly.
    facts.customTypes->define(u"MyType", u"", 0);
    ParameterUtilServices utilities;
    utilities.connection = &facts;
    ParameterUtil::ScopedServices scope(utilities);
    for (int i = 0; i < 60; ++i) {
        // Names run from "Row 00" to "Row 59". The padding to two digits keeps their order by name
        // the same as by number, and "Zlook" sorts after them all.
        add(kestrel::WideString(QStringLiteral("Row %1").arg(i, 2, 10, QLatin1Char('0')).toStdU16String().c_str()).c_str(),
            u"StringType");
    }
    add(u"Zlook", u"MyType", u"v");
    grid.resize(300, 200);
    load();
    grid.show();
    grids::PropertyGridItem* look = grid.findItem(QStringLiteral("Zlook"));
    ASSERT_NE(look, nullptr);
    grid.setSelectedItem(look);
    grid.setTopRowIndex(40);
    // The index is read back because the grid may limit 40 to what its height allows. The check at
    // the end compares with the position actually reached.
    const int top = grid.topRowIndex();
    dialogs.color = u"w";
    dialogs.display = u"shown w";
    press(u"Zlook");
    EXPECT_EQ(dialogs.calls, std::vector<std::string>{"custom:MyType"});
    // From here on `look` must not be used: its row was replaced when the grid was loaded again,
    // so the checks ask the grid for the selection anew.
    EXPECT_EQ(valueOf(u"Zlook"), "w");
    // The rows were made again: the new row is selected and the view stays where it was.
    ASSERT_NE(grid.selectedItem(), nullptr);
    EXPECT_EQ(grid.selectedItem()->caption(), QStringLiteral("Zlook"));
    EXPECT_EQ(grid.topRowIndex(), top);
}

class SoapButton : public RowButtons {
protected:
    // Builds the older form of a connector: input names and their values in two separate comma
    // lists, matched by position. It loads the grid itself, so a test can press straight away. The
    // messages text ",out" means an empty input message and the output message "out".
    void soapComponent(const char16_t* names, const char16_t* values) {
        add(u"WSDL", u"SOAPEndPointType");
        for (const char16_t* name : {u"SOAP Endpoint", u"Method Name", u"Method Namespace", u"SOAP Return Names",
                                     u"Property Return Names", u"SOAP Action"}) {
            add(name, u"StringType");
        }
        add(u"SOAP Parameter Names", u"StringType", names);
        add(u"Method Parameter Values", u"StringType", values);
        add(u"SOAP Messages", u"StringType", u",out");
        load();
    }
};

TEST_F(SoapButton, AnOlderConnectorReachesTheDialogAsAGroupAndIsRenamedWhenNew) {
    soapComponent(u"a,b", u"1,2");
    press(u"WSDL");
    ASSERT_EQ(dialogs.calls.size(), 1u);
    // The two lists are paired into a group before the dialog opens, "a" with "1" and "b" with
    // "2". The group's own entry comes first with an empty value, and the empty input message
    // leaves nothing before the bar.
    EXPECT_EQ(dialogs.calls[0], "soap:SOAP Parameter Names=;a=1;b=2;|out");
    EXPECT_EQ(node.parameters->find(u"Method Parameter Values"), nullptr);
    EXPECT_EQ(grid.findItem(QStringLiteral("Method Parameter Values")), nullptr);
    EXPECT_EQ(valueOf(u"WSDL"), "service.wsdl");
    EXPECT_EQ(valueOf(u"a"), "1");
    // The two message names are joined again on the way back, and the comma stays although the
    // first is empty. Without it "out" would be read as the input message.
    EXPECT_EQ(valueOf(u"SOAP Messages"), ",out");
    // A converted connector is a new one: "<name>__" and its new braced GUID.
    const std::string name = gridtest::narrow(node.componentName.c_str());
    // A braced GUID has 32 digits, 4 hyphens and 2 braces, 38 characters in all, so the name is 7
    // + 38 = 45 long. The digits differ on each run, so only the length and the ends are checked.
    ASSERT_EQ(name.size(), std::string("Chart__").size() + 38);
    EXPECT_EQ(name.substr(0, 8), "Chart__{");
    EXPECT_EQ(name.back(), '}');
    EXPECT_EQ(document.snapshots, std::vector<std::string>{"Edit Parameter \"WSDL\""});
}

// Rows of the older filter and format lists show them in the current form.
TEST_F(RowButtons, OlderFilterAndFormatListsAreConvertedBeforeTheirRowsAreMade) {
    // Hides the fixture's helper of the same name: setValue needs a list value here, not the array
    // of texts that the dialogs exchange.
    const auto list = [](std::initializer_list<const char16_t*> items) {
        kestrel::StringArrayValue value;
        for (const char16_t* item : items) {
            value.add(item);
        }
        return value;
    };
    add(u"Keep", u"FilterType").setValue(list({u"300", u"", u"Exclude", u"", u"Name", u"Is Defined", u""}));
    add(u"Style Format", u"FormatType").setValue(list({u"500", u"Bold", u"True", u"", u"", u"", u""}));
    // No button is pressed in this test. Loading alone converts the lists, and it writes the new
    // form to the node's parameters, not just to the rows.
    load();
    // The filter changes its type along with its form, since it is now one expression: the
    // "Exclude" entry becomes the NOT around the condition. The format keeps its type, and its
    // seven texts shrink to four.
    EXPECT_EQ(gridtest::narrow(node.param(u"Keep").getType()), "ExpressionType");
    EXPECT_EQ(valueOf(u"Keep"), "NOT (Name IS DEFINED)");
    kestrel::Array<kestrel::WideString> format;
    node.parameters->get(u"Style Format")->getRawValue().getArray(format);
    ASSERT_EQ(format.getSize(), 4u);
    EXPECT_EQ(gridtest::narrow(format[0].c_str()), "700");
    EXPECT_EQ(gridtest::narrow(node.param(u"Style Format").getType()), "FormatType");
}

// A connector built from a WSDL document is a new component: the logged-on user registers it and
// becomes the node's author.
TEST_F(RowButtons, AWsdlConnectorMakesTheUserItsAuthor) {
    add(u"WSDL", u"WsdlType", u"old.wsdl");
    add(u"Registrant", u"StringType", u"bob");
    // The user's name is taken from the node's own connection. The fixture's primary server is
    // given no name here, so "ann" can come from nowhere else.
    node.connection = CQNServerConnection::newInstance();
    node.connection->SetUserName(u"ann");
    load();
    press(u"WSDL");
    EXPECT_EQ(dialogs.calls, std::vector<std::string>{"wsdl"});
    EXPECT_EQ(valueOf(u"WSDL"), "service.wsdl");
    // The earlier "bob" is replaced, because the rebuilt connector counts as new and not as an
    // edit of his.
    EXPECT_EQ(valueOf(u"Registrant"), "ann");
    EXPECT_EQ(gridtest::narrow(node.author.c_str()), "ann");
}

TEST_F(SoapButton, MissingValuesOrAnEmptyDocumentChangeNothing) {
    soapComponent(u"a,b", u"1");
    press(u"WSDL");  // two names, one value: an invalid index before anything changes
    EXPECT_TRUE(dialogs.calls.empty());
    EXPECT_EQ(valueOf(u"SOAP Parameter Names"), "a,b");
    EXPECT_NE(node.parameters->find(u"Method Parameter Values"), nullptr);
    // The lists now match, so this press gets as far as the dialog, which confirms but names an
    // empty document.
    node.param(u"Method Parameter Values").setValue(u"1,2");
    dialogs.soapWsdl = u"";
    press(u"WSDL");
    EXPECT_EQ(dialogs.calls.size(), 1u);
    // The dialog was given the inputs as a group, yet the node still holds the plain list. The
    // conversion must therefore stay off the node until a document's name has come back, and the
    // new component name is held back in the same way.
    EXPECT_EQ(valueOf(u"SOAP Parameter Names"), "a,b");
    EXPECT_TRUE(document.snapshots.empty());
    EXPECT_EQ(gridtest::narrow(node.componentName.c_str()), "Chart");
}

}  // namespace
