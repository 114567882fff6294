#pragma once

class frmOrvane;

// After a failed load step: hands the diver the command that mends the cause.
// A logbook folder that does not exist (3044) brings up File > Open; a
// background picture folder that does not exist (76) brings up
// Setup > Background. Any other error does nothing more.
void StartupRecovery(frmOrvane& window, int errorNumber);
