// The export of database items into a folder on disk, one XML file per item, with one answer to
// "the file exists" carried through a whole run; and the writing of one such file.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class CQNServerConnection;
struct ComponentDefStruct;

// The answer of one export run, passed from file to file.
namespace ExportAnswer {
constexpr int WriteWithoutCheck = 0;  // the file dialog asked already
constexpr int Cancelled = 1;          // stop everything
constexpr int Ask = 2;                // ask when the file exists
constexpr int Skipped = 3;            // the last one was skipped; ask again
constexpr int SkipAll = 4;
constexpr int OverwriteAll = 6;
}  // namespace ExportAnswer

// The questions and messages of an export; the dialogs answer them in the program.
class iExportPrompter {
public:
    virtual ~iExportPrompter() = default;
    // The file-exists dialog with the file's base name: false when it was left without OK; else
    // the choice (1421 rename with the typed name, 1422 skip, 1423 skip all, 1424 overwrite, 1425
    // overwrite all).
    virtual bool AskFileExists(const kestrel::WideString& baseName, const kestrel::WideString& message, int& choice,
                               kestrel::WideString& newName) = 0;
    // The rename dialog: false when left without OK, else the new name.
    virtual bool AskNewName(const kestrel::WideString& name, const kestrel::WideString& message,
                            kestrel::WideString& newName) = 0;
    virtual void ShowError(const kestrel::WideString& text) = 0;
    // The main window's status line.
    virtual void ShowStatus(const kestrel::WideString& text) = 0;
};

// One loaded item ready to be written: its XML and the name it is validated under.
class iExportedItem {
public:
    virtual ~iExportedItem() = default;
    virtual void WriteXml(kestrel::Array<unsigned char>& bytes) const = 0;
    virtual kestrel::WideString GetValidationName() const = 0;
};

namespace ExportFiles {

using Bytes = kestrel::Array<unsigned char>;
// Writes the bytes as the file, whole or not at all; false when it could not be written.
using FileWriter = std::function<bool(const kestrel::WideString& path, const Bytes& bytes)>;
// The item loaded from its server; null when the server yields none. Failures throw.
using ItemLoader = std::function<std::unique_ptr<iExportedItem>(CQNServerConnection& connection,
                                                                 const ComponentDefStruct& record)>;

constexpr int ChoiceRename = 1421;
constexpr int ChoiceSkip = 1422;
constexpr int ChoiceSkipAll = 1423;
constexpr int ChoiceOverwrite = 1424;
constexpr int ChoiceOverwriteAll = 1425;

// Why the export file dialog refuses the component name typed into it; empty when it is taken.
kestrel::WideString NameRefusal(const kestrel::WideString& name);

// The file a path names once its base name lost "\" and "/": the folder, the base name and its
// standard XML extension (".xml" for a name without one).
kestrel::WideString TargetOf(const kestrel::WideString& filePath);
// The question of the file-exists dialog about the target.
kestrel::WideString ExistsMessage(const kestrel::WideString& target);

// One item's file: with the answer 0 or 6 written at once; else an existing target is asked
// about (rename, skip, overwrite, for all), the answer updated. A file that cannot be written is
// reported ("Unable to Export <target> open failed.") and left as it was.
void WriteOut(const kestrel::WideString& filePath, const Bytes& xml, int& answer, iExportPrompter& prompter,
              const FileWriter& write);

// The items into the folder, each below it by its database path without the base path's folder
// part. Another user's owner-access-only items, items the server yields none for and items the
// export validation refuses are skipped. False when the run was cancelled (the answer is then 1)
// or there is no connection; failures pass on.
bool Run(const std::vector<ComponentDefStruct*>& items, const kestrel::WideString& basePath,
         const kestrel::WideString& targetFolder, int& answer, CQNServerConnection* connection,
         const ItemLoader& load, iExportPrompter& prompter, const FileWriter& write);

}  // namespace ExportFiles
