// The export of database items into a folder: the file of each item, the question about an
// existing file and the answer that the run carries from file to file.
#include "dialogs/model/ExportFiles.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "connection/model/ComponentDefStruct.h"
#include "connection/model/ProtocolValidator.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "connection/model/ValidationResults.h"
#include "connection/model/WyvNetUtils.h"
#include "dialogs/model/ExportPaths.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqcore/File.h"

namespace ExportFiles {

namespace {

constexpr const char16_t* kExportFilesClass = u"CImportExportHelper";

// A text without a buffer becomes an empty string here, because building a std::u16string from a
// null pointer is undefined.
std::u16string exportUnits(const kestrel::WideString& text) {
    return text.c_str() != nullptr ? std::u16string(text.c_str()) : std::u16string();
}

// The folder part of a path, without its last delimiter; empty for a bare name.
std::u16string folderOf(const std::u16string& path) {
    const std::size_t slash = path.find_last_of(u"/\\");
    return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash);
}

// Splits at the same delimiter as folderOf, so the two parts belong together: "out/Wash.xml" gives
// "out" and "Wash.xml".
std::u16string nameOf(const std::u16string& path) {
    const std::size_t slash = path.find_last_of(u"/\\");
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

// The folder, the name's base without "\" and "/", and its standard XML extension.
kestrel::WideString combineTarget(const std::u16string& folder, const kestrel::WideString& name) {
    kestrel::WideString base;
    kestrel::WideString extension;
    CWyvNetUtils::SplitStandardXmlFilename(name, base, extension);
    // Called for its effect on base, not for its answer: with true it takes the slashes out of the
    // name. It must run before the parts are joined, or a slash in the name would act as a folder.
    CWyvNetUtils::IsComponentNameValid(base, true);
    const std::u16string file = exportUnits(base) + exportUnits(extension);
    // An empty folder adds no "/", which would otherwise turn a bare name into a path from the
    // root.
    return kestrel::WideString((folder.empty() ? file : folder + u"/" + file).c_str());
}

bool targetExists(const kestrel::WideString& target) {
    std::error_code error;
    // The overload with an error code does not throw. A path that cannot be examined counts as not
    // existing, so the write is attempted and its failure is what the user hears about.
    return std::filesystem::exists(std::filesystem::path(exportUnits(target)), error);
}

kestrel::WideString openFailedText(const kestrel::WideString& target) {
    kestrel::WideString text;
    text.format(u"Unable to Export %ls open failed.", target.c_str() != nullptr ? target.c_str() : u"");
    return text;
}

bool nameHasSlash(const kestrel::WideString& name) {
    // The check takes a text it may change, so it works on a copy and the caller's name stays as
    // typed; false asks for the verdict only.
    kestrel::WideString copy = name;
    return !CWyvNetUtils::IsComponentNameValid(copy, false);
}

// A name for the file that holds neither "\" nor "/", asked until it does; false when the user
// gave up.
bool askNameWithoutSlash(kestrel::WideString& name, iExportPrompter& prompter) {
    // Each new name is tested again, so a second name with a slash brings the question back, this
    // time quoting that second name.
    while (nameHasSlash(name)) {
        kestrel::WideString message;
        message.format(u"The file are exporting \"%ls\" contains a \"\\\" or a \"/\" in the name. Please enter a new "
                       u"name.\r\n\"",
                       name.c_str());
        kestrel::WideString renamed;
        if (!prompter.AskNewName(name, message, renamed)) {
            return false;
        }
        name = renamed;
    }
    return true;
}

}  // namespace

// The first reason that applies is returned. Placeholder names are compared whole and without
// regard to case: "subprotocol" is refused, while "SubProtocol2" gets past that test.
kestrel::WideString NameRefusal(const kestrel::WideString& name) {
    if (name.isEmpty()) {
        return kestrel::WideString(u"No name found.  Please enter a valid name.");
    }
    for (const char16_t* placeholder : {u"EmptyProtocol", u"SubProtocol", u"New Protocol", u"EmptySubProtocol"}) {
        if (name.equalsNoCase(kestrel::WideString(placeholder))) {
            return kestrel::WideString(u"Illegal name for a component.  Please enter a valid name");
        }
    }
    if (nameHasSlash(name)) {
        return kestrel::WideString(
            u"Illegal name for a component.  A component cannot have a \"\\\" or a \"/\".  Please enter a valid name");
    }
    return {};
}

kestrel::WideString TargetOf(const kestrel::WideString& filePath) {
    const std::u16string path = exportUnits(filePath);
    // The path is split before the name is stripped, so the slashes between folders survive and
    // only the last part is changed.
    return combineTarget(folderOf(path), kestrel::WideString(nameOf(path).c_str()));
}

kestrel::WideString ExistsMessage(const kestrel::WideString& target) {
    kestrel::WideString text(u"IMPORTANT!  The file you are exporting already exists in the following path:\r\n\r\n\"");
    text += target;
    text += u"\"\r\n\r\n";
    text += u"To keep the existing file and export the newer one to the same folder, type a name for the newer file "
            u"in \"Rename file to export\" and then select \"Rename\".\r\n\r\n";
    text += u"To replace the existing file with the newer one, select \"Overwrite\".  ";
    text += u"To bypass this prompt for each file (for replacing multiple files), select \"Overwrite All\".\r\n\r\n";
    text += u"To keep the existing file instead of the newer one, select \"Skip\".  To bypass this prompt for each "
            u"file you do not want to replace (for exporting multiple files), select \"Skip All\".\r\n";
    return text;
}

// The answer is both input and output: the caller passes the same variable for each file, which is
// how "all" choices last for a whole run. The returns inside the guarded block leave this file
// unwritten.
void WriteOut(const kestrel::WideString& filePath, const Bytes& xml, int& answer, iExportPrompter& prompter,
              const FileWriter& write) {
    kestrel::guarded(kExportFilesClass, u"WriteOutComponent", [&] {
        kestrel::WideString target = TargetOf(filePath);
        const std::u16string folder = folderOf(exportUnits(target));
        if (answer != ExportAnswer::WriteWithoutCheck && answer != ExportAnswer::OverwriteAll) {
            // A loop and not a single test, because a new name may exist as well: if "Wash" is
            // renamed to "Rinse" and that file is there too, the user is asked about "Rinse".
            while (targetExists(target)) {
                // Tested only once the target is known to exist, so after "Skip All" files that
                // are not there yet are still written.
                if (answer == ExportAnswer::SkipAll) {
                    return;
                }
                kestrel::WideString base;
                kestrel::WideString extension;
                CWyvNetUtils::SplitStandardXmlFilename(kestrel::WideString(nameOf(exportUnits(target)).c_str()), base,
                                                       extension);
                int choice = 0;
                kestrel::WideString newName;
                if (!prompter.AskFileExists(base, ExistsMessage(target), choice, newName)) {
                    // Leaving the dialog without a choice ends more than this file: Run sees this
                    // value and stops.
                    answer = ExportAnswer::Cancelled;
                    return;
                }
                if (choice == ChoiceRename) {
                    // Giving up on the new name drops this file only. The answer stays as it was,
                    // so the run goes on with the next item.
                    if (!askNameWithoutSlash(newName, prompter)) {
                        return;
                    }
                    // The folder is the one of the first target, so a rename changes the name but
                    // not the place. The new target then goes back to the existence test.
                    target = combineTarget(folder, newName);
                    continue;
                }
                if (choice == ChoiceSkip) {
                    // Neither the test before the loop nor the one for SkipAll matches this value,
                    // so the next existing file is asked about again.
                    answer = ExportAnswer::Skipped;
                    return;
                }
                if (choice == ChoiceSkipAll) {
                    answer = ExportAnswer::SkipAll;
                    return;
                }
                if (choice == ChoiceOverwriteAll) {
                    // Stored before the loop is left: this file is written below, and later files
                    // pass over the existence test altogether.
                    answer = ExportAnswer::OverwriteAll;
                }
                // A choice outside the known five writes nothing and leaves the answer alone, so
                // an existing file is replaced only on an explicit choice.
                if (choice != ChoiceOverwrite && choice != ChoiceOverwriteAll) {
                    return;
                }
                break;
            }
        }
        if (write(target, xml)) {
            kestrel::WideString status(u"Successfully exported ");
            status += target;
            prompter.ShowStatus(status);
        } else {
            // A failed write does not touch the answer, so the remaining items are still exported.
            prompter.ShowError(openFailedText(target));
        }
    });
}

// True means that the run reached its end, not that each item was written: skipped, refused and
// failed items do not change the result. The caller sets the answer before the run; a Cancelled
// left over from an earlier one would end this run after the first item handed to WriteOut.
bool Run(const std::vector<ComponentDefStruct*>& items, const kestrel::WideString& basePath,
         const kestrel::WideString& targetFolder, int& answer, CQNServerConnection* connection,
         const ItemLoader& load, iExportPrompter& prompter, const FileWriter& write) {
    return kestrel::guarded(kExportFilesClass, u"Export", [&] {
        if (connection == nullptr) {
            return false;
        }
        prompter.ShowStatus(kestrel::WideString(u"Ready"));
        std::error_code ignored;
        // An error here does not end the run; the items go on to their own path checks and writes.
        std::filesystem::create_directories(std::filesystem::path(exportUnits(targetFolder)), ignored);
        // Decided once for the whole run. The validator is asked about the rule only for the
        // primary connection; items from others are exported without validation.
        const bool validate = CQNServerList::GetInstance().IsPrimary(connection) &&
                              connection->GetValidator().IsRuleEnabled(CValidationResults::ActionExport, nullptr,
                                                                        connection);
        for (const ComponentDefStruct* item : items) {
            if (item == nullptr || !item->IsOwnerAccessAllowed(false)) {
                continue;
            }
            // A database path that would lead out of the chosen folder is refused.
            const kestrel::WideString file = ExportPaths::ItemFile(targetFolder, basePath, item->path);
            // With target "/out" and base path "\Lib\Wash", the item "\Lib\Wash\Rinse" becomes
            // "/out/Wash/Rinse.qnxml". An empty result has no file to name, so the message shows
            // the database path instead.
            if (file.isEmpty()) {
                prompter.ShowError(openFailedText(item->path));
                continue;
            }
            const std::unique_ptr<iExportedItem> loaded = load(*connection, *item);
            if (!loaded) {
                continue;
            }
            Bytes xml;
            loaded->WriteXml(xml);
            if (validate) {
                // The bytes validated are the same ones written afterwards, so the XML is produced
                // once and not changed in between.
                const int result = connection->GetValidator().Validate(connection, loaded->GetValidationName().c_str(),
                                                                       CValidationResults::ActionExport, xml, false);
                if (result == CProtocolValidator::ResultCancelled) {
                    // Set so that the caller can tell a cancelled run from a missing connection,
                    // which also returns false but leaves the answer alone.
                    answer = ExportAnswer::Cancelled;
                    return false;
                }
                // Only this item is dropped, without a message from here; results other than
                // cancelled and failed go on to the write.
                if (result == CProtocolValidator::ResultFailed) {
                    continue;
                }
            }
            WriteOut(file, xml, answer, prompter, write);
            if (answer == ExportAnswer::Cancelled) {
                return false;
            }
        }
        return true;
    });
}

}  // namespace ExportFiles
