#include "shell/UsedSpace.h"

#include "client/marlet_client.h"
#include "controls/SizeText.h"
#include "shell/UiResultDelivery.h"

#include <cstdint>

namespace {

// A number of bytes from a reply member sent as a real or an integer; `fallback` when missing.
std::int64_t Bytes(const Json::Value& result, const char* name, std::int64_t fallback) {
    const Json::Value& value = result[name];
    if (!value.isNumeric()) return fallback;
    const double bytes = value.asDouble();
    if (bytes <= 0) return 0;
    if (bytes >= 9.2e18) return INT64_MAX;
    return static_cast<std::int64_t>(bytes);
}

}  // namespace

void RequestUsedSpace(DuiLib::CProgressUI* bar) {
    MarletClient::GetUsrSpace(PostToUiThread, new UiCallbackRecord{ShowUsedSpace, bar});
}

void ShowUsedSpace(Json::Value& result, void* context) {
    if (!result.isObject() || !result["code"].isIntegral() || result["code"].asLargestInt() != 0) return;
    const std::int64_t total = Bytes(result, "space_total", 1);
    const std::int64_t used = Bytes(result, "space_used", 0);
    // A service that reports no quota (0) has no full space and no share to show.
    if (total <= 0) return;
    if (used >= total) PostNotice(kNoticeFailure, kSpaceFullNotice);
    auto* bar = static_cast<DuiLib::CProgressUI*>(context);
    if (!bar) return;
    bar->SetText(DuiLib::SizeText(static_cast<std::uint64_t>(used)) + L"/" +
                 DuiLib::SizeText(static_cast<std::uint64_t>(total)));
    // The share used, over the bar's own range.
    const long double share = used >= total ? 1.0L : static_cast<long double>(used) / static_cast<long double>(total);
    const int range = bar->GetMaxValue() - bar->GetMinValue();
    bar->SetValue(bar->GetMinValue() + static_cast<int>(share * range));
}
