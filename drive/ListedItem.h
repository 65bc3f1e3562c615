#pragma once
// Items made from the elements of listing replies. Replies are outside input: a member of an
// unexpected type, or a number out of its field's range, leaves the field at its default.

#include "drive/FileInfo.h"

#include <json/value.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// A 32-bit signed number from an integer or its decimal text.
std::optional<std::int32_t> Int32Of(const Json::Value& value);
// The same for 64-bit numbers (sizes).
std::optional<std::int64_t> Int64Of(const Json::Value& value);
// A text member (UTF-8 on the wire) as wide text; an integer as its decimal text.
std::wstring WideTextOf(const Json::Value& value);

// An item with the defaults and every member of the element that is present copied into its
// field; `kind` is always the listing's, whatever the element says.
std::shared_ptr<TMYFILEINFO> ItemFromElement(const Json::Value& element, SpaceKind kind);
