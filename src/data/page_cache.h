#pragma once

namespace crv {

class TMAdoConnection;

// The page cache of a company's connection. Batched postings spread over
// the journal's account and date indexes, which on a company of a few
// hundred thousand lines SQLite's 2 MB default reads again and again (of
// 2, 16 and 64 MB, 64 brought a large company's batches closest to an
// empty one's); the cache fills only as pages are read, so an idle program
// holds no more.
constexpr int kCompanyPageCacheMb = 64;

// Sets the connection's page cache to megabytes; false when refused.
bool SetPageCache(TMAdoConnection& connection, int megabytes);

}  // namespace crv
