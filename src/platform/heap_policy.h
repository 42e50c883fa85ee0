#pragma once

namespace crv {

// Sets, once for the process, how the C heap treats large blocks: blocks up
// to 32 MB come from the heap and up to 64 MB of freed heap stay for reuse.
// A print writes each PDF page through a fresh compressor and a 10 MB
// buffer; left to the heap's own thresholds, with the report's pages held
// in memory, each page maps and unmaps those blocks anew, and the page
// faults cost more than drawing the page. The program sets it at start;
// the print benchmarks set it as the program does.
void UseHeapPolicy();

}  // namespace crv
