// Didovi: the program. Parses the command line and runs the engine.
#include "engine/log.h"
int main() {
  engine::log::Info("didovi");
  return 0;
}
