// Machine states and disk-change files.
#pragma once

void savestate();
void loadstate();
void savediskstate();
void loaddiskstate();
