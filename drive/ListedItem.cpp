/*
 * Turns one element of a listing reply into an item. ItemFromElement starts from the default item
 * and walks two tables that map reply keys to fields, so supporting another plain member takes one
 * more table row. Values pass through the converters here, and one that cannot be read leaves its
 * field alone.
 */
#include "drive/ListedItem.h"

#include "client/reply_fields.h"
#include "client/text_encoding.h"

#include <charconv>

namespace {

struct NumberField {
    const char* key;
    std::int32_t TMYFILEINFO::*field;
};
struct TextField {
    const char* key;
    std::wstring TMYFILEINFO::*field;
};

// Several keys may fill the same field, as the three for id do. They are tried from top to bottom,
// so if an element holds more than one readable key, the last one wins.
constexpr NumberField kNumberFields[] = {
    {"f_id", &TMYFILEINFO::id},        {"tagid", &TMYFILEINFO::id},          {"tag_id", &TMYFILEINFO::id},
    {"f_pid", &TMYFILEINFO::parentId}, {"f_ownerid", &TMYFILEINFO::ownerId},
};

constexpr TextField kTextFields[] = {
    {"f_name", &TMYFILEINFO::name},
    {"tagName", &TMYFILEINFO::name},
    {"f_mime", &TMYFILEINFO::mime},
    {"f_owner_name", &TMYFILEINFO::ownerName},
    {"f_owner_remark", &TMYFILEINFO::ownerRemark},
    {"f_pnames", &TMYFILEINFO::parentNames},
    {"f_create", &TMYFILEINFO::created},
    {"createTime", &TMYFILEINFO::created},
    {"f_modify", &TMYFILEINFO::modified},
    {"compressaddr", &TMYFILEINFO::compressAddress},
};

}  // namespace

namespace {

template <typename Number>
std::optional<Number> IntegerOf(const Json::Value& value) {
    if (value.isIntegral() || value.isString()) {
        const std::string text = TextOf(value);
        Number number = 0;
        // The whole text has to be the number: "12" is taken, while "12a" stops early, " 12" fails
        // at the blank, and a value beyond Number's range reports an error.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (error == std::errc() && end == text.data() + text.size() && !text.empty()) return number;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::int32_t> Int32Of(const Json::Value& value) { return IntegerOf<std::int32_t>(value); }

std::optional<std::int64_t> Int64Of(const Json::Value& value) { return IntegerOf<std::int64_t>(value); }

std::wstring WideTextOf(const Json::Value& value) { return AnsiToWide(Utf8ToAnsi(TextOf(value))); }

std::shared_ptr<TMYFILEINFO> ItemFromElement(const Json::Value& element, SpaceKind kind) {
    auto item = std::make_shared<TMYFILEINFO>();
    for (const NumberField& number : kNumberFields)
        if (const auto value = Int32Of(MemberOf(element, number.key))) (*item).*number.field = *value;
    // Files beyond 4 GiB are common; a 32-bit read would show them as empty.
    if (const auto size = Int64Of(MemberOf(element, "f_size"))) item->size = *size;
    for (const TextField& text : kTextFields) {
        const Json::Value& member = MemberOf(element, text.key);
        // Null, arrays and objects are skipped, which keeps the field's default.
        if (member.isString() || member.isIntegral()) (*item).*text.field = WideTextOf(member);
    }
    item->kind = kind;
    return item;
}
