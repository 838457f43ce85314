// Placeholder until machine states land.
#include "state/state.hpp"

void savestate() {}
void loadstate() {}
void savediskstate() {}
void loaddiskstate() {}
