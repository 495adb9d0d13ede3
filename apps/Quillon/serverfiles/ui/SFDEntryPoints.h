// SFD: how the rest of the designer runs the server file dialog. Each function builds the purpose
// it needs, runs it and, on OK, replaces what the out paths held with the choice; on Cancel they
// are left as they were. Failures pass on with the class "SFD" and the function's name.
#pragma once

#include <string>
#include <vector>

class CLinkNode;
class CQNServerConnection;
class QWidget;

namespace SFD {

// Files the server can read; local files it cannot reach are uploaded first.
// A title given replaces the dialog's own; single allows one file only; serverOnly offers the
// server's files alone (nothing is uploaded).
bool GetSources(CQNServerConnection* connection, const std::u16string& initialPath, bool localOnly, const std::vector<std::u16string>& current,
                std::vector<std::u16string>& paths, QWidget* parent = nullptr, const std::u16string& title = {},
                bool single = false, bool serverOnly = false);
// The same for a component of the diagram: its Preview picks the data properties the component
// keeps, handed back in properties ("" when every one is kept, "-" when none is).
bool GetSources(CQNServerConnection* connection, const std::u16string& initialPath, bool localOnly, CLinkNode* node,
                const std::vector<std::u16string>& current, std::vector<std::u16string>& paths, std::u16string& properties,
                QWidget* parent = nullptr);
// One destination file, on this machine when local is set, else on the server.
bool GetDestinations(CQNServerConnection* connection, const std::u16string& initialPath, bool local, const std::vector<std::u16string>& current,
                     std::vector<std::u16string>& paths, QWidget* parent = nullptr);
bool GetDirectory(CQNServerConnection* connection, const std::u16string& initialPath, bool local, const std::vector<std::u16string>& current,
                  std::vector<std::u16string>& paths, QWidget* parent = nullptr);
// Shows a new modeless browser, which replaces any that is open; true when its window is shown.
bool OpenFileBrowser(CQNServerConnection* connection, const std::u16string& initialPath, bool localOnly,
                     QWidget* parent = nullptr);
// Closes the browser that is open, if any.
void CloseFileBrowser();
// Copies the local files into a server folder the user chooses; paths holds the uploaded copies.
bool UploadFiles(CQNServerConnection* connection, const std::u16string& initialFolder, const std::vector<std::u16string>& files, std::vector<std::u16string>& paths,
                 QWidget* parent = nullptr);

}  // namespace SFD
