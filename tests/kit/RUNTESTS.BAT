@ECHO OFF
REM Runs the tests of Kestrune Configuration 4.00 on this machine and
REM writes RESULTS.TXT beside this file. Plain batch: COMMAND.COM of
REM Windows 95/98/Me runs it as well as CMD.EXE of Windows 2000/XP.
REM
REM   RUNTESTS                   the suites that touch only scratch places
REM   RUNTESTS /SCRATCH-MACHINE  also those that change the machine itself
REM                              (for a throw-away virtual machine only)
REM
REM KSTKIT.EXE tells the Windows version (as its exit code) and whether a
REM program can load here; TESTS\*.FLG hold each version's test filter.

IF NOT EXIST KSTKIT.EXE GOTO NOTHERE
IF NOT EXIST TESTS\kestrune_tests.exe GOTO NOTHERE
SET KSTALL=
SET KSTFAIL=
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
SET KSTALL=ALL

:START
ECHO Kestrune Configuration 4.00: tests run by RUNTESTS.BAT %1 > RESULTS.TXT
KSTKIT version >> RESULTS.TXT
IF ERRORLEVEL 7 GOTO NEWER
IF ERRORLEVEL 6 GOTO WINXP
IF ERRORLEVEL 5 GOTO WIN2K
IF ERRORLEVEL 4 GOTO NT4
IF ERRORLEVEL 3 GOTO WINME
IF ERRORLEVEL 2 GOTO WIN98
IF ERRORLEVEL 1 GOTO WIN95
ECHO A Windows version the kit does not know: no suite runs. >> RESULTS.TXT
SET KSTFAIL=1
GOTO SUMMARY

:NEWER
ECHO The suites know Windows 95 to XP: those of XP run. >> RESULTS.TXT
:WINXP
SET KSTFLAGS=TESTS\WXP%KSTALL%.FLG
GOTO UNIT
:WIN2K
SET KSTFLAGS=TESTS\W2K%KSTALL%.FLG
GOTO UNIT
:NT4
SET KSTFLAGS=TESTS\NT4%KSTALL%.FLG
GOTO UNIT
:WINME
ECHO No unit suite is written for Windows Me (4.90): >> RESULTS.TXT
ECHO those of Windows 98 expect 4.10. None runs. >> RESULTS.TXT
GOTO E2E
:WIN98
SET KSTFLAGS=TESTS\W98%KSTALL%.FLG
GOTO UNIT
:WIN95
SET KSTFLAGS=TESTS\W95%KSTALL%.FLG

:UNIT
ECHO.>> RESULTS.TXT
ECHO === unit suites (%KSTFLAGS%) >> RESULTS.TXT
KSTKIT loads TESTS\kestrune_tests.exe TESTS\kst_probe.exe >> RESULTS.TXT
IF ERRORLEVEL 1 GOTO NOUNIT
TESTS\kestrune_tests.exe --gtest_flagfile=%KSTFLAGS% >> RESULTS.TXT
IF ERRORLEVEL 1 SET KSTFAIL=1
GOTO E2E
:NOUNIT
ECHO === unit suites LEFT OUT: they need what is missing above >> RESULTS.TXT
SET KSTFAIL=1

:E2E
IF NOT "%KSTALL%"=="ALL" GOTO SUMMARY
ECHO.>> RESULTS.TXT
ECHO === end-to-end runs of Kestrune.exe >> RESULTS.TXT
KSTKIT loads TESTS\kestrune_e2e.exe Kestrune.exe >> RESULTS.TXT
IF ERRORLEVEL 1 GOTO NOE2E
TESTS\kestrune_e2e.exe >> RESULTS.TXT
IF ERRORLEVEL 1 SET KSTFAIL=1
GOTO SUMMARY
:NOE2E
ECHO === end-to-end runs LEFT OUT: they need the above >> RESULTS.TXT
SET KSTFAIL=1

:SUMMARY
KSTKIT cleanup >> RESULTS.TXT
ECHO.>> RESULTS.TXT
IF "%KSTFAIL%"=="1" ECHO RESULT: FAILED, see above >> RESULTS.TXT
IF NOT "%KSTFAIL%"=="1" ECHO RESULT: PASSED >> RESULTS.TXT
IF "%KSTFAIL%"=="1" ECHO RESULT: FAILED. RESULTS.TXT says which tests.
IF NOT "%KSTFAIL%"=="1" ECHO RESULT: PASSED. RESULTS.TXT lists the tests.
SET KSTALL=
SET KSTFAIL=
SET KSTFLAGS=
GOTO END

:USAGE
ECHO Usage: RUNTESTS [/SCRATCH-MACHINE]
ECHO Without it, only the suites that touch nothing but scratch places run.
GOTO END

:NOTHERE
ECHO Run RUNTESTS.BAT from the folder the kit was unpacked into:
ECHO it needs KSTKIT.EXE and the TESTS folder beside it.

:END
