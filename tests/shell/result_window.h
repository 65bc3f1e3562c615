#pragma once
// A stand-in main window for the shell tests: hands results (2027) to the delivery like the real
// one and keeps the notices (2024) it is sent.

#include "duilib/ui_test_support.h"
#include "shell/UiResultDelivery.h"

#include <string>
#include <utility>
#include <vector>

namespace shelltest {

class ResultWindow : public uitest::TestWindow {
public:
    ResultWindow() : TestWindow(L"<Window size='100,60'><Control/></Window>") {}
    DuiLib::LRESULT HandleCustomMessage(DuiLib::UINT msg, DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                        bool& handled) override {
        if (msg == WM_UI_NOTICE) {
            handled = true;
            if (auto text = TakeNoticeText(lParam)) notices.emplace_back(static_cast<int>(wParam), *text);
            return 0;
        }
        if (msg != WM_UI_RESULT) return TestWindow::HandleCustomMessage(msg, wParam, lParam, handled);
        handled = true;
        HandleUiResult(wParam, lParam);
        return 0;
    }
    std::vector<std::pair<int, std::wstring>> notices;
};

}  // namespace shelltest
