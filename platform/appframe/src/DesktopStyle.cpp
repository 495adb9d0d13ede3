// appframe::installDesktopStyle: the platform's widget style with the desktop habits the program keeps.
#include "appframe/DesktopStyle.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QProxyStyle>

namespace appframe {

namespace {

class DesktopStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_Menu_AllowActiveAndDisabled) {
            return 1;
        }
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

}  // namespace

void installDesktopStyle() {
    if (dynamic_cast<DesktopStyle*>(QApplication::style()) != nullptr) {
        return;
    }
    // The proxy takes the platform's style by name, so that the application keeps its own until the
    // new one is set (QApplication owns and deletes the style it replaces).
    QApplication::setStyle(new DesktopStyle(QApplication::style()->name()));
}

}  // namespace appframe
