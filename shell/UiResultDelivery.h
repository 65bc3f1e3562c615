#pragma once
// Service results reach their handlers on the UI thread: every request of the user interface
// completes through PostToUiThread with a heap UiCallbackRecord as its opaque pointer; the main
// window receives message 2027 and hands it to HandleUiResult.

#include "client/ui_delivery.h"
#include "duilib/UIlib.h"

#include <json/json.h>

#include <memory>
#include <string>

struct UiCallbackRecord {
    void (*handler)(Json::Value& result, void* context) = nullptr;
    void* context = nullptr;  // must stay valid until the handler has run
    // Frees the context when the record goes without its handler having run (a dropped result);
    // a handler that runs frees its context itself.
    void (*release)(void* context) = nullptr;

    ~UiCallbackRecord() {
        if (release && context) release(context);
    }
};

// wParam: a heap copy of the result (Json::Value*); lParam: the UiCallbackRecord*.
inline constexpr DuiLib::UINT WM_UI_RESULT = 2027;

// The window results are posted to: the main window sets itself at its "windowinit" and clears
// the target before its window goes away. Once the clearing call returns, no post reaches it.
void SetUiResultTarget(DuiLib::HWND window);

// The completion callback of every user-interface request (any thread). Takes ownership of
// `record` (a new UiCallbackRecord or null): without a target the result is dropped and the
// record released; otherwise a copy of the result is posted without waiting for the UI thread.
void PostToUiThread(Json::Value& result, void* record);

// The main window's handling of WM_UI_RESULT (UI thread): runs the handler, drops whatever it
// throws, and frees the copy and the record. A message with either pointer null runs no handler.
void HandleUiResult(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam);
// Frees the copy and the record of a WM_UI_RESULT without running the handler (the window goes).
void DropUiResult(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam);

// Message 2024: a notice for the user. wParam: kNoticeSuccess or kNoticeFailure; lParam: a heap
// std::wstring the message owns (senders may be gone before it is shown).
inline constexpr DuiLib::UINT WM_UI_NOTICE = 2024;
inline constexpr int kNoticeSuccess = 1;
inline constexpr int kNoticeFailure = 3;

// Posts a notice of `kind` to the result target (any thread); without a target it is dropped.
void PostNotice(int kind, const std::wstring& text);

// The main window's side of WM_UI_NOTICE: takes the text the message owns (null when absent).
std::unique_ptr<std::wstring> TakeNoticeText(DuiLib::LPARAM lParam);

// The delivery the shell hands to the folders that issue requests: PostToUiThread with a
// UiCallbackRecord, and PostNotice.
UiDelivery ShellUiDelivery();
