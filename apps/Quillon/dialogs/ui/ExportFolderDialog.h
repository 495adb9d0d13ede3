// CExportFolderDialog: the folder chooser of exports and imports, with a "Save As Type:" list under
// the folders when the caller gives export types.
#pragma once

#include <QtCore/QRect>
#include <QtCore/QStringList>

#include "dialogs/ui/SubClassWnd.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class QComboBox;
class QFileDialog;
class QLabel;
class QWidget;

class CExportFolderDialog {
public:
    static constexpr int IDC_EXPORT_TYPE = 121;
    // The gap between the type row and what it borders, and between its label and its list.
    static constexpr int FrameGap = 10;

    explicit CExportFolderDialog(QWidget* parent);

    void SetTitle(const kestrel::WideString& title) { m_title = title; }
    // The types are copied; none leaves the chooser without the list.
    void SetExportTypes(const kestrel::Array<kestrel::WideString>& types);
    // 1 when the user chose a folder, else 2; starts in the current directory.
    int DoModal();
    const kestrel::WideString& GetFolderPath() const { return m_folder; }
    // The type chosen in the list; 0 when no types were set.
    int GetExportTypeIndex() const { return m_typeIndex; }

    // The frames of the type row, in the chooser's coordinates, from the chooser's width and its
    // accepting button: the label at the left (as wide as its text), the list after it to 10 pixels
    // from the right edge, both 10 pixels above the button; the folders end 10 pixels above them.
    struct ControlFrames {
        QRect label;
        QRect list;
        QRect tree;
        int minimumWidth = 0;
    };

private:
    // Sees the chooser's events while it runs with types: after each pass of its layout the type
    // row goes back under the folders, and the chooser may not get narrower than its last layout.
    class BrowserHook : public xxSubClassWnd {
    public:
        explicit BrowserHook(CExportFolderDialog& owner) : m_owner(owner) {}
        bool HandleMessage(QEvent* event) override;

    private:
        CExportFolderDialog& m_owner;
    };

    // The label and the list in the chooser (throws "Could not create folder browser." when its
    // folders are not found).
    void InitializeCustomControls(QFileDialog& dialog);
    ControlFrames CalculateControlFrames() const;
    void OnSize();

    QWidget* m_parent;
    kestrel::WideString m_title;
    QStringList m_types;
    kestrel::WideString m_folder;
    int m_typeIndex = 0;
    QFileDialog* m_browser = nullptr;
    QWidget* m_tree = nullptr;
    QComboBox* m_typeList = nullptr;
    QLabel* m_label = nullptr;
    int m_textWidth = 0;
    int m_textHeight = 0;
    int m_minimumWidth = 0;
    BrowserHook m_hook{*this};
};
