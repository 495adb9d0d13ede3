// The server file dialog's adapter as the application's download task and drag source take a server
// file adapter, and the local programs it starts: no shell is involved, the desktop opens the file.
#pragma once

#include <QtCore/QString>

#include "serverfiles/model/SFDAdapter.h"
#include "shell/model/DownloadFileTask.h"

class QWidget;

class CSFDServerFiles : public iServerFileAdapter {
public:
    explicit CSFDServerFiles(CSFDAdapter& adapter) : m_adapter(adapter) {}

    void CopyFromServer(const char16_t* source, const char16_t* target, iFileData::iStatus* status) override;
    // The desktop's program for the file's type; OpenWith when there is none.
    void OpenFile(const char16_t* target, bool associatedProgram) override;
    void ReadFile(const char16_t* path, kestrel::Array<unsigned char>& bytes) override;

    // "Open With...": no program chooser is asked for; the user is told where the file is, to open
    // it with the program of their choice.
    static void OpenWith(const QString& path, QWidget* parent = nullptr);

private:
    CSFDAdapter& m_adapter;
};

// The dialog's error box: the text, cut to 1023 characters, with an OK button.
void ShowSFDError(QWidget* parent, const QString& text);
