/*
 * Checks which server addresses count as plain HTTP to another computer, and that the warning
 * about them goes to stderr as a single line without the password.
 */
#include "client/cleartext_address.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PlainHttpToRemoteHost, OnlyPlainHttpLeavingThisComputer) {
    const struct {
        const char* url;
        bool readable;
    } cases[] = {
        {"http://drive.example.org/nds/api", true},
        {"HTTP://drive.example.org:8080/nds/api", true},
        {"drive.example.org/nds/api", true},  // libcurl sends it as http
        {"http://192.168.1.20:8080/nds/api", true},
        {"http://[2001:db8::1]/nds/api", true},
        {"http://128.0.0.1/nds/api", true},
        {"http://localhost.example.org/nds/api", true},
        {"https://drive.example.org/nds/api", false},
        {"http://127.0.0.1:8080/nds/api", false},
        {"http://127.45.6.7/nds/api", false},
        {"http://localhost:8080/nds/api", false},
        {"http://LocalHost/nds/api", false},
        {"http://[::1]:8080/nds/api", false},
        {"http://2130706433/nds/api", false},  // 127.0.0.1 as libcurl reads it
        {"", false},
        {"http://", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsPlainHttpToRemoteHost(c.url), c.readable) << c.url;
}

TEST(PlainHttpToRemoteHost, WarnsOnceAndNeverForASafeAddress) {
    testing::internal::CaptureStderr();
    WarnOncePlainHttpToRemoteHost("https://drive.example.org/nds/api");
    WarnOncePlainHttpToRemoteHost("http://127.0.0.1:8080/nds/api");
    const std::string quiet = testing::internal::GetCapturedStderr();
    EXPECT_EQ(quiet, "");

    testing::internal::CaptureStderr();
    // The first address carries credentials and the second does not. Together they may produce one
    // line, so the first newline has to be the last character captured.
    WarnOncePlainHttpToRemoteHost("http://user:pw@drive.example.org/nds/api");
    WarnOncePlainHttpToRemoteHost("http://drive.example.org/nds/api");
    const std::string warned = testing::internal::GetCapturedStderr();
    EXPECT_NE(warned.find("drive.example.org"), std::string::npos) << warned;
    EXPECT_EQ(warned.find("pw@"), std::string::npos) << warned;
    EXPECT_EQ(warned.find('\n'), warned.size() - 1) << warned;
}

}  // namespace
