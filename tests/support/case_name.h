#pragma once
// Readable ctest names for parameterised tables whose cases carry a `what` text: "signed in,
// windows shown" becomes "signed_in_windows_shown".

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace testsupport {

struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        std::string name;
        for (const char c : std::string(info.param.what)) {
            if (std::isalnum(static_cast<unsigned char>(c)))
                name += c;
            else if (!name.empty() && name.back() != '_')
                name += '_';
        }
        while (!name.empty() && name.back() == '_') name.pop_back();
        return name.empty() ? std::to_string(info.index) : name;
    }
};

}  // namespace testsupport
