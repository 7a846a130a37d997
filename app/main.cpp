// oxa remote: the process entry.
#include <malloc.h>

#include "app/RasterMain.h"

int main(int argc, char** argv) {
  // The C library makes an arena per thread that allocates, up to eight per
  // core; each keeps its own free memory resident. The program's threads
  // (a handful, and the GL driver's) allocate little after start-up: four
  // arenas serve them without contention worth the memory.
  mallopt(M_ARENA_MAX, 4);
  return RasterMain(argc, argv);
}
