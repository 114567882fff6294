/*
 * Answers a failed load step by calling the window's own menu handlers, as though the diver had
 * picked the command.
 */
#include "StartupRecovery.h"

#include "RuntimeError.h"
#include "frmOrvane.h"

void StartupRecovery(frmOrvane& window, int errorNumber)
{
    if (errorNumber == orvane::Err::InvalidDatabasePath)
        window.mnuOpenFile_Click(2);
    else if (errorNumber == orvane::Err::PathNotFound)
        window.mnuSetupBackground_Click(8);
}
