// The torvane command: plays the spreadsheet host of the submission report component on Linux.
#include "host/host.h"

int main(int argc, char** argv) { return torvane::host::Main(argc, argv); }
