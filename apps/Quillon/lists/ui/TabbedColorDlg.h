// CTabbedColorDlg: the designer's colour dialog, "Colors": the named colours' swatches on its
// Standard page, an HTML colour picker on its Custom page.
#pragma once

#include "lists/model/NamedColors.h"
#include "dialogs/ui/QuillonBaseDlg.h"

class CQNServerConnection;
class CPropSheetResize;
class CQN_NamedColorsPage;
class CQN_Colors;
class QColor;

// The colour stands both as a COLORREF and as colour text (a named colour's name, else "#RRGGBB"),
// kept in step. The Standard page opens when the colour is one of the table's (entry 0, the button
// face, included), else the Custom page. Leaving the Standard page carries its choice into the
// dialog; leaving the Custom page carries nothing. OK on the Custom page asks the page for its
// colour and the dialog ends when the answer comes. The placement is kept under "ColorDialog" on
// OK and Cancel.
class CTabbedColorDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDC_SHEET_PLACE = 1952;
    static constexpr int StandardPage = 0;
    static constexpr int CustomPage = 1;

    CTabbedColorDlg(CQNServerConnection* connection, const kestrel::WideString& colorText, QWidget* parent = nullptr);
    CTabbedColorDlg(CQNServerConnection* connection, COLORREF color, QWidget* parent = nullptr);
    ~CTabbedColorDlg() override;

    const kestrel::WideString& GetColorString() const { return m_colorText; }
    COLORREF GetSelectedColor() const { return m_color; }
    void SetTitle(const kestrel::WideString& title) { m_title = title; }

    // The pages' answers: a colour (then its text follows), a named colour's name (then its colour).
    void SetSelectedColor(COLORREF color);
    void SetSelectedNamedColor(const kestrel::WideString& name);

    // The colour from the colour text: a named colour's entry, else the text trimmed and read as
    // "#RRGGBB" (0 when it does not start with "#").
    void UpdateRGBColor();
    // The colour text from the colour: its name when it is a named colour, else "#RRGGBB"; the
    // unnamed entry (the button face) is written as "#RRGGBB" too, never as an empty text.
    void UpdateStringColor();

    CPropSheetResize* GetSheet() const { return m_sheet; }
    CQN_NamedColorsPage* GetStandardPage() const { return m_standard; }
    CQN_Colors* GetCustomPage() const { return m_custom; }
    bool IsClosePending() const { return m_closePending; }

    static QColor ToQColor(COLORREF color);
    // The pages lay out their controls in the dialog's units.
    using CQuillonBaseDlg::DluRect;
    kestrel::WideString GetHelpTopic() const override { return kestrel::WideString(u"user\\report\\colors_dialog.htm"); }

    void OnOK() override;
    void OnCancel() override;

protected:
    bool OnInitDialog() override;

private:
    void build(CQNServerConnection* connection);
    void onPageActivated(int index);
    // What pressing the sheet's OK does: the active page's kill-active step.
    void pressSheetOk();
    void closeWithOk();

    kestrel::WideString m_colorText;
    COLORREF m_color = 0;
    kestrel::WideString m_title;
    bool m_closePending = false;
    int m_activeIndex = -1;
    CPropSheetResize* m_sheet = nullptr;
    CQN_NamedColorsPage* m_standard = nullptr;
    CQN_Colors* m_custom = nullptr;
};
