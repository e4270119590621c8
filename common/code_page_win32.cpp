// The lead bytes of the system's ANSI code page, as Windows tells them.
#include <windows.h>

#include "common/code_page.h"

int IsSystemLeadByte(unsigned char byte)
{
    return IsDBCSLeadByte(byte) ? 1 : 0;
}
