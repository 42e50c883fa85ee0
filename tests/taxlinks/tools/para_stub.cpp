// A stand-in for the government's parameters calculator, built for the
// tests only and copied as PARA2000/I8COC993.EXE. It:
//  - appends its working folder and arguments to stub-calls.txt beside it;
//  - checks that the input file (its only argument) holds one line of 600
//    characters ended by CR LF, else notes "bad input" and writes nothing;
//  - rewrites positions 388-578 of that line with the 191 characters of
//    stub-result.txt beside it, when that file is there;
//  - writes ERROR.OUT and RESULT.OUT beside it, following stub-control.txt:
//    "mismatch" makes lines 1 and 4 of RESULT.OUT differ, "no-result"
//    writes no RESULT.OUT.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path self = fs::canonical("/proc/self/exe").parent_path();
  {
    std::ofstream log(self / "stub-calls.txt", std::ios::app | std::ios::binary);
    log << "cwd=" << fs::current_path().string() << "\n";
    for (int i = 1; i < argc; ++i) log << "arg=" << argv[i] << "\n";
    log << "end\n";
  }
  if (argc != 2) return 2;
  const fs::path input = argv[1];
  std::string record = ReadAll(input);
  if (record.size() != 602 || record.substr(600) != "\r\n" || record.find_first_of("\r\n") != 600) {
    std::ofstream(self / "stub-calls.txt", std::ios::app) << "bad input\n";
    return 3;
  }
  const std::string results = Trimmed(ReadAll(self / "stub-result.txt"));
  if (results.size() == 191) {
    record.replace(387, 191, results);
    std::ofstream(input, std::ios::binary | std::ios::trunc) << record;
  }
  const std::string control = Trimmed(ReadAll(self / "stub-control.txt"));
  std::ofstream(self / "ERROR.OUT", std::ios::binary | std::ios::trunc) << "Errore di prova\r\n";
  if (control == "no-result") return 0;
  const char* last = control == "mismatch" ? "000000" : "000001";
  std::ofstream(self / "RESULT.OUT", std::ios::binary | std::ios::trunc)
      << "000001\r\nriga 2\r\nriga 3\r\n" << last << "\r\n";
  return 0;
}
