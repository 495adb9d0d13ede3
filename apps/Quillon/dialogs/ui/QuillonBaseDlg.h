// CQuillonBaseDlg: the base of the designer's dialogs: icon, minimum size, gripper, anchors, help, placement, closing.
#pragma once

#include <functional>

#include <QtCore/QSize>

#include "dialogs/ui/DialogAnchorLayout.h"
#include "dialogs/model/DialogHelp.h"
#include "appframe/BaseDialog.h"
#include "kestrel/BaseString.h"

class QPushButton;

// A dialog serves modal use (DoModal) and modeless use (Create); OK and Cancel differ between the
// two: a modal dialog ends its loop, a modeless one goes away and, when it has a name, posts a
// close notice (ModelessDialogClosed) to the application's main window. Derived dialogs place their
// controls in their constructor (SetTemplateSize and DluRect give them the sizes of their templates
// in dialog units) and fill them in OnInitDialog, which runs once before the dialog is first shown;
// they call the base's OnInitDialog first and add their anchors afterwards.
//
// Style flags: 1 the application icon; 2 the template size is the minimum size; 4 a resize
// gripper; 8 no background erase.
class CQuillonBaseDlg : public appframe::BaseDialog, public iDialogHelp {
    Q_OBJECT

public:
    enum : unsigned {
        StyleAppIcon = 1,
        StyleTemplateMinimum = 2,
        StyleGripper = 4,
        StyleNoErase = 8,
    };
    static constexpr int IDOK = 1;
    static constexpr int IDCANCEL = 2;
    static constexpr int IDHELP = 57670;
    static constexpr int IDAPPLY = 1882;

    // The close notice, posted by value to the main window: the dialog's name and 1 after OK, 2
    // after Cancel.
    struct ModelessDialogClosed {
        kestrel::WideString name;
        int result = 0;
    };

    CQuillonBaseDlg(unsigned templateId, QWidget* parent, unsigned styleFlags,
                    iDialogCloseValidator* validator = nullptr);
    // For dialogs created later with Create: style flags 7, template 0.
    explicit CQuillonBaseDlg(iDialogCloseValidator* validator = nullptr);
    ~CQuillonBaseDlg() override;

    // Runs the dialog modally; IDOK, IDCANCEL or the code it ended with.
    int DoModal();
    // Shows the dialog modeless; false when it is shown already.
    bool Create();
    bool IsModal() const { return m_modal; }
    unsigned GetStyleFlags() const { return m_styleFlags; }
    unsigned GetTemplateId() const { return m_templateId; }
    QSize GetMinTrackSize() const { return m_minTrackSize; }

    // iDialogHelp: asks kind and topic and shows them. Failures pass on with ("CQuillonBaseDlg", "DoHelp").
    void DoHelp() override;
    // Shows the topic unless the dialog's minimum server help version is not met.
    virtual void DoHelp(int helpKind, const kestrel::WideString& topic);

    virtual void OnOK();
    virtual void OnCancel();
    virtual int OnApply();
    virtual void OnClose() { OnCancel(); }
    virtual void OnHelp() { DoHelp(); }
    virtual bool CanClose() { return true; }

    bool AddAnchor(int controlId, int flags);
    bool AddAnchor(QWidget* control, int flags);
    bool RemoveAnchor(int controlId);
    CDialogAnchorLayout& GetAnchorLayout() { return m_anchors; }

    // The placement under the name, below the designer's per-version settings key.
    bool LoadWindowPos(const kestrel::WideString& name);
    bool SaveWindowPos(const kestrel::WideString& name);

    void SetDialogName(const kestrel::WideString& name) { m_dialogName = name; }
    const kestrel::WideString& GetDialogName() const { return m_dialogName; }
    // Code 0 (OK) or 1 (Cancel) of a named dialog posts the close notice; anything else posts nothing.
    virtual void PostCloseNotice(unsigned code);

    QWidget* GetDlgItem(int id) const { return FindDialogItem(this, id); }

    // Where help topics are shown (the designer's browser pane); the application sets it. Without
    // one a topic is only logged.
    using HelpRoute = std::function<void(int helpKind, const kestrel::WideString& topic)>;
    static void SetHelpRoute(HelpRoute route);
    // Shows the topic where the route says, without a minimum version: the help of the designer's
    // windows that are no dialog of this kind (the file dialogs).
    static void ShowHelpTopic(int helpKind, const kestrel::WideString& topic);
    // The minimum-version test of help (by default the connected server's online help version,
    // which tells the user when it is too old); tests replace it.
    using HelpVersionCheck = std::function<bool(const char16_t* requiredVersion)>;
    static HelpVersionCheck SetHelpVersionCheck(HelpVersionCheck check);

protected:
    // Runs once, before the dialog is first shown. Answers true.
    virtual bool OnInitDialog();

    // The template's size in dialog units (the dialog's first size); and a rectangle in them.
    void SetTemplateSize(int widthUnits, int heightUnits);
    QRect DluRect(int x, int y, int width, int height) const;
    // A push button with its identifier; OK, Cancel, Help and Apply are wired to their handlers.
    QPushButton* AddButton(int id, const QString& text, const QRect& rect, bool isDefault = false);
    // Ends the dialog as the framework does, without the checks of OnOK and OnCancel.
    void EndDialog(int result);

    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void helpRequested() override;

private:
    void initialiseOnce();
    void destroyModeless(unsigned closeCode);

    QSize m_minTrackSize;
    unsigned m_styleFlags;
    bool m_modal = false;
    bool m_initialised = false;
    kestrel::WideString m_dialogName;
    unsigned m_templateId;
    CDialogAnchorLayout m_anchors;
    iDialogCloseValidator* m_validator;
};
