// QNVisualStyle: the designer's one palette and the toolkit settings that the frame and dialogs apply.
#pragma once

#include <cstdint>

// Colours are 0x00BBGGRR, as the stored colour values of the designer are.
using QNColor = std::uint32_t;
constexpr QNColor QNRgb(int r, int g, int b) {
    return static_cast<QNColor>(r & 0xFF) | (static_cast<QNColor>(g & 0xFF) << 8) | (static_cast<QNColor>(b & 0xFF) << 16);
}
constexpr int QNRed(QNColor c) { return static_cast<int>(c & 0xFF); }
constexpr int QNGreen(QNColor c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int QNBlue(QNColor c) { return static_cast<int>((c >> 16) & 0xFF); }

// One record per process, built at the first Get and never changed: "error", "running",
// "information" and "waiting" look the same in every window. Two colours come from the system's
// colours at that first call; the window layer tells the record where to read them
// (SetSystemColorSource) before any window is made, else the classic button face stands in.
struct QNVisualStyle {
    QNColor errorColor = QNRgb(239, 24, 33);
    QNColor runningColor = QNRgb(78, 218, 80);
    QNColor infoColor = QNRgb(65, 105, 225);
    // Job run states 12 ("Lost connection to server") and 13 ("Not Started"), whatever a list
    // elsewhere calls them.
    QNColor warningColor = QNRgb(238, 201, 0);
    QNColor gridLineColor = QNRgb(150, 150, 150);
    QNColor readOnlyBackColor = QNRgb(235, 235, 235);
    QNColor editorBackColor = 0;  // the button face lightened halfway to white
    QNColor buttonFaceColor = 0;  // the system's button face
    int toolkitTheme = 3;
    int buttonStyle = 4096;
    int reportStyle = 2;

    static const QNVisualStyle& Get();

    // The button-face colour of the system, asked once, at the first Get.
    using SystemColorSource = QNColor (*)();
    static void SetSystemColorSource(SystemColorSource source);

    // A colour moved toward another by percent (0 the first, 100 the second), per component.
    static QNColor Blend(QNColor from, QNColor toward, int percent);
};
