// Shared folders: who sees them, what members may do, the share bin.

#include "server_fixture.h"

namespace marlet::testing {
namespace {

// The suite's tests share one server, so each registers its own accounts under distinct hints and
// sees only the shares it makes itself.
class ShareTest : public ServerTest {};

// Lists one page of the shared space. Id 1 is its top, where the shares themselves appear; another
// id lists the inside of that folder.
Json::Value openShare(ServiceClient& c, std::int64_t id) {
    return c.call("/share", {{"cursor", "0"}, {"f_id", std::to_string(id)}, {"offset", "50"}});
}

TEST_F(ShareTest, FullShareLifecycle) {
    auto owner = newUser("lown");
    // Built by hand instead of through newUser(), because the account name is needed later to
    // invite this member.
    ServiceClient member(url());
    std::string memberAccount = uniqueAccount("lmem");
    member.signUpAndLogIn(memberAccount, kPassword);
    auto outsider = newUser("lout");
    std::int64_t folder = owner->mkdir(1, "team");
    std::int64_t file = owner->upload(folder, "plan.txt", "the plan");

    // An unknown account refuses the whole call. The same folder can be shared right afterwards,
    // so the refusal must leave no half-made share behind.
    EXPECT_EQ(
        codeOf(owner->call("/share/create", {{"f_id", std::to_string(folder)}, {"member_accounts[]", "nobody@x.y"}})),
        5);
    EXPECT_EQ(
        codeOf(owner->call("/share/create", {{"f_id", std::to_string(folder)}, {"member_accounts[]", memberAccount}})),
        0);

    Json::Value top = openShare(member, 1);
    ASSERT_EQ(top["total"].asInt(), 1);
    EXPECT_EQ(top["files"][0]["f_id"].asInt64(), folder);
    EXPECT_EQ(top["files"][0]["f_pid"].asInt(), 1);
    EXPECT_FALSE(top["files"][0]["f_owner_name"].asString().empty());
    Json::Value inside = openShare(member, folder);
    ASSERT_EQ(inside["total"].asInt(), 1);
    EXPECT_EQ(inside["files"][0]["f_pnames"].asString(), "[team]");
    // Both ends of a range count, so 0-2 yields the first three bytes of "the plan".
    EXPECT_EQ(member.download(file, "0-2").body, "the");
    EXPECT_EQ(openShare(*outsider, 1)["total"].asInt(), 0);
    // To an outsider the file looks as if it did not exist, rather than being reported as
    // forbidden.
    EXPECT_EQ(outsider->download(file, "0-2").status, 404);

    // The member works inside the share.
    Json::Value made = member.call("/share/mkdir", {{"f_name", "drafts"}, {"f_pid", std::to_string(folder)}});
    ASSERT_EQ(codeOf(made), 0);
    EXPECT_FALSE(owner->find(folder, "drafts").isNull());
    // A copy and not a cut, so the original stays in the folder for the steps that follow.
    EXPECT_EQ(codeOf(member.call(
                  "/share/copypaste",
                  {{"f_ids[]", std::to_string(file)}, {"f_pid", made["f_id"].asString()}, {"iscut", "false"}})),
              0);
    EXPECT_EQ(codeOf(member.call("/fm/rename", {{"f_id", std::to_string(file)}, {"f_name", "x.txt"}})), 6)
        << "not the owner";
    // Ending a share and removing its top folder are both closed to a member, who may otherwise
    // add and remove items inside it.
    EXPECT_EQ(codeOf(member.call("/share/cancel", {{"f_id", std::to_string(folder)}})), 2);
    EXPECT_EQ(codeOf(member.call("/share/rm", {{"f_ids[]", std::to_string(folder)}})), 5) << "the top of a share";

    // Removing inside a share fills the share bin, which both see.
    ASSERT_EQ(codeOf(member.call("/share/rm", {{"f_ids[]", std::to_string(file)}})), 0);
    EXPECT_EQ(member.call("/share/trash", {{"cursor", "0"}, {"f_id", "1"}, {"offset", "50"}})["total"].asInt(), 1);
    EXPECT_EQ(owner->call("/share/trash", {{"cursor", "0"}, {"f_id", "1"}, {"offset", "50"}})["total"].asInt(), 1);
    // The owner's private bin stays empty, although the removed file belongs to the owner: while
    // the share exists, its items go to the share bin.
    EXPECT_EQ(owner->call("/fm/trash", {{"cursor", "0"}, {"offset", "50"}})["total"].asInt(), 0);
    EXPECT_EQ(outsider->call("/share/trash", {{"cursor", "0"}, {"f_id", "1"}, {"offset", "50"}})["total"].asInt(), 0);
    ASSERT_EQ(codeOf(owner->call("/share/trash/delall", {})), 0);
    // The owner emptied the bin, and the member must see the same result because there is one bin
    // for the share.
    EXPECT_EQ(member.call("/share/trash", {{"cursor", "0"}, {"f_id", "1"}, {"offset", "50"}})["total"].asInt(), 0);

    // Members list, leaving, cancelling.
    Json::Value members =
        owner->call("/share/members", {{"cursor", "0"}, {"f_id", std::to_string(folder)}, {"offset", "50"}});
    // The owner is not counted as a member, so one invited account makes a total of 1.
    ASSERT_EQ(members["total"].asInt(), 1);
    EXPECT_EQ(members["members"][0]["usr_name"].asString(), memberAccount);
    ASSERT_EQ(codeOf(member.call("/share/member/exit", {{"f_id", std::to_string(folder)}})), 0);
    EXPECT_EQ(openShare(member, 1)["total"].asInt(), 0);
    // The member is brought back after leaving, so that the cancel below has a member to shut out.
    // Otherwise the empty listing after it would prove nothing.
    ASSERT_EQ(
        codeOf(owner->call("/share/member/add", {{"f_id", std::to_string(folder)}, {"member_account", memberAccount}})),
        0);
    EXPECT_EQ(openShare(member, 1)["total"].asInt(), 1);
    ASSERT_EQ(codeOf(owner->call("/share/cancel", {{"f_id", std::to_string(folder)}})), 0);
    EXPECT_EQ(openShare(member, 1)["total"].asInt(), 0);
    EXPECT_EQ(openShare(*owner, 1)["total"].asInt(), 0);
    EXPECT_FALSE(owner->find(1, "team").isNull()) << "cancelling keeps the folder";
}

// Making a folder at id 1 of the shared space creates a share with no members yet, which its owner
// sees at once. A second one of the same name is refused with code 2.
TEST_F(ShareTest, MkdirAtTopMakesNewShare) {
    auto owner = newUser("stop");
    Json::Value made = owner->call("/share/mkdir", {{"f_name", "fresh"}, {"f_pid", "1"}});
    ASSERT_EQ(codeOf(made), 0);
    EXPECT_EQ(openShare(*owner, 1)["files"][0]["f_id"].asInt64(), made["f_id"].asInt64());
    EXPECT_EQ(codeOf(owner->call("/share/mkdir", {{"f_name", "fresh"}, {"f_pid", "1"}})), 2);
    std::int64_t plain = owner->mkdir(1, "plain");
    EXPECT_NE(codeOf(owner->call("/share/mkdir", {{"f_name", "x"}, {"f_pid", std::to_string(plain)}})), 0)
        << "a folder outside any share is not part of the shared space";
}

// Checks which part of a path a member gets to see, then which moves a member may make with the
// owner's file, and last what becomes of the share bin when the share ends. The later parts build
// on the state left by the earlier ones.
TEST_F(ShareTest, MembersSeeTheShareFromItsTopAndNeverTakeTheOwnersItems) {
    auto owner = newUser("vis");
    ServiceClient member(url());
    std::string memberAccount = uniqueAccount("vismem");
    member.signUpAndLogIn(memberAccount, kPassword);
    // The share sits one level below a private folder, so a path shown to the member would reveal
    // that folder's name if it were not cut at the share's top.
    std::int64_t team = owner->mkdir(owner->mkdir(1, "private plans"), "team");
    std::int64_t sub = owner->mkdir(team, "sub");
    std::int64_t file = owner->upload(sub, "f.txt", "owner's");
    std::int64_t gone = owner->upload(sub, "gone.txt", "binned");
    ASSERT_EQ(
        codeOf(owner->call("/share/create", {{"f_id", std::to_string(team)}, {"member_accounts[]", memberAccount}})),
        0);
    // Removed after the share was created, so that it lands in the share bin, which the visibility
    // table and the final restore both use.
    ASSERT_EQ(codeOf(owner->call("/share/rm", {{"f_ids[]", std::to_string(gone)}})), 0);
    // Returns the path names of the first entry, not the entry itself.
    auto firstFile = [](const Json::Value& reply) { return reply["files"][0]["f_pnames"].asString(); };
    const std::string f = std::to_string(file), s = std::to_string(sub);
    const FormPairs page = {{"cursor", "0"}, {"offset", "50"}};

    struct Case {
        const char* what;
        ServiceClient& who;
        std::string path;
        FormPairs form;
        std::string pnames;
    };
    // The same file reads "[team],[sub]" for the member and "[private plans],[team],[sub]" for the
    // owner. The member's rows go through different calls, since each of them reports the path.
    const Case visibility[] = {
        {"member, file facts", member, "/fm/getFileInfo", {{"f_id", f}}, "[team],[sub]"},
        {"member, own-space listing", member, "/fm", {{"cursor", "0"}, {"f_id", s}, {"offset", "50"}}, "[team],[sub]"},
        {"member, search",
         member,
         "/share/search",
         {{"cursor", "0"}, {"f_pid", "1"}, {"offset", "50"}, {"query_param", "f.t"}},
         "[team],[sub]"},
        {"member, share bin",
         member,
         "/share/trash",
         {{"cursor", "0"}, {"f_id", "1"}, {"offset", "50"}},
         "[team],[sub]"},
        {"owner, file facts", *owner, "/fm/getFileInfo", {{"f_id", f}}, "[private plans],[team],[sub]"},
    };
    for (const auto& c : visibility) EXPECT_EQ(firstFile(c.who.call(c.path, c.form)), c.pnames) << c.what;

    struct Move {
        const char* what;
        std::string path;
        std::int64_t destination;
        int code;
    };
    // The order matters, because every row acts on the same file. The refused cuts must leave it
    // in place, the third row moves it from sub up to team, and the last copies it from there. The
    // member's folder is made while the table is built, before any move runs.
    const Move moves[] = {
        {"cut into the member's root", "/fm/cutpaste", 1, 7},
        {"cut into the member's folder", "/fm/cutpaste", member.mkdir(1, "mine"), 7},
        {"cut inside the share", "/share/cutpaste", team, 0},
        {"copy into the member's root", "/fm/copypaste", 1, 0},
    };
    for (const auto& m : moves) {
        FormPairs form = {{"f_ids[]", f}, {"f_pid", std::to_string(m.destination)}, {"iscut", "1"}};
        // Relies on iscut being the last pair of the form.
        if (m.path == "/fm/copypaste") form.back().second = "0";
        EXPECT_EQ(codeOf(member.call(m.path, form)), m.code) << m.what;
    }
    Json::Value info = owner->call("/fm/getFileInfo", {{"f_id", f}});
    ASSERT_EQ(codeOf(info), 0) << "the owner keeps the file";
    EXPECT_EQ(info["files"][0]["f_ownerid"].asString(), owner->userId());
    // The parent is team because of the one cut that was allowed. A cut that wrongly succeeded
    // would have changed the owner or the parent.
    EXPECT_EQ(info["files"][0]["f_pid"].asInt64(), team);

    // Ending the share hands its bin to the owner, and restoring finds the old place.
    std::int64_t usedBefore = owner->call("/usr/space")["space_used"].asInt64();
    ASSERT_EQ(codeOf(owner->call("/share/cancel", {{"f_id", std::to_string(team)}})), 0);
    Json::Value bin = owner->call("/fm/trash", page);
    ASSERT_EQ(bin["total"].asInt(), 1);
    // With the share gone, the owner sees the binned file under its full path, including the
    // private folder.
    EXPECT_EQ(bin["files"][0]["f_pnames"].asString(), "[private plans],[team],[sub]");
    // Handing over the bin must neither free the file's space nor count it twice.
    EXPECT_EQ(owner->call("/usr/space")["space_used"].asInt64(), usedBefore);
    ASSERT_EQ(codeOf(owner->call("/fm/trash/resume", {{"f_ids[]", std::to_string(gone)}})), 0);
    // The restored file is back in sub, the folder it was removed from, and not in the root or the
    // share's top.
    EXPECT_FALSE(owner->find(sub, "gone.txt").isNull());
}

}  // namespace
}  // namespace marlet::testing
