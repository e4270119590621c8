/*
 * Tells by one range test whether a driver type names a variant; 0 and 4 both fail.
 */
#include "common/driver_types.h"

int IsDriverVariant(uint32_t type)
{
    return type >= DRIVER_DX7 && type <= DRIVER_DX9;
}
