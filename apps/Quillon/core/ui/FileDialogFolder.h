// The folder the designer's file dialogs start in, and the one they keep for next time.
#pragma once

#include <QtCore/QString>

namespace filedialogfolder {

// The folder of the last file chosen in a file dialog of the designer (the "FileDialogInitDir"
// option) while it exists; else the user's documents folder, else the home folder: never the
// folder the program happened to start in.
QString StartFolder();
// Keeps the folder for the next dialog.
void Keep(const QString& folder);

}  // namespace filedialogfolder
