// norvex-compose OUT.xm: composes the game's music module and writes it to a file.
#include <cstdio>
#include <exception>
#include <fstream>

#include "xm_module.h"

// Composes the whole module in memory before opening the output, so an exception from composing
// leaves an existing file untouched. Exits with 2 for wrong usage, 1 for a failure and 0 on
// success.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: norvex-compose OUT.xm\n");
    return 2;
  }
  try {
    const std::vector<std::uint8_t> bytes = norvex::xm::ComposeNorvexModule();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the check below also catches a late write error.
    out.close();
    if (!out) {
      std::fprintf(stderr, "norvex-compose: cannot write %s\n", argv[1]);
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "norvex-compose: %s\n", e.what());
    return 1;
  }
  return 0;
}
