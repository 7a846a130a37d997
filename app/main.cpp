// oxa remote: the process entry.
#include "app/RasterMain.h"

int main(int argc, char** argv) {
  return RasterMain(argc, argv);
}
