// CPropPageDataTypes: the "Ports and Icon" page of the component definition editor: the icon of a
// component in a diagram, and for each port its allowable data types and a comment.
#pragma once

#include "definitions/ui/ProportionalLayout.h"
#include "definitions/ui/QNPropertyPage.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class CComponentIconMgr;
class CLinkNode;
class CMultiImageStatic;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The page only holds values: the editor hands the stored texts in before the page shows and reads
// the results back on its OK. A port is active exactly when it has a data type; a port with links
// keeps its types. The types offered are "Generic" and the primary server's data record types, read
// once per process.
class CPropPageDataTypes : public CQN_PropertyPage {
    Q_OBJECT

public:
    using Texts = kestrel::Array<kestrel::WideString>;

    // icons: the program's icon manager; none lists no icons.
    CPropPageDataTypes(CLinkNode& node, CComponentIconMgr* icons, QWidget* parent = nullptr);
    ~CPropPageDataTypes() override;

    void Initialize(const kestrel::WideString& inputTypes, const kestrel::WideString& inputComment,
                    const kestrel::WideString& passTypes, const kestrel::WideString& passComment,
                    const kestrel::WideString& failTypes, const kestrel::WideString& failComment);
    // False while the page has no controls; active: the port has a type ("None" is stored for none).
    // A port the user left alone keeps its state and its stored types (in the page's spelling), so
    // that opening the editor turns no port off.
    bool ExtractPortTypes(int port, kestrel::WideString& types, bool& active) const;
    kestrel::WideString ExtractPortComment(int port) const;
    // False while the page has no controls or the chosen icon is unknown.
    bool GetSelectedIconName(kestrel::WideString& name) const;

    // The data type dialog of the port; its choice replaces the port's types.
    void OnClickTypes(int port);
    // An emptied port with links keeps its links: the user is told.
    void ValidatePort(int port);

    QListWidget* TypeList(int port) const;
    QPushButton* TypesButton(int port) const;
    QLineEdit* CommentEdit(int port) const;
    // The port's picture beside the icon preview, shown while the port is on, and its picture on
    // the port's group.
    QLabel* PortPicture(int port) const;
    QLabel* GroupPicture(int port) const;
    QComboBox* IconCombo() const { return m_icons; }
    CMultiImageStatic* Preview() const { return m_preview; }
    // The choices of the data type dialogs (read once per process; "Generic" without a server).
    static const Texts& TypeChoices();

    kestrel::WideString GetHelpTopic() const override;
    QWidget* MainControl() const override;

protected:
    void OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct PortState {
        Texts types;
        kestrel::WideString comment;
        bool active = false;
        bool links = false;
        // The user chose the types in the data type dialog.
        bool edited = false;
        // The types as stored, for a port the user leaves alone.
        Texts stored;
        QListWidget* list = nullptr;
        QPushButton* button = nullptr;
        QLineEdit* edit = nullptr;
        QGroupBox* group = nullptr;
        QLabel* picture = nullptr;
        QLabel* groupPicture = nullptr;
    };
    void loadIcons();
    void placeControls(QLabel* prompt, QGroupBox* const (&groups)[3]);
    void fillList(int port);
    // The pictures beside the preview, and those on the groups after the caption.
    void placePortPictures();
    // Each group's picture sits on the group's frame line; its left edge stays.
    void repositionGroupPictures();
    // Whether the port is on as the page stands: what the user chose, else as the node has it.
    bool portOn(int port) const;
    void showPortPicture(int port);

    CLinkNode& m_node;
    CComponentIconMgr* m_iconManager;
    PortState m_ports[3];
    QComboBox* m_icons = nullptr;
    CMultiImageStatic* m_preview = nullptr;
    bool m_iconKnown = false;
    CProportionalLayout m_layout;
};
