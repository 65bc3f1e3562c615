#include "shell/UiResultDelivery.h"

#include "platform/failure_report.h"

#include <memory>
#include <mutex>

namespace {

// Held across the post, so that clearing the target waits for a post in flight.
std::mutex targetMutex;
DuiLib::HWND target = nullptr;

}  // namespace

void SetUiResultTarget(DuiLib::HWND window) {
    std::lock_guard lock(targetMutex);
    target = window;
}

void PostToUiThread(Json::Value& result, void* record) {
    std::unique_ptr<UiCallbackRecord> owned(static_cast<UiCallbackRecord*>(record));
    if (!owned) return;
    std::lock_guard lock(targetMutex);
    if (!target) return;
    auto copy = std::make_unique<Json::Value>(result);
    if (DuiLib::PostMessage(target, WM_UI_RESULT, reinterpret_cast<DuiLib::WPARAM>(copy.get()),
                            reinterpret_cast<DuiLib::LPARAM>(owned.get()))) {
        // The message owns both now; HandleUiResult frees them.
        (void)copy.release();
        (void)owned.release();
    }
}

void HandleUiResult(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam) {
    // The message parameters carry the pointers PostToUiThread made.
    std::unique_ptr<Json::Value> copy(reinterpret_cast<Json::Value*>(wParam));  // NOLINT(performance-no-int-to-ptr)
    std::unique_ptr<UiCallbackRecord> record(
        reinterpret_cast<UiCallbackRecord*>(lParam));  // NOLINT(performance-no-int-to-ptr)
    if (!copy || !record || !record->handler) return;
    record->release = nullptr;  // the handler owns the context from here
    try {
        record->handler(*copy, record->context);
    } catch (...) {
        // A failing handler must not take the main window's message handling down with it.
        platform::ReportCurrentException("handling a service result");
    }
}

void DropUiResult(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam) {
    delete reinterpret_cast<Json::Value*>(wParam);       // NOLINT(performance-no-int-to-ptr)
    delete reinterpret_cast<UiCallbackRecord*>(lParam);  // NOLINT(performance-no-int-to-ptr)
}

void PostNotice(int kind, const std::wstring& text) {
    std::lock_guard lock(targetMutex);
    if (!target) return;
    auto owned = std::make_unique<std::wstring>(text);
    if (DuiLib::PostMessage(target, WM_UI_NOTICE, static_cast<DuiLib::WPARAM>(kind),
                            reinterpret_cast<DuiLib::LPARAM>(owned.get()))) {
        (void)owned.release();  // the message owns it now; TakeNoticeText frees it
    }
}

std::unique_ptr<std::wstring> TakeNoticeText(DuiLib::LPARAM lParam) {
    return std::unique_ptr<std::wstring>(reinterpret_cast<std::wstring*>(lParam));  // NOLINT(performance-no-int-to-ptr)
}

UiDelivery ShellUiDelivery() {
    return {
        PostToUiThread,
        [](void (*handler)(Json::Value&, void*), void* context, void (*release)(void*)) -> void* {
            return new UiCallbackRecord{handler, context, release};
        },
        PostNotice,
    };
}
