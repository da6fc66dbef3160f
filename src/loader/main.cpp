// OrvexLoader: runs once at boot; takes no arguments.
#include "orvex/OrvexLoader.h"

int main() { return OrvexLoader_Main(); }
