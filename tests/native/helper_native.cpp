// The helper driver's client for the native build: the portable switch
// links against it, and the tests of tests/logic never switch on Windows
// 2000/XP, where alone it would be asked.
#include "activation/helper_client.h"

int SetRedirection(int)
{
    return 1;
}

void ConnectHelper() {}
