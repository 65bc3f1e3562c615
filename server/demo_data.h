#pragma once

namespace marlet::server {

class Context;

// Creates the demo accounts and their files unless they exist already.
void createDemoData(Context& ctx);

}  // namespace marlet::server
