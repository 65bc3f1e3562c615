// The paging parameters of a listing call, and the slice of a list they pick.
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <string_view>
#include <vector>

#include "server/form.h"
#include "server/listing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The first two bytes give the length of the listed folder; the rest is the form body.
    const std::size_t entries = (std::size_t{data[0]} << 8 | data[1]) % 1024;
    const std::string_view body(reinterpret_cast<const char*>(data + 2), size - 2);
    using namespace marlet::server;
    try {
        const Page page = readPage(Form::parse(body, 1000));
        std::vector<int> all(entries);
        std::iota(all.begin(), all.end(), 0);
        const std::vector<int> shown = pageSlice(all, page);
        const PageBounds bounds = pageBounds(page, static_cast<std::int64_t>(entries));
        if (shown.size() != static_cast<std::size_t>(bounds.count) ||
            shown.size() > static_cast<std::size_t>(page.count))
            __builtin_trap();
        if (!shown.empty() && shown.front() != bounds.first) __builtin_trap();
    } catch (const BadRequest&) {}
    return 0;
}
