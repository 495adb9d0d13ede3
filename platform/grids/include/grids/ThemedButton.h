// grids::ThemedButton and grids::ButtonTheme: the toolkit's push button whose look a theme draws,
// with a checked state of its own (set by the program, not by clicks) and its own font.
#pragma once

#include <memory>

#include <QtGui/QColor>
#include <QtWidgets/QPushButton>

class QPainter;

namespace grids {

class ThemedButton;

// The drawing of a button, in two hooks the program may override; the defaults draw a flat face
// with the text centred.
class ButtonTheme {
public:
    // Drawing states.
    enum State : unsigned { Normal = 0, Checked = 1, Disabled = 2, Pressed = 4, Hover = 8 };

    virtual ~ButtonTheme() = default;
    // Draws the face; true when the background is fully drawn.
    virtual bool DrawBackground(QPainter& painter, const ThemedButton& button, QRect rect);
    virtual void DrawButtonText(QPainter& painter, const ThemedButton& button, QRect rect, unsigned state);

    // The toolkit's colours: face, the three 3-D edges (light, shadow, dark shadow) and the
    // colour manager's table (16 is the line that parts a tab from the pane above).
    virtual QColor FaceColor(const ThemedButton& button) const;
    virtual QColor EdgeColor(const ThemedButton& button, int edge) const;
    static QColor ManagerColor(int index);
    // The text colour for a drawing state: grey when disabled.
    virtual QColor TextColor(const ThemedButton& button, unsigned state) const;
};

class ThemedButton : public QPushButton {
    Q_OBJECT

public:
    explicit ThemedButton(const QString& text, QWidget* parent = nullptr);
    ~ThemedButton() override;

    // The button takes the theme; none draws the default theme.
    void SetTheme(std::unique_ptr<ButtonTheme> theme);
    ButtonTheme* GetTheme() const { return m_theme.get(); }
    // The checked state the theme reads; a click does not change it.
    void SetCheckedState(bool checked);
    bool GetCheckedState() const { return m_checked; }
    void SetFontEx(const QFont& font) { setFont(font); }
    // The drawing state now (checked, disabled, pressed, hover).
    unsigned DrawingState() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<ButtonTheme> m_theme;
    bool m_checked = false;
};

}  // namespace grids
