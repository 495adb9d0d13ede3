// appframe::labelControls: the label that names each input of a dialog.
#include "appframe/ControlLabels.h"

#include <algorithm>
#include <limits>
#include <vector>

#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QAbstractSlider>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>

namespace appframe {

namespace {

bool isInput(const QWidget& widget) {
    if (qobject_cast<const QLineEdit*>(&widget) != nullptr) {
        // The edit of a combo or a spin box is named with it.
        const QWidget* parent = widget.parentWidget();
        return qobject_cast<const QComboBox*>(parent) == nullptr && qobject_cast<const QAbstractSpinBox*>(parent) == nullptr;
    }
    return qobject_cast<const QComboBox*>(&widget) != nullptr || qobject_cast<const QAbstractSpinBox*>(&widget) != nullptr ||
           qobject_cast<const QAbstractItemView*>(&widget) != nullptr || qobject_cast<const QTextEdit*>(&widget) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(&widget) != nullptr || qobject_cast<const QAbstractSlider*>(&widget) != nullptr;
}

QRect placeIn(const QWidget& window, const QWidget& widget) { return QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size()); }

// How far a text (a label, a check box) stands from the input it may name: beside it, ending left
// of it on its row; or, after every text beside, just above it and reaching over it (a field is
// often indented under the check box that switches it on). -1: it names none.
constexpr int kAbove = 100000;
int namingDistance(const QRect& text, const QRect& input, int rowHeight) {
    const int beside = input.left() - text.right();
    const int above = input.top() - text.bottom();
    if (beside >= -2 && text.center().y() >= input.top() && text.center().y() <= input.bottom()) {
        return beside;
    }
    if (above >= -2 && above <= rowHeight && text.left() < input.right() && text.right() > input.left()) {
        return kAbove + above;
    }
    return -1;
}

// The one of the texts nearest to the place that may name it, or null.
template <class Text>
Text* nearestNaming(const QWidget& window, const std::vector<Text*>& texts, const QRect& place) {
    Text* nearest = nullptr;
    int best = std::numeric_limits<int>::max();
    for (Text* text : texts) {
        const int distance = namingDistance(placeIn(window, *text), place, text->fontMetrics().height());
        if (distance >= 0 && distance < best) {
            best = distance;
            nearest = text;
        }
    }
    return nearest;
}

// The smallest titled group box whose frame holds the place.
const QGroupBox* frameAround(const QWidget& window, const QRect& place) {
    const QGroupBox* smallest = nullptr;
    for (const QGroupBox* frame : window.findChildren<QGroupBox*>()) {
        const QRect at = placeIn(window, *frame);
        if (!frame->title().trimmed().isEmpty() && at.contains(place) &&
            (smallest == nullptr || at.width() * at.height() < placeIn(window, *smallest).width() * placeIn(window, *smallest).height())) {
            smallest = frame;
        }
    }
    return smallest;
}

}  // namespace

QString withoutMnemonics(const QString& text) {
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
        }
        plain += text[i];
    }
    return plain;
}

QString labelName(const QString& text) {
    QString name = withoutMnemonics(text).simplified();
    if (name.endsWith(QLatin1Char(':'))) {
        name.chop(1);
    }
    return name.trimmed();
}

void nameInputs(QWidget& area, const QString& name) {
    for (QWidget* input : area.findChildren<QWidget*>()) {
        if (isInput(*input) && input->accessibleName().isEmpty()) {
            input->setAccessibleName(name);
        }
    }
}

void labelControls(QWidget& window) {
    std::vector<QLabel*> free;
    std::vector<const QWidget*> named;
    std::vector<QCheckBox*> boxes;
    for (QCheckBox* box : window.findChildren<QCheckBox*>()) {
        if (box->window() == &window && !box->text().trimmed().isEmpty()) {
            boxes.push_back(box);
        }
    }
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (label->buddy() != nullptr) {
            named.push_back(label->buddy());
        } else if (label->window() == &window && !label->text().trimmed().isEmpty() && label->pixmap().isNull()) {
            free.push_back(label);
        }
    }
    for (QWidget* input : window.findChildren<QWidget*>()) {
        if (input->window() != &window || !isInput(*input) || !input->accessibleName().isEmpty() ||
            std::find(named.begin(), named.end(), input) != named.end()) {
            continue;
        }
        const QRect at = placeIn(window, *input);
        QLabel* chosen = nearestNaming(window, free, at);
        if (chosen == nullptr) {
            // Without a label of its own: the check box that switches it on beside or just above
            // it ("Limit the lines to: [ ]"), else the titled frame around it, names it.
            if (const QCheckBox* box = nearestNaming(window, boxes, at)) {
                input->setAccessibleName(labelName(box->text()));
            } else if (const QGroupBox* frame = frameAround(window, at)) {
                input->setAccessibleName(labelName(frame->title()));
            }
            continue;
        }
        chosen->setBuddy(input);
        // Assistive technologies read a buddy as the name of an edit box or a drop-down list only,
        // and only among the input's siblings: the name is given as well.
        input->setAccessibleName(labelName(chosen->text()));
        free.erase(std::find(free.begin(), free.end(), chosen));
    }
}

}  // namespace appframe
