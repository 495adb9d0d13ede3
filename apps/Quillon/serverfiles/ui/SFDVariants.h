// The purposes of the server file dialog: sources (local files the server cannot reach are uploaded
// first), one destination that need not exist, folders, and the server folder an upload goes to.
#pragma once

#include <string>
#include <vector>

#include "serverfiles/ui/SFDDialog.h"

class CLinkNode;
namespace kestrel {
struct iProperty;
}

class CSourceSFD : public CSFDDialog {
    Q_OBJECT

public:
    // With a diagram node whose component keeps properties, Preview picks the properties of the
    // chosen file; they are handed back with the files. A title given replaces the purpose's own;
    // single allows one file only; serverOnly offers the server's files alone, so nothing is uploaded.
    CSourceSFD(CQNServerConnection* connection, const Text& defaultPath, bool localOnly, CLinkNode* linkNode,
               const std::vector<Text>& filesToSelect, QWidget* parent = nullptr, const Text& title = {},
               bool single = false, bool serverOnly = false);

    // On OK, properties holds the properties picked with Preview (or the node's own, kept while the
    // name field still names the file they were picked for).
    int DoModal(std::vector<Text>& paths, Text& properties);
    using CSFDDialog::DoModal;

    // The name field's entries as paths, each flagged when it was found on the other side than the
    // look-in box's; false (reported) when one cannot be found.
    bool GetEnteredFilePaths(std::vector<Text>& paths, std::vector<bool>& otherSide, bool& anyOtherSide);
    void OnOk() override;
    void OnFilePreview() override;

protected:
    bool OnInitDialog() override;

private:
    kestrel::iProperty* m_pKeepProperty = nullptr;
    CLinkNode* m_pLinkNode = nullptr;
    Text m_sChosenProperties;
    Text m_sPreviewedName;
};

class CDestinationSFD : public CSFDDialog {
    Q_OBJECT

public:
    CDestinationSFD(CQNServerConnection* connection, const Text& defaultPath, bool localOnly,
                    const std::vector<Text>& filesToSelect, QWidget* parent = nullptr);

    void OnOk() override;
    // A committed name is the destination (or a folder to enter, or a filter).
    void OnFileNameChange(const Text& text) override;

private:
    void okHandler(const Text& text);
};

class CDirectorySFD : public CSFDDialog {
    Q_OBJECT

public:
    CDirectorySFD(CQNServerConnection* connection, const Text& defaultPath, bool localOnly,
                  const std::vector<Text>& filesToSelect, QWidget* parent = nullptr);

    void OnOk() override;
};

// Copies the local files into the chosen server folder; files copied before a failure stay there.
class CUploadingSFD : public CSFDDialog {
    Q_OBJECT

public:
    static constexpr const char16_t* ReplaceQuestion =
        u"A file with the same name already exists in this location. The file will be replaced. Continue with upload?";

    CUploadingSFD(CQNServerConnection* connection, const Text& defaultPath, const std::vector<Text>& files,
                  QWidget* parent = nullptr);

    void OnOk() override;

private:
    std::vector<Text> m_files;
};
