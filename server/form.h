#pragma once
// Parameters of a form-encoded request body, with typed access that refuses bad input.

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::server {

// A request the server cannot understand: missing or ill-typed parameters, bad encodings.
class BadRequest : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Form {
public:
    // Parses "a=1&b[]=x&b[]=y"; throws BadRequest on broken percent escapes. A list parameter
    // may carry at most `maxListValues` distinct values.
    static Form parse(std::string_view body, size_t maxListValues);

    bool has(const std::string& name) const { return values_.count(name) != 0; }
    // The single value of a parameter; throws when it is missing.
    const std::string& text(const std::string& name) const;
    std::string textOr(const std::string& name, const std::string& fallback) const;
    std::int64_t integer(const std::string& name) const;
    bool boolean(const std::string& name) const;
    // The distinct values given under the name, in their first order; a lone empty value (an
    // empty list) gives no element. Throws when there are more than the cap.
    std::vector<std::string> list(const std::string& name) const;
    std::vector<std::int64_t> integerList(const std::string& name) const;

private:
    std::map<std::string, std::vector<std::string>> values_;
    size_t maxListValues_ = 0;
};

std::optional<std::int64_t> parseInteger(std::string_view text);
std::int64_t requireInteger(std::string_view text, const std::string& what);

}  // namespace marlet::server
