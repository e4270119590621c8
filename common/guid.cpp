/*
 * Compares GUIDs bytewise, which is exact because their layout has no padding.
 */
#include "common/guid.h"

#include <string.h>

int GuidEqual(const GUID &a, const GUID &b)
{
    return memcmp(&a, &b, sizeof(GUID)) == 0;
}
