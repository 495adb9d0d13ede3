// The folder the designer's file dialogs start in, and the one they keep for next time.
#include "core/ui/FileDialogFolder.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

#include "core/model/RegistryKeys.h"
#include "zqcore/Settings.h"

namespace filedialogfolder {

namespace {

// Keep stores a folder as one text setting in the Options section, and StartFolder reads it back
// and checks it against the disk at each call. Both must use the same section key and name, or the
// kept folder is not found.
constexpr const char16_t* kSetting = u"FileDialogInitDir";

kestrel::WideString folderOptionsKey() { return CQNRegistryKeys::GetInstance().GetSectionKey(u"Options"); }

}  // namespace

QString StartFolder() {
    zqSettingValue value;
    if (zqSettings::GetValue(folderOptionsKey().c_str(), kSetting, value) && !value.text.empty()) {
        const QString kept = QString::fromStdU16String(value.text);
        // A kept folder that is gone falls through to the documents folder, but the setting stays,
        // so it counts again once the folder is back.
        if (QFileInfo(kept).isDir()) {
            return kept;
        }
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) {
        return documents;
    }
    return QDir::homePath();
}

void Keep(const QString& folder) {
    zqSettings::SetValue(folderOptionsKey().c_str(), kSetting, zqSettingValue::ofText(folder.toStdU16String()));
}

}  // namespace filedialogfolder
