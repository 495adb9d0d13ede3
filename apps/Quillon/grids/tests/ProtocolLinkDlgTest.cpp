// The protocol link grid and dialog: the rows a protocol's parameters give, the pairs written
// back, and the link value the dialog keeps on OK, opened as a user meets them.
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "dialogs/tests/DialogDriver.h"
#include "grids/model/GridDialogProvider.h"
#include "grids/model/GridItemFlags.h"
#include "grids/ui/ProtocolLinkDlg.h"
#include "grids/ui/ProtocolLinkPropertyGrid.h"
#include "kestrel/Constants.h"
#include "Xylem/ComponentInfo.h"
#include "zqParser/ParameterCollection.h"

namespace {

using LinkTexts = kestrel::Array<kestrel::WideString>;

LinkTexts linkDlgValue(std::initializer_list<const char16_t*> texts) {
    LinkTexts out;
    for (const char16_t* text : texts) {
        out.add(kestrel::WideString(text));
    }
    return out;
}

std::vector<std::string> linkDlgStrings(const LinkTexts& texts) {
    std::vector<std::string> out;
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        out.push_back(appframe::toQString(texts[i]).toStdString());
    }
    return out;
}

// What the grid shows: "caption=value" per row, categories included.
std::vector<std::string> linkDlgRows(const CProtocolLinkPropertyGrid& grid) {
    LinkTexts pairs;
    grid.GetStringsFromGrid(pairs);
    std::vector<std::string> rows;
    for (std::uint32_t i = 0; i + 1 < pairs.getSize(); i += 2) {
        rows.push_back(appframe::toQString(pairs[i]).toStdString() + "=" + appframe::toQString(pairs[i + 1]).toStdString());
    }
    return rows;
}

// A protocol "Sales" with a text, a number, an empty and a hidden parameter.
kestrel::Ptr<kestrel::CComponentInfo> linkDlgProtocol() {
    EXPECT_NE(CParameterCollection::Tag().getName(), nullptr);
    kestrel::Ptr<kestrel::CComponentInfo> protocol(kestrel::CComponentInfo::newInstance());
    protocol->setName(u"Sales");
    protocol->setParameter(u"Region", VLT_StringType, 2, u"", nullptr);
    protocol->getParameterValues()->get(u"Region")->setValue(u"abc");
    protocol->setParameter(u"Note", VLT_StringType, 2, u"", nullptr);
    protocol->getParameterValues()->get(u"Note")->setValue(u"it's");
    protocol->setParameter(u"Year", u"LongType", 2, u"", nullptr);
    protocol->getParameterValues()->get(u"Year")->setValue(u"5");
    protocol->setParameter(u"Empty", VLT_StringType, 2, u"", nullptr);
    protocol->setParameter(u"Secret", VLT_StringType, 2 | 8, u"", nullptr);
    return protocol;
}

const char16_t* const kSalesGuid = u"{0A1B2C3D-4E5F-6789-ABCD-0123456789EF}";

// The program's look-ups over one protocol at "Protocols/Sales".
ProtocolLinkServices linkDlgServices(kestrel::Ptr<kestrel::CComponentInfo> protocol) {
    ProtocolLinkServices services;
    services.load = [protocol](const kestrel::WideString& path, kestrel::Ptr<kestrel::iComponentInfo>& loaded) {
        if (path != kestrel::WideString(u"Protocols/Sales")) {
            return false;
        }
        loaded = kestrel::Ptr<kestrel::iComponentInfo>(protocol.get());
        return true;
    };
    services.pathOfGuid = [](const kestrel::WideString& guid, kestrel::WideString& path) {
        if (guid != kestrel::WideString(kSalesGuid)) {
            return false;
        }
        path = kestrel::WideString(u"Protocols/Sales");
        return true;
    };
    services.guidOfPath = [](const kestrel::WideString& path, kestrel::WideString& guid) {
        if (path != kestrel::WideString(u"Protocols/Sales")) {
            return false;
        }
        guid = kestrel::WideString(kSalesGuid);
        return true;
    };
    return services;
}

// Runs the dialog, lets act look at it, and presses OK; the value it kept.
LinkTexts linkDlgRun(CProtocolLinkDlg& dialog, std::function<void(CProtocolLinkDlg&)> act = {}) {
    dialogtest::whenModal([&](QDialog&) {
        if (act) {
            act(dialog);
        }
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDOK));
    });
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDOK);
    LinkTexts kept;
    dialog.GetLinkArray(kept);
    return kept;
}

}  // namespace

TEST(ProtocolLinkGrid, RowsHoldTheVisibleParametersAsExpressionsOnceEach) {
    kestrel::Ptr<kestrel::CComponentInfo> protocol = linkDlgProtocol();
    CProtocolLinkPropertyGrid grid;
    grid.SetPropertyCollection(protocol->getParameterValues());
    grid.LoadGrid();
    const std::vector<std::string> expected{"Standard Parameters=", "Region='abc'", "Note='it''s'", "Year=5",
                                            "Empty="};
    EXPECT_EQ(linkDlgRows(grid), expected);
    grid.findItem(QStringLiteral("Region"))->setValue(QStringLiteral("'typed'"));
    grid.LoadGrid();
    EXPECT_EQ(linkDlgRows(grid)[1], "Region='typed'") << "a reload keeps what the user typed";
    EXPECT_EQ(linkDlgRows(grid).size(), expected.size()) << "a reload adds no duplicate";
    EXPECT_EQ(grid.findItem(QStringLiteral("Year"))->flags(), gridflags::Edit | gridflags::Expand);
}

TEST(ProtocolLinkGrid, RowsFromALinkValueAndItsValuesOnTheProtocolsRows) {
    CProtocolLinkPropertyGrid grid;
    grid.AddParameters(linkDlgValue({u"a", u"1", u"b", u"two\nlines"}), 0, 2);
    EXPECT_EQ(linkDlgRows(grid), (std::vector<std::string>{"Standard Parameters=", "a=1", "b=two\nlines"}));
    EXPECT_EQ(grid.findItem(QStringLiteral("b"))->flags(), gridflags::Expand) << "a line break leaves only the button";

    kestrel::Ptr<kestrel::CComponentInfo> protocol = linkDlgProtocol();
    CProtocolLinkPropertyGrid loaded;
    loaded.SetPropertyCollection(protocol->getParameterValues());
    loaded.LoadGrid();
    loaded.SetParameterValues(linkDlgValue({u"Year", u"7", u"Gone", u"x"}), 0, 2);
    EXPECT_EQ(linkDlgRows(loaded)[3], "Year=7");
    EXPECT_EQ(loaded.findItem(QStringLiteral("Gone")), nullptr);

    CProtocolLinkPropertyGrid broken;
    EXPECT_ANY_THROW(broken.AddParameters(linkDlgValue({u"a", u"1", u"b"}), 0, 2))
        << "a last name without its value is the index error";
}

TEST(ProtocolLinkGrid, TheButtonEditsTheValueInTheExpressionEditorOnlyWhileEditable) {
    struct Editor : griddialogs::iGridDialogProvider {
        int opened = 0;
        bool EditExpression(const griddialogs::ExpressionRequest& request, griddialogs::ExpressionResult& result) override {
            ++opened;
            EXPECT_TRUE(request.kestrelScript);
            EXPECT_EQ(appframe::toQString(request.main), QStringLiteral("5"));
            result.changeMask = 1;
            result.main = kestrel::WideString(u"Year + 1");
            return true;
        }
    } editor;
    griddialogs::SetGridDialogProvider(&editor);
    kestrel::Ptr<kestrel::CComponentInfo> protocol = linkDlgProtocol();
    CProtocolLinkPropertyGrid grid;
    grid.SetPropertyCollection(protocol->getParameterValues());
    grid.LoadGrid();
    grids::PropertyGridItem* year = grid.findItem(QStringLiteral("Year"));
    grid.SetAllowEdit(false);
    grid.notify(grids::InplaceButtonDown, year);
    EXPECT_EQ(editor.opened, 0) << "a preview opens no editor";
    grid.SetAllowEdit(true);
    grid.notify(grids::InplaceButtonDown, year);
    EXPECT_EQ(editor.opened, 1);
    EXPECT_EQ(year->value(), QStringLiteral("Year + 1"));
    griddialogs::SetGridDialogProvider(nullptr);
}

TEST(ProtocolLinkDlg, AnOlderValueOpensOnTheProtocolsRowsAndIsKeptInTheCurrentForm) {
    kestrel::Ptr<kestrel::CComponentInfo> protocol = linkDlgProtocol();
    // "400": path, progress on, message, run-as, then four elements per parameter.
    CProtocolLinkDlg dialog(nullptr,
                            linkDlgValue({u"400", u"Protocols/Sales", u"True", u"SGk=", u"Anonymous", u"Year", u"9",
                                          u"", u""}),
                            kestrel::WideString(u"Parameter - Link"), 2, linkDlgServices(protocol));
    const LinkTexts kept = linkDlgRun(dialog, [](CProtocolLinkDlg& shown) {
        EXPECT_EQ(shown.windowTitle(), QStringLiteral("Parameter - Link"));
        auto* name = static_cast<QLineEdit*>(shown.GetDlgItem(CProtocolLinkDlg::IDC_PROTOCOL));
        EXPECT_EQ(name->text(), QStringLiteral("Protocols/Sales"));
        auto* message = static_cast<QLineEdit*>(shown.GetDlgItem(CProtocolLinkDlg::IDC_PROGRESS));
        EXPECT_EQ(message->text(), QStringLiteral("Hi"));
        EXPECT_TRUE(message->isEnabled());
        EXPECT_TRUE(static_cast<QCheckBox*>(shown.GetDlgItem(CProtocolLinkDlg::IDC_ANONYMOUS))->isChecked());
        EXPECT_EQ(shown.Grid()->findItem(QStringLiteral("Year"))->value(), QStringLiteral("9"));
    });
    EXPECT_EQ(linkDlgStrings(kept),
              (std::vector<std::string>{"500", appframe::toQString(kSalesGuid).toStdString(), "True", "SGk=",
                                        "Anonymous", "Standard Parameters", "", "Region", "'abc'", "Note", "'it''s'",
                                        "Year", "9", "Empty", ""}));
}

TEST(ProtocolLinkDlg, ShortAndEmptyValuesOpenAndOkWithoutAProtocolKeepsNothing) {
    kestrel::Ptr<kestrel::CComponentInfo> protocol = linkDlgProtocol();
    for (const LinkTexts& value : {LinkTexts(), linkDlgValue({u"500", u"", u"False"})}) {
        CProtocolLinkDlg dialog(nullptr, value, kestrel::WideString(u"Link"), 2, linkDlgServices(protocol));
        const LinkTexts kept = linkDlgRun(dialog, [](CProtocolLinkDlg& shown) {
            auto* message = static_cast<QLineEdit*>(shown.GetDlgItem(CProtocolLinkDlg::IDC_PROGRESS));
            EXPECT_EQ(message->text(), QStringLiteral("Please wait while the document loads"));
            EXPECT_FALSE(message->isEnabled());
        });
        EXPECT_EQ(kept.getSize(), 0u);
    }
}

TEST(ProtocolLinkDlg, AnUnknownGuidIsClearedQuietlyForAWorkProtocolAndReportedForALink) {
    kestrel::Ptr<kestrel::CComponentInfo> protocol = linkDlgProtocol();
    const LinkTexts value = linkDlgValue({u"500", u"{11111111-2222-3333-4444-555555555555}", u"False", u"", u"Current"});
    for (const int mode : {3, 2}) {
        SCOPED_TRACE(mode);
        QStringList boxes;
        appframe::MessageBox::Answerer previous = appframe::MessageBox::setAnswerer(
            [&](QMessageBox& box) { boxes << box.text(); });
        CProtocolLinkDlg dialog(nullptr, value, kestrel::WideString(u"Link"), mode, linkDlgServices(protocol));
        const LinkTexts kept = linkDlgRun(dialog);
        appframe::MessageBox::setAnswerer(previous);
        if (mode == 3) {
            EXPECT_EQ(kept.getSize(), 0u) << "the work protocol forgets the GUID it cannot find";
            EXPECT_TRUE(boxes.isEmpty());
        } else {
            ASSERT_GE(kept.getSize(), 2u) << "the link keeps the GUID the user has not replaced";
            EXPECT_EQ(kept[1], value[1]);
            EXPECT_EQ(boxes, QStringList{QStringLiteral(
                                 "Unable to find protocol on server: {11111111-2222-3333-4444-555555555555}")});
        }
    }
}

TEST(ProtocolLinkDlg, APathTheExplorerDoesNotListIsReportedAndKeptOnOk) {
    kestrel::Ptr<kestrel::CComponentInfo> protocol = linkDlgProtocol();
    QStringList boxes;
    appframe::MessageBox::Answerer previous =
        appframe::MessageBox::setAnswerer([&](QMessageBox& box) { boxes << box.text(); });
    CProtocolLinkDlg dialog(nullptr, linkDlgValue({u"500", u"Protocols/Elsewhere", u"False", u"", u"Current", u"a", u"1"}),
                            kestrel::WideString(u"Link"), 2, linkDlgServices(protocol));
    const LinkTexts kept = linkDlgRun(dialog);
    appframe::MessageBox::setAnswerer(previous);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Unable to find protocol on server: Protocols/Elsewhere")});
    // The empty message was shown, and is kept, as the default one.
    EXPECT_EQ(linkDlgStrings(kept),
              (std::vector<std::string>{"500", "Protocols/Elsewhere", "False",
                                        "UGxlYXNlIHdhaXQgd2hpbGUgdGhlIGRvY3VtZW50IGxvYWRz", "Current",
                                        "Standard Parameters", "", "a", "1"}));
}

TEST(ProtocolLinkDlg, CreatingALinkShowsTheURLOfPlainValuesRefreshesItAndCopiesIt) {
    kestrel::Ptr<kestrel::CComponentInfo> protocol = linkDlgProtocol();
    ProtocolLinkServices services = linkDlgServices(protocol);
    QStringList statuses;
    services.showStatus = [&](const QString& text) { statuses << text; };
    CProtocolLinkDlg dialog(nullptr, linkDlgValue({u"500", kSalesGuid, u"false", u"", u"Current"}),
                            kestrel::WideString(u"Sales - Create Protocol Link"), 1, services);
    QString name;
    bool okShown = true;
    bool browseShown = true;
    QString close;
    std::vector<std::string> rows;
    QString dataResult;
    bool dataModeEnabled = true;
    QString first;
    QString refreshed;
    QString copied;
    dialogtest::whenModal([&](QDialog&) {
        auto* url = static_cast<QPlainTextEdit*>(dialog.GetDlgItem(CProtocolLinkDlg::IDC_URL));
        name = static_cast<QLineEdit*>(dialog.GetDlgItem(CProtocolLinkDlg::IDC_PROTOCOL))->text();
        okShown = dialog.GetDlgItem(CQuillonBaseDlg::IDOK)->isVisible();
        browseShown = dialog.GetDlgItem(CProtocolLinkDlg::IDC_BROWSE)->isVisible();
        close = static_cast<QPushButton*>(dialog.GetDlgItem(CQuillonBaseDlg::IDCANCEL))->text();
        rows = linkDlgRows(*dialog.Grid());
        dataResult = static_cast<QComboBox*>(dialog.GetDlgItem(CProtocolLinkDlg::IDC_DATA_RESULTS))->currentText();
        dataModeEnabled = dialog.GetDlgItem(CProtocolLinkDlg::IDC_DATA_RESULT)->isEnabled();
        (void)QTest::qWaitFor([&] { return !url->toPlainText().isEmpty(); }, 3000);
        first = url->toPlainText();
        dialog.Grid()->findItem(QStringLiteral("Region"))->setValue(QStringLiteral("north"));
        static_cast<QComboBox*>(dialog.GetDlgItem(CProtocolLinkDlg::IDC_RESULTS_FORMAT))->setCurrentIndex(2);
        (void)QTest::qWaitFor([&] { return url->toPlainText() != first; }, 2 * CProtocolLinkDlg::kUrlRefreshMs + 1000);
        refreshed = url->toPlainText();
        dialogtest::click(dialog.GetDlgItem(CProtocolLinkDlg::IDC_COPY));
        copied = QGuiApplication::clipboard()->text();
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDCANCEL));
    });
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDCANCEL);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Sales - Create Protocol Link"));
    EXPECT_EQ(name, QStringLiteral("Protocols/Sales"));
    EXPECT_FALSE(okShown) << "nothing is returned";
    EXPECT_FALSE(browseShown) << "the protocol is the explorer item's";
    EXPECT_EQ(close, QStringLiteral("Close"));
    EXPECT_EQ(rows, (std::vector<std::string>{"Standard Parameters=", "Region=abc", "Note=it's", "Year=5", "Empty="}))
        << "a URL carries plain values, not expressions";
    EXPECT_EQ(dataResult, QStringLiteral("Protocol defines no data results"));
    EXPECT_FALSE(dataModeEnabled);
    EXPECT_TRUE(first.contains(QStringLiteral("/protocols/Sales?"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("Region=abc"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("Year=5"))) << first.toStdString();
    EXPECT_TRUE(refreshed.contains(QStringLiteral("Region=north"))) << refreshed.toStdString();
    EXPECT_TRUE(refreshed.contains(QStringLiteral("json"))) << refreshed.toStdString();
    EXPECT_EQ(copied, refreshed);
    EXPECT_EQ(statuses, QStringList{QStringLiteral("Protocol Link written to clipboard")});
}

// The result modes, clicked in turn: neither the progress message nor the run-as choice applies to
// a run in Tessary, and the message's edit follows its own box, whatever the mode.
TEST(ProtocolLinkDlg, TheResultModesEnableTheProgressAndRunAsChoices) {
    kestrel::Ptr<kestrel::CComponentInfo> protocol = linkDlgProtocol();
    protocol->setParameter(VLT_WebExports, VLT_StringType, 2 | 8, u"", nullptr);
    protocol->getParameterValues()->get(VLT_WebExports)->setValue(u"Total:Double");
    CProtocolLinkDlg dialog(nullptr, linkDlgValue({u"500", kSalesGuid, u"False", u"", u"Current"}),
                            kestrel::WideString(u"Sales - Create Protocol Link"), 1, linkDlgServices(protocol));
    const struct {
        int clicked;  // 0: as opened
        const char* enabled;
    } steps[] = {
        {0, "progress anonymous"},
        {CProtocolLinkDlg::IDC_SHOW_PROGRESS, "progress message anonymous"},
        {CProtocolLinkDlg::IDC_RUN_IN_TESSARY, "message"},
        {CProtocolLinkDlg::IDC_FILE_RESULT, "progress message anonymous"},
        {CProtocolLinkDlg::IDC_RUN_IN_TESSARY, "message"},
        {CProtocolLinkDlg::IDC_DATA_RESULT, "progress message anonymous"},
        {CProtocolLinkDlg::IDC_SHOW_PROGRESS, "progress anonymous"},
        {CProtocolLinkDlg::IDC_ALL_RESULTS, "progress anonymous"},
    };
    std::vector<std::string> seen;
    dialogtest::whenModal([&](QDialog&) {
        for (const auto& step : steps) {
            if (step.clicked != 0) {
                dialogtest::clickMark(dialog.GetDlgItem(step.clicked));
            }
            seen.push_back(dialogtest::enabledOf({{"progress", dialog.GetDlgItem(CProtocolLinkDlg::IDC_SHOW_PROGRESS)},
                                                  {"message", dialog.GetDlgItem(CProtocolLinkDlg::IDC_PROGRESS)},
                                                  {"anonymous", dialog.GetDlgItem(CProtocolLinkDlg::IDC_ANONYMOUS)}}));
        }
        dialogtest::click(dialog.GetDlgItem(CQuillonBaseDlg::IDCANCEL));
    });
    EXPECT_EQ(dialog.DoModal(), CQuillonBaseDlg::IDCANCEL);
    ASSERT_EQ(seen.size(), std::size(steps));
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i], steps[i].enabled) << "step " << i;
    }
}
