/*
 * Asks the service for the user's space and shows the answer on progress bars. Both request
 * functions go through AskForSpace and differ in what the reply carries: one borrowed bar pointer,
 * or an owned vector of them. Either handler ends in ShowOnBars, which reads the reply once, posts
 * the notice at most once and fills the bars that are not null.
 */
#include "shell/UsedSpace.h"

#include "client/marlet_client.h"
#include "client/ui_reply.h"
#include "controls/SizeText.h"
#include "shell/UiResultDelivery.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace {

// A number of bytes from a reply member sent as a real or an integer; `fallback` when missing.
std::int64_t Bytes(const Json::Value& result, const char* name, std::int64_t fallback) {
    // The const operator[] gives a null value for a missing member; that is not numeric and so
    // takes the fallback.
    const Json::Value& value = result[name];
    if (!value.isNumeric()) return fallback;
    const double bytes = value.asDouble();
    if (bytes <= 0) return 0;
    // Converting a double outside the int64 range is undefined. The limit lies just below 2^63,
    // about 9.223e18, so values under it fit.
    if (bytes >= 9.2e18) return INT64_MAX;
    return static_cast<std::int64_t>(bytes);
}

struct Space {
    std::int64_t used;
    std::int64_t total;
};

// The space a reply reports; nothing for an error or a service without quota (total 0).
std::optional<Space> ReadSpace(const Json::Value& result) {
    if (!result.isObject() || !result["code"].isIntegral() || result["code"].asLargestInt() != 0) return std::nullopt;
    // A missing total counts as 1 and passes the test below, whereas a reported 0 is turned away.
    const Space space{Bytes(result, "space_used", 0), Bytes(result, "space_total", 1)};
    if (space.total <= 0) return std::nullopt;
    return space;
}

void FillBar(DuiLib::CProgressUI& bar, Space space) {
    bar.SetText(DuiLib::SizeText(static_cast<std::uint64_t>(space.used)) + L"/" +
                DuiLib::SizeText(static_cast<std::uint64_t>(space.total)));
    // The share used, over the bar's own range.
    const long double share =
        space.used >= space.total ? 1.0L : static_cast<long double>(space.used) / static_cast<long double>(space.total);
    const int range = bar.GetMaxValue() - bar.GetMinValue();
    // With a range of 0 to 100, 25 of 200 bytes give a share of 0.125, and the cast cuts 12.5 to
    // 12.
    bar.SetValue(bar.GetMinValue() + static_cast<int>(share * range));
}

void ShowOnBars(const Json::Value& result, std::span<DuiLib::CProgressUI* const> bars) {
    const std::optional<Space> space = ReadSpace(result);
    if (!space) return;
    if (space->used >= space->total) PostNotice(kNoticeFailure, kSpaceFullNotice);
    for (DuiLib::CProgressUI* bar : bars)
        if (bar) FillBar(*bar, *space);
}

using Bars = std::vector<DuiLib::CProgressUI*>;

void ShowOnEveryBar(Json::Value& result, Bars& bars) { ShowOnBars(result, bars); }

void AskForSpace(UiReply reply) {
    std::move(reply).Send(ShellUiDelivery(),
                          [](CallBackFunc complete, void* record) { MarletClient::GetUsrSpace(complete, record); });
}

}  // namespace

void RequestUsedSpace(DuiLib::CProgressUI* bar) { AskForSpace(UiReply::Borrowing(&ShowUsedSpace, bar)); }

void RequestUsedSpaceOnBars(std::vector<DuiLib::CProgressUI*> bars) {
    AskForSpace(UiReply::To<&ShowOnEveryBar>(std::make_unique<Bars>(std::move(bars))));
}

void ShowUsedSpace(Json::Value& result, void* bar) {
    DuiLib::CProgressUI* const shown = BorrowedContext<DuiLib::CProgressUI>(bar);
    // The single pointer is passed as a span of length one. Even when it is null, a full space is
    // still told, as only the loop over the bars tests for null.
    ShowOnBars(result, {&shown, 1});
}
