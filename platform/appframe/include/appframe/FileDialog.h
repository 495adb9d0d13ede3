// appframe::FileDialog: a file dialog run modally, or answered without a modal loop.
#pragma once

#include <functional>
#include <optional>

#include <QtCore/QStringList>

class QFileDialog;

namespace appframe {

// Runs the caller's dialog (title, folder, filters and mode set up as it needs) and answers the
// files chosen; empty when the user cancels.
//
// An answerer, when set, is asked first: a list it answers is taken as the user's choice and no
// dialog shows (so that a test's path is taken whole, whatever the machine's load); no answer lets
// the dialog run as usual. UI thread only.
class FileDialog {
public:
    // A dialog of Qt's own widgets shows its texts whole (fitToTexts) first.
    static QStringList exec(QFileDialog& dialog);
    // The detail view's columns as wide as what they show (the name column taking the rest) and
    // the dialog wide enough for a folder's path in its look-in list.
    static void fitToTexts(QFileDialog& dialog);

    using Answerer = std::function<std::optional<QStringList>(const QFileDialog&)>;
    // Sets the answerer from now on (empty: none); returns the one there was.
    static Answerer setAnswerer(Answerer answerer);
};

}  // namespace appframe
