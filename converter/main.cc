#include "converter/pex.h"

int main(int argc, char** argv) { return morvenix::RunOnHost(argc, argv, morvenix::Pex); }
