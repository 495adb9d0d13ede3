// The format type editor against the stand-in's "Format" options, the font list from its "Fonts"
// data object, a server path cell's file dialog on the primary server, and the web-service results
// list over a result specification.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "connection/model/PrimaryServerData.h"
#include "kestrelCore/Exception.h"
#include "lists/ui/FormatEditors.h"
#include "lists/tests/FormatStandIn.h"
#include "lists/tests/ListTestWindow.h"
#include "lists/ui/ActionListCtrl.h"
#include "lists/ui/FormatTypeEditor.h"
#include "lists/ui/WebExportsListCtrl.h"
#include "shell/model/DataObjectDefaults.h"
#include "shell/tests/LoggedOnPrimary.h"
#include "Farwire2/SessionSettings.h"
#include "Farwire2/XmldbSoap.h"
#include "StandIn/StandIn.h"
#include "Xylem/XMLReaderFunctions.h"
#include "core/model/ShellUI.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqbaseclient/WSResultSpec.h"

namespace {

using liststest::Text;
using liststest::PrimaryStandIn;
using liststest::StandInData;
using liststest::propertyList;

constexpr const char16_t* kTableGuid = u"{7A000000-0000-0000-0000-000000000001}";

// The rules of the stand-in: the table's "Format" parameter offers three types; anything else none.
std::map<std::string, std::string> formatObjects(bool withFonts) {
    std::map<std::string, std::string> objects = {
        {"FormatOptions", liststest::arrayList({{"Defaults", {}}, {"Table", {"Font", "Font Size!8,10,12", "Line Color"}}})},
        {"FormatParameters", liststest::arrayList({{"Table", {"^\\{7A000000-0000-0000-0000-000000000001\\}!Format$"}}})}};
    if (withFonts) {
        objects["Fonts"] = propertyList("<vlt:propval name=\"Verdana\">v</vlt:propval><vlt:propval name=\"Bodoni\">b</vlt:propval>");
    }
    return objects;
}

// A format list: the type column edited by the type editor, the value column by the row's editor.
class FormatList : public CActionListCtrl {
public:
    explicit FormatList(const char16_t* guid)
        : CActionListCtrl(nullptr, nullptr), types(*this, kestrel::WideString(u"Format"), kestrel::WideString(guid)) {
        SetColumnTitles(liststest::Texts({u"Type", u"Value"}));
        InsertColumn(0, QStringLiteral("Type"), 120);
        InsertColumn(1, QStringLiteral("Value"), 120);
        InsertItem(0, kestrel::WideString(u"Font"));
        types.ApplyEditor(kestrel::WideString(u"Font"), 0);
    }
    CFormatEditor* GetEditor(int row, int column) override {
        if (column == 0) {
            return &types;
        }
        const ItemData* record = GetItemDataObject(row);
        return record != nullptr ? record->editor : nullptr;
    }
    CFormatTypeEditor types;
};

std::u16string joinedTypes(const kestrel::Array<kestrel::WideString>& texts) {
    std::u16string out;
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        out += (i == 0 ? u"" : u"|");
        out += texts[i].c_str();
    }
    return out;
}

TEST(FormatTypeEditor, TheServersOptionsGiveTheTypesAndTheirValueEditors) {
    StandInData data(formatObjects(false));
    PrimaryStandIn primary(data);
    liststest::ListWindow<FormatList> window(kTableGuid);
    FormatList* list = window.list;
    EXPECT_EQ(joinedTypes(list->types.GetInitilaizedItems()), u"Font|Font Size|Line Color|Link Options");
    EXPECT_FALSE(list->types.IsImage());
    EXPECT_TRUE(list->types.IsLine());
    EXPECT_EQ(Text(list->types.GetValidFormatValues(kestrel::WideString(u"font size"))), QStringLiteral("8,10,12"));
    list->types.SetShowLinkOptions(false);
    EXPECT_TRUE(list->types.IsValidFormat(kestrel::WideString(u"Link Options")));

    // Choosing "Font Size" gives the row the size editor with only the allowed sizes, at "12".
    list->SetItemText(0, 0, kestrel::WideString(u"Font Size"));
    list->types.OnEndEdit(kestrel::WideString(u"Font Size"), 0);
    EXPECT_EQ(Text(list->GetItemText(0, 1)), QStringLiteral("12"));
    EXPECT_EQ(list->GetEditor(0, 1), &list->FontSizeEditor());
    EXPECT_EQ(joinedTypes(list->FontSizeEditor().Items()), u"8|10|12");

    kestrel::WideString mapped;
    list->types.MapFormatType(kestrel::WideString(u"Border Color"), mapped);
    EXPECT_EQ(Text(mapped), QStringLiteral("Line Color"));
    try {
        list->types.ApplyEditor(kestrel::WideString(u"Glow"), 0);
        ADD_FAILURE() << "an unknown type was applied";
    } catch (const kestrel::Exception& e) {
        EXPECT_EQ(QString::fromUtf16(e.getErrorMessage(0)), QStringLiteral("Unknown format type: Glow"));
    }
    EXPECT_EQ(list->GetEditor(0, 1), &list->FontSizeEditor());
}

TEST(FormatTypeEditor, AnElementWithoutOptionsOffersTheOptionalTypesAlone) {
    StandInData data(formatObjects(false));
    PrimaryStandIn primary(data);
    liststest::ListWindow<FormatList> plain(u"{7A000000-0000-0000-0000-000000000002}");
    EXPECT_EQ(joinedTypes(plain.list->types.GetInitilaizedItems()), u"Link Options");
    EXPECT_TRUE(plain.list->types.IsImage());
    liststest::ListWindow<FormatList> dots(u"{7A000000-0000-0000-0000-000000000002}");
    dots.list->types.SetShowDotColor();
    EXPECT_EQ(joinedTypes(dots.list->types.GetInitilaizedItems()), u"Dot Color|Link Options");
}

TEST(FontList, TheBuiltInNamesAndTheServersFontsSorted) {
    {
        StandInData data(formatObjects(false));
        PrimaryStandIn primary(data);
        EXPECT_EQ(joinedTypes(CFontValueEditor::FontList()), u"Arial|Courier|Helvetica|Symbol|Times-Roman|ZapfDingbats");
    }
    StandInData data(formatObjects(true));
    PrimaryStandIn primary(data);
    EXPECT_EQ(joinedTypes(CFontValueEditor::FontList()),
              u"Arial|Bodoni|Courier|Helvetica|Symbol|Times-Roman|Verdana|ZapfDingbats");
    CFontValueEditor::FontList();
    EXPECT_EQ(data.dataObjectsAsked(), std::vector<std::string>{"Fonts"}) << "the list is built once";
}

// The server file dialog is a higher area's; a stand-in for it records where it opens and chooses
// one path. The cell takes it directly; a Windows server gets the paths with backslashes.
TEST(UrlTypeEditor, AServerPathCellOpensTheFileDialogAtItsFirstPathOnThePrimaryServer) {
    liststest::ListWindow<FormatList> window(kTableGuid);
    FormatList* list = window.list;
    list->types.OnEndEdit(kestrel::WideString(u"Background Image"), 0);
    EXPECT_EQ(list->GetEditor(0, 1), &list->UrlEditor());
    list->SetItemText(0, 1, kestrel::WideString(u"images/a.png,images/b.png"));
    std::u16string start;
    std::vector<std::u16string> current;
    CQNServerConnection* asked = nullptr;
    FormatEditorDialogs dialogs;
    dialogs.sources = [&](QWidget*, CQNServerConnection* connection, const std::u16string& from,
                          const std::vector<std::u16string>& parts, std::vector<std::u16string>& chosen) {
        asked = connection;
        start = from;
        current = parts;
        chosen = {u"images/c.png", u"images/d.png"};
        return true;
    };
    SetFormatEditorDialogs(dialogs);
    // No server at all: the editor has no connection to open the dialog on.
    EXPECT_THROW(list->UrlEditor().Edit(0, 1, true), kestrel::Exception);
    standin::StandIn server(shelltest::designerServer("7.5"));
    const kestrel::Ptr<CQNServerConnection> primary = shelltest::logOnPrimary(server);
    EXPECT_TRUE(list->UrlEditor().Edit(0, 1, true));
    SetFormatEditorDialogs({});
    CQNServerList::GetInstance().Clear();
    EXPECT_EQ(asked, primary.get());
    EXPECT_EQ(start, u"images/a.png");
    EXPECT_EQ(current, (std::vector<std::u16string>{u"images/a.png", u"images/b.png"}));
    EXPECT_EQ(Text(list->GetItemText(0, 1)), QStringLiteral("images/c.png"));

    // A Windows server is handed its paths with backslashes.
    standin::Scenario windows = shelltest::designerServer("7.5");
    windows.settings.push_back({"SERVEROS", "Windows Server 2019"});
    standin::StandIn windowsServer(windows);
    const kestrel::Ptr<CQNServerConnection> windowsPrimary = shelltest::logOnPrimary(windowsServer);
    liststest::ListWindow<FormatList> again(kTableGuid);
    again.list->types.OnEndEdit(kestrel::WideString(u"Background Image"), 0);
    again.list->SetItemText(0, 1, kestrel::WideString(u"images/a.png,images/b.png"));
    SetFormatEditorDialogs(dialogs);
    EXPECT_TRUE(again.list->UrlEditor().Edit(0, 1, true));
    SetFormatEditorDialogs({});
    CQNServerList::GetInstance().Clear();
    EXPECT_EQ(start, u"images\\a.png");
    EXPECT_EQ(current, (std::vector<std::u16string>{u"images\\a.png", u"images\\b.png"}));
}

TEST(WebExportsList, RowsComeFromAndGoBackToTheResultSpecification) {
    liststest::ListWindow<CWebExportsListCtrl> window(nullptr, nullptr);
    window.Show();
    CWebExportsListCtrl* list = window.list;
    CWSResultSpec spec;
    spec.AddExportDataItem(u"Total", "String Array", true);
    spec.AddExportDataItem(u"Count", "Integer", true);
    list->Initialize(spec);
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(Text(list->GetItemText(0, 1)), QStringLiteral("String Array"));
    const int frame = list->width() - list->viewport()->width();
    list->resize(301 + frame, list->height());
    list->SetColumnWidths();
    EXPECT_EQ(list->columnWidth(0), 180);
    EXPECT_EQ(list->columnWidth(1), 121);

    list->AddNewRow(kestrel::WideString(u""), kestrel::WideString(u"Double"));
    CWSResultSpec written;
    list->GetStrings(written);
    ASSERT_EQ(written.GetNumExportDataItems(), 2u);
    EXPECT_EQ(Text(written.GetExportDataItemName(0)), QStringLiteral("Total"));
    kestrel::WideString type;
    written.GetAbbreviatedExportDataItemType(0, type);
    EXPECT_EQ(Text(type), QStringLiteral("String Array"));

    CWSResultSpec unnamed;
    unnamed.AddExportDataItem(u"", "String", true);
    list->SetStrings(unnamed);
    EXPECT_EQ(list->GetItemCount(), 0);
    list->GetStrings(unnamed);
    EXPECT_EQ(unnamed.GetNumExportDataItems(), 0u);

    // The type cell offers the ten data types with the current one marked.
    list->AddNewRow(kestrel::WideString(u"x"), kestrel::WideString(u"Boolean"));
    ASSERT_TRUE(list->BeginEdit(0, 1, true, true));
    auto* editor = static_cast<CFormatEditorInPlaceList*>(list->GetEditor(0, 1));
    EXPECT_EQ(editor->Items().getSize(), 10u);
    EXPECT_EQ(editor->Marks()[3], 1);
}

}  // namespace
