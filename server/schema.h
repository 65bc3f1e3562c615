#pragma once

namespace marlet::server {

class Database;

// Creates the tables on first start; later starts find them in place.
void createSchema(Database& db);

}  // namespace marlet::server
