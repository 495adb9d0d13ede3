// The running designer's radar chart rows: the colour band row's "..." opens the colour band
// dialog on the component's axes and shows the bands OK stores; the axes row opens the axes dialog.
#include "tests/ProgramFixture.h"

using programtest::QuillonProgram;
using programtest::protocolXml;
using programtest::member;

namespace {

void addRadarProtocol(standin::StandIn& server) {
    std::lock_guard<std::mutex> guard(server.stateLock());
    standin::Component& stored = server.scenario().database.components["Protocols/Radar"];
    stored.guid = "{D0000000-0000-0000-0000-000000000143}";
    stored.protocol = true;
    stored.versions[1] = protocolXml(
        "Radar", member("Veltrane.Filter", "Chart", 0, "100 -100",
                        "<vlt:arg name=\"Axis 1\" type=\"StringType\" multi=\"false\"><vlt:value>Speed</vlt:value>"
                        "</vlt:arg>"
                        "<vlt:arg name=\"Axis 2\" type=\"StringType\" multi=\"false\"><vlt:value>Cost</vlt:value>"
                        "</vlt:arg>"
                        "<vlt:arg name=\"Bands\" type=\"RadarChartColorBandType\" multi=\"true\">"
                        "<vlt:value>SPEED</vlt:value><vlt:value>Red</vlt:value><vlt:value>Blue</vlt:value></vlt:arg>"
                        "<vlt:arg name=\"Axes\" type=\"RadarChartAxisType\" multi=\"true\">"
                        "<vlt:value></vlt:value><vlt:value>Show Good Range</vlt:value><vlt:value>Speed</vlt:value>"
                        "</vlt:arg>"));
}

}  // namespace

// OK in the colour band dialog stores a band for every axis, under the axis's own spelling, as one
// undo step; the row shows the bands' text. The axes dialog shows the stored switches.
TEST_F(QuillonProgram, RadarChartRowsOpenTheirDialogs) {
    addRadarProtocol(*server);
    saveLogOn();
    hideStartUpPage();
    extraEnvironment = {"QUILLON_TEST_HOOK_ANSWER=no", "QUILLON_TEST_HOOK_ACCEPT=CRadarChartColorBandDlg"};
    start({"-server", serverText(), "-protocol", "Protocols/Radar"});
    ASSERT_TRUE(waitForMainWindow()) << output() << messages();
    EXPECT_EQ(act({"click Chart", "row Bands", "button Bands", "row Bands", "step"}),
              "click Chart: clicked\nrow Bands: SPEED=Red/Blue; \nbutton Bands: clicked\n"
              "row Bands: Speed=Red/Blue; Cost=/; \n"
              "step: Edit Parameter Bands\n")
        << messages() << output();
    const std::string bands = hookFile("dialogs.txt");
    EXPECT_EQ(bands.find("CRadarChartColorBandDlg: Color Band\n"), 0u) << bands;
    keepDialogPicture("CRadarChartColorBandDlg");
    EXPECT_EQ(act({"button Axes"}), "button Axes: clicked\n") << messages();
    const std::string axes = hookFile("dialogs.txt").substr(bands.size());
    EXPECT_EQ(axes.find("CRadarChartParamsDlg: Radar Chart Axes\n"), 0u) << axes;
    EXPECT_NE(axes.find("Show error range on each axis=unchecked\n"), std::string::npos) << axes;
    EXPECT_NE(axes.find("Show \"good\" range on each axis=checked\n"), std::string::npos) << axes;
    EXPECT_EQ(messages(), "CRadarChartColorBandDlg\n--\nCRadarChartParamsDlg\n--\n");
    keepDialogPicture("CRadarChartParamsDlg");
    stop();
}
