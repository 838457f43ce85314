// Screenshots of the emulated picture.
#pragma once

void screenshot();
int savepcx(const char *name);
