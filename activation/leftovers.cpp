// Removing what a switch killed part way left beside "opengl32.dll".
#include "activation/leftovers.h"

#include "activation/file_steps.h"
#include "activation/leftover_names.h"
#include "common/run_state.h"
#include "common/text_utils.h"

// A search pattern wide enough for every name of ours; the listing may give
// more, and LeftoverKindOf decides.
static const char SearchPattern[] = "~kst*";

struct CleanUp {
    const char *Directory;
    const char *Destination;
    int DestinationPresent;  // 1 once a DLL is in place
};

// While the DLL is missing: the first old DLL found that can be moved back
// ends the search.
static int PutBackOld(const char *name, void *context)
{
    CleanUp *cleanUp = (CleanUp *)context;
    char path[PathSize];
    if (LeftoverKindOf(name) != LEFTOVER_OLD || !JoinPath(path, sizeof path, cleanUp->Directory, name))
        return 1;
    cleanUp->DestinationPresent = PlatformMoveFile(path, cleanUp->Destination);
    return !cleanUp->DestinationPresent;
}

static int RemoveLeftover(const char *name, void *context)
{
    CleanUp *cleanUp = (CleanUp *)context;
    LeftoverKind kind = LeftoverKindOf(name);
    int removable = kind == LEFTOVER_NEW || (kind != LEFTOVER_NONE && cleanUp->DestinationPresent);
    char path[PathSize];
    // A file that cannot be removed now is no reason to fail the switch.
    if (removable && JoinPath(path, sizeof path, cleanUp->Directory, name))
        PlatformRemoveFile(path);
    return 1;
}

void PutBackMovedAsideDll(const char *directory, const char *destination)
{
    CleanUp cleanUp = {directory, destination, PlatformFileExists(destination)};
    if (!cleanUp.DestinationPresent)
        PlatformListFiles(directory, SearchPattern, PutBackOld, &cleanUp);
}

void RemoveLeftovers(const char *directory, const char *destination)
{
    CleanUp cleanUp = {directory, destination, PlatformFileExists(destination)};
    PlatformListFiles(directory, SearchPattern, RemoveLeftover, &cleanUp);
}
