// CTabbedColorDlg: the designer's colour dialog, "Colors", over the colour picker of the grids.
#pragma once

#include "lists/model/NamedColors.h"
#include "dialogs/ui/QuillonBaseDlg.h"

class CQNServerConnection;
class QLabel;
namespace grids {
class ColorPicker;
}

// The colour stands both as a COLORREF and as colour text (a named colour's name, else "#RRGGBB"),
// kept in step: a chosen colour takes its name when it has one. For now the dialog is the least of
// it: the named colours as the picker's palette, the picker's other-colour entry for any other.
class CTabbedColorDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDC_PICKER = 1498;

    CTabbedColorDlg(CQNServerConnection* connection, const kestrel::WideString& colorText, QWidget* parent = nullptr);

    const kestrel::WideString& GetColorString() const { return m_colorText; }
    COLORREF GetSelectedColor() const { return m_color; }
    void SetTitle(const kestrel::WideString& title) { m_title = title; }
    grids::ColorPicker* GetPicker() const { return m_picker; }

    // The colour from the colour text: a named colour's entry, else the text trimmed and read as
    // "#RRGGBB" (0 when it does not start with "#").
    void UpdateRGBColor();
    // The colour text from the colour: its name when it is a named colour, else "#RRGGBB".
    void UpdateStringColor();

protected:
    bool OnInitDialog() override;

private:
    void showColor();

    kestrel::WideString m_colorText;
    COLORREF m_color = 0;
    kestrel::WideString m_title;
    grids::ColorPicker* m_picker;
    QLabel* m_text;
};
