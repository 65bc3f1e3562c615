#pragma once
// How the results of the user interface's requests travel back: the application shell supplies
// its completion callback, the record that callback expects and its notice line, so that the
// folders issuing requests (drive views, contacts) never depend on the shell.

#include <json/json.h>

#include <string>

struct UiDelivery {
    // The completion callback of every request (the shell's PostToUiThread) ...
    void (*complete)(Json::Value& result, void* record) = nullptr;
    // ... with the record it expects for a handler and its context (a UiCallbackRecord), and how
    // to free the context should the result be dropped before its handler runs (null: nothing).
    void* (*record)(void (*handler)(Json::Value& result, void* context), void* context,
                    void (*release)(void* context)) = nullptr;
    // Shows a notice of a kind (1 success, 3 failure) to the user (a 2024 notice).
    void (*notify)(int kind, const std::wstring& text) = nullptr;

    bool CanRequest() const { return complete && record; }
};

inline constexpr int kUiNoticeSuccess = 1;
inline constexpr int kUiNoticeFailure = 3;
