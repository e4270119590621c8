// The system's code page for the native build: its paths are UTF-8, in
// which no byte of a character of several bytes is a backslash. The walks'
// tests give the lead bytes of code page 932 themselves.
#include "common/code_page.h"

int IsSystemLeadByte(unsigned char)
{
    return 0;
}
