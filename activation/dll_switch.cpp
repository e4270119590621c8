// Putting a driver variant in place as "opengl32.dll": the Windows 9x copy
// over the system directory's DLL, the 2000/XP copy into the product
// directory with the helper's redirection, and the clean-up before either.
#include "activation/dll_switch.h"
#include "activation/file_copy.h"
#include "activation/file_steps.h"
#include "activation/helper_client.h"
#include "activation/leftovers.h"
#include "common/driver_types.h"
#include "common/os_kind.h"
#include "common/run_state.h"
#include "common/text_utils.h"

// The destination name, the variant of each DirectX generation at the
// index of its DriverType, and the saved system DLL.
static const char *const DriverFiles[] = {
    "opengl32.dll",
    "opengl32.dx7",
    "opengl32.dx8",
    "opengl32.dx9",
    "opengl32.ms",
};
enum { DestinationFile = 0, SavedSystemFile = 4 };

// Paths are refused rather than cut short when they do not fit in
// PathSize: the install directory comes from the registry and can be long,
// and a shortened path would name another file.
int FileExists(const char *directory, const char *fileName)
{
    char path[PathSize];
    return JoinPath(path, sizeof path, directory, fileName) && PlatformFileExists(path);
}

// Copies sourceName of the install directory to "opengl32.dll" in
// targetDir unless the two already match. A DLL that a run killed part way
// had moved aside comes back first, whatever this switch then does; a
// source that is not installed then ends the switch with nothing else
// touched; otherwise the killed run's other files go before the copy.
static ActivationOutcome PutInPlace(const char *sourceName, const char *targetDir)
{
    char destination[PathSize];
    if (!JoinPath(destination, sizeof destination, targetDir, DriverFiles[DestinationFile]))
        return ACTIVATION_DLL_NOT_REPLACED;
    PutBackMovedAsideDll(targetDir, destination);
    char source[PathSize];
    if (!FileExists(AppPaths.InstallDir, sourceName) ||
        !JoinPath(source, sizeof source, AppPaths.InstallDir, sourceName))
        return ACTIVATION_FILE_MISSING;
    RemoveLeftovers(targetDir, destination);
    if (FilesMatch(source, destination) || CopyFileContents(source, destination))
        return ACTIVATION_DONE;
    return ACTIVATION_DLL_NOT_REPLACED;
}

static ActivationOutcome Activate(uint32_t type, ActivationReport *report)
{
    // A value above 3 names no driver type.
    if (type != DRIVER_DISABLED && !IsDriverVariant(type))
        return ACTIVATION_UNKNOWN_TYPE;
    ConnectHelper();
    report->RedirectionOn = type != DRIVER_DISABLED;
    if (type == DRIVER_DISABLED) {
        // Windows 2000/XP keep the system's own DLL in place: switching the
        // redirection off is all it takes. What a run killed in its copy
        // left in the product directory goes all the same; the DLL there
        // stays for the next switch to a variant.
        if (OsKind.IsNT5OrLater) {
            char destination[PathSize];
            if (JoinPath(destination, sizeof destination, AppPaths.ProductDir, DriverFiles[DestinationFile]))
                RemoveLeftovers(AppPaths.ProductDir, destination);
            return SetRedirection(0) ? ACTIVATION_DONE : ACTIVATION_REDIRECTION_REFUSED;
        }
        report->MissingFile = DriverFiles[SavedSystemFile];
        return PutInPlace(DriverFiles[SavedSystemFile], AppPaths.SystemDir);
    }
    const char *targetDir = OsKind.IsNT5OrLater ? AppPaths.ProductDir : AppPaths.SystemDir;
    report->MissingFile = DriverFiles[type];
    ActivationOutcome outcome = PutInPlace(DriverFiles[type], targetDir);
    if (outcome != ACTIVATION_DONE)
        return outcome;
    return SetRedirection(1) ? ACTIVATION_DONE : ACTIVATION_REDIRECTION_REFUSED;
}

uint32_t DriverInPlace = InitialDriverInPlace;

uint32_t DriverInPlaceAfter(uint32_t before, uint32_t type, ActivationOutcome outcome)
{
    switch (outcome) {
    case ACTIVATION_DONE:
        return type;
    case ACTIVATION_REDIRECTION_REFUSED:
        return IsDriverVariant(before) == IsDriverVariant(type) ? type : before;
    default:
        return before;
    }
}

int ActivateDriver(uint32_t type, ActivationReport *report)
{
    ActivationReport ignored;
    ActivationReport *into = report ? report : &ignored;
    *into = {};
    into->Outcome = Activate(type, into);
    DriverInPlace = DriverInPlaceAfter(DriverInPlace, type, into->Outcome);
    return into->Outcome == ACTIVATION_DONE;
}
