#pragma once
// A stand-in main window for the shell tests: hands results (2027) to the delivery like the real
// one and keeps the notices (2024) it is sent.

#include "duilib/ui_test_support.h"
#include "shell/UiResultDelivery.h"

#include <string>
#include <utility>
#include <vector>

namespace shelltest {

using Notices = std::vector<std::pair<int, std::wstring>>;

// What a main window does with 2027 and 2024: runs the result's handler, keeps the notice. False
// for any other message.
inline bool HandleDelivery(DuiLib::UINT msg, DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, Notices& notices) {
    if (msg == WM_UI_NOTICE) {
        if (auto text = TakeNoticeText(lParam)) notices.emplace_back(static_cast<int>(wParam), *text);
        return true;
    }
    if (msg != WM_UI_RESULT) return false;
    HandleUiResult(wParam, lParam);
    return true;
}

class ResultWindow : public uitest::TestWindow {
public:
    ResultWindow() : TestWindow(L"<Window size='100,60'><Control/></Window>") {}
    DuiLib::LRESULT HandleCustomMessage(DuiLib::UINT msg, DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                        bool& handled) override {
        handled = HandleDelivery(msg, wParam, lParam, notices);
        return handled ? 0 : TestWindow::HandleCustomMessage(msg, wParam, lParam, handled);
    }
    Notices notices;
};

}  // namespace shelltest
