/*
 * Checks SameOrigin over a table of URL pairs, asking in both orders because the answer must not
 * depend on which address comes first.
 */
#include "client/url_origin.h"

#include <gtest/gtest.h>

namespace {

TEST(SameOrigin, SchemeHostAndPortMustAllMatch) {
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"http://127.0.0.1:8080/nds/api/fm/download", "http://127.0.0.1:8080/elsewhere?x=1", true},
        {"https://Drive.Example.org/a", "https://drive.example.org:443/b", true},
        {"http://drive.example.org/a", "drive.example.org:80/b", true},
        {"http://127.0.0.1:8080/a", "http://127.0.0.1:8081/a", false},
        {"https://drive.example.org/a", "http://drive.example.org/a", false},
        {"https://drive.example.org/a", "https://drive.example.org.evil.net/a", false},
        {"http://drive.example.org/a", "http://drive.example.org@evil.net/a", false},
        {"http://[::1]:8080/a", "http://127.0.0.1:8080/a", false},
        {"http://127.0.0.1:8080/a", "http://2130706433:8080/a", true},
        {"http://127.0.0.1:8080/a", "not a url", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SameOrigin(c.a, c.b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(SameOrigin(c.b, c.a), c.same) << c.b << " / " << c.a;
    }
}

}  // namespace
