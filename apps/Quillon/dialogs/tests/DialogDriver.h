// Test helpers of the dialogs: acting on a modal dialog once it is up, what its controls show (enable
// states, the default button), the tip a control shows, and pictures of dialogs.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include <QtCore/QDir>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtGui/QHelpEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolTip>

#include <gtest/gtest.h>

namespace dialogtest {

inline void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

// A click on a radio button's or check box's own mark, where it takes clicks whatever its width.
inline void clickMark(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

// What a user sees of a dialog's controls: the names of those that are enabled (or shown), in the
// order given, so that a table row states a whole state and a wrong rule prints all of it.
using NamedControls = std::initializer_list<std::pair<const char*, QWidget*>>;
inline std::string namesWhere(NamedControls controls, bool (QWidget::*state)() const) {
    std::string names;
    for (const auto& [name, control] : controls) {
        if ((control->*state)()) {
            names += names.empty() ? name : std::string(" ") + name;
        }
    }
    return names;
}
inline std::string enabledOf(NamedControls controls) { return namesWhere(controls, &QWidget::isEnabled); }
inline std::string shownOf(NamedControls controls) { return namesWhere(controls, &QWidget::isVisible); }

// The text of the button that Enter presses ("" for none).
inline QString defaultButton(QWidget& dialog) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->isDefault() && button->isVisible()) {
            return button->text();
        }
    }
    return QString();
}

// The texts of a combo box's items, in order.
inline QStringList itemsOf(const QComboBox& combo) {
    QStringList items;
    for (int i = 0; i < combo.count(); ++i) {
        items.append(combo.itemText(i));
    }
    return items;
}

// Acts on the next modal dialog once its loop runs; a dialog that the action leaves open fails the
// test and is closed, so that no test waits for a click that will not come.
inline void whenModal(std::function<void(QDialog&)> act) {
    QTimer::singleShot(0, [act = std::move(act)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            ADD_FAILURE() << "No modal dialog is up";
            return;
        }
        act(*dialog);
        if (dialog->isVisible() && QApplication::activeModalWidget() == dialog) {
            ADD_FAILURE() << "The dialog was left open: " << dialog->windowTitle().toStdString();
            dialog->done(QDialog::Rejected);
        }
    });
}

// The tip the control shows when the pointer rests on it: its text ("" for none), the widest its
// window may grow and its width as shown, and how long the control keeps it (ms).
struct ShownTip {
    QString text;
    int maximumWidth = 0;
    int width = 0;
    int shownMs = 0;
};
inline ShownTip hoverTip(QWidget* control) {
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000)) << "an earlier tip stays";
    const QPoint at = control->rect().center();
    QHelpEvent help(QEvent::ToolTip, at, control->mapToGlobal(at));
    QApplication::sendEvent(control, &help);
    ShownTip shown;
    shown.shownMs = control->toolTipDuration();
    if (!QToolTip::isVisible()) {
        return shown;
    }
    shown.text = QToolTip::text();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QLatin1String("qtooltip_label") && top->isVisible()) {
            shown.maximumWidth = top->maximumWidth();
            shown.width = top->width();
        }
    }
    return shown;
}

// With QUILLON_TEST_SHOTS naming a folder, the widget's picture is written there as name.png, for a
// person to look at.
inline void saveShot(QWidget& widget, const char* name) {
    const QByteArray folder = qgetenv("QUILLON_TEST_SHOTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(folder));
        widget.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromLatin1(name) + ".png"), "PNG");
    }
}

}  // namespace dialogtest
