// QNVisualStyle: the process-wide record, built at the first call.
#include "core/model/QNVisualStyle.h"

#include <atomic>

namespace {

std::atomic<QNVisualStyle::SystemColorSource> g_systemColorSource{nullptr};

QNVisualStyle makeStyle() {
    QNVisualStyle style;
    const QNVisualStyle::SystemColorSource source = g_systemColorSource.load();
    style.buttonFaceColor = source != nullptr ? source() : QNRgb(240, 240, 240);
    style.editorBackColor = QNVisualStyle::Blend(style.buttonFaceColor, QNRgb(255, 255, 255), 50);
    return style;
}

}  // namespace

const QNVisualStyle& QNVisualStyle::Get() {
    // A function-local static: the one-time construction is safe from any thread.
    static const QNVisualStyle style = makeStyle();
    return style;
}

void QNVisualStyle::SetSystemColorSource(SystemColorSource source) { g_systemColorSource.store(source); }

QNColor QNVisualStyle::Blend(QNColor from, QNColor toward, int percent) {
    const auto mix = [percent](int a, int b) { return a + (b - a) * percent / 100; };
    return QNRgb(mix(QNRed(from), QNRed(toward)), mix(QNGreen(from), QNGreen(toward)), mix(QNBlue(from), QNBlue(toward)));
}
