// The test hook's record of a dialog: its labelled inputs as text, and its picture.
#include "shell/ui/TestHookDialogRecord.h"

#include <cstdlib>

#include <algorithm>
#include <limits>
#include <vector>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTextEdit>

#include "appframe/ControlLabels.h"
#include "grids/PropertyGrid.h"
#include "shell/ui/TestHookDialogAudit.h"
#include "grids/PropertyGridItem.h"

namespace testhook {
namespace {

// One line of text: line breaks written as "\n".
QString oneLine(QString text) { return text.replace(QLatin1Char('\n'), QStringLiteral("\\n")); }

// The value an input shows, or a null text for a widget that is not an input of its own (the edit
// inside a combo or a spin box belongs to it).
QString valueOf(const QWidget& widget) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(&widget)) {
        if (qobject_cast<const QComboBox*>(edit->parentWidget()) != nullptr ||
            qobject_cast<const QAbstractSpinBox*>(edit->parentWidget()) != nullptr) {
            return {};
        }
        // A password stays where it was typed.
        return edit->echoMode() == QLineEdit::Normal ? edit->text() : QStringLiteral("(hidden)");
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(&widget)) {
        return combo->currentText();
    }
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(&widget)) {
        return spin->text();
    }
    if (const auto* text = qobject_cast<const QTextEdit*>(&widget)) {
        return oneLine(text->toPlainText());
    }
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(&widget)) {
        return oneLine(text->toPlainText());
    }
    // A list of check boxes: its ticked entries, in list order.
    if (const auto* list = qobject_cast<const QListWidget*>(&widget);
        list != nullptr && list->count() > 0 && list->item(0)->data(Qt::CheckStateRole).isValid()) {
        QStringList ticked;
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->checkState() == Qt::Checked) {
                ticked.append(list->item(i)->text());
            }
        }
        return ticked.join(QLatin1Char(','));
    }
    // A property grid: the captions of its categories' rows.
    if (const auto* grid = qobject_cast<const grids::PropertyGrid*>(&widget)) {
        QStringList rows;
        for (int c = 0; c < grid->categoryCount(); ++c) {
            for (int i = 0; i < grid->category(c)->childCount(); ++i) {
                rows.append(grid->category(c)->child(i)->caption());
            }
        }
        return rows.join(QLatin1Char(','));
    }
    // A text the user can select but not change, as a dialog shows a fact beside its label.
    if (const auto* shown = qobject_cast<const QLabel*>(&widget);
        shown != nullptr && shown->buddy() == nullptr && (shown->textInteractionFlags() & Qt::TextSelectableByMouse) != 0) {
        return oneLine(shown->text());
    }
    if (qobject_cast<const QCheckBox*>(&widget) != nullptr || qobject_cast<const QRadioButton*>(&widget) != nullptr) {
        return static_cast<const QAbstractButton&>(widget).isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
    }
    return {};
}

// The label of an input: its buddy label, its accessible name, its own text for a check box or a
// radio button, else the nearest label that ends left of it and shares its row.
QString labelOf(const QDialog& dialog, const QWidget& input, const std::vector<const QLabel*>& labels) {
    for (const QLabel* label : labels) {
        if (label->buddy() == &input) {
            return appframe::labelName(label->text());
        }
    }
    if (!input.accessibleName().trimmed().isEmpty()) {
        return input.accessibleName().trimmed();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&input)) {
        return appframe::labelName(button->text());
    }
    const QRect place(input.mapTo(&dialog, QPoint(0, 0)), input.size());
    const QLabel* nearest = nullptr;
    int distance = std::numeric_limits<int>::max();
    for (const QLabel* label : labels) {
        const QRect at(label->mapTo(&dialog, QPoint(0, 0)), label->size());
        const int gap = place.left() - at.right();
        if (gap >= 0 && gap < distance && at.center().y() >= place.top() && at.center().y() <= place.bottom()) {
            nearest = label;
            distance = gap;
        }
    }
    return nearest != nullptr ? appframe::labelName(nearest->text()) : QString();
}

}  // namespace

QString DialogRecord(const QDialog& dialog) {
    std::vector<const QLabel*> labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->isVisibleTo(&dialog) && !label->text().trimmed().isEmpty()) {
            labels.push_back(label);
        }
    }
    struct Line {
        QPoint at;
        QString text;
    };
    std::vector<Line> lines;
    for (const QWidget* widget : dialog.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&dialog)) {
            continue;
        }
        const QString value = valueOf(*widget);
        if (value.isNull()) {
            continue;
        }
        const QString label = labelOf(dialog, *widget, labels);
        if (!label.isEmpty()) {
            lines.push_back({widget->mapTo(&dialog, QPoint(0, 0)), label + QLatin1Char('=') + value});
        }
    }
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
        return a.at.y() != b.at.y() ? a.at.y() < b.at.y() : a.at.x() < b.at.x();
    });
    QString record = QString::fromUtf8(dialog.metaObject()->className()) + QStringLiteral(": ") + dialog.windowTitle();
    for (const Line& line : lines) {
        record += QLatin1Char('\n') + line.text;
    }
    return record;
}

QWidget* LabelledInput(QDialog& dialog, const QString& label) {
    std::vector<const QLabel*> labels;
    for (const QLabel* shown : dialog.findChildren<QLabel*>()) {
        if (shown->isVisibleTo(&dialog) && !shown->text().trimmed().isEmpty()) {
            labels.push_back(shown);
        }
    }
    for (QWidget* widget : dialog.findChildren<QWidget*>()) {
        if (widget->isVisibleTo(&dialog) && !valueOf(*widget).isNull() && labelOf(dialog, *widget, labels) == label) {
            return widget;
        }
    }
    return nullptr;
}

void KeepDialog(const QDir& folder, QDialog& dialog) {
    if (std::getenv("QUILLON_TEST_HOOK_AUDIT") != nullptr) {
        AuditDialog(folder, dialog);
    }
    QFile file(folder.filePath(QStringLiteral("dialogs.txt")));
    if (file.open(QIODevice::Append)) {
        file.write(DialogRecord(dialog).toUtf8());
        file.write("\n--\n");
    }
    const QString name = QString::fromUtf8(dialog.metaObject()->className());
    dialog.grab().save(folder.filePath(QStringLiteral("dialog-%1.png").arg(name)), "PNG");
}

}  // namespace testhook
