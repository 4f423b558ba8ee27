#include "app/winconsole.h"

#ifdef Q_OS_WIN
#include <cstdio>
#include <cstdlib>
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {
// A handle a script passed (a file, a pipe, the console of a console parent) is kept.
bool isOpen(DWORD which)
{
    const HANDLE h = ::GetStdHandle(which);
    return h != nullptr && h != INVALID_HANDLE_VALUE && ::GetFileType(h) != FILE_TYPE_UNKNOWN;
}

UINT savedOutputPage = 0;
void restoreOutputPage() { ::SetConsoleOutputCP(savedOutputPage); }

void reopen(FILE* stream, const char* device, const char* mode, DWORD which)
{
    if (std::freopen(device, mode, stream) == nullptr)
        return;
    ::SetStdHandle(which, reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream))));
}
}

namespace WinConsole {
void UseParentConsole()
{
    const bool in = isOpen(STD_INPUT_HANDLE), out = isOpen(STD_OUTPUT_HANDLE), err = isOpen(STD_ERROR_HANDLE);
    if ((in && out && err) || !::AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    if (!out)
        reopen(stdout, "CONOUT$", "w", STD_OUTPUT_HANDLE);
    if (!err)
        reopen(stderr, "CONOUT$", "w", STD_ERROR_HANDLE);
    if (!in)
        reopen(stdin, "CONIN$", "r", STD_INPUT_HANDLE);
    // The texts are UTF-8; the console shows them so while the program runs, and gets
    // its own code page back after.
    savedOutputPage = ::GetConsoleOutputCP();
    if (savedOutputPage != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8))
        std::atexit(restoreOutputPage);
}
}
#else
namespace WinConsole {
void UseParentConsole() {}
}
#endif
