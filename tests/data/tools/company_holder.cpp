// Another workstation that holds a company file for as long as it is told,
// as a long run or a commit in progress would:
//
//   crv_company_holder <database> read
//       begins a transaction and reads: its shared lock stops every other
//       connection's commit;
//   crv_company_holder <database> write
//       begins an exclusive transaction and writes, as a writer in the
//       middle of its commit: nobody else can read.
//
// Prints "holding" once it holds the file and lets go (commits) when a line
// arrives on its input or the input closes, then prints "released".
#include <sqlite3.h>

#include <iostream>
#include <string>

namespace {

int Fail(sqlite3* db, const char* step) {
  std::cerr << step << ": " << sqlite3_errmsg(db) << std::endl;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "uso: crv_company_holder <database> read|write" << std::endl;
    return 2;
  }
  const std::string mode = argv[2];
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return Fail(db, "open");
  sqlite3_busy_timeout(db, 30000);
  const char* begin = mode == "write" ? "BEGIN EXCLUSIVE; CREATE TABLE IF NOT EXISTS HOLDER_MARK (N INTEGER); "
                                        "INSERT INTO HOLDER_MARK VALUES (1);"
                                      : "BEGIN; SELECT count(*) FROM sqlite_master;";
  if (sqlite3_exec(db, begin, nullptr, nullptr, nullptr) != SQLITE_OK) return Fail(db, "begin");
  std::cout << "holding" << std::endl;
  std::string line;
  std::getline(std::cin, line);
  // What the writer wrote is taken back: the file is as it was.
  if (sqlite3_exec(db, mode == "write" ? "ROLLBACK" : "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
    return Fail(db, "end");
  std::cout << "released" << std::endl;
  sqlite3_close(db);
  return 0;
}
