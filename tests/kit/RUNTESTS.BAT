@ECHO OFF
REM Runs the tests of Kestrune Configuration 4.00 on this machine and
REM writes RESULTS.TXT beside this file. Plain batch: COMMAND.COM of
REM Windows 95/98/Me runs it as well as CMD.EXE of Windows 2000/XP.
REM
REM   RUNTESTS                   the suites that touch only scratch places
REM   RUNTESTS /SCRATCH-MACHINE  also those that change the machine itself
REM                              (for a throw-away virtual machine only)
REM
REM KSTKIT.EXE does the work a batch file cannot: it tells the Windows
REM version, picks that version's suites, checks that they can load here,
REM runs them with a line on the screen as each suite starts and ends,
REM counts the cases and writes RESULTS.TXT.

REM KSTKIT names each file of the kit that is missing; without it, this
REM is not the kit's folder.
IF NOT EXIST KSTKIT.EXE GOTO NOTHERE
IF "%1"=="" GOTO START
IF "%1"=="/SCRATCH-MACHINE" GOTO SCRATCH
IF "%1"=="/scratch-machine" GOTO SCRATCH
GOTO USAGE

:SCRATCH
ECHO RUNTESTS /SCRATCH-MACHINE runs the suites that change this machine:
ECHO the end-to-end runs put files into the Windows folder and its SYSTEM
ECHO or SYSTEM32 folder, DELETE opengl32.dll from WINDOWS\SYSTEM, and
ECHO write and delete the product's registry keys in HKEY_LOCAL_MACHINE.
ECHO Run it only on a virtual machine that you throw away afterwards.
ECHO Press Ctrl+C to stop now, or
PAUSE
ECHO.
KSTKIT run /SCRATCH-MACHINE
GOTO END

:START
KSTKIT run
GOTO END

:USAGE
ECHO Usage: RUNTESTS [/SCRATCH-MACHINE]
ECHO Without it, only the suites that touch nothing but scratch places run.
GOTO END

:NOTHERE
ECHO Run RUNTESTS.BAT from the folder the kit was unpacked into:
ECHO it needs KSTKIT.EXE beside it. Without KSTKIT.EXE there, unpack
ECHO the kit again.

:END
