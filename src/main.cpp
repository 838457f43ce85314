/*
 * Passes the command line to vimbra_main, whose result becomes the process's exit status.
 */
#include "shell/vimbra.hpp"

int main(int argc, char **argv) { return vimbra_main(argc, argv); }
