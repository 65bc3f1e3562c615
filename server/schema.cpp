/*
 * Brings a store's tables up to the layout the rest of the program uses, on a new store and on an
 * existing one alike. One transaction first runs the CREATE statements, which pass over tables
 * that are already there, and then adds the columns that older stores lack. A column added to an
 * existing table therefore needs two edits: the CREATE text for new stores and an ALTER step for
 * old ones. Each ALTER step first looks for its column, so the whole sequence can run again on
 * every start.
 */
#include "server/schema.h"

#include "server/sqlite.h"

namespace marlet::server {

namespace {
// Item ids below this are never handed out: "1" names the top of a space, and small ids stay
// free for such fixed meanings.
constexpr const char* kTables = R"SQL(
CREATE TABLE IF NOT EXISTS users (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL UNIQUE COLLATE NOCASE,
  pwd_hash TEXT NOT NULL,
  nickname TEXT NOT NULL DEFAULT '',
  gender TEXT NOT NULL DEFAULT '0',
  birthday TEXT NOT NULL DEFAULT '',
  intro TEXT NOT NULL DEFAULT '',
  quota INTEGER NOT NULL,
  created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS sessions (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  token_hash TEXT NOT NULL,
  created INTEGER NOT NULL,
  last_used INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS sessions_user ON sessions(user_id);
CREATE TABLE IF NOT EXISTS items (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  owner_id INTEGER NOT NULL REFERENCES users(id),
  parent_id INTEGER NOT NULL,
  name TEXT NOT NULL,
  is_dir INTEGER NOT NULL,
  size INTEGER NOT NULL DEFAULT 0,
  blob TEXT,
  md5 TEXT NOT NULL DEFAULT '',
  created INTEGER NOT NULL,
  modified INTEGER NOT NULL,
  trashed INTEGER NOT NULL DEFAULT 0,
  trashed_at INTEGER NOT NULL DEFAULT 0,
  trash_share INTEGER NOT NULL DEFAULT 0,
  trash_path TEXT NOT NULL DEFAULT '',
  uploaded INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS items_parent ON items(parent_id, owner_id);
CREATE INDEX IF NOT EXISTS items_blob ON items(blob);
CREATE INDEX IF NOT EXISTS items_owner ON items(owner_id, is_dir);
CREATE TABLE IF NOT EXISTS shares (
  root_id INTEGER PRIMARY KEY REFERENCES items(id) ON DELETE CASCADE,
  owner_id INTEGER NOT NULL,
  created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS share_members (
  root_id INTEGER NOT NULL REFERENCES shares(root_id) ON DELETE CASCADE,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  PRIMARY KEY (root_id, user_id));
CREATE TABLE IF NOT EXISTS tags (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  owner_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS photo_tags (
  tag_id INTEGER NOT NULL REFERENCES tags(id) ON DELETE CASCADE,
  item_id INTEGER NOT NULL REFERENCES items(id) ON DELETE CASCADE,
  PRIMARY KEY (tag_id, item_id));
CREATE TABLE IF NOT EXISTS friend_groups (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  owner_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  type INTEGER NOT NULL DEFAULT 1);
CREATE TABLE IF NOT EXISTS friends (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  owner_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  group_id INTEGER NOT NULL REFERENCES friend_groups(id) ON DELETE CASCADE,
  friend_user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  remark TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS messages (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  sender_id INTEGER NOT NULL,
  receiver_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  type INTEGER NOT NULL,
  content TEXT NOT NULL,
  created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS advice (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL DEFAULT 0,
  content TEXT NOT NULL,
  created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS uploads (
  sname TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  parent_id INTEGER NOT NULL DEFAULT 0,
  name TEXT NOT NULL DEFAULT '',
  md5 TEXT NOT NULL DEFAULT '',
  fid INTEGER NOT NULL DEFAULT 0,
  updated INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS upload_intents (
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  parent_id INTEGER NOT NULL,
  name TEXT NOT NULL,
  size INTEGER NOT NULL,
  announced INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (user_id, parent_id, name));
CREATE INDEX IF NOT EXISTS uploads_user ON uploads(user_id, fid);
INSERT INTO sqlite_sequence(name, seq)
  SELECT 'items', 1000 WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = 'items');
)SQL";

bool hasColumn(Database& db, const char* table, const char* column) {
    Statement st(db, "SELECT 1 FROM pragma_table_info(?) WHERE name = ?");
    st.bind(1, table).bind(2, column);
    return st.step();
}

// Stores made before sessions could expire: their sessions count as used when they began.
void addSessionLastUse(Database& db) {
    Statement st(db, "SELECT COUNT(*) FROM pragma_table_info('sessions') WHERE name = 'last_used'");
    // More than a shortcut: running the UPDATE again on a later start would set last_used back to
    // created, and sessions still in use could then count as idle.
    if (st.step() && st.integer(0) > 0) return;
    // Filling the column matters as much as adding it. With the default of 0 left in place,
    // checkSession would compute an idle time of now - 0, decades in seconds, and delete the
    // session on its next call.
    db.exec(
        "ALTER TABLE sessions ADD COLUMN last_used INTEGER NOT NULL DEFAULT 0;"
        "UPDATE sessions SET last_used = created;");
}
}  // namespace

void createSchema(Database& db) {
    // Covers all steps up to the commit. Were the new last_used column kept without its UPDATE,
    // the next start would find the column, skip the fill, and leave the old sessions at 0.
    Transaction tx(db);
    // The text ends by seeding the items counter with 1000, so the first item gets id 1001. The
    // seed has to follow the CREATE statements, because sqlite_sequence exists only once an
    // AUTOINCREMENT table does, and its NOT EXISTS condition keeps a counter that has already
    // moved on. SQLite acts on the ON DELETE CASCADE clauses only on connections that have foreign
    // keys enabled.
    db.exec(kTables);
    // Data folders made before announcements could expire.
    if (!hasColumn(db, "upload_intents", "announced"))
        db.exec("ALTER TABLE upload_intents ADD COLUMN announced INTEGER NOT NULL DEFAULT 0");
    addSessionLastUse(db);
    tx.commit();
}

}  // namespace marlet::server
