// A stand-in for the government's sector-study engine, built for the tests
// only. Copied under the names the command lines start, it:
//  - appends its working folder and arguments to stub-calls.txt beside it;
//  - checks that every line of the input file (its last argument) is 1900
//    bytes ending in CR LF, else notes "bad input" and writes nothing;
//  - copies every file of stub-out/ beside it into the input file's folder
//    (GERICOUT.TXT and ESITO.TXT, or GEROUTAS.TXT and ESITOAS.TXT);
//  - follows stub-control.txt beside it: "no-output" writes nothing,
//    "truncated" writes only the first half of each file.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool ValidInput(const std::string& bytes) {
  if (bytes.empty() || bytes.size() % 1900 != 0) return false;
  for (size_t at = 0; at < bytes.size(); at += 1900) {
    const std::string record = bytes.substr(at, 1900);
    if (record[1898] != '\r' || record[1899] != '\n') return false;
    if (record.substr(0, 1898).find_first_of("\r\n") != std::string::npos) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path self = fs::canonical("/proc/self/exe").parent_path();
  {
    std::ofstream log(self / "stub-calls.txt", std::ios::app | std::ios::binary);
    log << "program=" << argv[0] << "\n";
    log << "cwd=" << fs::current_path().string() << "\n";
    for (int i = 1; i < argc; ++i) log << "arg=" << argv[i] << "\n";
    log << "end\n";
  }
  if (argc < 2) return 2;
  const fs::path input = argv[argc - 1];
  if (!ValidInput(ReadAll(input))) {
    std::ofstream(self / "stub-calls.txt", std::ios::app) << "bad input\n";
    return 3;
  }
  std::string control = ReadAll(self / "stub-control.txt");
  while (!control.empty() && (control.back() == '\n' || control.back() == '\r' || control.back() == ' '))
    control.pop_back();
  if (control == "no-output") return 0;
  const fs::path outputs = self / "stub-out";
  if (!fs::is_directory(outputs)) return 0;
  for (const auto& entry : fs::directory_iterator(outputs)) {
    std::string bytes = ReadAll(entry.path());
    if (control == "truncated") bytes.resize(bytes.size() / 2);
    std::ofstream out(input.parent_path() / entry.path().filename(), std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  return 0;
}
