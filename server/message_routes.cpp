// Messages between friends, and free-text advice from users.

#include "server/clock.h"
#include "server/friendships.h"
#include "server/names.h"
#include "server/reply.h"
#include "server/router.h"
#include "server/routes.h"
#include "server/users.h"

namespace marlet::server {

namespace {
// Counted by utf8Length in code points, so text outside ASCII may take more bytes than this.
constexpr size_t kMaxMessageChars = 4096;
// Messages sent by a friend; 0 in a request means every type.
constexpr int kFriendMessage = 1;
constexpr int kAllTypes = 0;

constexpr int kNoSuchMessage = 2;
constexpr int kEmptyText = 3;
constexpr int kTooLong = 4;
constexpr int kNoSuchFriend = 8;

Json::Value messages(Call& call) {
    std::int64_t type = call.form.integer("msg_type");
    // The left join keeps a message whose sender has no row in users and gives it an empty name.
    // Type 0 makes the second condition true for every row. The id orders messages created in the
    // same second.
    Statement st(call.db(),
                 "SELECT messages.id, messages.type, messages.sender_id, COALESCE(users.name, ''), messages.content, "
                 "messages.created FROM messages LEFT JOIN users ON users.id = messages.sender_id "
                 "WHERE receiver_id = ?1 AND (?2 = 0 OR type = ?2) ORDER BY messages.created DESC, messages.id DESC");
    st.bind(1, call.userId).bind(2, type);
    Json::Value reply = success();
    reply["msgs"] = Json::Value(Json::arrayValue);
    while (st.step()) {
        Json::Value e(Json::objectValue);
        e["msg_id"] = static_cast<Json::Int64>(st.integer(0));
        e["msg_type"] = static_cast<Json::Int64>(st.integer(1));
        e["sender_id"] = static_cast<Json::Int64>(st.integer(2));
        e["sender_name"] = st.text(3);
        e["msg_content"] = st.text(4);
        e["msg_time"] = formatMinute(st.integer(5));
        reply["msgs"].append(e);
    }
    // There is no paging here: total is the number of messages in this reply.
    reply["total"] = reply["msgs"].size();
    return reply;
}

// The friend is checked before the text, so an unknown friend_id is answered with kNoSuchFriend
// even when the message is empty too. A text of exactly 4096 characters still passes.
Json::Value send(Call& call) {
    auto found = findFriend(call.db(), call.userId, call.form.integer("friend_id"));
    const std::string& text = call.form.text("msg_content");
    if (!found) return refusal(kNoSuchFriend, "no such friend");
    if (text.empty()) return refusal(kEmptyText, "empty message");
    if (utf8Length(text) > kMaxMessageChars) return refusal(kTooLong, "message too long");
    Statement st(call.db(),
                 "INSERT INTO messages (sender_id, receiver_id, type, content, created) VALUES (?, ?, ?, ?, ?)");
    st.bind(1, call.userId).bind(2, found->userId).bind(3, kFriendMessage).bind(4, text).bind(5, nowSeconds());
    st.run();
    Json::Value reply = success();
    // Must follow run(), as the id is that of the row just inserted.
    reply["msg_id"] = static_cast<Json::Int64>(call.db().lastInsertId());
    return reply;
}

// Reaches the commit only after each id has deleted a row. An id listed twice is refused on its
// second turn, since its row is gone by then; an empty list succeeds.
Json::Value removeMessages(Call& call) {
    auto ids = call.form.integerList("msg_ids");
    Transaction tx(call.db());
    for (std::int64_t id : ids) {
        // Matching the receiver too limits a user to messages they received; another user's
        // message is answered like one that does not exist.
        Statement st(call.db(), "DELETE FROM messages WHERE id = ? AND receiver_id = ?");
        st.bind(1, id).bind(2, call.userId);
        st.run();
        if (call.db().changes() == 0) return refusal(kNoSuchMessage, "no such message");
    }
    tx.commit();
    return success();
}

// Type 0 clears all messages the user received, 1 only those sent by friends. Unlike
// removeMessages, this succeeds when nothing matched.
Json::Value removeAll(Call& call) {
    std::int64_t type = call.form.integer("msg_type");
    Statement st(call.db(), "DELETE FROM messages WHERE receiver_id = ?1 AND (?2 = ?3 OR type = ?2)");
    st.bind(1, call.userId).bind(2, type).bind(3, kAllTypes);
    st.run();
    return success();
}

// Whatever the form holds is kept as the text; a session, when given, names the author.
Json::Value advice(Call& call) {
    std::string text = call.form.textOr("content", call.request.body);
    if (text.empty()) return refusal(kEmptyText, "empty advice");
    auto author = sessionUser(call.ctx, call.request);
    Statement st(call.db(), "INSERT INTO advice (user_id, content, created) VALUES (?, ?, ?)");
    // Advice sent without a session is stored under user id 0.
    st.bind(1, author.value_or(0)).bind(2, text).bind(3, nowSeconds());
    st.run();
    return success();
}
}  // namespace

void addMessageRoutes(Router& router) {
    router.session("/msgs", messages);
    router.session("/msg/send", send);
    router.session("/msg/del", removeMessages);
    router.session("/msg/delall", removeAll);
    router.open("/advice", advice);
}

}  // namespace marlet::server
