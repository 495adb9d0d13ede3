// CCanvasPromptRule: whether and where an empty diagram shows its prompt (a 1700 x 100 box centred in
// the window), and the flag that keeps it away for the life of the view once it was refused.
#pragma once

class CCanvasPromptRule {
public:
    static constexpr int Width = 1700;
    static constexpr int Height = 100;

    // The client rectangle in document units (y upwards). True with the box's top-left corner when
    // the prompt is to be made; a window too narrow or too low sets the done flag, after which the
    // prompt never comes, not even in a window that was enlarged.
    bool Place(int left, int top, int right, int bottom, int& x, int& y);
    bool IsDone() const { return m_done; }
    // The diagram is no longer empty.
    void SetDone() { m_done = true; }

private:
    bool m_done = false;
};
