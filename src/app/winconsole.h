#pragma once

// The Windows program is a window program: started from the Start menu it opens no
// console. Its command-line forms still answer on the console of the cmd.exe that
// started them: stdout, stderr and stdin are joined to the parent's console, each only
// while it is not already redirected (a script's pipe or file keeps working). Elsewhere
// this does nothing.
namespace WinConsole {
void UseParentConsole();
}
