// A form body as the routes read it: parsed, then every parameter read the ways the routes read them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "server/form.h"
#include "server/limits.h"

namespace {
using marlet::server::BadRequest;
using marlet::server::Form;

// Beside the names with and without brackets, the empty name checks that a lookup without a name
// is handled too.
constexpr const char* kNames[] = {"f_id",     "f_pid",   "f_ids[]", "f_name",   "usr_name", "cursor",
                                  "offset",   "iscut",   "isdeep",  "date",     "day",      "t_id[]",
                                  "tag_id[]", "msg_ids", "content", "group_id", "s_name",   "member_accounts[]",
                                  "f_size",   "",        "a",       "b[]"};

// Catches BadRequest only; an exception of any other type leaves the fuzz target and counts as a
// crash.
template <class Read>
void tryRead(Read read) {
    try {
        read();
    } catch (const BadRequest&) {
        // refused input is an answer, not a fault
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Uses the default list limit, which parse receives and which the list reads below are held
    // to.
    const std::size_t cap = marlet::server::ServiceLimits{}.maxListItems;
    Form form;
    try {
        form = Form::parse(std::string_view(reinterpret_cast<const char*>(data), size), cap);
    } catch (const BadRequest&) {
        // A body refused as a whole leaves no form to read, so the run ends here.
        return 0;
    }
    for (const std::string name : kNames) {
        (void)form.has(name);
        // Each read has its own tryRead, so a value refused as one type is still read as the
        // others: text that is no integer still reaches boolean and the lists.
        tryRead([&] { (void)form.text(name); });
        tryRead([&] { (void)form.textOr(name, "-"); });
        tryRead([&] { (void)form.integer(name); });
        tryRead([&] { (void)form.boolean(name); });
        tryRead([&] {
            if (form.list(name).size() > cap) __builtin_trap();
        });
        tryRead([&] {
            if (form.integerList(name).size() > cap) __builtin_trap();
        });
    }
    return 0;
}
