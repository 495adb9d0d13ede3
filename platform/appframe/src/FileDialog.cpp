// appframe::FileDialog: a file dialog run modally, or answered without a modal loop.
#include "appframe/FileDialog.h"

#include <algorithm>

#include <QtGui/QScreen>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTreeView>

namespace appframe {

namespace {

// About as many characters as a folder's path takes in the look-in list, at the dialog's font.
constexpr int kPathCharacters = 120;

FileDialog::Answerer& answererOfDialogs() {
    static FileDialog::Answerer answerer;
    return answerer;
}

}  // namespace

void FileDialog::fitToTexts(QFileDialog& dialog) {
    // The detail view's size, type and date columns as wide as what they show, the name taking
    // the rest; the view is Qt's own (its object name is its documented handle).
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column) {
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        }
    }
    // The places at the side as wide as their names, the folder's path and its files the rest.
    auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
    auto* places = dialog.findChild<QWidget*>(QStringLiteral("sidebar"));
    int wide = dialog.fontMetrics().averageCharWidth() * kPathCharacters;
    if (const QScreen* screen = dialog.screen()) {
        wide = std::min(wide, screen->availableGeometry().width() * 9 / 10);
    }
    if (dialog.width() < wide) {
        dialog.resize(wide, std::max(dialog.height(), wide * 2 / 3));
    }
    if (splitter != nullptr && places != nullptr && splitter->count() == 2) {
        const int side = std::min(places->sizeHint().width(), dialog.width() / 4);
        splitter->setSizes({side, std::max(1, dialog.width() - side)});
    }
}

QStringList FileDialog::exec(QFileDialog& dialog) {
    // A copy: the answerer may set another one while it runs.
    const Answerer answerer = answererOfDialogs();
    if (answerer) {
        if (std::optional<QStringList> chosen = answerer(dialog)) {
            return *chosen;
        }
    }
    // A dialog of the desktop's own lays itself out and has none of Qt's widgets to fit.
    fitToTexts(dialog);
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    return dialog.selectedFiles();
}

FileDialog::Answerer FileDialog::setAnswerer(Answerer answerer) {
    Answerer previous = std::move(answererOfDialogs());
    answererOfDialogs() = std::move(answerer);
    return previous;
}

}  // namespace appframe
