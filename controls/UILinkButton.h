#pragma once
// A text link: underlined under the pointer, sends "click", and slides a new text in from above
// (the old one leaves below) when its text changes.
#include "duilib/UILabel.h"

namespace DuiLib {

class CLinkButtonUI : public CLabelUI {
public:
    // The animation moves one pixel per tick of this timer.
    static constexpr UINT kSlideTimerId = 33;
    static constexpr UINT kSlideTimerMs = 50;

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(std::wstring_view name) override;
    UINT GetControlFlags() const override;

    // Starts the slide to `text` unless it is already the text shown or on its way.
    void SetText(const CDuiString& text) override;
    bool Activate() override;
    void SetEnabled(bool enable = true) override;
    void DoEvent(TEventUI& event) override;
    SIZE EstimateSize(SIZE available) override;
    void PaintText(HDC hDC) override;

    bool IsHot() const { return m_state & UISTATE_HOT; }
    bool IsSliding() const { return m_slideOffset >= 0; }
    int GetSlideOffset() const { return m_slideOffset; }
    const CDuiString& GetNextText() const { return m_nextText; }
    // The part of the control the text covers: its natural width plus padding, full height.
    RECT GetTextArea() const;

private:
    void AdvanceSlide();
    void SetHot(bool hot);
    void DrawTextAt(HDC hDC, const CDuiString& text, RECT area, DWORD color, bool underline);

    UINT m_state = 0;
    int m_slideOffset = -1;
    CDuiString m_nextText;
};

}  // namespace DuiLib
