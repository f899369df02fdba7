// A program for the application watcher to find: it does nothing and stays
// until the test ends it (at the latest after two minutes, so that none is
// left behind).
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    Sleep(120000);
    return 0;
}
