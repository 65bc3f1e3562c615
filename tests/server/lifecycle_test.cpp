// Starting, stopping and restarting marlet-server on the same data.

#include <sys/wait.h>

#include "server_fixture.h"

namespace marlet::testing {
namespace {

// Runs the server twice on one directory. The first run creates the demo data and adds a folder,
// and the second must show the old total plus that one folder, so the data was neither lost nor
// made again.
TEST(LifecycleTest, StopsCleanlyAndDemoDataIsMadeOnce) {
    TempDir dir;
    int firstTotal = 0;
    {
        // The inner scope ends the first server before the second opens the same directory.
        ServerProcess server(dir.path(), {"--demo"});
        ServiceClient client(server.baseUrl());
        ASSERT_EQ(client.login("demo@marlet.local", "marlet-demo")["code"].asInt(), 0);
        firstTotal = client.list(1)["total"].asInt();
        EXPECT_GT(firstTotal, 0);
        EXPECT_EQ(client.call("/fm/trash", {{"cursor", "0"}, {"offset", "50"}})["total"].asInt(), 2);
        client.mkdir(1, "made before the restart");
        int status = server.stop(SIGTERM);
        // True only if the process handled SIGTERM and exited by itself; being killed by the
        // signal would make it false.
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    ServerProcess again(dir.path(), {"--demo"});
    ServiceClient client(again.baseUrl());
    ASSERT_EQ(client.login("demo@marlet.local", "marlet-demo")["code"].asInt(), 0);
    EXPECT_EQ(client.list(1)["total"].asInt(), firstTotal + 1);
    EXPECT_FALSE(client.find(1, "made before the restart").isNull());
    ASSERT_EQ(client.login("friend@marlet.local", "marlet-friend")["code"].asInt(), 0);
    EXPECT_EQ(client.call("/share", {{"cursor", "0"}, {"f_id", "1"}, {"offset", "50"}})["total"].asInt(), 2);
}

}  // namespace
}  // namespace marlet::testing
