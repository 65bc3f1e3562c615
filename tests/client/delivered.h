#pragma once

#include <json/json.h>

// What a completion callback received: how often it ran and the last result.
struct Delivered {
    int calls = 0;
    Json::Value result;
};

// Completion callback recording into the Delivered its pointer names.
inline void Record(Json::Value& result, void* pointer) {
    auto* delivered = static_cast<Delivered*>(pointer);
    ++delivered->calls;
    delivered->result = result;
}
